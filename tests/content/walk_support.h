// Moving agents in a built level the way the game's agents move, without the game's behaviours: a passenger
// through its navigation agent (braking and re-planning off, stopped once within the arrival distance), a
// vehicle in straight steps of its speed a frame. Tests use them to check what the validator predicts against
// what the engine does.
#pragma once

#include <string>
#include <vector>

#include "content/level_validator.h"
#include "engine/collision/collider_component.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent_component.h"

namespace testing_support {

// Records the volumes its object enters, as an agent's behaviour hears them.
class VolumeJournal : public engine::Behaviour {
 public:
  std::vector<std::string> entered;
  std::vector<double> at;
  void onVolumeEnter(engine::Collider& volume) override {
    entered.push_back(volume.object().name());
    at.push_back(world().time());
  }
};

// Walks the passenger to `to` and returns the game time it arrived (or gave up after 30 s).
inline double walkTo(engine::World& world, engine::SceneObject& passenger, engine::Vec3 to) {
  auto& agent = *passenger.getComponent<engine::NavAgentComponent>();
  agent.setAutoBraking(false);
  agent.setAutoRepath(false);
  agent.setStopped(false);
  agent.setDestination(to);
  for (int frame = 0; frame < 60 * 30; ++frame) {
    world.stepFrame();
    if (!agent.pathPending() && agent.remainingDistance() < content::kArrivalDistance) break;
  }
  agent.setStopped(true);
  return world.time();
}

// Drives the vehicle to `to` in steps of `step` metres a frame, stopping within the arrival distance.
inline void driveTo(engine::World& world, engine::SceneObject& car, engine::Vec3 to, float step) {
  for (int frame = 0; frame < 60 * 60 && engine::distance(car.position(), to) >= content::kArrivalDistance; ++frame) {
    world.stepFrame();
    const engine::Vec3 d = to - car.position();
    const float len = engine::length(d);
    car.setPosition(len <= step ? to : car.position() + d * (step / len));
  }
  world.stepFrames(3);  // the next physics steps deliver the volume calls
}

}  // namespace testing_support
