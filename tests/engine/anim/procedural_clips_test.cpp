// The game's procedural animations move the children they name: the door swings on "isOpen", the barrier lifts and
// comes back down by itself, the body scanner sweeps its bar and slides its door, the passenger's walk loops.
#include "engine/anim/procedural_clips.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/world.h"

using engine::SceneObject;
using engine::Vec3;
using engine::World;

namespace {

// The angle of a rotation about one axis (0 x, 1 y, 2 z), for rotations about that axis only.
double degreesAbout(engine::Quat q, int axis) {
  const float c = axis == 0 ? q.x : axis == 1 ? q.y : q.z;
  return 2 * std::atan2(c, q.w) * engine::kRadToDeg;
}

constexpr int kFramesPerSecond = 60;

TEST(DoorAnimation, SwingsOpenOnIsOpenAndBackFromWhereverItIs) {
  World world;
  SceneObject& door = world.createObject("FrontLeftDoor");
  SceneObject& hinge = door.addChild("Hinge");
  hinge.setLocalEulerAngles({0, 10, 0});  // the content's own turn of the hinge stays under the swing
  auto& a = door.addComponent<engine::Animator>(engine::makeDoorController());
  world.stepFrame();
  EXPECT_EQ(a.currentState(), "Closed");
  EXPECT_NEAR(degreesAbout(hinge.localRotation(), 1), 10, 1e-3);

  a.setBool("isOpen", true);
  world.stepFrames(kFramesPerSecond * 3 / 10);
  const double halfway = degreesAbout(hinge.localRotation(), 1);
  EXPECT_GT(halfway, 20);
  EXPECT_LT(halfway, 70);
  world.stepFrames(kFramesPerSecond);
  EXPECT_EQ(a.currentState(), "Open");
  EXPECT_NEAR(degreesAbout(hinge.localRotation(), 1), 10 + engine::kDoorOpenDegrees, 1e-2);

  // Closing halfway through opening turns back from where the door is.
  a.setBool("isOpen", false);
  world.stepFrames(kFramesPerSecond);
  a.setBool("isOpen", true);
  world.stepFrames(kFramesPerSecond * 3 / 10);
  const double before = degreesAbout(hinge.localRotation(), 1);
  a.setBool("isOpen", false);
  world.stepFrame();
  const double after = degreesAbout(hinge.localRotation(), 1);
  EXPECT_LT(after, before);
  EXPECT_GT(after, before - 3) << "the door jumped instead of turning back";
  world.stepFrames(kFramesPerSecond);
  EXPECT_NEAR(degreesAbout(hinge.localRotation(), 1), 10, 1e-2);
}

TEST(DoorAnimation, ADoorOnTheOtherSideOpensTheOtherWay) {
  World world;
  SceneObject& door = world.createObject("FrontRightDoor");
  SceneObject& hinge = door.addChild("Hinge");
  auto& a = door.addComponent<engine::Animator>(engine::makeDoorController(-engine::kDoorOpenDegrees));
  a.setBool("isOpen", true);
  world.stepFrames(kFramesPerSecond);
  EXPECT_NEAR(degreesAbout(hinge.localRotation(), 1), -engine::kDoorOpenDegrees, 1e-2);
}

TEST(BarrierAnimation, LiftsHoldsAndComesBackDownByItself) {
  World world;
  SceneObject& barrier = world.createObject("Barrier");
  SceneObject& arm = barrier.addChild("Arm");
  auto& a = barrier.addComponent<engine::Animator>(engine::makeBarrierController());
  world.stepFrame();
  a.play("Open");
  world.stepFrames(kFramesPerSecond);  // 1 s: up
  EXPECT_NEAR(degreesAbout(arm.localRotation(), 2), engine::kBarrierUpDegrees, 1e-2);
  world.stepFrames(kFramesPerSecond * 3 / 2);  // 2.5 s: held
  EXPECT_NEAR(degreesAbout(arm.localRotation(), 2), engine::kBarrierUpDegrees, 1e-2);
  EXPECT_EQ(a.currentState(), "Open");
  world.stepFrames(kFramesPerSecond);  // 3.5 s: on the way down
  const double lowering = degreesAbout(arm.localRotation(), 2);
  EXPECT_GT(lowering, 5);
  EXPECT_LT(lowering, engine::kBarrierUpDegrees - 5);
  world.stepFrames(kFramesPerSecond);  // 4.5 s: down, and closed again without being told
  EXPECT_EQ(a.currentState(), "Closed");
  EXPECT_NEAR(degreesAbout(arm.localRotation(), 2), 0, 1e-2);
}

TEST(BodyScannerAnimation, ScanningSweepsTheBarAndDoorOpeningSlidesTheDoorThenBothSettleInIdle) {
  World world;
  SceneObject& scanner = world.createObject("Body Scanner");
  SceneObject& bar = scanner.addChild("ScanBar");
  bar.setLocalPosition({0, 0.1f, 0});
  SceneObject& door = scanner.addChild("Door");
  door.setLocalPosition({0.5f, 1, 0.8f});
  auto& a = scanner.addComponent<engine::Animator>(engine::makeBodyScannerController());
  world.stepFrame();
  EXPECT_EQ(a.currentState(), "Idle");

  a.play("Scanning");
  const int pass = static_cast<int>(engine::kScanSeconds / 4 * kFramesPerSecond);  // frames per sweep
  const float low = 0.1f, high = 0.1f + engine::kScanBarTravel;
  const float expected[] = {high, low, high, low};
  for (int i = 0; i < 4; ++i) {
    world.stepFrames(pass);
    EXPECT_NEAR(bar.localPosition().y, expected[i], 1e-3) << "sweep " << i;
  }
  world.stepFrames(2);
  EXPECT_EQ(a.currentState(), "Idle");
  EXPECT_EQ(door.localPosition(), (Vec3{0.5f, 1, 0.8f})) << "scanning moved the door";

  a.play("Door Opening");
  world.stepFrames(kFramesPerSecond);
  EXPECT_NEAR(door.localPosition().x, 0.5f + engine::kScannerDoorTravel, 1e-3);
  EXPECT_NEAR(door.localPosition().z, 0.8f, 1e-6);
  world.stepFrames(static_cast<int>(engine::kScannerDoorSeconds * kFramesPerSecond));
  EXPECT_EQ(a.currentState(), "Idle");
  EXPECT_NEAR(door.localPosition().x, 0.5f, 1e-4);
}

TEST(PassengerAnimation, WalkLoopsWithLegsAndArmsSwingingOppositeAndIdleComesToRest) {
  World world;
  SceneObject& body = world.createObject("Passenger");
  SceneObject* limbs[4];
  const char* names[] = {"LeftLeg", "RightLeg", "LeftArm", "RightArm"};
  for (int i = 0; i < 4; ++i) limbs[i] = &body.addChild(names[i]);
  auto& a = body.addComponent<engine::Animator>(engine::makePassengerController());
  world.stepFrame();
  EXPECT_EQ(a.currentState(), "idle");

  auto angles = [&] {
    std::array<double, 4> out{};
    for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = degreesAbout(limbs[i]->localRotation(), 0);
    return out;
  };
  a.play("walk");
  world.stepFrames(18);  // 0.3 s, past the fade in
  const auto first = angles();
  EXPECT_GT(std::abs(first[0]), 1) << "the left leg does not swing";
  EXPECT_NEAR(first[1], -first[0], 1e-3) << "the legs swing together";
  EXPECT_LT(first[0] * first[2], 0) << "the left arm swings with the left leg";
  EXPECT_NEAR(first[3], -first[2], 1e-3);
  world.stepFrames(30);  // half a stride on: the other way
  EXPECT_NEAR(angles()[0], -first[0], 1e-2);
  for (int cycle = 1; cycle <= 2; ++cycle) {
    world.stepFrames(30);  // a whole stride after the first sample
    const auto again = angles();
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(again[i], first[i], 1e-2) << names[i] << " in cycle " << cycle;
    world.stepFrames(30);
  }
  EXPECT_EQ(a.currentState(), "walk");

  a.play("idle");
  world.stepFrames(12);  // 0.2 s, past the fade
  for (double angle : angles()) EXPECT_NEAR(angle, 0, 1e-3);
}

}  // namespace
