// LookDrag: pointer movement to a clamped yaw and pitch.
#include "engine/render/look_drag.h"

#include <algorithm>
#include <cmath>

#include "engine/core/det_math.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"

namespace engine {

namespace {

// Signed difference a - b wrapped into (-180, 180].
float angleDelta(float a, float b) {
  float d = std::fmod(a - b, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

}  // namespace

void LookDrag::attached() { centreYaw_ = yaw(); }

float LookDrag::yaw() const { return object().localRotation().yawDegrees(); }

float LookDrag::pitch() const {
  const Vec3 f = object().localRotation() * Vec3::forward();
  return -det::asin(std::clamp(f.y, -1.0f, 1.0f)) * kRadToDeg;
}

void LookDrag::drag(Vec2 deltaPixels, float screenHeight) {
  if (!isActiveAndEnabled() || !(screenHeight > 0)) return;
  if (!std::isfinite(deltaPixels.x) || !std::isfinite(deltaPixels.y)) return;
  const float perPixel = degreesPerScreenHeight / screenHeight;
  if (turn) {
    const auto handler = turn;  // a copy: the handler may replace `turn` or free this component
    handler(deltaPixels.x * perPixel, deltaPixels.y * perPixel);
    return;
  }
  // Measured from the centre and clamped before any wrapping, so that one long drag cannot swing round past the
  // limit to the far side.
  float off = angleDelta(yaw(), centreYaw_) + deltaPixels.x * perPixel;
  if (yawRange < 180) off = std::clamp(off, -yawRange, yawRange);
  const float nextYaw = centreYaw_ + off;
  const float lo = std::min(minPitch, maxPitch), hi = std::max(minPitch, maxPitch);
  const float nextPitch = std::clamp(pitch() - deltaPixels.y * perPixel, lo, hi);
  object().setLocalRotation(Quat::euler(nextPitch, nextYaw, 0));
}

LookDrag* LookDrag::forCurrentView(const World& world) {
  const Camera* camera = Camera::current(world);
  if (!camera) return nullptr;
  for (const SceneObject* o = &camera->object(); o; o = o->parent())
    if (auto* drag = o->getComponent<LookDrag>(); drag && drag->isActiveAndEnabled()) return drag;
  return nullptr;
}

}  // namespace engine
