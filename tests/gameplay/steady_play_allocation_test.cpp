// Real play allocates nothing frame by frame. A level is played through as a player would (a test level with every
// kind of agent, and the busiest shipped level), then restarted from its result screen and played through again: the
// first time warms every buffer the engine keeps, and over the whole second time each frame's allocations are counted
// (the player's own moves between frames are not). Every frame runs the agents' per-frame sequences, the navigation,
// the animators, the collision pass, the view ray's ray cast and its log lines; gate lights, verdict doors, jail views
// and buttons come and go.
//
// What the game allocates, it allocates for an agent's events, not per frame: as an agent reaches the desk, the desk
// binds that agent's decision handlers to the Pass and Arrest buttons (handlers are only ever added, so the lists
// grow, and each closure is too big for std::function's inline room), and an objective text shown is a copy of the
// level's (LevelManager::Objective returns a string); the simulated ad networks answer a level's start with log
// lines of their own. Only frames with such an event may allocate.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "common/allocation_counter.h"
#include "core/GameConstants.h"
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

// The first object below `o` with that tag (a vehicle's doors and driver are found by their tags, as the view ray
// tells them apart), or null.
engine::SceneObject* tagged(engine::SceneObject& o, const char* tag) {
  for (size_t i = 0; i < o.childCount(); ++i) {
    engine::SceneObject& c = o.child(i);
    if (c.compareTag(tag)) return &c;
    if (engine::SceneObject* below = tagged(c, tag)) return below;
  }
  return nullptr;
}

class SteadyPlay : public GameplayTest {
 protected:
  struct FrameUse {
    int frame;
    size_t allocations;
    bool arrival;  // an agent reached the desk in this frame
  };

  // From the main menu, as level selection does; then the level's first frame.
  void startShippedLevel(int index) {
    runToMainMenu();
    game::GameConstants::CurrentLevel = index;
    game::MenuHandler::menuHandler->StartGameplay();
    runFrames(1);
  }

  // Plays the running level through, restarts it from its result screen and plays it through again, counting each
  // frame of the second time. Returns the frames that allocated, with a report of them in `report`.
  std::vector<FrameUse> playTwiceAndCountTheSecondTime(std::string& report) {
    int frames = 0;
    playThrough(false, frames);
    EXPECT_TRUE(allDecided()) << "the first play-through did not finish";
    EXPECT_TRUE(runUntil([&] { return shown("RestartBtn"); })) << "no result screen after the last decision";
    EXPECT_TRUE(click("RestartBtn"));
    // The screen closes first; then the level is spawned anew.
    EXPECT_TRUE(runUntil([&] { return !allDecided(); })) << "the restart did not bring a fresh level";
    runFrames(1);

    const std::vector<FrameUse> used = playThrough(true, frames);
    EXPECT_TRUE(allDecided()) << "the second play-through did not finish in " << frames << " frames";
    EXPECT_GT(frames, 600) << "a play-through is many seconds of play";
    std::ostringstream out;
    size_t allocations = 0;
    for (const FrameUse& u : used) {
      out << "frame " << u.frame << ": " << u.allocations << (u.arrival ? " (an agent reached the desk)\n" : "\n");
      allocations += u.allocations;
    }
    report = out.str();
    // For the performance notes (--gtest_output=xml): how much play was counted and what it allocated.
    RecordProperty("frames", frames);
    RecordProperty("allocatingFrames", int(used.size()));
    RecordProperty("allocations", int(allocations));
    return used;
  }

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
        engine::SceneObject* target = tagged(car.object(), vehicleStep_ == 0 ? "Door" : "Driver");
        ASSERT_NE(target, nullptr) << car.object().name() << " has no " << (vehicleStep_ == 0 ? "door" : "driver");
        level().object().getComponentInChildren<game::PlayerView>()->LookAtPoint(
            target->transformPoint(target->getComponent<engine::Collider>()->center()));
        if (isShown(c.CarControllerBtn) && game::MenuHandler::menuHandler->PlayerWatching == target->tag()) {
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
    for (frames = 0; frames < 300 * 60 && !allDecided(); ++frames) {
      act();
      if (HasFatalFailure()) return used;  // a vehicle without its door or driver: nothing more to play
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

constexpr const char* kPoolsOff =
    "sanitizer build: sequence frames and components come from the plain heap there, so that AddressSanitizer sees "
    "every use after free";

// The simulated ad networks answer only when told: an interstitial's load completing is an event of the level's
// start that writes log lines of its own, and this test pins the game's frames alone.
class SteadyPlayWithoutAds : public SteadyPlay {
 protected:
  void configure(app::SessionConfig& config) override { config.adMode = platform::AdMode::Manual; }
};

// The test level's objective texts fit a string's inline room, so here the rule is exact: the frames that allocate
// are frames in which an agent reached the desk.
TEST_F(SteadyPlayWithoutAds, ATestLevelWithEveryKindOfAgentAllocatesOnlyWhereAnAgentReachesTheDesk) {
  if (engine::kPoolsUseHeap) GTEST_SKIP() << kPoolsOff;
  const LevelPlan plan{.agents = {passenger(), scanned(), vehicle(), passenger(true), scanned(true), vehicle(true)}};
  play(plan);
  std::string report;
  const std::vector<FrameUse> used = playTwiceAndCountTheSecondTime(report);
  for (const FrameUse& u : used)
    EXPECT_TRUE(u.arrival) << "frames of the second play-through that allocated:\n" << report;
  EXPECT_LE(used.size(), plan.agents.size()) << report;
}

// The last shipped level has the most agents: ten, five of them vehicles. Its objective texts are long, and the
// game copies one out each time it shows it (at the desk and at the body scanner's verdict), and the simulated ad
// networks answer the level's start, so the rule here is per agent, not per frame: at most two frames per agent
// allocate, one for each of its events.
TEST_F(SteadyPlay, TheBusiestShippedLevelAllocatesOnlyForEachAgentsEvents) {
  if (engine::kPoolsUseHeap) GTEST_SKIP() << kPoolsOff;
  startShippedLevel(game::GameConstants::TotalLevelsInGame - 1);
  ASSERT_NE(game::GameplayHandler::RunningLevel(), nullptr) << "the last shipped level was refused";
  const size_t agents = desk().Ai.size();
  ASSERT_EQ(agents, 10u);
  std::string report;
  const std::vector<FrameUse> used = playTwiceAndCountTheSecondTime(report);
  EXPECT_LE(used.size(), 2 * agents) << "frames of the second play-through that allocated:\n" << report;
}

}  // namespace
}  // namespace gameplay_test
