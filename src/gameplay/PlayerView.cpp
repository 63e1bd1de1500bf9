#include "gameplay/PlayerView.h"

#include <algorithm>
#include <cmath>

#include "gameplay/CarHandler.h"

namespace game {

namespace {
// The frame the view's angles are measured in: the level's root (levels are spawned unturned, but a level
// shown turned for a cut-scene keeps the player's view relative to its desk).
engine::Quat levelFrame(const engine::SceneObject& view) {
  const engine::SceneObject* top = &view;
  while (top->parent()) top = top->parent();
  return top->rotation();
}
}  // namespace

void PlayerView::onCreated() {
  // The template turns the object to the level's starting view; take its angles from there.
  const engine::Vec3 f = levelFrame(object()).inverse() * object().forward();
  const float flat = std::hypot(f.x, f.z);
  SetAngles(std::atan2(f.x, f.z) * engine::kRadToDeg, std::atan2(f.y, flat) * engine::kRadToDeg);
}

void PlayerView::SetAngles(float yawDegrees, float pitchDegrees) {
  if (!std::isfinite(yawDegrees) || !std::isfinite(pitchDegrees)) return;
  yaw_ = std::clamp(yawDegrees, minYaw, maxYaw);
  pitch_ = std::clamp(pitchDegrees, minPitch, maxPitch);
  // A positive turn about x tips the line of sight down; pitch counts up as positive.
  object().setRotation(levelFrame(object()) * engine::Quat::euler(-pitch_, yaw_, 0));
}

bool PlayerView::LookAtPoint(engine::Vec3 point) {
  // The eye is where the view ray starts: the view ray keeps the object's ground position and casts at its own
  // height.
  engine::Vec3 eye = object().position();
  if (const auto* ray = object().getComponent<CarHandler>()) eye.y = ray->y;
  const engine::Vec3 d = levelFrame(object()).inverse() * (point - eye);
  const float flat = std::hypot(d.x, d.z);
  if (flat == 0 && d.y == 0) return false;
  const float yaw = std::atan2(d.x, d.z) * engine::kRadToDeg;
  const float pitch = std::atan2(d.y, flat) * engine::kRadToDeg;
  SetAngles(yaw, pitch);
  constexpr float kSlack = 1e-3f;
  return yaw >= minYaw - kSlack && yaw <= maxYaw + kSlack && pitch >= minPitch - kSlack && pitch <= maxPitch + kSlack;
}

}  // namespace game
