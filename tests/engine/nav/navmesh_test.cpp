// The navigation mesh: what the build accepts and refuses, how boxes cut the floor, and the queries the game uses
// directly (paths, snapping, sliding, rays). Agents walking on it are in nav_agent_test.cpp.
#include "engine/nav/navmesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "nav_test_support.h"

namespace engine {
namespace {

using testing_support::buildMesh;
using testing_support::overMesh;

// Does segment a-b cross the footprint of `box` (seen from above)? Clips the segment in the box's own frame.
bool crossesFootprint(Vec3 a, Vec3 b, const NavBox& box) {
  const Quat toLocal = Quat::axisAngle(Vec3::up(), -box.yawDegrees);
  const Vec3 p = toLocal * (a - box.center), q = toLocal * (b - box.center);
  float t0 = 0, t1 = 1;
  const float start[2] = {p.x, p.z}, delta[2] = {q.x - p.x, q.z - p.z};
  const float half[2] = {box.size.x * 0.5f, box.size.z * 0.5f};
  for (int axis = 0; axis < 2; ++axis) {
    if (std::fabs(delta[axis]) < 1e-9f) {
      if (std::fabs(start[axis]) > half[axis]) return false;
      continue;
    }
    float ta = (-half[axis] - start[axis]) / delta[axis], tb = (half[axis] - start[axis]) / delta[axis];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

float area(const std::vector<Vec3>& triangles) {
  float total = 0;
  for (size_t i = 0; i + 2 < triangles.size(); i += 3)
    total += 0.5f * length(cross(triangles[i + 1] - triangles[i], triangles[i + 2] - triangles[i]));
  return total;
}

TEST(NavMeshBuild, RectangleFloorIsWalkableExceptNearItsEdge) {
  const auto mesh = buildMesh(NavGeometry::floorRect(0, 0, 10, 10));
  ASSERT_TRUE(mesh);
  EXPECT_GT(mesh->polygonCount(), 0);
  // The floor's edge is a drop: the radius (0.4 m) plus the edge cell (0.2 m) is kept clear all round.
  EXPECT_NEAR(area(mesh->triangles()), 8.8f * 8.8f, 0.01f * 8.8f * 8.8f);
  EXPECT_TRUE(overMesh(*mesh, {5, 0, 5}));
  EXPECT_TRUE(overMesh(*mesh, {0.7f, 0, 5}));
  EXPECT_FALSE(overMesh(*mesh, {0.5f, 0, 5}));
  const std::optional<NavPoint> snapped = mesh->nearestPoint({-1, 0, 5});
  ASSERT_TRUE(snapped);
  EXPECT_NEAR(snapped->position.x, 0.6f, 1e-3f);
  EXPECT_EQ(snapped->position.y, 0.0f);  // feet on the floor, not a cell above it
}

TEST(NavMeshBuild, FloorTrianglesCountInEitherWinding) {
  NavGeometry clockwise;
  clockwise.addTriangle({0, 0, 0}, {10, 0, 0}, {10, 0, 10}).addTriangle({0, 0, 0}, {10, 0, 10}, {0, 0, 10});
  NavGeometry counter;
  counter.addTriangle({0, 0, 0}, {10, 0, 10}, {10, 0, 0}).addTriangle({0, 0, 0}, {0, 0, 10}, {10, 0, 10});
  for (const NavGeometry* g : {&clockwise, &counter}) {
    const auto mesh = buildMesh(*g);
    ASSERT_TRUE(mesh);
    EXPECT_TRUE(overMesh(*mesh, {5, 0, 5}));
  }
}

struct RejectCase {
  const char* name;
  NavGeometry geometry;
  NavBuildSettings settings;
  const char* reason;  // expected in the error
};

TEST(NavMeshBuild, RejectsBadInputWithAReason) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  NavGeometry oddIndices = NavGeometry::floorRect(0, 0, 10, 10);
  oddIndices.indices.pop_back();
  NavGeometry badIndex = NavGeometry::floorRect(0, 0, 10, 10);
  badIndex.indices[4] = 17;
  NavGeometry nanVertex = NavGeometry::floorRect(0, 0, 10, 10);
  nanVertex.vertices[2].y = nan;
  NavBuildSettings zeroCell;
  zeroCell.cellSize = 0;
  NavBuildSettings steep;
  steep.agentMaxSlopeDegrees = 90;
  NavGeometry wallOnly;
  wallOnly.addTriangle({0, 0, 0}, {10, 0, 0}, {10, 10, 0}).addTriangle({0, 0, 0}, {10, 10, 0}, {0, 10, 0});
  NavGeometry steepRamp;  // 63 degrees
  steepRamp.addTriangle({0, 0, 0}, {10, 0, 0}, {10, 20, 10}).addTriangle({0, 0, 0}, {10, 20, 10}, {0, 20, 10});
  NavGeometry covered = NavGeometry::floorRect(0, 0, 10, 10);
  covered.addBox({5, 1, 5}, {12, 2, 12});

  const std::vector<RejectCase> cases = {
      {"empty", NavGeometry{}, {}, "no floor triangles"},
      {"indices not in threes", oddIndices, {}, "whole number of triangles"},
      {"index past the vertices", badIndex, {}, "outside the 6 vertices"},
      {"NaN vertex", nanVertex, {}, "vertex 2 is not a finite point"},
      {"flat box", NavGeometry::floorRect(0, 0, 10, 10).addBox({5, 0, 5}, {1, 0, 1}), {}, "every side must be > 0"},
      {"zero cell size", NavGeometry::floorRect(0, 0, 10, 10), zeroCell, "cellSize"},
      {"vertical slope limit", NavGeometry::floorRect(0, 0, 10, 10), steep, "agentMaxSlopeDegrees"},
      {"floor narrower than the agent", NavGeometry::floorRect(0, 0, 0.6f, 0.6f), {}, "nothing is walkable"},
      {"only a wall", wallOnly, {}, "the floor has no area"},
      {"only a steep ramp", steepRamp, {}, "nothing is walkable"},
      {"floor under one big box", covered, {}, "nothing is walkable"},
  };
  for (const RejectCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_EQ(NavMesh::build(c.geometry, c.settings, &error), nullptr);
    EXPECT_NE(error.find("navmesh build: "), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(NavMesh::build(c.geometry, c.settings, nullptr), nullptr);  // no error string asked for: still null
  }
}

struct BoxCase {
  const char* name;
  NavBox box;
  bool blocks;
};

TEST(NavMeshBoxes, SolidBoxesCutTheFloorAndLowOrHighOnesDoNot) {
  const std::vector<BoxCase> cases = {
      {"pillar", {{10, 1.5f, 5}, {1, 3, 1}}, true},
      {"desk turned 45 degrees", {{10, 0.4f, 5}, {3, 0.8f, 1}, 45}, true},
      {"sign hanging at head height", {{10, 1.25f, 5}, {2, 0.5f, 2}}, true},
      {"step lower than the climb", {{10, 0.15f, 5}, {2, 0.3f, 2}}, false},
      {"beam above the head", {{10, 2.75f, 5}, {2, 0.5f, 2}}, false},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    NavGeometry g = NavGeometry::floorRect(0, 0, 20, 10);
    g.boxes.push_back(c.box);
    const auto mesh = buildMesh(g);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(overMesh(*mesh, {10, 0, 5}), !c.blocks);
    // Walking straight across the box's place: round a blocking box, straight over anything else.
    const NavPath path = mesh->findPath({4, 0, 5}, {16, 0, 5});
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    if (c.blocks) {
      EXPECT_GT(path.length(), 12.05f);
    } else {
      EXPECT_NEAR(path.length(), 12.0f, 0.35f);  // a step adds its rise and fall
    }
  }
}

TEST(NavMeshBoxes, StepTopIsWalkableAtItsHeight) {
  const auto mesh = buildMesh(NavGeometry::floorRect(0, 0, 20, 10).addBox({10, 0.15f, 5}, {4, 0.3f, 4}));
  ASSERT_TRUE(mesh);
  const std::optional<NavPoint> top = mesh->nearestPoint({10, 1, 5});
  ASSERT_TRUE(top);
  EXPECT_NEAR(top->position.y, 0.3f, 0.1f);
}

TEST(NavMeshPath, GoesAroundABoxAndNeverThroughIt) {
  // A wall across the middle of the hall leaves a gap of two metres at either end.
  for (const float yaw : {0.0f, 30.0f}) {
    SCOPED_TRACE(yaw);
    const NavBox wall{{10, 1, 5}, {1, 2, 6}, yaw};
    NavGeometry g = NavGeometry::floorRect(0, 0, 20, 10);
    g.boxes.push_back(wall);
    const auto mesh = buildMesh(g);
    ASSERT_TRUE(mesh);
    const NavPath path = mesh->findPath({2, 0, 5}, {18, 0, 5});
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_GT(path.length(), 16.5f);
    for (size_t i = 1; i < path.corners.size(); ++i)
      EXPECT_FALSE(crossesFootprint(path.corners[i - 1], path.corners[i], wall)) << "segment " << i;
    for (const Vec3& corner : path.corners) EXPECT_TRUE(overMesh(*mesh, corner));
  }
}

TEST(NavMeshPath, StatusSaysHowFarThePathGets) {
  // A wall right across the hall: its far side is mesh, but no path leads there.
  const auto mesh = buildMesh(NavGeometry::floorRect(0, 0, 20, 10).addBox({10, 1, 5}, {0.5f, 2, 11}));
  ASSERT_TRUE(mesh);
  struct Case {
    const char* name;
    Vec3 to;
    NavPathStatus status;
  };
  const std::vector<Case> cases = {
      {"open floor", {8, 0, 2}, NavPathStatus::Complete},
      {"behind the wall", {15, 0, 5}, NavPathStatus::Partial},
      {"beside the floor", {5, 0, 11}, NavPathStatus::Partial},
      {"far off the floor", {5, 0, 30}, NavPathStatus::Failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const NavPath path = mesh->findPath({2, 0, 5}, c.to);
    EXPECT_EQ(path.status, c.status);
    if (c.status == NavPathStatus::Failed) {
      EXPECT_TRUE(path.corners.empty());
    } else {
      ASSERT_FALSE(path.corners.empty());
      EXPECT_LT(path.corners.back().x, 10 - 0.25f);  // never past the wall
    }
  }
}

TEST(NavMeshQueries, MoveAlongSurfaceSlidesAlongTheEdge) {
  const auto mesh = buildMesh(NavGeometry::floorRect(0, 0, 10, 10));
  ASSERT_TRUE(mesh);
  const std::optional<NavPoint> start = mesh->nearestPoint({8, 0, 5});
  ASSERT_TRUE(start);
  // Aimed out through the mesh's edge at x = 9.4: it stops on the edge at the point nearest the aim.
  const NavPoint moved = mesh->moveAlongSurface(*start, {11, 0, 6});
  EXPECT_NEAR(moved.position.x, 9.4f, 1e-3f);
  EXPECT_NEAR(moved.position.z, 6.0f, 0.05f);
  EXPECT_TRUE(overMesh(*mesh, moved.position));
  // Inside, it goes exactly where it was sent.
  const NavPoint inside = mesh->moveAlongSurface(*start, {7, 0, 4});
  EXPECT_NEAR(distance(inside.position, {7, 0, 4}), 0.0f, 1e-4f);
}

TEST(NavMeshQueries, RaycastStopsAtTheFirstWall) {
  const auto mesh = buildMesh(NavGeometry::floorRect(0, 0, 20, 10).addBox({10, 1, 5}, {2, 2, 2}));
  ASSERT_TRUE(mesh);
  const std::optional<NavPoint> from = mesh->nearestPoint({2, 0, 5});
  ASSERT_TRUE(from);

  const NavRaycastHit open = mesh->raycast(*from, {6, 0, 5});
  EXPECT_FALSE(open.hit);
  EXPECT_EQ(open.fraction, 1.0f);
  EXPECT_NEAR(open.point.x, 6.0f, 1e-4f);

  // The box's face is at x = 9, and the mesh keeps 0.4 m off it (up to a cell more where the face falls mid-cell).
  const NavRaycastHit blocked = mesh->raycast(*from, {18, 0, 5});
  EXPECT_TRUE(blocked.hit);
  EXPECT_GT(blocked.point.x, 9 - 0.4f - 0.2f - 0.01f);
  EXPECT_LT(blocked.point.x, 9 - 0.4f + 0.01f);
  EXPECT_NEAR(blocked.fraction, (blocked.point.x - 2) / 16, 1e-4f);
  EXPECT_NEAR(blocked.normal.x, -1.0f, 1e-3f);
}

TEST(NavMeshQueries, NearestPointSearchesOnlyWithinTheExtent) {
  const auto mesh = buildMesh(NavGeometry::floorRect(0, 0, 10, 10));
  ASSERT_TRUE(mesh);
  EXPECT_TRUE(mesh->nearestPoint({5, 3.5f, 5}));              // default extent reaches 4 m down
  EXPECT_FALSE(mesh->nearestPoint({5, 3.5f, 5}, {1, 1, 1}));  // a tighter one does not
  const std::optional<NavPoint> above = mesh->nearestPoint({5, 3.5f, 5});
  EXPECT_EQ(mesh->heightOn(above->poly, {5, 0, 5}), std::optional<float>(0.0f));
}

}  // namespace
}  // namespace engine
