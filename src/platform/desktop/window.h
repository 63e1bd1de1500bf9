// The desktop window: an SDL2 window with an OpenGL ES 3.0 context (desktop GL 3.3 core where ES cannot be had),
// multisampled where the driver offers it.
//
// It is the renderer's surface on the desktop: the game area and its letterboxing are in render_surface.h.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "platform/gles/render_surface.h"

struct SDL_Window;

namespace platform {

struct WindowConfig {
  std::string title = "Checkpoint";
  int width = 1280;
  int height = 720;
  int samples = 4;    // multisampling; 0 for none. Falls back to none when the driver refuses it
  bool vsync = true;  // off for tests and benchmarks that step frames as fast as they can
  bool hidden = false;
};

class DesktopWindow final : public RenderSurface {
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
  int drawableWidth() const override;
  int drawableHeight() const override;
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

  const std::string& description() const override { return description_; }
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
