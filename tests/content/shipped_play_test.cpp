// Each shipped level played through the headless game from the main menu, with the game's own behaviours: every
// agent reaches its decision on its Next click, shows the cue a player decides by (gate light, scanner door,
// stamp), and the level completes with no wrong decision when each agent is judged by that cue.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>

#include "common/game_fixture.h"
#include "content/jail_scene.h"
#include "content/level_loader.h"
#include "core/GameConstants.h"
#include "core/MenuHandler.h"
#include "engine/collision/collider_component.h"
#include "engine/ui/widgets.h"
#include "gameplay/AIPatrol.h"
#include "gameplay/CarController.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PassengerHandler.h"
#include "gameplay/PlayerView.h"

namespace {

using engine::SceneObject;

class ShippedLevelPlay : public testing_support::GameFixture, public ::testing::WithParamInterface<int> {
 protected:
  // The running level; a test that finds none ends there (a null reference would end the whole binary).
  game::LevelManager& level() {
    game::LevelManager* l = game::GameplayHandler::RunningLevel();
    if (!l) throw std::runtime_error("no level is running");
    return *l;
  }
  game::PassengerHandler& desk() {
    if (!level().table) throw std::runtime_error("the running level has no desk");
    return *level().table;
  }
  SceneObject& levelRoot() { return level().object(); }
  SceneObject* find(const std::string& path) { return levelRoot().find(path); }
  bool shown(const std::string& path) {
    SceneObject* obj = path.find('/') == std::string::npos ? world().find(path) : find(path);
    return obj && obj->activeInHierarchy();
  }
  // One frame, then whatever a test watches after each frame.
  void step() {
    runFrames(1);
    if (everyFrame_) everyFrame_();
  }
  bool runUntil(const std::function<bool()>& done, double seconds = 30) {
    for (int i = 0; i < int(seconds * 60); ++i) {
      if (done()) return true;
      step();
    }
    return done();
  }
  // Clicks a shown button: one of the level's (a path below its root) or one of the gameplay screen's.
  bool click(const std::string& path) {
    SceneObject* obj = path.find('/') == std::string::npos ? world().find(path) : find(path);
    if (!obj || !obj->activeInHierarchy()) return false;
    auto* button = obj->getComponent<engine::Button>();
    return button && button->click();
  }
  // Aims the player's view at an object's collider and lets a physics step cast the view ray.
  void lookAt(SceneObject& target) {
    const auto* collider = target.getComponent<engine::Collider>();
    ASSERT_NE(collider, nullptr) << target.name();
    auto* view = levelRoot().getComponentInChildren<game::PlayerView>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->LookAtPoint(target.transformPoint(collider->center()))) << target.name() << " out of range";
    const uint64_t steps = world().clock().physicsSteps();
    while (world().clock().physicsSteps() == steps) step();
  }
  // The level of `index` played from the main menu to its level complete screen, each agent judged by the cue a
  // player decides by.
  void playThrough(int index);

  std::function<void()> everyFrame_;
};

void ShippedLevelPlay::playThrough(int index) {
  const std::string name = std::string(index < 9 ? "level0" : "level") + std::to_string(index + 1) + ".json";
  const content::LevelFile file = content::loadLevelFile(content::defaultLevelsDir() / name);
  ASSERT_TRUE(file.level) << name;
  std::vector<const content::AgentDef*> order;
  for (const content::AgentDef& a : file.level->agents) order.push_back(&a);
  std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->points.size() < b->points.size(); });

  runToMainMenu();
  game::GameConstants::CurrentLevel = index;
  game::MenuHandler::menuHandler->StartGameplay();
  runFrames(1);
  ASSERT_NE(game::GameplayHandler::RunningLevel(), nullptr) << name << " was refused";

  for (const content::AgentDef* a : order) {
    SCOPED_TRACE(a->name);
    SceneObject& agent = *find("Agents/" + a->name);
    ASSERT_TRUE(runUntil([&] { return shown("LevelUI/NextBtn"); })) << "NextBtn never came back";
    ASSERT_TRUE(click("LevelUI/NextBtn"));
    bool arrest = false;
    if (a->isVehicle()) {
      auto* car = agent.getComponent<game::CarController>();
      ASSERT_TRUE(runUntil([&] { return desk().carController.get() == car; })) << "never reached the desk";
      ASSERT_NO_FATAL_FAILURE(lookAt(*agent.find(a->doors.front())));
      ASSERT_TRUE(shown("CarControllerBtn")) << "looking at a door shows the action button";
      ASSERT_TRUE(click("CarControllerBtn"));  // opens the door
      ASSERT_NO_FATAL_FAILURE(lookAt(*agent.find("Driver")));
      ASSERT_TRUE(click("CarControllerBtn"));  // the passport on the laptop
      ASSERT_TRUE(click("DocScanBtn"));
      // A wanted car shows Ban unless its document looks clean; then its passport gives it away.
      EXPECT_EQ(shown("Desk/Ban"), a->isWanted && !a->isScanMe);
      arrest = shown("Desk/Ban") || !a->IDCard.sameAs(a->driver.PassPort);
      EXPECT_EQ(arrest, a->isWanted);
    } else {
      auto* passenger = agent.getComponent<game::AIPatrol>();
      if (a->isScanMe) {
        ASSERT_TRUE(runUntil([&] { return shown("LevelUI/TableBtn"); })) << "no verdict from the body scanner";
        EXPECT_EQ(shown("BodyScanner/Door/RedDoor"), a->isWanted);
        EXPECT_EQ(shown("BodyScanner/Door/GreenDoor"), !a->isWanted);
        if (a->isWanted) {
          ASSERT_TRUE(click("LevelUI/ScanArrestBtn"));
          continue;
        }
        ASSERT_TRUE(click("LevelUI/TableBtn"));
      }
      ASSERT_TRUE(runUntil([&] { return desk().aIPatrol.get() == passenger; })) << "never reached the desk";
      ASSERT_TRUE(click("DocScanBtn"));
      EXPECT_EQ(shown("Desk/Ban"), a->isWanted);
      EXPECT_EQ(shown("Desk/Approve"), !a->isWanted);
      arrest = shown("Desk/Ban");
    }
    ASSERT_TRUE(click(arrest ? "LevelUI/ArrestBtn" : "LevelUI/PassBtn"));
  }
  ASSERT_TRUE(runUntil([&] { return world().find("LevelCompleteMenu") != nullptr; }, 15))
      << "the level never completed";
  EXPECT_EQ(game::GameplayHandler::Running()->Stars, 0);
  EXPECT_EQ(desk().CrossPeople, file.level->TotalPeople);
  EXPECT_EQ(desk().WantedCross, 0);
}

TEST_P(ShippedLevelPlay, EveryAgentComesToItsDecisionAndTheLevelCompletesWithNoWrongDecision) {
  ASSERT_NO_FATAL_FAILURE(playThrough(GetParam()));
}

// An arrest shows the person once: the jail scene is not drawn while they still stand where they were arrested
// (at the desk, in the body scanner, in the car at the desk). Then it grows in, stays long enough to be seen, and
// shrinks away by the time the desk hides it, without ever jumping in size.
TEST_P(ShippedLevelPlay, EveryArrestShowsThePersonOnceAndTheirCellGrowsInAndShrinksAway) {
  struct View {
    bool on = false;
    engine::Vec3 arrestedAt;
    float scale = 0;
    int fullFrames = 0;
  };
  std::map<const SceneObject*, View> views;
  int shown = 0;
  std::vector<std::string> problems;
  auto problem = [&](const SceneObject& jail, const std::string& what) {
    if (problems.size() < 10) problems.push_back(jail.name() + " at " + std::to_string(world().time()) + " s: " + what);
  };
  everyFrame_ = [&] {
    if (!game::GameplayHandler::RunningLevel()) return;
    for (const auto& child : levelRoot().find("Jails")->children()) {
      const SceneObject& jail = *child;
      const auto* scene = jail.getComponent<content::JailScene>();
      ASSERT_NE(scene, nullptr) << jail.name();
      View& v = views[&jail];
      const bool on = jail.activeInHierarchy();
      const SceneObject* agent = scene->occupant.get();
      if (on && !v.on) {
        ++shown;
        v = {true, agent ? agent->position() : engine::Vec3{}, content::kJailHiddenScale, 0};
      }
      if (!on && v.on) {
        if (v.scale > 0.1f) problem(jail, "hidden at " + std::to_string(v.scale) + " of its size, not shrunk away");
        if (v.fullFrames < 2 * 60) problem(jail, "at full size for only " + std::to_string(v.fullFrames) + " frames");
        v.on = false;
      }
      if (!on) continue;
      const float s = jail.localScale().x;
      const auto* piece = jail.getComponentInChildren<engine::MeshRenderer>(true);
      const bool drawn = s > content::kJailHiddenScale && piece && piece->isActiveAndEnabled();
      if (drawn && agent && agent->activeInHierarchy() && engine::distance(agent->position(), v.arrestedAt) < 1.0f)
        problem(jail, "drawn while " + agent->name() + " still stands where it was arrested");
      if (std::abs(s - v.scale) > 0.25f) problem(jail, "jumps from " + std::to_string(v.scale) + " to " + std::to_string(s));
      if (s >= 0.99f) ++v.fullFrames;
      v.scale = s;
    }
  };
  ASSERT_NO_FATAL_FAILURE(playThrough(GetParam()));
  runUntil([] { return false; }, 8);  // the last arrest's view runs out
  std::string list;
  for (const std::string& p : problems) list += "\n  " + p;
  EXPECT_TRUE(problems.empty()) << list;
  EXPECT_GT(shown, 0) << "every shipped level arrests someone";
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelPlay, ::testing::Range(0, 10),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return "Level" + std::to_string(param.param + 1);
                         });

}  // namespace
