// Small behaviours that level and vehicle scenes are built from. None holds a game rule: each couples two scene
// facilities (an object turned to a target, actions run on enable and disable, a glider's animator following
// the vehicle's speed, a camera following the player or the vehicle they drive, root motion off in one animator
// state).
#pragma once

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "gameplay/ActionList.h"

namespace game {

class CamTarget;
class CarMotor;
class PhysicsCharacterController;

// Turns its object to face the target every frame (yaw and pitch, world up).
class LookAt : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> target;
  void onFrame() override;
};

class EnableDisableHandler : public engine::Behaviour {
 public:
  ActionList onEnableActions;
  ActionList onDisableActions;
  void onEnabled() override;
  void onDisabled() override;
};

// "Rise" on the glider's animator while the vehicle moves faster than 5 units per second.
class Paraglider : public engine::Behaviour {
 public:
  engine::Ref<engine::Animator> paraglider;
  engine::Ref<CarMotor> carMotor;
  void onFirstFrame() override;
  void onFrame() override;
};

class PlayerTracker : public engine::Behaviour {
 public:
  engine::Ref<CamTarget> camTarget;
  engine::Ref<PhysicsCharacterController> playerController;
  void onFrame() override;
};

// An animator state behaviour: root motion off while its state runs, on again once it is left.
class RootMotionOff : public engine::StateBehaviour {
 public:
  void onStateEnter(engine::Animator& animator, const std::string& state) override;
  void onStateExit(engine::Animator& animator, const std::string& state) override;
};

}  // namespace game
