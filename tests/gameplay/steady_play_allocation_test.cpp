// Real play allocates nothing frame by frame. A level with every kind of agent is played through as a player would,
// then restarted from its result screen and played through again: the first time warms every buffer the engine
// keeps, and over the whole second time each frame's allocations are counted (the player's own moves between frames
// are not). Every frame runs the agents' per-frame sequences, the navigation, the animators, the collision pass,
// the view ray's ray cast and its log lines; gate lights, verdict doors, jail views and buttons come and go.
//
// The one allocation the game makes by design comes as an agent reaches the desk: the desk binds that agent's
// decision handlers to the Pass and Arrest buttons (handlers are only ever added, so the lists grow, and each
// closure is too big for std::function's inline room). Those frames, and only those, may allocate.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "common/allocation_counter.h"
#include "core/MenuHandler.h"
#include "engine/collision/collider_component.h"
#include "engine/core/block_pool.h"
#include "engine/ui/widgets.h"
#include "gameplay/AIPatrol.h"
#include "gameplay/CarController.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PassengerHandler.h"
#include "gameplay/PlayerView.h"
#include "gameplay/gameplay_fixture.h"

namespace gameplay_test {
namespace {

bool isShown(const engine::Ref<engine::Button>& b) { return b && b->object().activeInHierarchy(); }

class SteadyPlay : public GameplayTest {
 protected:
  struct FrameUse {
    int frame;
    size_t allocations;
    bool arrival;  // an agent reached the desk in this frame
  };

  // One move of the player between two frames, from what is on screen: call the next agent, send a body-scanner
  // passenger on (or arrest it), and at the desk scan the document and decide (a vehicle: look at a door and use
  // the vehicle action, then at the driver and use it again, first). Wanted agents are arrested, so the level is
  // completed.
  void act() {
    game::PassengerHandler& d = desk();
    game::GameplayHandler& c = controller();
    if (isShown(d.NextBtn)) {
      d.NextBtn->click();
    } else if (isShown(d.TableBtn)) {
      const auto& inScanner = game::MenuHandler::menuHandler->AI;
      const auto* ai = inScanner ? inScanner->getComponent<game::AIPatrol>() : nullptr;
      (ai && ai->isWanted ? d.ScanArrestBtn : d.TableBtn)->click();
    } else if (!d.isCar && d.aIPatrol && !d.aIPatrol->decided) {
      if (isShown(c.DocScanBtn)) c.DocScanBtn->click();
      if (isShown(d.PassBtn)) (d.aIPatrol->isWanted ? d.ArrestBtn : d.PassBtn)->click();
    } else if (d.isCar && d.carController && !d.carController->decided) {
      game::CarController& car = *d.carController;
      if (vehicleStep_ < 2) {
        // The door first (the action opens it), then the driver (the action shows the passport).
        engine::SceneObject& target = *car.object().find(vehicleStep_ == 0 ? "DoorLeft" : "Driver");
        level().object().getComponentInChildren<game::PlayerView>()->LookAtPoint(
            target.transformPoint(target.getComponent<engine::Collider>()->center()));
        if (isShown(c.CarControllerBtn) && game::MenuHandler::menuHandler->PlayerWatching == target.tag()) {
          c.CarControllerBtn->click();
          ++vehicleStep_;
        }
      } else {
        if (isShown(c.DocScanBtn)) c.DocScanBtn->click();
        if (isShown(d.PassBtn)) {
          (car.isWanted ? d.ArrestBtn : d.PassBtn)->click();
          vehicleStep_ = 0;
        }
      }
    }
  }

  bool allDecided() {
    for (const auto& entry : desk().Ai) {
      if (!entry) return false;
      const auto* p = entry->getComponent<game::AIPatrol>();
      const auto* car = entry->getComponent<game::CarController>();
      if ((p && !p->decided) || (car && !car->decided)) return false;
    }
    return true;
  }

  // Plays until every agent is decided; returns the frames that allocated (all frames counted when `count`).
  std::vector<FrameUse> playThrough(bool count, int& frames) {
    std::vector<FrameUse> used;
    used.reserve(4096);
    testing_support::AllocationCounter counter;
    for (frames = 0; frames < 90 * 60 && !allDecided(); ++frames) {
      act();
      const void* passengerBefore = desk().aIPatrol.get();
      const void* carBefore = desk().carController.get();
      const size_t before = counter.count();
      world().stepFrame();
      const size_t allocations = counter.count() - before;
      const bool arrival = desk().aIPatrol.get() != passengerBefore || desk().carController.get() != carBefore;
      if (count && allocations > 0) used.push_back({frames, allocations, arrival});
    }
    return used;
  }

  int vehicleStep_ = 0;
};

TEST_F(SteadyPlay, TheSecondPlayThroughAllocatesOnlyWhereAnAgentReachesTheDesk) {
  if (engine::kPoolsUseHeap)
    GTEST_SKIP() << "sanitizer build: sequence frames and components come from the plain heap there, so that "
                    "AddressSanitizer sees every use after free";
  const LevelSpec spec{.agents = {passenger(), scanned(), vehicle(), passenger(true), scanned(true), vehicle(true)}};
  play(spec);
  int frames = 0;
  playThrough(false, frames);
  ASSERT_TRUE(allDecided()) << "the first play-through did not finish";
  ASSERT_TRUE(runUntil([&] { return shown("RestartBtn"); })) << "no result screen after the last decision";
  ASSERT_TRUE(click("RestartBtn"));
  // The screen closes first; then the level is spawned anew.
  ASSERT_TRUE(runUntil([&] { return !allDecided(); })) << "the restart did not bring a fresh level";
  runFrames(1);

  const std::vector<FrameUse> used = playThrough(true, frames);
  ASSERT_TRUE(allDecided()) << "the second play-through did not finish in " << frames << " frames";
  std::ostringstream report;
  int arrivals = 0;
  for (const FrameUse& u : used) {
    report << "frame " << u.frame << ": " << u.allocations << (u.arrival ? " (an agent reached the desk)\n" : "\n");
    arrivals += u.arrival ? 1 : 0;
  }
  EXPECT_EQ(arrivals, int(used.size())) << "frames of the second play-through that allocated:\n" << report.str();
  EXPECT_LE(used.size(), spec.agents.size()) << report.str();
  EXPECT_GT(frames, 600) << "a play-through is many seconds of play";
}

}  // namespace
}  // namespace gameplay_test
