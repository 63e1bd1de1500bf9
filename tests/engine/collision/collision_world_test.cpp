// The collision world's bookkeeping: ids that stay valid or are caught as stale, values that are refused without
// changing anything, poses and shapes as stored, and tags.
#include "engine/collision/collision_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace engine {
namespace {

// Returns a unit box with only its pose position set, so other fields keep their ColliderDesc
// defaults. Tests that need a special or invalid collider start here and change one field, which
// ties the result to that field.
ColliderDesc boxAt(Vec3 at) {
  ColliderDesc d;
  d.shape = ColliderShape::box(Vec3::one());
  d.pose.position = at;
  return d;
}

TEST(CollisionWorld, IdsOfRemovedCollidersGoStaleAndReusedSlotsGetNewIds) {
  CollisionWorld world;
  const ColliderId a = world.add(boxAt({0, 0, 0}));
  const ColliderId b = world.add(boxAt({5, 0, 0}));
  EXPECT_TRUE(world.contains(a));
  EXPECT_EQ(world.size(), 2u);

  world.remove(a);
  EXPECT_FALSE(world.contains(a));
  EXPECT_TRUE(world.contains(b));
  EXPECT_EQ(world.size(), 1u);

  // The freed slot has to be reused here, or the stale check on `a` below would prove little: `a`
  // and `c` share an index, so something besides the index must tell them apart.
  const ColliderId c = world.add(boxAt({9, 0, 0}));
  EXPECT_EQ(c.index, a.index);
  EXPECT_NE(c, a);
  EXPECT_FALSE(world.contains(a));  // the old id does not name the slot's new collider
  EXPECT_TRUE(world.contains(c));
  EXPECT_EQ(world.collider(c).pose.position, (Vec3{9, 0, 0}));

  // A null id and an index this world never handed out both get a plain false from contains(),
  // while the other calls stop the program on such ids.
  EXPECT_FALSE(world.contains(ColliderId{}));
  EXPECT_FALSE(world.contains(ColliderId{57, 1}));
}

// EXPECT_DEATH runs its statement in a child process, so this world is unchanged between the
// checks and `a` stays the same stale id throughout. The text is a pattern looked for in the
// child's error output.
TEST(CollisionWorldDeathTest, MisusedIdsStopWithAMessage) {
  CollisionWorld world;
  const ColliderId a = world.add(boxAt({0, 0, 0}));
  world.remove(a);
  EXPECT_DEATH(world.setPose(a, {1, 0, 0}, Quat::identity(), Vec3::one()), "setPose: stale ColliderId");
  EXPECT_DEATH(world.remove(a), "remove: stale ColliderId");
  EXPECT_DEATH(world.collider(ColliderId{}), "null ColliderId");
  EXPECT_DEATH(world.setEnabled(ColliderId{3, 1}, false), "not made by this world");
  EXPECT_DEATH(world.tagName(TagId{42}), "tag was not made by this world");
}

TEST(CollisionWorld, RefusedValuesChangeNothing) {
  CollisionWorld world;
  const ColliderId a = world.add(boxAt({1, 2, 3}));
  const float nan = std::nanf("");

  // `bad` is rebuilt from boxAt() before each new fault, so that a refusal can't come from the
  // fault before it.
  ColliderDesc bad = boxAt({0, 0, 0});
  bad.shape.size = {1, -1, 1};
  EXPECT_THROW(world.add(bad), std::invalid_argument);
  bad = boxAt({0, 0, 0});
  bad.shape = ColliderShape::sphere(nan);
  EXPECT_THROW(world.add(bad), std::invalid_argument);
  bad = boxAt({0, 0, 0});
  // A quaternion of length zero can't be scaled to unit length, so it names no rotation.
  bad.pose.rotation = {0, 0, 0, 0};
  EXPECT_THROW(world.add(bad), std::invalid_argument);
  bad = boxAt({0, 0, 0});
  // The count itself is one past the last layer; the -1 given to setLayer below tries the other
  // end.
  bad.layer = kLayerCount;
  EXPECT_THROW(world.add(bad), std::invalid_argument);
  EXPECT_EQ(world.size(), 1u);

  EXPECT_THROW(world.setPose(a, {nan, 0, 0}, Quat::identity(), Vec3::one()), std::invalid_argument);
  // The position here is valid and differs from the stored one. If it were written before the
  // scale was checked, the position check below would read (0, 0, 0) instead of (1, 2, 3).
  EXPECT_THROW(world.setPose(a, {0, 0, 0}, Quat::identity(), {1, INFINITY, 1}), std::invalid_argument);
  EXPECT_THROW(world.setShape(a, ColliderShape::sphere(-1)), std::invalid_argument);
  EXPECT_THROW(world.setLayer(a, -1), std::invalid_argument);
  EXPECT_EQ(world.collider(a).pose.position, (Vec3{1, 2, 3}));
  EXPECT_EQ(world.collider(a).shape.kind, ShapeKind::Box);
  EXPECT_EQ(world.collider(a).layer, kDefaultLayer);
  // The placed shape is read separately from the stored pose, since one could change without the
  // other.
  EXPECT_EQ(world.worldShape(a).box.center, (Vec3{1, 2, 3}));

  // EXPECT_THROW checks only the exception's type; the catch is needed to compare the message, and
  // FAIL() covers the case where nothing is thrown.
  try {
    world.setShape(a, ColliderShape::box({1, 2, -3}));
    FAIL() << "negative size accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "CollisionWorld::setShape: box size must be finite and not negative, got (1, 2, -3)");
  }
}

TEST(CollisionWorld, RotationsAreStoredAtUnitLength) {
  CollisionWorld world;
  const ColliderId a = world.add(boxAt({0, 0, 0}));
  const Quat q = Quat::axisAngle(Vec3::up(), 30);
  // Scaling all four parts by 3 keeps the rotation but makes the squared length 9, which must be
  // stored as 1.
  world.setPose(a, {0, 0, 0}, {q.x * 3, q.y * 3, q.z * 3, q.w * 3}, Vec3::one());
  const Quat stored = world.collider(a).pose.rotation;
  EXPECT_NEAR(stored.x * stored.x + stored.y * stored.y + stored.z * stored.z + stored.w * stored.w, 1, 1e-6f);
  EXPECT_NEAR(distance(world.worldShape(a).box.axes[0], q * Vec3{1, 0, 0}), 0, 1e-6f);
}

TEST(CollisionWorld, ShapeChangesMoveTheWorldForm) {
  CollisionWorld world;
  const ColliderId a = world.add(boxAt({0, 0, 0}));
  // The offset must survive the later setPose: centre (10, 0, 0) + (0, 1, 0) = (10, 1, 0), and
  // taking off the radius 2 gives the lower bound (8, -1, -2).
  world.setShape(a, ColliderShape::sphere(2, {0, 1, 0}));
  world.setPose(a, {10, 0, 0}, Quat::identity(), {1, 1, 1});
  const WorldShape& s = world.worldShape(a);
  EXPECT_EQ(s.kind, ShapeKind::Sphere);
  EXPECT_EQ(s.sphere.center, (Vec3{10, 1, 0}));
  EXPECT_EQ(s.bounds.min, (Vec3{8, -1, -2}));
  // And the world answers from the new form.
  EXPECT_TRUE(world.raycast({10, 1, -10}, {0, 0, 1}));
  // This ray runs through the origin, where the first box stood, so a hit would mean the old form
  // is still in use.
  EXPECT_FALSE(world.raycast({0, 0, -10}, {0, 0, 1}));
}

TEST(CollisionWorld, TagsAreInternedCaseSensitively) {
  CollisionWorld world;
  EXPECT_EQ(world.tagName(TagId{}), "Untagged");
  const TagId car = world.internTag("Car");
  EXPECT_EQ(world.internTag("Car"), car);
  EXPECT_NE(world.internTag("car"), car);
  EXPECT_EQ(world.tagName(car), "Car");
  EXPECT_EQ(world.findTag("Car"), car);
  EXPECT_FALSE(world.findTag("Van"));
  EXPECT_THROW(world.internTag(""), std::invalid_argument);

  ColliderDesc d = boxAt({0, 0, 0});
  d.tag = car;
  EXPECT_EQ(world.collider(world.add(d)).tag, car);
}

TEST(CollisionWorld, OutlinesEveryEnabledCollider) {
  CollisionWorld world;
  ColliderDesc box = boxAt({0, 0, 0});
  // Three different sizes give half extents 1, 2 and 3, so a mix-up of axes shows in the corner
  // checks.
  box.shape.size = {2, 4, 6};
  // Being a trigger gets the box yellow lines, which is how the loop below tells its edges from
  // the ball's chords.
  box.isTrigger = true;
  world.add(box);
  ColliderDesc ball;
  ball.shape = ColliderShape::sphere(1.5f);
  ball.pose.position = {10, 0, 0};
  world.add(ball);
  // Disabled, so it must add no lines; any it did add would fail the position checks in either
  // branch below.
  world.setEnabled(world.add(boxAt({20, 0, 0})), false);

  DebugDraw draw;
  world.drawColliders(draw, 2);
  std::size_t boxEdges = 0;
  std::size_t circleChords = 0;
  for (const DebugLine& l : draw.lines()) {
    EXPECT_FLOAT_EQ(l.remaining, 2);
    if (l.color == DebugColor::yellow()) {
      ++boxEdges;
      // Both ends are corners of the trigger box, one edge length apart.
      for (Vec3 p : {l.from, l.to}) {
        EXPECT_FLOAT_EQ(std::fabs(p.x), 1);
        EXPECT_FLOAT_EQ(std::fabs(p.y), 2);
        EXPECT_FLOAT_EQ(std::fabs(p.z), 3);
      }
      const float edge = distance(l.from, l.to);
      // Exact comparison works because the corners lie on whole numbers. A face diagonal, such as
      // the root of 2² + 4², about 4.47, is refused.
      EXPECT_TRUE(edge == 2 || edge == 4 || edge == 6) << edge;
    } else {
      ++circleChords;
      EXPECT_NEAR(distance(l.from, {10, 0, 0}), 1.5f, 1e-5f);
      EXPECT_NEAR(distance(l.to, {10, 0, 0}), 1.5f, 1e-5f);
    }
  }
  EXPECT_EQ(boxEdges, 12u);
  // Needed beside the next check, because zero chords would also divide by 3.
  EXPECT_GT(circleChords, 0u);
  EXPECT_EQ(circleChords % 3, 0u);  // three great circles
}

}  // namespace
}  // namespace engine
