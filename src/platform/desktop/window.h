// The desktop window: an SDL2 window with an OpenGL ES 3.0 context (desktop GL 3.3 core where ES cannot be had),
// multisampled where the driver offers it.
//
// The game is laid out for landscape phones from 4:3 to 20:9. The window can be any size; the game area is the
// largest rectangle of an aspect within that range that fits, centred, with black bars beyond it (a square
// window gets bars above and below a 4:3 area). Everything the game draws and every pointer position it is given
// is in that area's pixels, origin bottom-left, so drawing and hit testing share one coordinate space.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

struct SDL_Window;

namespace platform {

// The supported aspect ratios of the game area.
constexpr float kMinAspect = 4.0f / 3.0f;
constexpr float kMaxAspect = 20.0f / 9.0f;

// A rectangle of the window's drawable, in pixels from its bottom-left corner.
struct PixelBox {
  int x = 0, y = 0, width = 0, height = 0;
  engine::Vec2 size() const { return {float(width), float(height)}; }
  bool operator==(const PixelBox&) const = default;
};

// The game area inside a drawable of this size (see above).
PixelBox gameArea(int drawableWidth, int drawableHeight);

struct WindowConfig {
  std::string title = "Checkpoint";
  int width = 1280;
  int height = 720;
  int samples = 4;    // multisampling; 0 for none. Falls back to none when the driver refuses it
  bool vsync = true;  // off for tests and benchmarks that step frames as fast as they can
  bool hidden = false;
};

class DesktopWindow {
 public:
  enum class Failure { None, NoDisplay, NoContext };

  // Opens the window, or returns null with `failure` and a one-line `error`. NoDisplay: SDL found no display
  // (only its offscreen or dummy driver, which it falls back to by itself, and SDL_VIDEODRIVER did not ask for
  // it). NoContext: there is a display but neither GL ES 3.0 nor GL 3.3 core could be had.
  static std::unique_ptr<DesktopWindow> open(const WindowConfig& config, Failure* failure, std::string* error);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  SDL_Window* sdl() const { return window_; }
  // The drawable's size in pixels (can differ from the window's size in screen points on high-density screens).
  int drawableWidth() const;
  int drawableHeight() const;
  PixelBox gameArea() const { return platform::gameArea(drawableWidth(), drawableHeight()); }
  // Converts a window position (SDL's points, origin top-left) to game-area pixels, origin bottom-left.
  engine::Vec2 toGameArea(float windowX, float windowY) const;
  // A window position given in fractions of the window (touch events) to game-area pixels.
  engine::Vec2 fractionToGameArea(float fx, float fy) const;

  void toggleFullscreen();
  bool fullscreen() const { return fullscreen_; }
  void present();
  // Waits until the GPU has done everything asked of it (benchmarks time whole frames with it).
  void finish();
  // Frames presented so far, and when the first one was (for the start-up benchmark).
  std::uint64_t presentedFrames() const { return presented_; }
  std::chrono::steady_clock::time_point firstPresentTime() const { return firstPresent_; }

  // The drawable's pixels as RGBA rows, top row first, read from the frame being drawn (before present()).
  std::vector<std::uint8_t> readPixels() const;

  // "OpenGL ES 3.2 Mesa 22.3.6 (llvmpipe ...)", for the log and the debug overlay.
  const std::string& description() const { return description_; }
  bool isEs() const { return es_; }
  int samples() const { return samples_; }
  const std::string& videoDriver() const { return videoDriver_; }

 private:
  DesktopWindow() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool ownsVideo_ = false;
  bool fullscreen_ = false;
  bool es_ = true;
  int samples_ = 0;
  std::string description_;
  std::string videoDriver_;
  std::uint64_t presented_ = 0;
  std::chrono::steady_clock::time_point firstPresent_;
};

}  // namespace platform
