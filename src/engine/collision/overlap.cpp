// Narrow-phase overlap tests. Every comparison is strict (`<`, or `>=` for "separated") so that touching shapes
// stay apart, as overlap.h promises.
#include "engine/collision/overlap.h"

#include <cmath>

namespace engine {

namespace {

// |R_ij| at or above this means edge i of one box and edge j of the other are parallel to within ~0.25 degrees.
constexpr float kParallelCos = 1.0f - 1e-5f;

}  // namespace

bool overlaps(const OrientedBox& a, const OrientedBox& b) {
  // Plain arrays rather than Vec3's operator[]: indexing a Vec3 by a variable is a chain of branches, and this
  // runs for every candidate pair in every step.
  const float ea[3] = {a.halfExtents.x, a.halfExtents.y, a.halfExtents.z};
  const float eb[3] = {b.halfExtents.x, b.halfExtents.y, b.halfExtents.z};
  // Work in a's frame: r[i][j] is b's axis j seen along a's axis i, t is b's centre seen from a's.
  float r[3][3];
  float absR[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r[i][j] = dot(a.axes[i], b.axes[j]);
      absR[i][j] = std::fabs(r[i][j]);
    }
  }
  const Vec3 d = b.center - a.center;
  const float t[3] = {dot(d, a.axes[0]), dot(d, a.axes[1]), dot(d, a.axes[2])};

  // a's face normals.
  for (int i = 0; i < 3; ++i) {
    const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
    if (std::fabs(t[i]) >= ea[i] + rb) return false;
  }
  // b's face normals.
  for (int j = 0; j < 3; ++j) {
    const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
    const float dist = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
    if (std::fabs(dist) >= ra + eb[j]) return false;
  }
  // Cross products of edge i of a with edge j of b. The axis is not normalised; both sides of the comparison
  // carry the same length, so the test is unchanged.
  constexpr int kNext[3] = {1, 2, 0};
  constexpr int kPrev[3] = {2, 0, 1};
  for (int i = 0; i < 3; ++i) {
    const int i1 = kNext[i];
    const int i2 = kPrev[i];
    for (int j = 0; j < 3; ++j) {
      if (absR[i][j] >= kParallelCos) continue;
      const int j1 = kNext[j];
      const int j2 = kPrev[j];
      const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      const float dist = t[i2] * r[i1][j] - t[i1] * r[i2][j];
      if (std::fabs(dist) >= ra + rb) return false;
    }
  }
  return true;
}

bool overlaps(const Sphere& s, const OrientedBox& b) {
  // Squared distance from the centre to the box, summed per box axis: no need to build the closest point.
  const Vec3 d = s.center - b.center;
  float sq = 0;
  for (int k = 0; k < 3; ++k) {
    const float excess = std::fabs(dot(d, b.axes[k])) - b.halfExtents[k];
    if (excess > 0) sq += excess * excess;
  }
  return sq < s.radius * s.radius;
}

bool overlaps(const Sphere& a, const Sphere& b) {
  const Vec3 d = b.center - a.center;
  const float reach = a.radius + b.radius;
  return dot(d, d) < reach * reach;
}

bool overlaps(const WorldShape& a, const WorldShape& b) {
  if (a.kind == ShapeKind::Box) {
    return b.kind == ShapeKind::Box ? overlaps(a.box, b.box) : overlaps(b.sphere, a.box);
  }
  return b.kind == ShapeKind::Box ? overlaps(a.sphere, b.box) : overlaps(a.sphere, b.sphere);
}

}  // namespace engine
