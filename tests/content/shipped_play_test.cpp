// Each shipped level played through the headless game from the main menu, with the game's own behaviours: every
// agent reaches its decision on its Next click, shows the cue a player decides by (gate light, scanner door,
// stamp), and the level completes with no wrong decision when each agent is judged by that cue.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "common/game_fixture.h"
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
  bool runUntil(const std::function<bool()>& done, double seconds = 30) {
    for (int i = 0; i < int(seconds * 60); ++i) {
      if (done()) return true;
      runFrames(1);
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
    while (world().clock().physicsSteps() == steps) runFrames(1);
  }
};

TEST_P(ShippedLevelPlay, EveryAgentComesToItsDecisionAndTheLevelCompletesWithNoWrongDecision) {
  const int index = GetParam();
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

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelPlay, ::testing::Range(0, 10),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return "Level" + std::to_string(param.param + 1);
                         });

}  // namespace
