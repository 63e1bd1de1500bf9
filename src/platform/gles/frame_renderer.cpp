// The frame's passes in order.
#include "platform/gles/frame_renderer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/render/camera.h"
#include "platform/application.h"
#include "platform/gles/gl_api.h"

namespace platform {

using namespace gl;

std::unique_ptr<FrameRenderer> FrameRenderer::create(RenderSurface& surface, std::string* why) {
  std::unique_ptr<FrameRenderer> r(new FrameRenderer(surface));
  r->font_ = TrueTypeFont::load(TrueTypeFont::defaultDirectory(), why, &r->fontWarnings_);
  if (!r->font_) return nullptr;
  // The icons are optional: without their font the window opens all the same and says once what it draws instead.
  std::string iconProblem;
  r->icons_ = TrueTypeFont::loadIcons(TrueTypeFont::defaultIconDirectory(), &iconProblem);
  if (!r->icons_) r->fontWarnings_.push_back(iconProblem);
  try {
    r->scene_ = std::make_unique<SceneRenderer>();
    r->painter_ = std::make_unique<Painter2D>(*r->font_);
    r->painter_->setIconFont(r->icons_.get());
  } catch (const std::runtime_error& e) {
    if (why) *why = e.what();
    return nullptr;
  }
  r->interface_ = std::make_unique<InterfaceRenderer>(*r->painter_, r->scene_->textures());
  return r;
}

RenderCounters FrameRenderer::counters() const {
  const auto& s = scene_->stats();
  const std::string quality = "quality " + std::to_string(level_) + ", 3D pass " + std::to_string(scenePass_.width) +
                              "x" + std::to_string(scenePass_.height) +
                              (target_.samples() > 0 ? " " + std::to_string(target_.samples()) + "x" : "");
  return {s.renderers, s.drawn, s.drawCalls + painter_->drawCalls(), s.blobs, s.triangles, surface_.description(),
          quality};
}

void FrameRenderer::draw(const engine::World& world, const PointerRouter* router, const DebugOverlay* debug) {
  // Whatever framebuffer the platform draws the window into (not always 0: some window systems give their own).
  GLint window = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &window);
  const int w = surface_.drawableWidth(), h = surface_.drawableHeight();
  glViewport(0, 0, w, h);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  const PixelBox area = surface_.gameArea();
  const Application* app = world.findService<Application>();
  level_ = app ? app->qualityLevel() : Application::kQualityLevelCount - 1;
  quality_ = qualityProfile(level_);
  scene_->setQuality(quality_);
  const int sceneW = std::max(1, int(std::lround(float(area.width) * quality_.renderScale)));
  const int sceneH = std::max(1, int(std::lround(float(area.height) * quality_.renderScale)));
  const bool ownTarget = quality_.samples > 0 || sceneW != area.width || sceneH != area.height;
  if (ownTarget && area.width > 0 && area.height > 0 && target_.bind(sceneW, sceneH, quality_.samples)) {
    scenePass_ = {0, 0, sceneW, sceneH};
    scene_->draw(world, scenePass_, engine::currentView(world));
    target_.present(area, GLuint(window));
  } else {
    // Full resolution without samples, or a driver that cannot make the target: straight into the window.
    target_.release();
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(window));
    scenePass_ = area;
    scene_->draw(world, area, engine::currentView(world));
  }
  glViewport(0, 0, w, h);
  painter_->resetCounters();
  painter_->begin(area);
  const engine::Vec2 screen = area.size();
  interface_->draw(world, screen, router);
  if (router) {
    // The networks' views lie over the game's canvases; the game's native dialogs over everything.
    router->ads().draw(*painter_, screen, router->pointer());
    if (const DialogOverlay* dialogs = router->dialogs()) dialogs->draw(*painter_, screen, router->pointer());
  }
  if (debug) debug->draw(*painter_, world, screen, counters());
  painter_->end();
}

}  // namespace platform
