/*
 * Three of these behaviours poll the objects they refer to every frame and pass the result on,
 * skipping the frame while a needed reference is unset, and the other two act only on enable,
 * disable or animator state changes.
 */
#include "gameplay/SceneUtilities.h"

#include <cmath>

#include "engine/core/det_math.h"
#include "gameplay/VehicleControl.h"

namespace game {

void LookAt::onFrame() {
  if (!target) return;
  const engine::Vec3 d = target->position() - object().position();
  const float flat = engine::det::hypot(d.x, d.z);
  if (flat == 0 && d.y == 0) return;  // standing on the target: no direction to face
  // Yaw runs from +z towards +x: an offset of (0, 0, 1) gives 0 degrees, (1, 0, 0) gives 90.
  const float yaw = engine::det::atan2(d.x, d.z) * engine::kRadToDeg;
  // A positive turn about x tips +z downwards, so looking up is a negative x angle.
  const float pitch = -engine::det::atan2(d.y, flat) * engine::kRadToDeg;
  object().setRotation(engine::Quat::euler(pitch, yaw, 0));
}

void EnableDisableHandler::onEnabled() { onEnableActions.Invoke(); }
void EnableDisableHandler::onDisabled() { onDisableActions.Invoke(); }

// Replaces whatever carMotor held before; without a motor on this object, onFrame leaves the
// animator untouched.
void Paraglider::onFirstFrame() { carMotor = object().getComponent<CarMotor>(); }

void Paraglider::onFrame() {
  if (!paraglider || !carMotor) return;
  paraglider->setBool("Rise", carMotor->velocity > 5.0f);
}

void PlayerTracker::onFrame() {
  if (!camTarget || !playerController) return;
  // Both are needed: inside a vehicle with no targetCar, the camera stays on the character instead
  // of getting a null target, which would stop it following.
  const bool driving = playerController->insideVehicle && playerController->targetCar;
  camTarget->target =
      driving ? playerController->targetCar : engine::Ref<engine::SceneObject>(playerController->object());
}

// Leaving the state turns root motion on whatever its setting was before entry.
void RootMotionOff::onStateEnter(engine::Animator& animator, const std::string&) { animator.setApplyRootMotion(false); }
void RootMotionOff::onStateExit(engine::Animator& animator, const std::string&) { animator.setApplyRootMotion(true); }

}  // namespace game
