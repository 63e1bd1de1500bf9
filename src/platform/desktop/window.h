// The desktop window: an SDL2 window with an OpenGL ES 3.0 context (desktop GL 3.3 core where ES cannot be had).
//
// It is the renderer's surface on the desktop: the game area and its letterboxing are in render_surface.h. The
// window's own framebuffer has no samples: multisampling belongs to the quality level and is the 3D pass's
// (platform/gles/scene_target.h), so that it can change without a new window and costs nothing at the levels
// without it.
//
// Under SDL's offscreen driver (tests, tools, CI) a swap never waits for a screen, and a software renderer would
// let frame after frame pile up unfinished, each with its own memory: there present() finishes the frame first.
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
  bool vsync = true;  // off for tests and benchmarks that step frames as fast as they can
  bool hidden = false;
  // The renderer's quality level at start (platform/quality.h); -1: the device's default. Not the window's own
  // business, but given with it because it depends on the window's GL context and size.
  int quality = -1;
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
  // The GL_RENDERER string (for the device's default quality level).
  const std::string& renderer() const { return renderer_; }
  // Whether present() waits for the frame to be finished before the swap (SDL's offscreen and dummy drivers).
  bool finishesBeforeSwap() const { return finishBeforeSwap_; }
  const std::string& videoDriver() const { return videoDriver_; }

 private:
  DesktopWindow() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool ownsVideo_ = false;
  bool fullscreen_ = false;
  bool es_ = true;
  bool finishBeforeSwap_ = false;
  std::string description_;
  std::string renderer_;
  std::string videoDriver_;
  std::uint64_t presented_ = 0;
  std::chrono::steady_clock::time_point firstPresent_;
};

}  // namespace platform
