// The scene utilities and records: each couples two scene facilities, and each has an edge a level relies on.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/anim/procedural_clips.h"
#include "engine/collision/collision_system.h"
#include "engine/core/world.h"
#include "gameplay/ActionList.h"
#include "gameplay/PlayerView.h"
#include "gameplay/SceneUtilities.h"
#include "gameplay/VehicleControl.h"
#include "gameplay/VehicleParts.h"
#include "gameplay/WayPoints.h"

namespace gameplay_test {
namespace {

using engine::SceneObject;
using engine::Vec3;

// The eye stays at the origin, so a target at (3, 4, 0) is 5 away and the expected direction is
// (0.6, 0.8, 0).
TEST(LookAt, FacesTheTargetEveryFrameWithTheWorldUp) {
  engine::World w;
  SceneObject& target = w.createObject("Target");
  target.setPosition({3, 4, 0});
  SceneObject& eye = w.createObject("Eye");
  auto& look = eye.addComponent<game::LookAt>();
  look.target = target;
  w.stepFrame();  // first frame
  w.stepFrame();
  const Vec3 f = eye.forward();
  EXPECT_NEAR(f.x, 0.6f, 1e-5f);
  EXPECT_NEAR(f.y, 0.8f, 1e-5f);
  EXPECT_NEAR(f.z, 0.0f, 1e-5f);
  // The view direction lies in the xy plane, so an up vector without roll lies in it too; any roll
  // would show as a z part.
  const Vec3 up = eye.rotation() * Vec3::up();
  EXPECT_NEAR(up.z, 0.0f, 1e-5f) << "no roll";
  target.setPosition({0, 0, -5});
  w.stepFrame();
  EXPECT_NEAR(eye.forward().z, -1.0f, 1e-5f);
  target.destroy();
  w.stepFrames(2);  // a target that has gone leaves the object as it is
  EXPECT_NEAR(eye.forward().z, -1.0f, 1e-5f);
}

// The object is inactive before the handler is added, so the first activation comes after both
// lists are filled. The second round shows that a run does not use the actions up.
TEST(EnableDisableHandler, RunsItsActionsOnEveryActivationAndDeactivation) {
  engine::World w;
  SceneObject& o = w.createObject("Panel");
  o.setActive(false);
  auto& handler = o.addComponent<game::EnableDisableHandler>();
  std::vector<std::string> calls;
  handler.onEnableActions.Add([&] { calls.push_back("on"); });
  handler.onDisableActions.Add([&] { calls.push_back("off"); });
  for (int i = 0; i < 2; ++i) {
    o.setActive(true);
    o.setActive(false);
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"on", "off", "on", "off"}));
}

// The first run counts 1 and adds a call without running it; otherwise the count would be 11. The
// second run takes the two calls present, 1 + 1 + 10 = 12, and the call it adds waits in turn. The
// list must therefore bear growing while one of its own calls is running.
TEST(ActionList, RunsTheCallsPresentAtTheStartAndCallsAddedDuringARunWaitForTheNext) {
  game::ActionList list;
  int runs = 0;
  list.Add([&] {
    ++runs;
    list.Add([&] { runs += 10; });
  });
  list.Invoke();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(list.size(), 2u);
  list.Invoke();
  EXPECT_EQ(runs, 12);
}

struct RiseCase {
  float velocity;
  bool rise;
};
class Paraglider : public ::testing::TestWithParam<RiseCase> {};

TEST_P(Paraglider, RisesOnlyAboveFiveUnitsASecondAndTheSameFrame) {
  engine::World w;
  SceneObject& vehicle = w.createObject("Glider");
  auto& motor = vehicle.addComponent<game::CarMotor>();
  motor.setEnabled(false);  // the speed is set here, not measured
  // The smallest controller that will do: one state, and the Rise flag starting false, so a true
  // value can only have come from the glider.
  engine::AnimatorController controller;
  controller.states.push_back({"Idle", {}, 0, ""});
  controller.bools.push_back({"Rise", false});
  SceneObject& wing = w.createObject("Wing");
  auto& anim = wing.addComponent<engine::Animator>(controller);
  auto& glider = vehicle.addComponent<game::Paraglider>();
  glider.paraglider = anim;
  // The motor is never assigned here; after this frame the glider must have found it.
  w.stepFrame();
  EXPECT_EQ(glider.carMotor.get(), &motor) << "found on its own object";
  motor.velocity = GetParam().velocity;
  // Exactly one frame, so a glider that reacted a frame late would fail the rising cases.
  w.stepFrame();
  EXPECT_EQ(anim.getBool("Rise"), GetParam().rise);
}

// 5.0 and 5.01 sit on either side of the limit and pin it as strict: exactly five does not rise.
INSTANTIATE_TEST_SUITE_P(Table, Paraglider,
                         ::testing::Values(RiseCase{5.0f, false}, RiseCase{5.01f, true}, RiseCase{0, false},
                                           RiseCase{30, true}));

// The first frame gives the motor a position to measure from. Moving 0.1 within one frame then
// reads as 6 units a second, as a frame lasts 1/60 s. A frame without movement reads exactly 0, so
// nothing is averaged over earlier frames.
TEST(CarMotor, MeasuresItsSpeedFromItsMovementEachFrame) {
  engine::World w;
  SceneObject& vehicle = w.createObject("Car");
  auto& motor = vehicle.addComponent<game::CarMotor>();
  w.stepFrame();
  vehicle.setPosition({0.1f, 0, 0});
  w.stepFrame();
  EXPECT_NEAR(motor.velocity, 6.0f, 1e-4f);
  w.stepFrame();
  EXPECT_EQ(motor.velocity, 0.0f);
}

TEST(PlayerTracker, SwitchesTheCameraTargetWithinAFrameEitherWay) {
  engine::World w;
  SceneObject& player = w.createObject("Player");
  SceneObject& car = w.createObject("Car");
  car.setPosition({5, 0, 0});
  auto& controller = player.addComponent<game::PhysicsCharacterController>();
  controller.targetCar = car;
  SceneObject& rig = w.createObject("Rig");
  auto& cam = rig.addComponent<game::CamTarget>();
  auto& tracker = w.createObject("Tracker").addComponent<game::PlayerTracker>();
  tracker.camTarget = cam;
  tracker.playerController = controller;
  w.stepFrames(2);
  EXPECT_EQ(cam.target.get(), &player);
  controller.insideVehicle = true;
  w.stepFrame();
  EXPECT_EQ(cam.target.get(), &car);
  // The target changes in one frame, and the follower's position is checked after one more. The
  // comparison is exact: the follower is put on its target, not eased towards it.
  w.stepFrame();
  EXPECT_EQ(rig.position(), car.position()) << "the follower stands on its target";
  controller.insideVehicle = false;
  w.stepFrame();
  EXPECT_EQ(cam.target.get(), &player);
}

// Starting from off is the telling case: root motion ends on although it began off, so the
// behaviour does not restore the earlier value. No frame is stepped, so entering and leaving a
// state must take effect within play itself.
TEST(RootMotionOff, LeavesRootMotionOnOnceItsStateIsLeftWhateverItWasBefore) {
  for (const bool before : {false, true}) {
    engine::World w;
    SceneObject& o = w.createObject("Barrier");
    o.addChild("Arm");
    auto& anim = o.addComponent<engine::Animator>(engine::makeBarrierController());
    anim.addStateBehaviour("Open", std::make_shared<game::RootMotionOff>());
    anim.setApplyRootMotion(before);
    anim.play("Open");
    EXPECT_FALSE(anim.applyRootMotion()) << "off while the state runs";
    anim.play("Closed");
    EXPECT_TRUE(anim.applyRootMotion());
  }
}

TEST(AnimationCurve, IsLinearBetweenKeysAndHoldsItsEnds) {
  game::AnimationCurve curve;
  EXPECT_EQ(curve.Evaluate(3), 0.0f) << "an empty curve is 0";
  curve.keys = {{1, 5}};
  EXPECT_EQ(curve.Evaluate(-4), 5.0f) << "one key is constant";
  // Two keys share time 1, a segment of no length that must not lead to a division by zero. At 0.5
  // the value is halfway from 0 to 2, so 1; at 2 it is halfway from 6 to 2, so 4.
  curve.keys = {{0, 0}, {1, 2}, {1, 6}, {3, 2}};
  EXPECT_EQ(curve.Evaluate(-1), 0.0f);
  EXPECT_EQ(curve.Evaluate(0.5f), 1.0f);
  EXPECT_EQ(curve.Evaluate(1), 2.0f) << "two keys at one time: arrives at the first...";
  EXPECT_EQ(curve.Evaluate(2), 4.0f) << "...and leaves from the second";
  EXPECT_EQ(curve.Evaluate(9), 2.0f);
}

TEST(VehicleParts, AnEntryPointHingesAboutTheWorldUpAndStartsEmpty) {
  // A const object without an initialiser compiles only if its type sets its built-in members or
  // has a constructor of its own, so the defaults checked here are values the type itself gives.
  const game::EntryPoint entry;
  EXPECT_EQ(entry.hingeAxis, Vec3::up());
  EXPECT_FALSE(entry.driver || entry.hasDoor || entry.enter || entry.exit);
  EXPECT_EQ(entry.curveDuration, 0.0f);
  const game::Wheel wheel;
  EXPECT_FALSE(wheel.drive || wheel.steer || wheel.skidding);
}

// Reaches the radius from a derived class, so that the test can change it.
class Marker : public game::WayPoints {
 public:
  void SetRadius(float r) { debugDrawRadius = r; }
};

TEST(WayPoints, DrawsARedWireSphereOfItsRadius) {
  engine::World w;
  SceneObject& o = w.createObject("P");
  o.setPosition({1, 2, 3});
  auto& marker = o.addComponent<Marker>();
  EXPECT_EQ(marker.DebugDrawRadius(), 0.5f);
  marker.SetRadius(2);
  marker.DrawGizmos();
  const auto& lines = w.system<engine::CollisionSystem>().debugDraw().lines();
  // Without this the loop below would pass on an empty list. Each segment has to start on the
  // sphere's surface, 2 from the marker's position.
  ASSERT_FALSE(lines.empty());
  for (const auto& line : lines) {
    EXPECT_EQ(line.color, engine::DebugColor::red());
    EXPECT_NEAR(engine::distance(line.from, {1, 2, 3}), 2.0f, 1e-4f);
  }
}

TEST(PlayerView, TurnsWithinItsLookRangeAndSaysWhenAPointLiesOutsideIt) {
  engine::World w;
  SceneObject& level = w.createObject("Level");
  SceneObject& eye = level.addChild("View");
  eye.setLocalPosition({0, 1, 0});
  eye.setLocalEulerAngles({0, 30, 0});
  auto& view = eye.addComponent<game::PlayerView>();
  EXPECT_NEAR(view.yaw(), 30, 1e-3f) << "taken from the template's turn";
  EXPECT_TRUE(view.LookAtPoint({8, 1 + 3, 6}));
  EXPECT_NEAR(view.yaw(), 53.1301f, 1e-3f);
  EXPECT_NEAR(view.pitch(), 16.6992f, 1e-3f) << "up: atan(3 / 10)";
  const Vec3 towards = normalized(Vec3{8, 3, 6});
  EXPECT_NEAR(dot(eye.forward(), towards), 1.0f, 1e-5f);
  // This point is at yaw 180. The false result does not mean that nothing happened: the view still
  // turns, up to its limit of 80. The point is level with the eye, so pitch returns to 0, and the
  // turn by -90 below then stops at -35.
  EXPECT_FALSE(view.LookAtPoint({0, 1, -10})) << "behind: outside the range";
  EXPECT_EQ(view.yaw(), 80.0f) << "turned as far as the range allows";
  view.Turn(0, -90);
  EXPECT_EQ(view.pitch(), -35.0f);
  EXPECT_LT(eye.forward().y, 0) << "a negative pitch looks down";
}

}  // namespace
}  // namespace gameplay_test
