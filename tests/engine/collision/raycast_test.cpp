// Ray casts through a small fixed layout: which collider is hit first, where, with which normal, and what the
// hit reports for colliders that belong to a rigid body.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/collision/collision_world.h"

namespace engine {
namespace {

// The table uses this layer both as the whole mask and as the one bit taken out of the default
// mask.
constexpr int kPropsLayer = 8;

// Along +z from the origin: a trigger at z 2, a box at z 5 and a bigger one at z 10. Beside them, at the same
// depth, a sphere (x 3), a box on the Ignore Raycast layer (x -3), one on layer 8 (x 6) and one turned 45
// degrees (x 10).
class CollisionRaycast : public testing::Test {
 protected:
  // Runs before each test on a new fixture, so tests may move, disable or remove these colliders
  // freely. The order of the adds matters to the tie test, which relies on `near` having a lower
  // slot than a box added later.
  void SetUp() override {
    trigger = add(ColliderShape::box(Vec3::one()), {0, 0, 2}, [](ColliderDesc& d) { d.isTrigger = true; });
    near = add(ColliderShape::box(Vec3::one()), {0, 0, 5});
    // Size 2 puts its faces at z 9 and z 11, so it is 9 away both from the origin and from a ray
    // starting at z 20.
    far = add(ColliderShape::box({2, 2, 2}), {0, 0, 10});
    ball = add(ColliderShape::sphere(0.5f), {3, 0, 5});
    ignored = add(ColliderShape::box(Vec3::one()), {-3, 0, 5}, [](ColliderDesc& d) { d.layer = kIgnoreRaycastLayer; });
    prop = add(ColliderShape::box(Vec3::one()), {6, 0, 5}, [](ColliderDesc& d) { d.layer = kPropsLayer; });
    turned = add(ColliderShape::box(Vec3::one()), {10, 0, 5},
                 [](ColliderDesc& d) { d.pose.rotation = Quat::axisAngle(Vec3::up(), 45); });
  }

  // Edit needs its own default type because a default argument takes no part in template
  // deduction. A lambda without captures converts to that function pointer, so calls without an
  // edit compile too.
  template <class Edit = void (*)(ColliderDesc&)>
  ColliderId add(
      ColliderShape shape, Vec3 at, Edit edit = [](ColliderDesc&) {}) {
    ColliderDesc d;
    d.shape = shape;
    d.pose.position = at;
    // Each collider gets a different handle, so the table's check of colliderUser can tell if a
    // hit carries another collider's handle.
    d.user = UserHandle{nextUser_++};
    // The edit runs after the common fields are set, so it can replace any of them, and before the
    // add, so the world receives the finished description.
    edit(d);
    return world.add(d);
  }

  CollisionWorld world;
  ColliderId trigger, near, far, ball, ignored, prop, turned;

 private:
  std::uint64_t nextUser_ = 1;
};

// Every member has a default so that a case names only what it is about.
struct RayCase {
  std::string name = {};
  Vec3 origin = {};
  Vec3 direction = {};
  std::string expected = {};  // the collider hit first, or empty for no hit
  // Distance and normal are compared only when `expected` names a collider; cases that expect a
  // miss leave them at zero.
  float distance = 0;
  Vec3 normal = {};
  float maxDistance = CollisionWorld::kInfinity;
  LayerMask mask = kDefaultRaycastLayers;
  // With this default, a ray along +z from the origin has to pass through the trigger at z 2.
  TriggerHits triggers = TriggerHits::Ignore;
};

TEST_F(CollisionRaycast, TableOfRays) {
  // Cases name colliders by string, and at() throws on a name that isn't in this map, so a
  // misspelt name can't pass unnoticed.
  const std::map<std::string, ColliderId> ids = {{"trigger", trigger}, {"near", near},       {"far", far},
                                                 {"ball", ball},       {"ignored", ignored}, {"prop", prop},
                                                 {"turned", turned}};
  // About 0.707. It is also the size of each non-zero part of the turned box's normals. Its front
  // corner is at z 5 - h, and a ray 0.2 to the side meets the 45 degree face 0.2 deeper, hence 5 -
  // h + 0.2, about 4.49.
  const float h = std::sqrt(0.5f);  // half the diagonal of a unit face
  const Vec3 back{0, 0, -1};
  // Designated initialisers must keep the order in which RayCase declares its members. For the
  // off-centre sphere, a ray 0.3 above the centre of a 0.5 radius meets it 0.4 before the centre:
  // 5 - 0.4 = 4.6, and the normal is (0, 0.3, -0.4) / 0.5 = (0, 0.6, -0.8).
  const std::vector<RayCase> cases = {
      {.name = "passes the trigger, hits the box",
       .origin = {0, 0, 0},
       .direction = {0, 0, 1},
       .expected = "near",
       .distance = 4.5f,
       .normal = back},
      {.name = "hits the trigger when asked",
       .origin = {0, 0, 0},
       .direction = {0, 0, 1},
       .expected = "trigger",
       .distance = 1.5f,
       .normal = back,
       .triggers = TriggerHits::Collide},
      {.name = "direction need not be unit length",
       .origin = {0, 0, 0},
       .direction = {0, 0, 7},
       .expected = "near",
       .distance = 4.5f,
       .normal = back},
      {.name = "hits the sphere",
       .origin = {3, 0, 0},
       .direction = {0, 0, 1},
       .expected = "ball",
       .distance = 4.5f,
       .normal = back},
      {.name = "hits the sphere off centre",
       .origin = {3, 0.3f, 0},
       .direction = {0, 0, 1},
       .expected = "ball",
       .distance = 4.6f,
       .normal = {0, 0.6f, -0.8f}},
      {.name = "misses everything", .origin = {20, 0, 0}, .direction = {0, 0, 1}},
      {.name = "everything is behind", .origin = {0, 0, 20}, .direction = {0, 0, 1}},
      {.name = "nearest of several",
       .origin = {0, 0, 20},
       .direction = {0, 0, -1},
       .expected = "far",
       .distance = 9,
       .normal = {0, 0, 1}},
      {.name = "too short to reach", .origin = {0, 0, 0}, .direction = {0, 0, 1}, .maxDistance = 4.4f},
      {.name = "reaching exactly counts",
       .origin = {0, 0, 0},
       .direction = {0, 0, 1},
       .expected = "near",
       .distance = 4.5f,
       .normal = back,
       .maxDistance = 4.5f},
      {.name = "starting inside a box skips it",
       .origin = {0, 0, 5},
       .direction = {0, 0, 1},
       .expected = "far",
       .distance = 4,
       .normal = back},
      {.name = "starting inside a sphere skips it",
       .origin = {3, 0, 5},
       .direction = {-1, 0, 0},
       .expected = "near",
       .distance = 2.5f,
       .normal = {1, 0, 0}},
      {.name = "starting on a face, pointing in",
       .origin = {0, 0, 4.5f},
       .direction = {0, 0, 1},
       .expected = "near",
       .distance = 0,
       .normal = back},
      {.name = "Ignore Raycast layer is left out by default", .origin = {-3, 0, 0}, .direction = {0, 0, 1}},
      {.name = "Ignore Raycast layer hit when in the mask",
       .origin = {-3, 0, 0},
       .direction = {0, 0, 1},
       .expected = "ignored",
       .distance = 4.5f,
       .normal = back,
       .mask = kAllLayers},
      {.name = "layer in the mask",
       .origin = {6, 0, 0},
       .direction = {0, 0, 1},
       .expected = "prop",
       .distance = 4.5f,
       .normal = back,
       .mask = layerBit(kPropsLayer)},
      {.name = "layer left out of the mask",
       .origin = {6, 0, 0},
       .direction = {0, 0, 1},
       .mask = kDefaultRaycastLayers & ~layerBit(kPropsLayer)},
      {.name = "mask without the default layer",
       .origin = {0, 0, 0},
       .direction = {0, 0, 1},
       .mask = layerBit(kPropsLayer)},
      // Just right of the turned box's front corner: enters the face turned towards -z and +x.
      {.name = "turned box, slab test in its own frame",
       .origin = {10.2f, 0, 0},
       .direction = {0, 0, 1},
       .expected = "turned",
       .distance = 5 - h + 0.2f,
       .normal = {h, 0, -h}},
      {.name = "turned box from the side",
       .origin = {20, 0, 5.2f},
       .direction = {-1, 0, 0},
       .expected = "turned",
       .distance = 10 - h + 0.2f,
       .normal = {h, 0, h}},
  };
  for (const RayCase& c : cases) {
    const std::optional<RayHit> hit = world.raycast(c.origin, c.direction, c.maxDistance, c.mask, c.triggers);
    if (c.expected.empty()) {
      EXPECT_FALSE(hit) << c.name;
      continue;
    }
    // ASSERT rather than EXPECT, because the lines below read through `hit`. A miss here ends the
    // test, so the cases after it don't run.
    ASSERT_TRUE(hit) << c.name;
    EXPECT_EQ(hit->collider, ids.at(c.expected)) << c.name;
    EXPECT_NEAR(hit->distance, c.distance, 1e-4f) << c.name;
    // Distances are in world units, whatever the length of the direction: for (0, 0, 7) the point
    // is at z 4.5, not 31.5.
    const Vec3 expectedPoint = c.origin + normalized(c.direction) * c.distance;
    EXPECT_NEAR(distance(hit->point, expectedPoint), 0, 1e-4f) << c.name;
    EXPECT_NEAR(distance(hit->normal, c.normal), 0, 1e-4f) << c.name;
    EXPECT_EQ(hit->colliderUser, world.collider(hit->collider).user) << c.name;
  }
}

// Each change must show in the very next cast. Enabling `near` again brings it back under the same
// id, without a new add, and `far` is what the ray meets whenever `near` is out.
TEST_F(CollisionRaycast, DisabledAndRemovedCollidersAreNotHit) {
  world.setEnabled(near, false);
  EXPECT_EQ(world.raycast({0, 0, 0}, {0, 0, 1})->collider, far);
  world.setEnabled(near, true);
  EXPECT_EQ(world.raycast({0, 0, 0}, {0, 0, 1})->collider, near);
  world.remove(near);
  EXPECT_EQ(world.raycast({0, 0, 0}, {0, 0, 1})->collider, far);
}

TEST_F(CollisionRaycast, MovedColliderIsHitWhereItNowIs) {
  // The front is at z 3 - 1 = 2. With the new position but the old radius it would be 2.5, so the
  // check fails unless both position and scale take effect.
  world.setPose(ball, {0, 0, 3}, Quat::identity(), {2, 2, 2});  // radius 1 now, in front of `near`
  const std::optional<RayHit> hit = world.raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, ball);
  EXPECT_NEAR(hit->distance, 2, 1e-5f);
}

TEST_F(CollisionRaycast, ChildColliderOfARigidBodyReportsTheBody) {
  // A car: its rigid body is on the car object, the door collider on a child object.
  const UserHandle carObject{500};
  const UserHandle doorObject{501};
  ColliderDesc door;
  door.shape = ColliderShape::box({1, 2, 0.2f});
  // Nothing in the layout lies on the negative z side, so a ray along -z can only meet the door.
  door.pose.position = {0, 0, -5};
  door.user = doorObject;
  door.body = carObject;
  const ColliderId doorId = world.add(door);

  const std::optional<RayHit> hit = world.raycast({0, 0, 0}, {0, 0, -1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, doorId);
  EXPECT_EQ(hit->colliderUser, doorObject);
  // With a body set, reportedUser names the body's object while colliderUser still names the door,
  // so a caller can get at either one.
  EXPECT_EQ(hit->reportedUser, carObject);
  EXPECT_EQ(hit->body, carObject);

  // Without a body the collider's own object is reported.
  const std::optional<RayHit> plain = world.raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->reportedUser, plain->colliderUser);
  EXPECT_FALSE(plain->body);
}

// Both front faces are 4.5 away, so distance can't choose between them. The slot decides, which
// keeps the answer the same from one cast to the next.
TEST_F(CollisionRaycast, EqualDistancesGoToTheLowerSlot) {
  ColliderDesc twin;
  twin.shape = ColliderShape::box(Vec3::one());
  twin.pose.position = {0, 0, 5};
  world.add(twin);  // exactly where `near` is, in a later slot
  EXPECT_EQ(world.raycast({0, 0, 0}, {0, 0, 1})->collider, near);
}

TEST_F(CollisionRaycast, BadRaysAreRefused) {
  const float nan = std::nanf("");
  // A direction of length zero can't be normalised, so there is no line to follow.
  EXPECT_THROW(world.raycast({0, 0, 0}, {0, 0, 0}), std::invalid_argument);
  EXPECT_THROW(world.raycast({nan, 0, 0}, {0, 0, 1}), std::invalid_argument);
  EXPECT_THROW(world.raycast({0, 0, 0}, {0, nan, 1}), std::invalid_argument);
  EXPECT_THROW(world.raycast({0, 0, 0}, {0, 0, 1}, -1), std::invalid_argument);
  // NaN needs its own case beside -1: it compares false with everything, so a test for
  // `maxDistance < 0` alone would let it through. Infinity must stay allowed, as table cases
  // without a limit pass it.
  EXPECT_THROW(world.raycast({0, 0, 0}, {0, 0, 1}, nan), std::invalid_argument);
}

TEST_F(CollisionRaycast, RecordsItsRayWhileADebugDrawIsSet) {
  DebugDraw draw;
  // Cast before setDebugDraw, so `draw` must stay empty.
  world.raycast({0, 0, 0}, {0, 0, 1});
  EXPECT_TRUE(draw.lines().empty());

  // The world is handed the address of a local that is destroyed before the fixture's world.
  // Setting nullptr at the end of the test leaves no pointer to it behind.
  world.setDebugDraw(&draw);
  world.raycast({0, 0, 0}, {0, 0, 1});
  // At x 20 the ray passes beside the whole layout, whose widest reach is the turned box at about
  // 10.7. The next cast repeats it without a limit, and an endless line can only be drawn up to a
  // cap.
  world.raycast({20, 0, 0}, {0, 0, 1}, 30);
  world.raycast({20, 0, 0}, {0, 0, 1});
  // The indexing below needs all three lines, and it takes them to be in the order of the casts.
  ASSERT_EQ(draw.lines().size(), 3u);
  EXPECT_EQ(draw.lines()[0].color, DebugColor::green());
  EXPECT_NEAR(distance(draw.lines()[0].to, {0, 0, 4.5f}), 0, 1e-5f);  // up to the hit
  EXPECT_EQ(draw.lines()[1].color, DebugColor::red());
  EXPECT_NEAR(distance(draw.lines()[1].to, {20, 0, 30}), 0, 1e-4f);  // a miss: out to maxDistance
  EXPECT_NEAR(distance(draw.lines()[2].to, {20, 0, CollisionWorld::kMissDrawLength}), 0, 1e-3f);  // or the cap
  draw.age(1.0f / 60);
  EXPECT_TRUE(draw.lines().empty());  // one frame each

  world.setDebugDraw(nullptr);
  // The list was emptied by age() above, so a line found now could only come from this cast.
  world.raycast({0, 0, 0}, {0, 0, 1});
  EXPECT_TRUE(draw.lines().empty());
}

}  // namespace
}  // namespace engine
