// Faults mended in the desk's and the controller's rules: each test here fails without its mend.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/log_lines.h"
#include "core/GameConstants.h"
#include "core/MenuHandler.h"
#include "engine/anim/animator.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/widgets.h"
#include "gameplay/AIPatrol.h"
#include "gameplay/CarController.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PassengerHandler.h"
#include "gameplay/gameplay_fixture.h"

namespace gameplay_test {
namespace {

using testing_support::errorLines;

size_t linesSaying(const engine::Log& log, const std::string& text) {
  const auto lines = errorLines(log);
  return size_t(std::count(lines.begin(), lines.end(), text));
}

int coins(GameplayTest& t) {
  (void)t;
  return game::GameConstants::Store().getInt("TotalCoinsEarned", 0);
}

// --- a decision counts once per agent ------------------------------------------------------------------------------

struct LaterClickCase {
  const char* name;
  Choice first, second;
  int wrongAfter;  // WantedCross once both are decided (all passengers innocent)
};
void PrintTo(const LaterClickCase& c, std::ostream* os) { *os << c.name; }

class LaterClick : public GameplayTest, public ::testing::WithParamInterface<LaterClickCase> {};

// The decision handlers stay on the buttons; a click for the second passenger while the first is still walking
// to the aircraft must not decide the first again (a second tally, judgement and walk, or an arrest).
TEST_P(LaterClick, DoesNotDecideAnEarlierPassengerStillOnItsWay) {
  const LaterClickCase& c = GetParam();
  AgentPlan longWalk = passenger();
  longWalk.planePoints = 8;  // still walking long after the next passenger is decided
  play(LevelPlan{.agents = {longWalk, passenger(), passenger()}});
  ASSERT_NO_FATAL_FAILURE(decide(longWalk, 0, c.first));
  ASSERT_NO_FATAL_FAILURE(decide(passenger(), 1, c.second));
  ASSERT_EQ(agent(0).activeSelf(), c.first == Choice::Pass) << "the first passenger is still on its way";
  EXPECT_EQ(desk().CrossPeople, 2);
  runUntil([] { return false; }, 1.5);
  EXPECT_EQ(desk().CrossPeople, 2);
  EXPECT_EQ(desk().WantedCross, c.wrongAfter);
  EXPECT_EQ(agent(0).activeSelf(), c.first == Choice::Pass) << "the first passenger was decided again";
  EXPECT_EQ(linesSaying(world().log(), "MOve To Plane") + linesSaying(world().log(), "MOve To Jail"), 2u);
}

INSTANTIATE_TEST_SUITE_P(Table, LaterClick,
                         ::testing::Values(LaterClickCase{"PassThenPass", Choice::Pass, Choice::Pass, 0},
                                           LaterClickCase{"PassThenArrest", Choice::Pass, Choice::Arrest, 1}),
                         [](const auto& param) { return std::string(param.param.name); });

struct DoubleTapCase {
  const char* name;
  const char* first;
  const char* second;
  const char* logged;  // the one decision taken
};
void PrintTo(const DoubleTapCase& c, std::ostream* os) { *os << c.name; }

class DoubleTap : public GameplayTest, public ::testing::WithParamInterface<DoubleTapCase> {};

// A vehicle's decision takes effect only when its doors have closed, a second after the tap. The first tap decides
// and takes both decision buttons away at once, so a second tap finds nothing to press; the handlers, were they to
// run again all the same (as a tap landing in the same frame would), decide nothing more: on the level's last
// agent a second decision would bring two tallies, two level complete screens and two payouts.
TEST_P(DoubleTap, AVehicleIsDecidedByTheFirstClick) {
  const DoubleTapCase& c = GetParam();
  play(LevelPlan{.agents = {vehicle(true)}});
  ASSERT_NO_FATAL_FAILURE(bringToDecision(vehicle(true), 0));
  ASSERT_NO_FATAL_FAILURE(scanDocument());
  const int before = coins(*this);
  ASSERT_TRUE(click(c.first));
  // Nothing left to press during the door wait.
  EXPECT_FALSE(shown("PassBtn")) << "gone with the first tap";
  EXPECT_FALSE(shown("ArrestBtn")) << "gone with the first tap";
  runUntil([] { return false; }, 0.5);
  const engine::Ref<game::CarController> car = desk().carController;
  if (std::string_view(c.second) == "PassBtn")
    desk().PassCar(car);
  else
    desk().ArrestCar(car);
  runUntil([] { return false; }, 8);
  EXPECT_EQ(desk().CrossPeople, 1);
  EXPECT_EQ(linesSaying(world().log(), "Move To Jail") + linesSaying(world().log(), "MOve To Plane"), 1u);
  EXPECT_EQ(linesSaying(world().log(), c.logged), 1u);
  EXPECT_EQ(count("LevelCompleteMenu"), 1u);
  EXPECT_EQ(coins(*this), before + 100) << "one payout of the level's reward";
}

INSTANTIATE_TEST_SUITE_P(Table, DoubleTap,
                         ::testing::Values(DoubleTapCase{"PassTwice", "PassBtn", "PassBtn", "MOve To Plane"},
                                           DoubleTapCase{"PassThenArrest", "PassBtn", "ArrestBtn", "MOve To Plane"},
                                           DoubleTapCase{"ArrestThenPass", "ArrestBtn", "PassBtn", "Move To Jail"}),
                         [](const auto& param) { return std::string(param.param.name); });

// --- a new level instance starts clean -----------------------------------------------------------------------------

class CleanStart : public GameplayTest {
 protected:
  // Restarts the level from a pause screen and runs until the new instance is in place.
  void restartFromPause() {
    engine::Ref<engine::SceneObject> old = controller().SpawnedLevel;
    ASSERT_TRUE(click("PauseBtn"));
    ASSERT_TRUE(click("PauseMenu/DialougRef/RestartBtn"));
    ASSERT_TRUE(runUntil([&] { return !old && controller().SpawnedLevel; }, 2));
  }
  void expectLevelStartButtons() {
    EXPECT_TRUE(shown("NextBtn"));
    for (const char* hidden : {"ArrestBtn", "PassBtn", "TableBtn", "ScanArrestBtn", "DocScanBtn", "CarControllerBtn"})
      EXPECT_FALSE(shown(hidden)) << hidden;
  }
};

TEST_F(CleanStart, RestartWithAPassengerAtTheDeskLeavesNoButtonOfTheOldInstance) {
  play(LevelPlan{.agents = {passenger(), passenger()}});
  ASSERT_NO_FATAL_FAILURE(bringToDecision(passenger(), 0));
  ASSERT_TRUE(shown("DocScanBtn"));
  ASSERT_NO_FATAL_FAILURE(restartFromPause());
  expectLevelStartButtons();
  // A scan with nobody at the new desk does nothing.
  desk().DocScaning();
  EXPECT_FALSE(shown("PassBtn"));
  EXPECT_FALSE(shown("Approve"));
}

TEST_F(CleanStart, RestartDuringAVehicleInspectionLeavesNoActionButtonOnTheOldDoor) {
  play(LevelPlan{.agents = {vehicle()}});
  ASSERT_NO_FATAL_FAILURE(bringToDecision(vehicle(), 0));
  ASSERT_NO_FATAL_FAILURE(lookAt("Car0/DoorLeft"));
  ASSERT_TRUE(shown("CarControllerBtn"));
  engine::Ref<engine::Animator> oldDoor = game::MenuHandler::menuHandler->CarAnim;
  ASSERT_NO_FATAL_FAILURE(restartFromPause());
  expectLevelStartButtons();
  EXPECT_FALSE(oldDoor) << "the old level is gone";
  EXPECT_FALSE(game::MenuHandler::menuHandler->CarAnim);
  EXPECT_EQ(game::MenuHandler::menuHandler->PlayerWatching, "");
  // The vehicle action with no vehicle at the new desk does nothing, whatever the view ray last saw.
  game::MenuHandler::menuHandler->PlayerWatching = "Door";
  level().objNo = 1;
  controller().CarAction();
  EXPECT_FALSE(shown("DocScanBtn"));
  EXPECT_EQ(level().objNo, 1);
}

TEST_F(CleanStart, RestartWithAPassengerInTheBodyScannerForgetsIt) {
  play(LevelPlan{.agents = {scanned()}});
  ASSERT_NO_FATAL_FAILURE(bringToDecision(scanned(), 0));
  ASSERT_TRUE(game::MenuHandler::menuHandler->AI);
  ASSERT_NO_FATAL_FAILURE(restartFromPause());
  EXPECT_FALSE(game::MenuHandler::menuHandler->AI);
  expectLevelStartButtons();
  desk().SendToTable();  // a click left over: nothing to send on
  desk().ScanArrest();
  EXPECT_EQ(desk().CrossPeople, 0);
}

TEST_F(CleanStart, ALevelTemplateThatShowsTheDeskButtonsStartsTidy) {
  play(LevelPlan{.agents = {passenger()}, .sloppyButtons = true});
  expectLevelStartButtons();
}

// --- a level reports its result once -------------------------------------------------------------------------------

TEST_F(GameplayTest, WrongDecisionsAfterTheLevelHasFailedOpenNoSecondFailedScreen) {
  play(LevelPlan{.agents = {passenger(true), passenger(true), passenger(true), passenger(true)}});
  const int before = coins(*this);
  for (int k = 0; k < 4; ++k) {
    ASSERT_NO_FATAL_FAILURE(decide(passenger(true), k, Choice::Pass));  // four wrong passes
  }
  runUntil([] { return false; }, 10);
  EXPECT_EQ(desk().WantedCross, 4) << "they still count";
  EXPECT_EQ(count("LevelFailMenu"), 1u);
  EXPECT_EQ(coins(*this), before + 100 / 4) << "one consolation payout";
}

TEST_F(GameplayTest, DecisionsBeyondTheLevelsCountCompleteItOnce) {
  play(LevelPlan{.agents = {passenger(), passenger()}, .totalPeople = 1});
  const int before = coins(*this);
  ASSERT_NO_FATAL_FAILURE(decide(passenger(), 0, Choice::Pass));
  ASSERT_NO_FATAL_FAILURE(decide(passenger(), 1, Choice::Pass));
  runUntil([] { return false; }, 6);
  EXPECT_EQ(desk().CrossPeople, 2);
  EXPECT_EQ(count("LevelCompleteMenu"), 1u);
  EXPECT_EQ(coins(*this), before + 100);
}

// --- indexes from data are checked ---------------------------------------------------------------------------------

TEST_F(GameplayTest, MissingObjectiveTextsAreReportedByLevelAndIndex) {
  play(LevelPlan{.name = "ShortTexts", .agents = {passenger()}, .objectives = {"Objective 0", "Objective 1"}});
  ASSERT_NO_FATAL_FAILURE(decide(passenger(), 0, Choice::Pass));
  const auto errors = errorLines(world().log());
  for (const char* index : {"entry 2", "entry 3"}) {
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
      return e.find("'ShortTexts' (level 1)") != std::string::npos && e.find(index) != std::string::npos;
    })) << index;
  }
  level().ShowSecondaryObjectives(7);
  EXPECT_EQ(count("Dialoug Popup"), 0u) << "no popup for an objective the level does not have";
  level().ShowSecondaryObjectives(1);
  EXPECT_EQ(count("Dialoug Popup"), 1u);
}

TEST_F(GameplayTest, ALevelIndexPastTheLevelListIsReportedAndSpawnsNothing) {
  play(LevelPlan{});
  engine::Ref<engine::SceneObject> first = controller().SpawnedLevel;
  game::GameConstants::CurrentLevel = 4;
  controller().SpawnLevel();
  EXPECT_EQ(controller().SpawnedLevel.get(), first.get()) << "nothing spawned";
  EXPECT_NE(errorLines(world().log()).back().find("no template for level 5 (Levels index 4, 1 templates)"),
            std::string::npos);
}

TEST_F(GameplayTest, AResultIndexWithNoStarDisplayIsReportedAndShowsNone) {
  play(LevelPlan{.agents = {passenger()}});
  controller().Stars = 3;
  controller().isLevelComplete = true;
  runFrames(1);
  ASSERT_EQ(count("LevelCompleteMenu"), 1u);
  EXPECT_NE(errorLines(world().log()).back().find("Stars 3, but Starts holds 3"), std::string::npos);
  for (const char* display : {"ThreeStars", "TwoStars", "OneStar"}) EXPECT_FALSE(shown(display));
}

TEST_F(GameplayTest, ARouteIndexOutsideTheRouteIsReportedAndStartsAgainFromTheFirstPoint) {
  play(LevelPlan{.agents = {passenger(), vehicle()}});
  passengerAt(0).destPoint = 9;
  passengerAt(0).GotoNextPoint();
  EXPECT_EQ(passengerAt(0).destPoint, 1);
  carAt(1).destPoint = -3;
  carAt(1).GotoNextPoint();
  EXPECT_EQ(carAt(1).destPoint, 1);
  EXPECT_EQ(carAt(1).agentDestination.get(), carAt(1).points[0].get());
  const auto errors = errorLines(world().log());
  ASSERT_GE(errors.size(), 2u);
  EXPECT_EQ(errors[errors.size() - 2], "'Passenger0': points index 9 is outside its 2 points; starting again from 0");
  EXPECT_EQ(errors.back(), "'Car1': points index -3 is outside its 3 points; starting again from 0");
}

}  // namespace
}  // namespace gameplay_test
