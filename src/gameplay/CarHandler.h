// The vehicle view ray: the player's line of sight at the desk. Every physics step it casts a ray along its
// object's forward axis (origin at height y), records what it hits in the router, and shows the vehicle action
// button only while the ray rests on a vehicle door or a driver.
#pragma once

#include "engine/core/world.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class CarHandler : public engine::Behaviour {
 public:
  float y = 1.6f;  // world height of the ray's origin
  engine::Ref<engine::MeshRenderer> laptopRand;

  void onFirstFrame() override;
  void onPhysicsStep() override;
};

}  // namespace game
