// One presented frame of the game: black where the surface is wider or taller than the game area, the 3D
// pass from the current camera, the interface, the ads (banners, or a full-screen ad over everything of the
// game), the dialog overlay and, when shown, the debug overlay.
//
// The quality level (platform::Application's, read at every frame; platform/quality.h) decides how the 3D pass
// is drawn: straight into the window at full resolution without multisampling, or into a SceneTarget at the
// level's render scale and samples, copied into the game area before the interface is drawn over it at full
// resolution.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "platform/gles/debug_overlay.h"
#include "platform/gles/font.h"
#include "platform/gles/painter.h"
#include "platform/gles/pointer_router.h"
#include "platform/gles/scene_renderer.h"
#include "platform/gles/ui_renderer.h"
#include "platform/gles/render_surface.h"
#include "platform/gles/scene_target.h"
#include "platform/quality.h"

namespace platform {

class FrameRenderer {
 public:
  // Loads the font and builds the shaders; null with the reason when either fails. A face of the font that could
  // not be read and was replaced, or an icon font that could not be read, leaves a line in fontWarnings(), for
  // the game's log.
  static std::unique_ptr<FrameRenderer> create(RenderSurface& surface, std::string* why);

  // Draws the world into the back buffer (does not present).
  void draw(const engine::World& world, const PointerRouter* router, const DebugOverlay* debug);

  const TrueTypeFont& font() const { return *font_; }
  const std::vector<std::string>& fontWarnings() const { return fontWarnings_; }
  Painter2D& painter() { return *painter_; }
  SceneRenderer& scene() { return *scene_; }
  const SceneTarget& target() const { return target_; }
  RenderCounters counters() const;
  // The profile the last frame was drawn at, and the 3D pass's size in pixels then.
  const QualityProfile& quality() const { return quality_; }
  PixelBox scenePass() const { return scenePass_; }

 private:
  explicit FrameRenderer(RenderSurface& surface) : surface_(surface) {}
  RenderSurface& surface_;
  std::unique_ptr<TrueTypeFont> font_;
  std::unique_ptr<TrueTypeFont> icons_;  // null without the icon font
  std::vector<std::string> fontWarnings_;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<Painter2D> painter_;
  std::unique_ptr<InterfaceRenderer> interface_;
  SceneTarget target_;
  QualityProfile quality_;
  int level_ = 0;
  PixelBox scenePass_;
};

}  // namespace platform
