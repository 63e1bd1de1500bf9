// The passenger and the vehicle agents: the scanner gate and the body scanner, the aircraft route's last point
// never reached, the arrest's exit through the scanner; the vehicle's unscaled step, its routes, the barrier and
// its removal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "common/log_lines.h"
#include "core/MenuHandler.h"
#include "engine/anim/animator.h"
#include "engine/anim/procedural_clips.h"
#include "engine/nav/nav_agent_component.h"
#include "engine/ui/widgets.h"
#include "gameplay/AIPatrol.h"
#include "gameplay/CarController.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PassengerHandler.h"
#include "gameplay/gameplay_fixture.h"

namespace gameplay_test {
namespace {

// Runs passengers through a full level and vehicles in a bare world, and measures what they do in
// frames, at 60 to the second. The passenger tests start a level from a plan, press the on-screen
// buttons and poll the game state until an event shows. The vehicle tests build one car with its
// points by hand, step the world themselves and start the drives from another object's behaviour.
// Several checks are exact frame counts, so a change in the order of work within a frame can break
// them.
constexpr int kSecond = 60;  // frames

class PassengerAgent : public GameplayTest {
 protected:
  // Counts the polls on which the event has not happened yet, so an event already true gives 0. If
  // the run ends without it, the failure is recorded but the test goes on with the count reached
  // so far.
  int framesUntil(const std::function<bool()>& event) {
    int frames = 0;
    EXPECT_TRUE(runUntil([&] {
      if (event()) return true;
      ++frames;
      return false;
    }));
    return frames;
  }
};

TEST_F(PassengerAgent, BothFlagsSetSendItIntoTheBodyScannerWhichShowsItsVerdictTwoSecondsLater) {
  play(LevelPlan{.agents = {AgentPlan{Kind::Passenger, true, true, true}}});
  game::AIPatrol& p = passengerAt(0);
  ASSERT_TRUE(click("LevelUI/NextBtn"));
  // The count is dropped here: this wait only sets the zero point from which the next ones
  // measure.
  framesUntil([&] { return p.isTrigger; });
  EXPECT_EQ(framesUntil([&] { return shown("RedLight"); }), kSecond) << "the red light, one second after the gate";
  EXPECT_FALSE(shown("GreenLight"));
  EXPECT_EQ(framesUntil([&] { return !shown("RedLight"); }), 2 * kSecond);
  ASSERT_TRUE(runUntil([&] { return game::MenuHandler::menuHandler->AI.alive(); }));
  EXPECT_EQ(game::MenuHandler::menuHandler->AI.get(), &agent(0)) << "the router names it as it enters";
  EXPECT_EQ(object("BodyScanner").getComponent<engine::Animator>()->currentState(), "Scanning");
  // The scan is running but the verdict buttons must stay hidden, otherwise the two-second wait
  // below would measure nothing.
  EXPECT_FALSE(shown("TableBtn"));
  EXPECT_EQ(framesUntil([&] { return shown("TableBtn"); }), 2 * kSecond);
  EXPECT_TRUE(shown("ScanArrestBtn"));
  EXPECT_TRUE(shown("BodyScanner/RedDoor")) << "wanted";
  EXPECT_FALSE(shown("BodyScanner/GreenDoor"));
  EXPECT_FALSE(shown("BodyScanner/BlueDoor"));
}

TEST_F(PassengerAgent, GoingStraightToTheDeskSetsTheObjectiveStepOneSecondAfterTheGate) {
  play(LevelPlan{.agents = {passenger()}});
  game::AIPatrol& p = passengerAt(0);
  ASSERT_TRUE(click("LevelUI/NextBtn"));
  framesUntil([&] { return p.isTrigger; });
  EXPECT_EQ(framesUntil([&] { return level().objNo == 2; }), kSecond);
  EXPECT_TRUE(shown("GreenLight"));
  // Shows that the gate moves the objective on, not the arrival at the desk.
  EXPECT_FALSE(desk().aIPatrol) << "before it reaches the desk";
}

TEST_F(PassengerAgent, WithNeitherFlagItStaysAtTheGateAndTheNextAdvanceSendsItBackToItsFirstPoint) {
  play(LevelPlan{.agents = {AgentPlan{Kind::Passenger, false, false, false}}});
  game::AIPatrol& p = passengerAt(0);
  ASSERT_EQ(p.points.size(), 2u);
  ASSERT_TRUE(click("LevelUI/NextBtn"));
  // The condition is never true, so this simply lets five seconds of game time pass before
  // checking that neither light came on.
  runUntil([] { return false; }, 5);
  EXPECT_FALSE(shown("RedLight"));
  EXPECT_FALSE(shown("GreenLight"));
  EXPECT_TRUE(p.isTrigger) << "the latch stays set";
  EXPECT_TRUE(p.isInQue);
  desk().QueueAdvance();
  EXPECT_EQ(p.agent->destination(), p.points[0]->position()) << "wrapped to the first queue point";
  // destPoint is the index of the next point to take, one past the one being walked to: heading
  // for points[0] leaves it at 1.
  EXPECT_EQ(p.destPoint, 1);
}

// The expected index is the point count minus two: 4 gives 2, 2 gives 0, and 1 gives -1, where
// there is no point to walk to before vanishing.
struct PlaneCase {
  int points;
  int lastReached;  // index of the point it vanishes at; -1: at the desk
};
void PrintTo(const PlaneCase& c, std::ostream* os) { *os << c.points << " aircraft points"; }

// Takes the parameter through the interface class because the fixture is already a test;
// TestWithParam would bring in a second Test base.
class AircraftRoute : public PassengerAgent, public ::testing::WithParamInterface<PlaneCase> {};

TEST_P(AircraftRoute, ThePassengerBoardsOnReachingTheSecondToLastPoint) {
  AgentPlan plan = passenger();
  plan.planePoints = GetParam().points;
  play(LevelPlan{.agents = {plan}});
  game::AIPatrol& p = passengerAt(0);
  // A fatal assertion inside a helper only returns from that helper; this wrapper stops the test
  // as well.
  ASSERT_NO_FATAL_FAILURE(bringToDecision(plan, 0));
  ASSERT_TRUE(runUntil([&] { return p.HasArrived(); })) << "standing at the desk";
  ASSERT_NO_FATAL_FAILURE(scanDocument());
  // Closest approach to each aircraft point, starting far above any real distance so that the
  // first sample replaces it.
  std::vector<float> nearest(p.PlanePoints.size(), 1e9f);
  engine::Vec3 last = p.object().position();
  ASSERT_TRUE(click("PassBtn"));
  // Distances on the floor plan: the agent stands on the mesh, a little above the points' floor height.
  auto flat = [](engine::Vec3 a, engine::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); };
  // The position is stored before the active flag is tested, so when the passenger vanishes, last
  // holds the spot where it did. Sampling on each poll also shows which points it passed on the
  // way.
  runUntil([&] {
    last = p.object().position();
    for (size_t i = 0; i < nearest.size(); ++i)
      nearest[i] = std::min(nearest[i], flat(last, p.PlanePoints[i]->position()));
    return !p.object().activeSelf();
  });
  ASSERT_FALSE(p.object().activeSelf());
  const int n = GetParam().points;
  if (GetParam().lastReached < 0) {
    EXPECT_LT(flat(last, p.TablePoint->position()), 0.5f) << "it vanished at the desk";
  } else {
    EXPECT_LT(flat(last, p.PlanePoints[size_t(GetParam().lastReached)]->position()), 0.5f);
    for (int i = 0; i <= GetParam().lastReached; ++i) EXPECT_LT(nearest[size_t(i)], 0.5f) << "point " << i;
  }
  // The last point must stay more than a unit away for the whole walk, which also holds for the
  // single-point route, where index 0 is the last.
  EXPECT_GT(nearest[size_t(n - 1)], 1.0f) << "the last point is never walked to";
}

INSTANTIATE_TEST_SUITE_P(Table, AircraftRoute, ::testing::Values(PlaneCase{4, 2}, PlaneCase{2, 0}, PlaneCase{1, -1}));

TEST_F(PassengerAgent, AnArrestAtTheDeskTakesAScannedPassengerOutThroughTheScannerDoor) {
  for (const bool throughScanner : {true, false}) {
    SCOPED_TRACE(throughScanner ? "through the scanner" : "straight to the desk");
    restart();
    const AgentPlan plan = throughScanner ? scanned(true) : passenger(true);
    play(LevelPlan{.agents = {plan}});
    ASSERT_NO_FATAL_FAILURE(decide(plan, 0, Choice::Arrest));
    engine::Animator& scanner = *object("BodyScanner").getComponent<engine::Animator>();
    // Compares two truth values, so the door must open for the scanned passenger and must not for
    // the other.
    EXPECT_EQ(scanner.currentState() == "Door Opening", throughScanner);
    EXPECT_TRUE(shown("BodyScanner/BlueDoor"));
    EXPECT_FALSE(shown("BodyScanner/RedDoor"));
    EXPECT_FALSE(shown("BodyScanner/GreenDoor"));
    // 1.1 s at 60 frames a second is 66 frames, the same on both ways to the desk.
    EXPECT_EQ(framesUntil([&] { return !agent(0).activeSelf(); }), 66) << "taken away 1.1 s after the click";
  }
}

// --- vehicles, in a world of their own -----------------------------------------------------------------------------

class VehicleAgent : public ::testing::Test {
 protected:
  engine::World w;
  engine::SceneObject& at(const char* name, engine::Vec3 p) {
    engine::SceneObject& o = w.createObject(name);
    o.setPosition(p);
    return o;
  }
  // Puts a vehicle at start and gives it one object for each queue position. No frame may run
  // before this returns, so that the controller has its whole route on its first one. speed is the
  // distance covered per frame, not per second.
  game::CarController& car(engine::Vec3 start, std::vector<engine::Vec3> queue, float speed) {
    engine::SceneObject& c = at("Car", start);
    auto& controller = c.addComponent<game::CarController>();
    controller.AIMovementSpeed = speed;
    for (size_t i = 0; i < queue.size(); ++i) controller.points.emplace_back(at("Q", queue[i]));
    return controller;
  }
};

TEST_F(VehicleAgent, AStepIsUnscaledAndLandsExactlyOnAPointNearerThanAStep) {
  game::CarController& c = car({0, 0, 0}, {{1.6f, 0, 0}}, 1.0f);
  w.stepFrame();  // first frame: heads for the point and polls
  w.stepFrame();
  EXPECT_EQ(c.object().position().x, 1.0f) << "one whole step a frame, whatever the frame time";
  w.stepFrame();
  // 0.6 is still above the half-unit arrival distance, so the car takes one more step. That step
  // is cut to the distance left: a full one would end at 2.0.
  EXPECT_EQ(c.object().position().x, 1.6f) << "0.6 left, nearer than a step: exactly on the point";
  w.stepFrames(5);
  EXPECT_EQ(c.object().position().x, 1.6f);
}

TEST_F(VehicleAgent, ArrivalNeedsADistanceStrictlyBelowHalfAUnit) {
  game::CarController& c = car({0, 0, 0}, {{0.5f, 0, 0}}, 0.1f);
  w.stepFrames(2);
  EXPECT_FLOAT_EQ(c.object().position().x, 0.1f) << "0.5 away is not there yet";
  w.stepFrames(5);
  // One step of 0.1 brings the distance from 0.5 to 0.4, which counts as arrived, so the remaining
  // frames add nothing.
  EXPECT_FLOAT_EQ(c.object().position().x, 0.1f) << "0.4 away is";
}

TEST_F(VehicleAgent, EachQueueAdvanceTakesTheNextPointAndWrapsAfterTheLast) {
  game::CarController& c = car({0, 0, 0}, {{0, 0, 0}, {0, 0, 5}}, 0.1f);
  w.stepFrame();
  EXPECT_EQ(c.agentDestination.get(), c.points[0].get());
  c.GotoNextPoint();
  EXPECT_EQ(c.agentDestination.get(), c.points[1].get());
  c.GotoNextPoint();
  EXPECT_EQ(c.agentDestination.get(), c.points[0].get());
  EXPECT_EQ(c.destPoint, 1);
}

TEST_F(VehicleAgent, TheArrestDriveOpensTheBarrierOnceLogsEachStepAndEndsAtTheSecondToLastPoint) {
  game::CarController& c = car({0, 0, 0}, {{0, 0, 0}}, 0.1f);
  engine::SceneObject& barrier = at("Barrier", {0, 0, 3});
  barrier.addChild("Arm");
  auto& anim = barrier.addComponent<engine::Animator>(engine::makeBarrierController());
  // Counts entries into a state through a pointer to a local of the test, so the state must not be
  // entered once the test body has ended.
  struct Count : engine::StateBehaviour {
    int* n;
    explicit Count(int* counter) : n(counter) {}
    void onStateEnter(engine::Animator&, const std::string&) override { ++*n; }
  };
  int opened = 0;
  anim.addStateBehaviour("Open", std::make_shared<Count>(&opened));
  c.RailRoadAnim = anim;
  for (float x : {2.0f, 4.0f, 6.0f}) c.ArrestPoints.emplace_back(at("Bay", {x, 0, 0}));
  w.stepFrame();
  // Started by a behaviour elsewhere, as the desk starts it.
  engine::SceneObject& deskObj = w.createObject("Desk");
  auto& desk = deskObj.addComponent<engine::Behaviour>();
  desk.startSequence("waitForNextArrestPoint", c.waitForNextArrestPoint());
  // The sequence runs up to its first wait as soon as it is started, so the barrier has opened
  // before another frame is stepped.
  EXPECT_EQ(opened, 1);
  w.stepFrames(60);
  EXPECT_EQ(c.object().position().x, 0.0f) << "still waiting for the barrier";
  // Empties the log so that the lines counted below come from the drive alone.
  w.log().drain();
  w.stepFrames(200);
  EXPECT_FALSE(c.object().activeSelf());
  EXPECT_NEAR(c.object().position().x, 4.0f, 0.5f) << "gone on reaching point 1 of 3";
  const auto lines = testing_support::errorLines(w.log());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Offme True");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Offme True"), 1);
  // One line per arrival check: the last is true and the rest are false, which also shows that the
  // checks stop once the car is there.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Offme False"), long(lines.size()) - 1);
  // A second drive of the same vehicle does not lift the barrier again.
  c.object().setActive(true);
  // Puts the route back to its start; the drive keeps its progress in this field, not in the
  // sequence.
  c.destArrestPoint = 0;
  desk.startSequence("waitForNextArrestPoint", c.waitForNextArrestPoint());
  EXPECT_EQ(opened, 1);
}

TEST_F(VehicleAgent, KillMeRemovesTheVehicleThreeSecondsAfterTheDriveStartsWhereverItIs) {
  game::CarController& c = car({0, 0, 0}, {{0, 0, 0}}, 0.1f);
  for (float z : {10.0f, 20.0f, 30.0f}) c.PlanePoints.emplace_back(at("Onward", {0, 0, z}));
  w.stepFrame();
  auto& desk = w.createObject("Desk").addComponent<engine::Behaviour>();
  desk.startSequence("waitForNextPlanePoint", c.waitForNextPlanePoint());
  desk.startSequence("killMe", c.killMe());
  w.stepFrames(3 * 60 - 1);
  EXPECT_TRUE(c.object().activeSelf());
  w.stepFrame();
  EXPECT_FALSE(c.object().activeSelf());
  // At 0.1 a frame, 180 frames cover at most 18 units, short of the 19.5 where the second-to-last
  // point would count as reached. So the timer removed the car, not its route.
  EXPECT_LT(c.object().position().z, 20.0f) << "removed on its way";
  // Both sequences were started on the desk, which is still alive, yet they must end with the
  // vehicle.
  EXPECT_EQ(w.scheduler().liveCount(), 0u) << "none of its drive's steps survive it";
}

}  // namespace
}  // namespace gameplay_test
