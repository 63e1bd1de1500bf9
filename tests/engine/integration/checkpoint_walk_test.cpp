// The engine modules together, the way a passenger uses them: a navigation agent walks its object into a trigger
// volume, the volume's call starts a timed sequence, and the sequence plays a state on the scanner's animator.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/procedural_clips.h"
#include "engine/collision/collision_system.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent_component.h"
#include "engine/nav/nav_surface.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

// A passenger that reacts to the body scanner's volume as the game's will: once, then scans after a second.
class Walker : public engine::Behaviour {
 public:
  std::vector<std::string> journal;
  engine::Ref<engine::Animator> scanner;

  void onVolumeEnter(engine::Collider& other) override {
    journal.push_back("enter " + other.tag() + " @" + std::to_string(world().frame()));
    if (other.compareTag("Human Scan")) {
      scanner = other.object().getComponentInChildren<engine::Animator>();
      startSequence("Scanning", scanning());
    }
  }
  void onVolumeExit(engine::Collider& other) override { journal.push_back("exit " + other.tag()); }

 private:
  engine::Sequence scanning() {
    co_await engine::waitSeconds(1);
    scanner->play("Scanning");
    journal.push_back("scanning @" + std::to_string(world().frame()));
  }
};

// The hall: a 20 x 6 m floor with a wall across it that leaves a gap at one side, and the body scanner's volume
// beyond the wall.
engine::TemplateRef hall() {
  return engine::makeTemplate("Level", [](SceneObject& root) {
    SceneObject& floor = root.addChild("Floor");
    floor.setLocalPosition({10, 0, 3});
    floor.addComponent<engine::NavFloor>(20.0f, 6.0f);
    SceneObject& wall = root.addChild("Wall");
    wall.setLocalPosition({8, 1, 2});
    wall.addComponent<engine::NavObstacle>(Vec3{0.5f, 2, 4});
    SceneObject& scanner = root.addChild("BodyScanner");
    scanner.setTag("Human Scan");
    scanner.setLocalPosition({15, 1, 3});
    scanner.addComponent<engine::BoxCollider>(Vec3{2, 2, 2}).setTrigger(true);
    SceneObject& body = scanner.addChild("Body");
    body.addChild("ScanBar");
    body.addChild("Door");
    body.addComponent<engine::Animator>(engine::makeBodyScannerController());
    root.addComponent<engine::NavSurface>();
  });
}

TEST(CheckpointWalk, AnAgentWalksAroundTheWallIntoTheScannerVolumeAndTheScanStartsASecondLater) {
  engine::World w;
  w.instantiate(hall());
  SceneObject& passenger = w.createObject("Passenger");
  passenger.setTag("AI");
  passenger.setPosition({2, 0, 1});
  passenger.addComponent<engine::SphereCollider>(0.4f, Vec3{0, 1, 0});
  auto& agent = passenger.addComponent<engine::NavAgentComponent>();
  agent.setSpeed(3.5f);
  auto& walker = passenger.addComponent<Walker>();
  agent.setDestination({15, 0, 3});

  int frames = 0;
  while (walker.journal.size() < 2 && frames < 60 * 20) {
    w.stepFrame();
    ++frames;
    // Around the wall, never through it (the wall spans z 0..4 at x 7.75..8.25).
    const Vec3 p = passenger.position();
    if (p.x > 7.7f && p.x < 8.3f) {
      EXPECT_GT(p.z, 4.0f) << "inside the wall at frame " << frames;
    }
  }
  ASSERT_EQ(walker.journal.size(), 2u);
  EXPECT_EQ(walker.journal[0].rfind("enter Human Scan @", 0), 0u) << walker.journal[0];
  const int enteredAt = std::stoi(walker.journal[0].substr(walker.journal[0].find('@') + 1));
  EXPECT_EQ(walker.journal[1], "scanning @" + std::to_string(enteredAt + 60));
  EXPECT_EQ(walker.scanner->currentState(), "Scanning");
  // Longer than the straight 13 m at 3.5 m/s: the path went round the wall.
  EXPECT_GT(enteredAt, int(12.0 / 3.5 * 60));

  // Taken away inside the volume (an arrest): its sequences stop with it.
  passenger.setActive(false);
  EXPECT_EQ(w.scheduler().liveCount(), 0u);
}

}  // namespace
