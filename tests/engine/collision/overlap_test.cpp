// Narrow phase: placing shapes with a pose, and the exact overlap tests between boxes and spheres, including the
// rotated cases a bounding-box test would get wrong and the touching cases that must stay apart.
#include "engine/collision/overlap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/collision/shapes.h"

namespace engine {
namespace {

WorldShape box(Vec3 at, Vec3 size = Vec3::one(), Quat rot = Quat::identity(), Vec3 scl = Vec3::one()) {
  return placeShape(ColliderShape::box(size), {at, rot, scl});
}

WorldShape sphere(Vec3 at, float radius, Vec3 scl = Vec3::one()) {
  return placeShape(ColliderShape::sphere(radius), {at, Quat::identity(), scl});
}

void expectNear(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST(CollisionShapes, BoxCentreOffsetIsScaledThenTurnedWithTheOwner) {
  // Offset (1, 0, 0), owner scaled 2 and turned 90 degrees about up: +x turns to -z.
  const WorldShape s =
      placeShape(ColliderShape::box({1, 2, 3}, {1, 0, 0}), {{10, 0, 0}, Quat::axisAngle(Vec3::up(), 90), {2, 2, 2}});
  expectNear(s.box.center, {10, 0, -2});
  expectNear(s.box.halfExtents, {1, 2, 3});
  expectNear(s.box.axes[0], {0, 0, -1});
  // Bounds of the turned box swap the x and z reach.
  expectNear(s.bounds.min, {10 - 3, -2, -2 - 1});
  expectNear(s.bounds.max, {10 + 3, 2, -2 + 1});
}

TEST(CollisionShapes, SphereRadiusFollowsTheLargestScaleAxisEvenWhenMirrored) {
  const WorldShape s = placeShape(ColliderShape::sphere(0.5f, {0, 1, 0}), {{0, 0, 0}, Quat::identity(), {1, -3, 2}});
  EXPECT_FLOAT_EQ(s.sphere.radius, 1.5f);
  expectNear(s.sphere.center, {0, -3, 0});  // a mirrored axis mirrors the offset
}

TEST(CollisionShapes, ClosestPointOnATurnedBox) {
  const OrientedBox b = box({0, 0, 0}, {2, 2, 2}, Quat::axisAngle(Vec3::up(), 45)).box;
  // Straight out along one of the box's own axes, the nearest point is the middle of that face.
  const Vec3 out = b.axes[0] * 5.0f;
  expectNear(closestPoint(b, out), b.axes[0]);
  expectNear(closestPoint(b, {0.1f, 0.2f, 0.3f}), {0.1f, 0.2f, 0.3f});  // inside: the point itself
}

struct OverlapCase {
  std::string name;
  WorldShape a;
  WorldShape b;
  bool overlapping;
};

const float kRoot2 = std::sqrt(2.0f);

std::vector<OverlapCase> overlapCases() {
  const Quat yaw45 = Quat::axisAngle(Vec3::up(), 45);
  const Quat roll45 = Quat::axisAngle({0, 0, 1}, 45);
  const Quat yaw30 = Quat::axisAngle(Vec3::up(), 30);
  const Vec3 yaw30x = yaw30 * Vec3{1, 0, 0};
  return {
      // Box against box.
      {"boxes overlapping", box({0, 0, 0}), box({0.9f, 0, 0}), true},
      {"boxes touching faces", box({0, 0, 0}), box({1, 0, 0}), false},
      {"boxes apart", box({0, 0, 0}), box({1.1f, 0, 0}), false},
      {"box inside a bigger box", box({0, 0, 0}, {10, 10, 10}), box({1, 2, 3}), true},
      {"boxes apart along y only", box({0, 0, 0}), box({0.5f, 1.05f, 0.5f}), false},
      {"turned box corner poking in", box({0, 0, 0}), box({0.5f + kRoot2 / 2 - 0.05f, 0, 0}, Vec3::one(), yaw45), true},
      {"turned box corner short of the face", box({0, 0, 0}),
       box({0.5f + kRoot2 / 2 + 0.05f, 0, 0}, Vec3::one(), yaw45), false},
      // Edges crossing at right angles: only the cross product of the two edges separates these.
      {"edge against edge, apart", box({0, 0, 0}, Vec3::one(), roll45), box({1.5f, 0, 0}, Vec3::one(), yaw45), false},
      {"edge against edge, crossing", box({0, 0, 0}, Vec3::one(), roll45), box({1.35f, 0, 0}, Vec3::one(), yaw45),
       true},
      // Same turn on both: every edge pair is parallel and only the face axes can decide.
      {"equally turned boxes apart", box({0, 0, 0}, Vec3::one(), yaw30), box(yaw30x * 1.01f, Vec3::one(), yaw30),
       false},
      {"equally turned boxes overlapping", box({0, 0, 0}, Vec3::one(), yaw30), box(yaw30x * 0.99f, Vec3::one(), yaw30),
       true},
      {"box stretched by its scale reaches", box({0, 0, 0}), box({1.4f, 0, 0}, Vec3::one(), {}, {2, 1, 1}), true},
      {"flat box crossed by a box", box({0, 0, 0}, {4, 0, 4}), box({0, 0.4f, 0}), true},
      // Sphere against box.
      {"sphere into a face", sphere({0.9f, 0, 0}, 0.5f), box({0, 0, 0}), true},
      {"sphere touching a face", sphere({1, 0, 0}, 0.5f), box({0, 0, 0}), false},
      {"sphere off a corner, inside the bounds", sphere({0.8f, 0.8f, 0}, 0.4f), box({0, 0, 0}), false},
      {"sphere reaching a corner", sphere({0.8f, 0.8f, 0}, 0.45f), box({0, 0, 0}), true},
      {"sphere inside a box", sphere({0, 0, 0}, 0.1f), box({0, 0, 0}, {5, 5, 5}), true},
      {"sphere near a turned box's edge", sphere({kRoot2 / 2 + 0.2f, 0, 0}, 0.25f), box({0, 0, 0}, Vec3::one(), yaw45),
       true},
      {"sphere short of a turned box's edge", sphere({kRoot2 / 2 + 0.2f, 0, 0}, 0.15f),
       box({0, 0, 0}, Vec3::one(), yaw45), false},
      // Sphere against sphere.
      {"spheres overlapping", sphere({0, 0, 0}, 0.5f), sphere({0.9f, 0, 0}, 0.5f), true},
      {"spheres touching", sphere({0, 0, 0}, 0.5f), sphere({1, 0, 0}, 0.5f), false},
      {"spheres apart", sphere({0, 0, 0}, 0.5f), sphere({0, 1.1f, 0}, 0.5f), false},
      {"sphere grown by its scale", sphere({0, 0, 0}, 0.5f, {1, 3, 1}), sphere({0, 0, 1.9f}, 0.5f), true},
  };
}

TEST(CollisionOverlap, TableOfPairsEitherWayRound) {
  for (const OverlapCase& c : overlapCases()) {
    EXPECT_EQ(overlaps(c.a, c.b), c.overlapping) << c.name;
    EXPECT_EQ(overlaps(c.b, c.a), c.overlapping) << c.name << " (swapped)";
  }
}

TEST(CollisionOverlap, BoundsFilterKeepsEveryPairTheExactTestsAccept) {
  // The broad phase must never drop a pair the narrow phase would count.
  for (const OverlapCase& c : overlapCases()) {
    if (c.overlapping) {
      EXPECT_TRUE(boundsOverlap(c.a.bounds, c.b.bounds)) << c.name;
    }
  }
}

}  // namespace
}  // namespace engine
