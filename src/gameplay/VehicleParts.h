// Records a vehicle is built from: its wheels (kept by the vehicle motor) and the places where a character gets
// in or out (kept by the vehicle model control).
#pragma once

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {
class Animator;
}

namespace game {

class CarMotor;

// The ground contact of one wheel, as the vehicle motor last found it.
struct WheelHit {
  bool grounded = false;
  engine::Vec3 point;
  engine::Vec3 normal{0, 1, 0};
};

struct Wheel {
  engine::Ref<engine::SceneObject> collider;  // the physics wheel
  engine::Ref<engine::SceneObject> wheelModel;
  bool drive = false;
  bool powerBrake = false;
  bool fullBrake = false;
  bool steer = false;
  engine::Ref<engine::SceneObject> skidmark;
  WheelHit hit;
  engine::Vec3 lastPosition;
  int lastSkid = -1;
  bool skidding = false;
};

// An animation curve: time -> value, linear between keys (an empty curve is 0, one key is constant).
struct AnimationCurve {
  struct Key {
    float time = 0;
    float value = 0;
  };
  std::vector<Key> keys;
  float Evaluate(float time) const;
};

struct EntryPoint {
  engine::Ref<engine::SceneObject> entryPoint;
  float seatHeight = 0;
  bool driver = false;
  bool leftSide = false;
  bool hasDoor = false;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::SceneObject> doorModel;
  engine::Vec3 hingeAxis{0, 1, 0};
  AnimationCurve enterCurve;
  AnimationCurve exitCurve;
  bool enter = false;
  bool exit = false;
  float startTime = 0;
  float curveDuration = 0;
};

}  // namespace game
