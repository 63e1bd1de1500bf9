#include "gameplay/VehicleControl.h"

namespace game {

void CarMotor::onFirstFrame() { lastPosition_ = object().position(); }

void CarMotor::onFrame() {
  // Measured from the movement, so whatever drives the vehicle (physics, a route, a test) reports its speed.
  const engine::Vec3 now = object().position();
  velocity = engine::distance(now, lastPosition_) / float(world().clock().deltaTime());
  lastPosition_ = now;
}

void CamTarget::onFrame() {
  if (target) object().setPosition(target->position());
}

}  // namespace game
