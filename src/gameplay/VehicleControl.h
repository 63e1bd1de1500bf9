// The least of a drivable vehicle and a walking character that the scene utilities need: the vehicle motor's
// current speed, the vehicle's entry points, the character's in-vehicle state and the camera follower's target.
// The checkpoint's own vehicles are driven by CarController; these serve scenes where the player drives.
#pragma once

#include <vector>

#include "engine/core/world.h"
#include "gameplay/VehicleParts.h"

namespace game {

class CarMotor : public engine::Behaviour {
 public:
  std::vector<Wheel> wheels;
  float velocity = 0;  // current speed, units per second, measured from the object's movement each frame
  void onFirstFrame() override;
  void onFrame() override;

 private:
  engine::Vec3 lastPosition_;
};

class CarModelControl : public engine::Behaviour {
 public:
  std::vector<EntryPoint> entryPoints;
};

class PhysicsCharacterController : public engine::Behaviour {
 public:
  bool insideVehicle = false;
  engine::Ref<engine::SceneObject> targetCar;  // the vehicle the character uses
};

// Follows its target's position every frame (the camera rig's pivot).
class CamTarget : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> target;
  void onFrame() override;
};

}  // namespace game
