// The desk's whole cycle for each kind of agent, through the headless game: queue advance, the scanner gate and
// the body scanner, arrival, document scan, decision, the jail view and NextBtn's return, and the level's end.
#include <gtest/gtest.h>

#include "common/log_lines.h"
#include "core/GameManager.h"
#include "engine/anim/animator.h"
#include "engine/nav/nav_agent_component.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/widgets.h"
#include "gameplay/AIPatrol.h"
#include "gameplay/CarController.h"
#include "gameplay/DriverInfo.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PassengerHandler.h"
#include "gameplay/gameplay_fixture.h"

namespace gameplay_test {
namespace {

// Plays short levels from plans, brings one agent at a time to the desk, makes a decision and
// checks what the player would see and when. Three tables cover the timings after a decision, the
// objective steps and the document stamps; single tests cover the laptop, the queue, the vehicle
// doors and the driver's passport. The fixture's helpers do the walking and clicking, and each
// test reads the result from the desk, the level and the controller. Times are game time, which
// moves in whole frames of this length.
constexpr double kFrame = 1.0 / 60;

// --- timings ----------------------------------------------------------------------------------------------------

struct TimingCase {
  const char* name;
  AgentPlan agent;
  Choice choice;
  // Times are in seconds from the decision click. -1 means never, and is also the value a moment
  // keeps when the test does not see it, so a case without a jail compares -1 with -1.
  double nextBtnAfter;      // NextBtn's own flag back on
  double jailFrom, jailTo;  // jail scene shown (both -1: no jail)
  double resultAfter;       // isLevelComplete raised (the agent is the level's last decision)
};
void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

class DeskTimings : public GameplayTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(DeskTimings, NextBtnJailAndCompletionFollowTheDecisionClick) {
  const TimingCase& c = GetParam();
  play(LevelPlan{.agents = {c.agent}});
  ASSERT_NO_FATAL_FAILURE(decide(c.agent, 0, c.choice));
  // Taken right after the click, before another frame runs, so that effects of the click itself
  // come out as 0.
  const double t0 = now();
  engine::SceneObject& next = desk().NextBtn->object();
  // Found once and kept, because it is looked at again on each frame. It may be empty, so note
  // tests it before use.
  engine::Ref<engine::SceneObject> jail = level().object().find("Jail0");
  double nextAt = -1, jailOn = -1, jailOff = -1, raisedAt = -1, screenAt = -1;
  bool gpHiddenWhileJailed = true;
  // Stores the first time each thing is seen and leaves it alone afterwards. The jail's end is
  // taken only after its start, otherwise the hidden jail before the decision would count as its
  // end.
  auto note = [&] {
    if (nextAt < 0 && next.activeSelf()) nextAt = now() - t0;
    const bool jailed = jail && jail->activeSelf();
    if (jailed && jailOn < 0) jailOn = now() - t0;
    if (jailed && (shown("GbBtn") || level().LevelUI->activeSelf())) gpHiddenWhileJailed = false;
    if (!jailed && jailOn >= 0 && jailOff < 0) jailOff = now() - t0;
    if (raisedAt < 0 && controller().isLevelComplete) raisedAt = now() - t0;
    if (screenAt < 0 && shown("LevelCompleteMenu")) screenAt = now() - t0;
  };
  // Samples once before the run starts, to catch what the click did at once: a passenger's jail
  // view is expected at 0.
  note();
  // Stops once the moments expected for the case are in, waiting for the jail's end only where
  // there is one. The limit of 12 s lies well past the latest expected time, 7.5 s; a moment still
  // missing then keeps -1 and fails below.
  runUntil(
      [&] {
        note();
        return nextAt >= 0 && screenAt >= 0 && (c.jailTo < 0 || jailOff >= 0);
      },
      12);
  // The tolerance covers rounding in the clock only. A frame is about 0.017 s, so being a single
  // frame off fails.
  EXPECT_NEAR(nextAt, c.nextBtnAfter, 1e-9);
  EXPECT_NEAR(jailOn, c.jailFrom, 1e-9);
  EXPECT_NEAR(jailOff, c.jailTo, 1e-9);
  EXPECT_TRUE(gpHiddenWhileJailed) << "the gameplay buttons and the level's interface hide during the jail view";
  EXPECT_NEAR(raisedAt, c.resultAfter, 1e-9);
  EXPECT_NEAR(screenAt, c.resultAfter + kFrame, 1e-9) << "the controller opens the screen on its next frame";
  EXPECT_EQ(controller().Stars, 0);
}

// Vehicle rows are the passenger rows moved one second later: 7 for 6, 5 for 4, and a jail view
// from 1 to 7.5 instead of 0 to 6.5. The jail view lasts 6.5 s in each arrest row and ends half a
// second after NextBtn is back.
INSTANTIATE_TEST_SUITE_P(Table, DeskTimings,
                         ::testing::Values(TimingCase{"PassengerPassed", passenger(false), Choice::Pass, 6, -1, -1, 4},
                                           TimingCase{"PassengerArrested", passenger(true), Choice::Arrest, 6, 0, 6.5,
                                                      4},
                                           TimingCase{"ScannedPassengerArrestedInTheScanner", scanned(true),
                                                      Choice::ScanArrest, 6, 0, 6.5, 4},
                                           TimingCase{"VehiclePassed", vehicle(false), Choice::Pass, 7, -1, -1, 5},
                                           TimingCase{"VehicleArrested", vehicle(true), Choice::Arrest, 7, 1, 7.5, 5}),
                         [](const auto& param) { return std::string(param.param.name); });

// --- objective steps ----------------------------------------------------------------------------------------------

struct ObjectiveCase {
  const char* name;
  AgentPlan agent;
  Choice choice;
  // (text shown, or "-" when the objective is hidden; objNo) at each change, from the queue advance on.
  std::vector<std::pair<std::string, int>> trail;
};
void PrintTo(const ObjectiveCase& c, std::ostream* os) { *os << c.name; }

class ObjectiveSteps : public GameplayTest, public ::testing::WithParamInterface<ObjectiveCase> {};

// Records the objective as a list of changes instead of checking single moments, so an extra,
// missing or swapped step shows up as a difference between two lists.
TEST_P(ObjectiveSteps, EachKindOfAgentSeesItsObjectiveEntries) {
  const ObjectiveCase& c = GetParam();
  play(LevelPlan{.agents = {c.agent}});
  std::vector<std::pair<std::string, int>> trail;
  // Set after play, so the trail starts from the state the level was left in. An entry is added
  // only when the text or the number differs from the last one, so the length of a step does not
  // matter.
  everyStep = [&] {
    game::GameplayHandler& hud = controller();
    // The box and the text have their own flags, and the objective counts as shown only when both
    // are on.
    const bool visible = hud.objectiveBox->activeSelf() && hud.objectiveText->object().activeSelf();
    std::pair<std::string, int> now{visible ? hud.objectiveText->text() : "-", level().objNo};
    if (trail.empty() || trail.back() != now) trail.push_back(now);
  };
  ASSERT_NO_FATAL_FAILURE(decide(c.agent, 0, c.choice));
  // One more second, so that changes coming after the click are recorded too; a vehicle's decision
  // takes effect that late.
  runUntil([] { return false; }, 1);
  // The hook refers to locals of this test, so it must be removed before they go out of scope.
  everyStep = nullptr;
  EXPECT_EQ(trail, c.trail);
  EXPECT_EQ(controller().objectiveText->text(), "Call Next") << "every decision leaves 'Call Next' behind";
}

using Trail = std::vector<std::pair<std::string, int>>;
// While an entry is shown, objNo is already one ahead of it: "Objective 2" goes with 3. Hiding the
// objective leaves the number as it was, so each trail ends with a dash and the last number
// reached.
INSTANTIATE_TEST_SUITE_P(
    Table, ObjectiveSteps,
    ::testing::Values(
        // Straight to the desk: objNo 2 at the green light, then entries 2 and 3.
        ObjectiveCase{"StraightPassenger", passenger(), Choice::Pass,
                      Trail{{"-", 0}, {"-", 2}, {"Objective 2", 3}, {"Objective 3", 4}, {"-", 4}}},
        // An innocent passenger through the body scanner: entries 1, 2 and 3.
        ObjectiveCase{"InnocentThroughTheScanner", scanned(false), Choice::Pass,
                      Trail{{"-", 0}, {"Objective 1", 2}, {"Objective 2", 3}, {"Objective 3", 4}, {"-", 4}}},
        // A wanted passenger arrested in the body scanner: entry 0 only.
        ObjectiveCase{"WantedArrestedInTheScanner", scanned(true), Choice::ScanArrest,
                      Trail{{"-", 0}, {"Objective 0", 1}, {"-", 1}}},
        // A vehicle: entries 0 (arrival), 1 (first use of the vehicle action) and 2 (document scan).
        ObjectiveCase{"Vehicle", vehicle(), Choice::Pass,
                      Trail{{"-", 0}, {"Objective 0", 1}, {"Objective 1", 2}, {"Objective 2", 3}, {"-", 3}}}),
    [](const auto& param) { return std::string(param.param.name); });

// --- stamps -------------------------------------------------------------------------------------------------------

struct StampCase {
  const char* name;
  AgentPlan agent;
  const char* stamp;
};
void PrintTo(const StampCase& c, std::ostream* os) { *os << c.name; }

class Stamps : public GameplayTest, public ::testing::WithParamInterface<StampCase> {};

// Checks the stamp at three moments: none of the decision buttons before the scan, exactly the
// expected stamp after it, and neither stamp once the decision has taken effect.
TEST_P(Stamps, TheDocumentScanShowsExactlyOneStamp) {
  const StampCase& c = GetParam();
  play(LevelPlan{.agents = {c.agent}});
  ASSERT_NO_FATAL_FAILURE(bringToDecision(c.agent, 0));
  // A passenger sent through the body scanner comes to its first decision there, not at the desk.
  // It must be sent on with TableBtn, and the desk must have taken it over, before its document
  // can be scanned.
  if (c.agent.kind == Kind::Passenger && c.agent.isScanMe) {
    ASSERT_TRUE(click("TableBtn"));
    ASSERT_TRUE(runUntil([&] { return desk().aIPatrol.get() == &passengerAt(0); }));
  }
  EXPECT_FALSE(shown("PassBtn"));
  ASSERT_NO_FATAL_FAILURE(scanDocument());
  const std::string other = std::string(c.stamp) == "Ban" ? "Approve" : "Ban";
  EXPECT_TRUE(shown(c.stamp));
  EXPECT_FALSE(shown(other));
  EXPECT_TRUE(shown("PassBtn"));
  EXPECT_TRUE(shown("ArrestBtn"));
  EXPECT_FALSE(shown("DocScanBtn"));
  ASSERT_TRUE(click("PassBtn"));
  if (c.agent.kind == Kind::Vehicle) {
    // A vehicle's decision takes effect after the doors have closed, a second later.
    EXPECT_TRUE(shown(c.stamp));
    runUntil([] { return false; }, 1);
  }
  EXPECT_FALSE(shown("Ban"));
  EXPECT_FALSE(shown("Approve"));
}

// The stamp follows what the document shows, not whether the agent is wanted: two of the four
// wanted rows still expect "Approve".
INSTANTIATE_TEST_SUITE_P(
    Table, Stamps,
    ::testing::Values(StampCase{"InnocentPassenger", passenger(false), "Approve"},
                      StampCase{"WantedPassenger", passenger(true), "Ban"},
                      // Sent through the scanner: a clean-looking document, only the verdict gives it away.
                      StampCase{"WantedPassengerFromTheScanner", scanned(true), "Approve"},
                      StampCase{"InnocentPassengerFromTheScanner", scanned(false), "Approve"},
                      StampCase{"InnocentVehicle", vehicle(false), "Approve"},
                      StampCase{"WantedVehicle", vehicle(true), "Ban"},
                      StampCase{"WantedVehicleWithACleanDocument", AgentPlan{Kind::Vehicle, true, true, false},
                                "Approve"}),
    [](const auto& param) { return std::string(param.param.name); });

// --- arrival and the laptop ---------------------------------------------------------------------------------------

class DeskCycle : public GameplayTest {};

// Takes a passenger and then a vehicle through the same desk, to show that nothing of the first
// agent is left when the second arrives.
TEST_F(DeskCycle, ArrivalBindsTheLaptopAndTheButtonsAndADecisionPutsThemBack) {
  play(LevelPlan{.agents = {passenger(), vehicle()}});
  engine::MeshRenderer& laptop = *desk().laptopRand;
  EXPECT_FALSE(shown("DocScanBtn"));
  ASSERT_NO_FATAL_FAILURE(bringToDecision(passenger(), 0));
  EXPECT_EQ(laptop.material().texture(engine::Material::kEmissionMap), passengerAt(0).IDCard);
  EXPECT_TRUE(shown("DocScanBtn")) << "a passenger's document can be scanned at once";
  EXPECT_FALSE(shown("NextBtn"));
  EXPECT_FALSE(passengerAt(0).isInQue);
  EXPECT_FALSE(desk().isCar);
  ASSERT_NO_FATAL_FAILURE(scanDocument());
  ASSERT_TRUE(click("PassBtn"));
  // Checked straight after the click with no frame in between: for a passenger the laptop and the
  // buttons go back at once.
  EXPECT_EQ(laptop.material().texture(engine::Material::kEmissionMap), controller().laptopTexture);
  EXPECT_FALSE(shown("PassBtn"));
  EXPECT_FALSE(shown("ArrestBtn"));

  ASSERT_NO_FATAL_FAILURE(waitForNextBtn());
  ASSERT_TRUE(click("NextBtn"));
  // Compares addresses, so the desk must hold this very vehicle, not merely some vehicle.
  ASSERT_TRUE(runUntil([&] { return desk().carController.get() == &carAt(1); }));
  EXPECT_TRUE(desk().isCar);
  EXPECT_FALSE(carAt(1).isInQue);
  EXPECT_EQ(laptop.material().texture(engine::Material::kEmissionMap), carAt(1).IDCard);
  EXPECT_FALSE(shown("DocScanBtn")) << "a vehicle's document scan comes with the first use of the vehicle action";
}

// Follows destPoint, which is one past the point an agent is walking to. It is 1 when an agent
// comes up, 2 after the advance made for the first passenger, and 3 after the direct one below,
// when the destination is points[2].
TEST_F(DeskCycle, QueueAdvanceMovesQueuedAgentsOnePointAndLeavesTheOthersWhereTheyAre) {
  play(LevelPlan{.agents = {passenger(), passenger(), passenger(), vehicle()}});
  // Each agent walked to its first point when it came up.
  EXPECT_EQ(passengerAt(1).destPoint, 1);
  EXPECT_EQ(carAt(3).destPoint, 1);
  ASSERT_NO_FATAL_FAILURE(decide(passenger(), 0, Choice::Pass));
  EXPECT_EQ(passengerAt(1).destPoint, 2);
  EXPECT_EQ(passengerAt(2).destPoint, 2);
  EXPECT_EQ(carAt(3).destPoint, 2);
  // The first passenger has left the queue: a further advance, even a direct one while it stands at the desk,
  // leaves it alone.
  const int32_t left = passengerAt(0).destPoint;
  // An arbitrary value other than 0, so that the check after the advance proves the reset.
  level().objNo = 3;
  desk().QueueAdvance();
  EXPECT_EQ(level().objNo, 0);
  EXPECT_EQ(passengerAt(0).destPoint, left);
  EXPECT_EQ(passengerAt(2).destPoint, 3);
  EXPECT_EQ(passengerAt(2).agent->destination(), passengerAt(2).points[2]->position());
  EXPECT_FALSE(shown("NextBtn"));
  // Once it has gone (inactive), it is skipped as well.
  ASSERT_TRUE(runUntil([&] { return !agent(0).activeSelf(); }));
  // Here the check is that an advance does not touch an agent that is no longer active.
  desk().QueueAdvance();
  EXPECT_EQ(passengerAt(0).destPoint, left);
}

TEST_F(DeskCycle, AVehicleDecisionClosesEveryDoorAtOnceAndOnlyAPassHidesThePassport) {
  for (const Choice choice : {Choice::Pass, Choice::Arrest}) {
    SCOPED_TRACE(choiceName(choice));
    restart();
    play(LevelPlan{.agents = {vehicle(), passenger()}});
    ASSERT_NO_FATAL_FAILURE(bringToDecision(vehicle(), 0));
    // The doors are opened first, because closing could not be observed on doors that were never
    // open.
    for (const char* door : {"Car0/DoorLeft", "Car0/DoorRight"}) {
      ASSERT_NO_FATAL_FAILURE(lookAt(door));
      ASSERT_TRUE(click("CarControllerBtn"));
      EXPECT_TRUE(object(door).getComponent<engine::Animator>()->getBool("isOpen")) << door;
    }
    ASSERT_NO_FATAL_FAILURE(scanDocument());
    // Fetched before the click, so that the image can still be examined after a pass has hidden
    // it.
    engine::Image& passport = *desk().Passport;
    ASSERT_TRUE(click(choice == Choice::Pass ? "PassBtn" : "ArrestBtn"));
    // Read without stepping a frame: the doors get their order to close from the click itself,
    // ahead of the rest of the decision.
    for (const auto& door : carAt(0).DoorsAnim) EXPECT_FALSE(door->getBool("isOpen"));
    // Just over the second after which a vehicle's decision takes effect.
    runUntil([] { return false; }, 1.1);
    EXPECT_EQ(passport.object().activeSelf(), choice == Choice::Arrest);
    // A pass also clears the picture, while an arrest leaves both the passport and its texture in
    // place.
    EXPECT_EQ(passport.texture.empty(), choice == Choice::Pass);
    // Gone no later than 4 s after the click, wherever its route has got to.
    ASSERT_TRUE(runUntil([&] { return !agent(0).activeSelf(); }, 2.9 + 1e-6));
  }
}

TEST_F(DeskCycle, TheVehicleActionShowsTheDriversPassportOnTheLaptop) {
  play(LevelPlan{.agents = {vehicle()}});
  ASSERT_NO_FATAL_FAILURE(bringToDecision(vehicle(), 0));  // looks at the driver and uses the action once
  const auto& driver = *object("Car0/Driver").getComponent<game::DriverInfo>();
  // The same picture must be in two places: the controller's own field and the laptop's emission
  // map.
  EXPECT_EQ(controller().PassPortTexture, driver.PassPort);
  EXPECT_EQ(desk().laptopRand->material().texture(engine::Material::kEmissionMap), driver.PassPort);
  EXPECT_EQ(testing_support::linesAt(world().log(), engine::LogLevel::Info).back(), "ShowPassPort");
  EXPECT_TRUE(shown("DocScanBtn"));
}

}  // namespace
}  // namespace gameplay_test
