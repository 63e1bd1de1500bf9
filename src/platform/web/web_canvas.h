// The browser's window: the page's <canvas id="canvas"> with a WebGL 2 context (OpenGL ES 3.0), the renderer's
// surface there as the SDL window is on the desktop.
//
// The drawing buffer is kept at the canvas's CSS size times devicePixelRatio, so that a phone's screen is drawn
// at its own pixels; the page lays the canvas out over the whole viewport (index.html) and fitToPage() follows
// it through resizes and orientation changes. Positions the page gives (CSS pixels from the canvas's top-left)
// become game-area pixels here, once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/ui_types.h"
#include "platform/gles/render_surface.h"

namespace platform {

class WebCanvas final : public RenderSurface {
 public:
  // Makes the context current and loads the GL functions; null with the reason when the browser has no WebGL 2.
  // The drawing buffer itself has no samples: multisampling is the quality level's, in the 3D pass's own
  // framebuffer (scene_target.h), and samples in the canvas would be paid again by every pixel of the interface
  // and by the browser's resolve at each frame, whatever the level.
  static std::unique_ptr<WebCanvas> open(std::string* error);
  ~WebCanvas() override;
  WebCanvas(const WebCanvas&) = delete;
  WebCanvas& operator=(const WebCanvas&) = delete;

  int drawableWidth() const override { return width_; }
  int drawableHeight() const override { return height_; }
  const std::string& description() const override { return description_; }

  // Sets the drawing buffer to the canvas's CSS size × devicePixelRatio; true when that changed its size.
  bool fitToPage();
  // A position in CSS pixels from the canvas's top-left corner, in game-area pixels (origin bottom-left).
  engine::Vec2 toGameArea(double cssX, double cssY) const;
  // A game-area rectangle in CSS pixels from the canvas's top-left: {left, top, right, bottom}.
  engine::Rect toCss(engine::Rect gameArea) const;

  // The GPU's name as the browser reports it: WEBGL_debug_renderer_info's unmasked renderer where the browser
  // offers it, else the context's RENDERER ("ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device ...))"). The
  // device's quality default is chosen by it (quality.h).
  const std::string& rendererName() const { return renderer_; }

 private:
  WebCanvas() = default;
  int context_ = 0;
  int width_ = 0, height_ = 0;
  double cssWidth_ = 0, cssHeight_ = 0;
  std::string description_;
  std::string renderer_;
};

}  // namespace platform
