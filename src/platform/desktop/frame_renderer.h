// One presented frame of the desktop game: black where the window is wider or taller than the game area, the 3D
// pass from the current camera, the interface, the ads (banners, or a full-screen ad over everything of the
// game), the dialog overlay and, when shown, the debug overlay.
#pragma once

#include <memory>
#include <string>

#include "engine/core/world.h"
#include "platform/desktop/debug_overlay.h"
#include "platform/desktop/font.h"
#include "platform/desktop/painter.h"
#include "platform/desktop/pointer_router.h"
#include "platform/desktop/scene_renderer.h"
#include "platform/desktop/ui_renderer.h"
#include "platform/desktop/window.h"

namespace platform {

class FrameRenderer {
 public:
  // Loads the font and builds the shaders; null with the reason when either fails.
  static std::unique_ptr<FrameRenderer> create(DesktopWindow& window, std::string* why);

  // Draws the world into the back buffer (does not present).
  void draw(const engine::World& world, const PointerRouter* router, const DebugOverlay* debug);

  const TrueTypeFont& font() const { return *font_; }
  Painter2D& painter() { return *painter_; }
  SceneRenderer& scene() { return *scene_; }
  RenderCounters counters() const;

 private:
  explicit FrameRenderer(DesktopWindow& window) : window_(window) {}
  DesktopWindow& window_;
  std::unique_ptr<TrueTypeFont> font_;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<Painter2D> painter_;
  std::unique_ptr<InterfaceRenderer> interface_;
};

}  // namespace platform
