// Canvas scaling and registration.
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/assert.h"
#include "engine/core/det_math.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

namespace engine {

void Canvas::setReferenceResolution(Vec2 resolution) {
  ENGINE_ASSERT(resolution.x > 0 && resolution.y > 0,
                "Canvas::setReferenceResolution: both sides must be positive (the size the screen was laid out for)");
  referenceResolution_ = resolution;
}

void Canvas::setMatchWidthOrHeight(float match) { match_ = std::isnan(match) ? 0.5f : std::clamp(match, 0.0f, 1.0f); }

float Canvas::scaleFactor(Vec2 screenSize) const {
  if (!(screenSize.x > 0 && screenSize.y > 0)) return 0;  // a minimised window: nothing to lay out
  // Blend in log space: halfway between "fit width" and "fit height" is the geometric mean of the two scales,
  // which keeps a screen that is twice as wide and half as tall at scale 1 instead of 1.25.
  const float logWidth = det::log2(screenSize.x / referenceResolution_.x);
  const float logHeight = det::log2(screenSize.y / referenceResolution_.y);
  return det::exp2(logWidth + (logHeight - logWidth) * match_);
}

Vec2 Canvas::referenceSize(Vec2 screenSize) const {
  const float s = scaleFactor(screenSize);
  return s > 0 ? Vec2{screenSize.x / s, screenSize.y / s} : Vec2{};
}

bool Canvas::isRoot() const {
  for (const SceneObject* p = object().parent(); p; p = p->parent())
    if (p->getComponent<Canvas>()) return false;
  return true;
}

void Canvas::attached() { serial_ = world().system<UiSystem>().addCanvas(*this); }

void Canvas::detaching() {
  if (auto* ui = world().findSystem<UiSystem>()) ui->removeCanvas(*this);
}

}  // namespace engine
