#include "gameplay/PlayerView.h"

#include <algorithm>
#include <cmath>

#include "engine/collision/collider_component.h"
#include "engine/core/det_math.h"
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
  const float flat = engine::det::hypot(f.x, f.z);
  Apply(engine::det::atan2(f.x, f.z) * engine::kRadToDeg, engine::det::atan2(f.y, flat) * engine::kRadToDeg);
  homeYaw_ = yaw_;
  homePitch_ = pitch_;
}

void PlayerView::Apply(float yawDegrees, float pitchDegrees) {
  if (!std::isfinite(yawDegrees) || !std::isfinite(pitchDegrees)) return;
  yaw_ = std::clamp(yawDegrees, minYaw, maxYaw);
  pitch_ = std::clamp(pitchDegrees, minPitch, maxPitch);
  // A positive turn about x tips the line of sight down; pitch counts up as positive.
  object().setRotation(levelFrame(object()) * engine::Quat::euler(-pitch_, yaw_, 0));
}

void PlayerView::SetAngles(float yawDegrees, float pitchDegrees) {
  gliding_ = false;
  glideTarget_.reset();
  Apply(yawDegrees, pitchDegrees);
}

void PlayerView::Turn(float deltaYaw, float deltaPitch) {
  turnedByPlayer_ = true;
  SetAngles(yaw_ + deltaYaw, pitch_ + deltaPitch);
}

void PlayerView::GlideTo(const engine::Ref<engine::SceneObject>& target) {
  gliding_ = true;
  glideTarget_ = target;
}

void PlayerView::onDisabled() { gliding_ = false; }

void PlayerView::onFrame() {
  if (!gliding_) return;
  engine::Vec2 goal{homeYaw_, homePitch_};
  if (glideTarget_) {
    if (!glideTarget_->activeInHierarchy()) {
      gliding_ = false;
      glideTarget_.reset();
      return;
    }
    goal = AnglesTowards(AimPoint(*glideTarget_));
  }
  goal.x = std::clamp(goal.x, minYaw, maxYaw);
  goal.y = std::clamp(goal.y, minPitch, maxPitch);
  // Eases in on the goal (a fixed share of what is left each frame, so about 0.5 s to settle from anywhere), at
  // most kMaxSpeed degrees a second so that a long turn reads as a turn, not a cut.
  constexpr float kShare = 0.12f;
  constexpr float kMaxSpeed = 150.0f;
  const float dt = float(world().clock().deltaTime());
  const float limit = kMaxSpeed * dt;
  const float dy = std::clamp((goal.x - yaw_) * kShare, -limit, limit);
  const float dp = std::clamp((goal.y - pitch_) * kShare, -limit, limit);
  Apply(yaw_ + dy, pitch_ + dp);
  // Settled on the goal: the glide ends (a target that is still moving, a car rolling in, keeps it going). The
  // target stays known until another turn, for whoever asks what the view was turned to.
  if (std::abs(goal.x - yaw_) < 0.05f && std::abs(goal.y - pitch_) < 0.05f) {
    Apply(goal.x, goal.y);
    gliding_ = false;
  }
}

engine::Vec3 PlayerView::Eye() const {
  // The eye is where the view ray starts: the view ray keeps the object's ground position and casts at its own
  // height.
  engine::Vec3 eye = object().position();
  if (const auto* ray = object().getComponent<CarHandler>()) eye.y = ray->y;
  return eye;
}

engine::Vec2 PlayerView::AnglesTowards(engine::Vec3 point) const {
  const engine::Vec3 d = levelFrame(object()).inverse() * (point - Eye());
  const float flat = engine::det::hypot(d.x, d.z);
  return {engine::det::atan2(d.x, d.z) * engine::kRadToDeg, engine::det::atan2(d.y, flat) * engine::kRadToDeg};
}

bool PlayerView::LookAtPoint(engine::Vec3 point) {
  if (point == Eye()) return false;
  const engine::Vec2 angles = AnglesTowards(point);
  const float yaw = angles.x, pitch = angles.y;
  SetAngles(yaw, pitch);
  constexpr float kSlack = 1e-3f;
  return yaw >= minYaw - kSlack && yaw <= maxYaw + kSlack && pitch >= minPitch - kSlack && pitch <= maxPitch + kSlack;
}

engine::Vec3 AimPoint(const engine::SceneObject& o) {
  for (const auto& c : o.components())
    if (auto* collider = dynamic_cast<const engine::Collider*>(c.get()); collider && !collider->isTrigger())
      return o.transformPoint(collider->center());
  return o.position();
}

}  // namespace game
