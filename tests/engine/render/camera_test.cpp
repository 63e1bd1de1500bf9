// Cameras: the view follows its object's world pose, the ray through the middle of the screen is the object's
// forward axis (so the player's view ray hits what is drawn at the centre), the picture is not mirrored, and the
// camera that draws is the active one of highest depth. LookDrag turns such a view within its limits.
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/look_drag.h"

using engine::Camera;
using engine::CameraView;
using engine::LookDrag;
using engine::Quat;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using engine::World;

namespace {

constexpr Vec2 kScreen{1280, 720};

void expectNear(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// A camera on a child of a turned, moved parent: its view must use the world pose, not the local one.
struct CameraRig {
  World world;
  SceneObject& parent = world.createObject("PlayerView");
  SceneObject& eye = world.createObject("Camera", &parent);
  Camera& camera;
  CameraRig() : camera(eye.addComponent<Camera>()) {
    parent.setPosition({3, 1.6f, -2});
    parent.setRotation(Quat::euler(0, 30, 0));
    eye.setLocalRotation(Quat::euler(15, 0, 0));
  }
};

TEST(Camera, TheRayThroughTheMiddleIsTheObjectsForwardAxis) {
  CameraRig rig;
  const CameraView view = rig.camera.view();
  const engine::Ray ray = view.screenPointToRay({kScreen.x / 2, kScreen.y / 2}, kScreen);
  expectNear(ray.origin, rig.eye.position());
  expectNear(ray.direction, rig.eye.forward());
  // And the point straight ahead is drawn at the middle of the screen.
  const auto p = view.worldToScreenPoint(rig.eye.position() + rig.eye.forward() * 7, kScreen);
  ASSERT_TRUE(p.has_value());
  EXPECT_NEAR(p->x, kScreen.x / 2, 1e-2f);
  EXPECT_NEAR(p->y, kScreen.y / 2, 1e-2f);
}

TEST(Camera, PointsToTheRightAndAboveAreDrawnThereAndRaysComeBackToThem) {
  CameraRig rig;
  const CameraView view = rig.camera.view();
  const Vec3 eye = rig.eye.position();
  const Vec3 right = rig.eye.rotation() * Vec3{1, 0, 0}, up = rig.eye.rotation() * Vec3{0, 1, 0};
  const Vec3 target = eye + rig.eye.forward() * 10 + right * 2 + up * 1;
  const auto p = view.worldToScreenPoint(target, kScreen);
  ASSERT_TRUE(p.has_value());
  EXPECT_GT(p->x, kScreen.x / 2) << "the picture is mirrored";
  EXPECT_GT(p->y, kScreen.y / 2) << "the picture is upside down";
  const engine::Ray ray = view.screenPointToRay(*p, kScreen);
  const Vec3 toTarget = engine::normalized(target - eye);
  expectNear(ray.direction, toTarget, 1e-3f);
  EXPECT_FALSE(view.worldToScreenPoint(eye - rig.eye.forward() * 5, kScreen).has_value()) << "behind the eye";
}

TEST(Camera, TheActiveCameraOfHighestDepthDrawsAndTheLatestAmongEquals) {
  World world;
  EXPECT_EQ(Camera::current(world), nullptr);
  expectNear(engine::currentView(world).position, engine::defaultCameraView().position);

  SceneObject& desk = world.createObject("DeskView");
  Camera& deskCamera = desk.addComponent<Camera>();
  SceneObject& stage = world.createObject("StageView");
  stage.setActive(false);
  Camera& stageCamera = stage.addComponent<Camera>();
  EXPECT_EQ(Camera::current(world), &deskCamera);

  stage.setActive(true);  // same depth, activated later: the stage's camera takes over while it is open
  EXPECT_EQ(Camera::current(world), &stageCamera);
  stage.setActive(false);
  EXPECT_EQ(Camera::current(world), &deskCamera);

  SceneObject& cutscene = world.createObject("Cutscene");
  Camera& cut = cutscene.addComponent<Camera>();
  cut.depth = -1;
  stage.setActive(true);
  EXPECT_EQ(Camera::current(world), &stageCamera) << "a lower depth never wins, however late it came";
  stageCamera.setEnabled(false);
  EXPECT_EQ(Camera::current(world), &deskCamera);
  stage.destroy();
  desk.destroy();
  world.stepFrame();
  EXPECT_EQ(Camera::current(world), &cut);
}

TEST(LookDrag, DraggingRightAndUpTurnsTheViewRightAndUp) {
  CameraRig rig;
  auto& look = rig.parent.addComponent<LookDrag>();
  look.degreesPerScreenHeight = 90;
  const Vec3 before = rig.eye.forward();
  const Vec3 rightBefore = rig.eye.rotation() * Vec3{1, 0, 0};
  look.drag({72, 0}, kScreen.y);  // a tenth of the height: 9 degrees
  EXPECT_NEAR(look.yaw(), 39, 1e-3f);
  EXPECT_GT(engine::dot(rig.eye.forward() - before, rightBefore), 0) << "turned left instead";
  look.drag({0, 72}, kScreen.y);
  EXPECT_NEAR(look.pitch(), -9, 1e-3f) << "dragging up looks up (a negative pitch)";
  EXPECT_EQ(LookDrag::forCurrentView(rig.world), &look) << "found on the camera's parent";
}

TEST(LookDrag, AViewWithRulesOfItsOwnTakesTheTurnInDegrees) {
  CameraRig rig;
  auto& look = rig.parent.addComponent<LookDrag>();
  look.degreesPerScreenHeight = 90;
  float yaw = 0, pitchUp = 0;
  look.turn = [&](float y, float p) {
    yaw += y;
    pitchUp += p;
  };
  const Quat held = rig.parent.localRotation();
  look.drag({72, -36}, kScreen.y);
  EXPECT_NEAR(yaw, 9, 1e-4f);
  EXPECT_NEAR(pitchUp, -4.5f, 1e-4f) << "dragging down looks down";
  EXPECT_EQ(rig.parent.localRotation(), held) << "the handler turns the view, not the drag";
  look.turn = [&](float, float) { rig.parent.destroy(); };
  look.drag({10, 0}, kScreen.y);  // a handler that ends its own view
  rig.world.stepFrame();
  EXPECT_EQ(LookDrag::forCurrentView(rig.world), nullptr);
}

TEST(LookDrag, StaysWithinItsLimitsAndIgnoresWhatItCannotUse) {
  CameraRig rig;
  auto& look = rig.parent.addComponent<LookDrag>();
  look.minPitch = -30;
  look.maxPitch = 45;
  look.yawRange = 60;
  look.drag({0, -100000}, kScreen.y);
  EXPECT_NEAR(look.pitch(), 45, 1e-3f);
  look.drag({0, 100000}, kScreen.y);
  EXPECT_NEAR(look.pitch(), -30, 1e-3f);
  look.drag({100000, 0}, kScreen.y);
  EXPECT_NEAR(look.yaw(), 90, 1e-3f) << "centre 30 + range 60";
  look.drag({-100000, 0}, kScreen.y);
  EXPECT_NEAR(look.yaw(), -30, 1e-3f);
  const Quat held = rig.parent.localRotation();
  look.drag({NAN, 5}, kScreen.y);
  look.drag({5, 5}, 0);
  look.setEnabled(false);
  look.drag({50, 50}, kScreen.y);
  EXPECT_EQ(rig.parent.localRotation(), held);
  EXPECT_EQ(LookDrag::forCurrentView(rig.world), nullptr) << "a disabled LookDrag turns nothing";
}

}  // namespace
