// Mesh helpers shared by the navigation tests: building a mesh the test cannot go on without, and asking whether a
// point stands over the walkable surface rather than merely near it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "engine/nav/navmesh.h"

namespace testing_support {

// Builds `geometry`, failing the test with the builder's reason when it refuses; the null mesh is still returned so
// that the caller's own ASSERT decides whether to go on.
inline std::unique_ptr<engine::NavMesh> buildMesh(const engine::NavGeometry& geometry,
                                                  const engine::NavBuildSettings& settings = {}) {
  std::string error;
  std::unique_ptr<engine::NavMesh> mesh = engine::NavMesh::build(geometry, settings, &error);
  EXPECT_TRUE(mesh) << error;
  return mesh;
}

// True when (x, z) of `p` lies over the walkable surface (not merely near it): the nearest point on the mesh, looked
// for in a thin column, is straight below or above.
inline bool overMesh(const engine::NavMesh& mesh, engine::Vec3 p) {
  const std::optional<engine::NavPoint> hit = mesh.nearestPoint(p, {0.05f, 0.6f, 0.05f});
  return hit && std::hypot(hit->position.x - p.x, hit->position.z - p.z) < 1e-3f;
}

}  // namespace testing_support
