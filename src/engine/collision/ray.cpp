// Ray against oriented box (slab test in the box's own frame) and against sphere.
#include "engine/collision/ray.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace engine {

namespace {

// Below this a direction component counts as parallel to the slab; 1/x would overflow into nonsense.
constexpr float kParallel = 1e-9f;

}  // namespace

std::optional<ShapeHit> intersect(const Ray& ray, const OrientedBox& box, float maxDistance) {
  const Vec3 rel = ray.origin - box.center;
  float tEnter = -std::numeric_limits<float>::infinity();
  float tExit = std::numeric_limits<float>::infinity();
  int enterAxis = -1;
  float enterSign = 1;
  for (int k = 0; k < 3; ++k) {
    const float o = dot(rel, box.axes[k]);
    const float v = dot(ray.direction, box.axes[k]);
    const float e = box.halfExtents[k];
    if (std::fabs(v) < kParallel) {
      if (std::fabs(o) > e) return std::nullopt;  // runs beside the slab, never in it
      continue;
    }
    const float inv = 1.0f / v;
    float t0 = (-e - o) * inv;
    float t1 = (e - o) * inv;
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > tEnter) {
      tEnter = t0;
      enterAxis = k;
      enterSign = v > 0 ? -1.0f : 1.0f;  // the face the ray comes in through faces against it
    }
    if (t1 < tExit) tExit = t1;
    if (tEnter > tExit) return std::nullopt;
  }
  // tEnter < 0 covers both a box behind the origin and an origin inside the box (see ray.h); an origin inside
  // every slab with a direction parallel to all of them leaves enterAxis at -1 and tEnter at -infinity.
  if (enterAxis < 0 || tEnter < 0 || tEnter > maxDistance) return std::nullopt;
  return ShapeHit{tEnter, box.axes[enterAxis] * enterSign};
}

std::optional<ShapeHit> intersect(const Ray& ray, const Sphere& sphere, float maxDistance) {
  const Vec3 m = ray.origin - sphere.center;
  const float b = dot(m, ray.direction);
  const float c = dot(m, m) - sphere.radius * sphere.radius;
  const float disc = b * b - c;
  if (disc < 0) return std::nullopt;
  // The nearer root; it is negative when the origin is inside (c < 0) or the sphere is behind, which both miss.
  const float t = -b - std::sqrt(disc);
  if (t < 0 || t > maxDistance) return std::nullopt;
  const Vec3 outward = ray.origin + ray.direction * t - sphere.center;
  const float len = length(outward);
  return ShapeHit{t, len > 1e-12f ? outward / len : -ray.direction};
}

std::optional<ShapeHit> intersect(const Ray& ray, const WorldShape& shape, float maxDistance) {
  return shape.kind == ShapeKind::Box ? intersect(ray, shape.box, maxDistance)
                                      : intersect(ray, shape.sphere, maxDistance);
}

RayBoundsTest::RayBoundsTest(const Ray& ray) : origin(ray.origin) {
  const float d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
  for (int k = 0; k < 3; ++k) {
    parallel[k] = std::fabs(d[k]) < kParallel;
    inverse[k] = parallel[k] ? 0.0f : 1.0f / d[k];
  }
}

bool RayBoundsTest::reaches(const Aabb& bounds, float maxDistance) const {
  const float o[3] = {origin.x, origin.y, origin.z};
  const float lo[3] = {bounds.min.x, bounds.min.y, bounds.min.z};
  const float hi[3] = {bounds.max.x, bounds.max.y, bounds.max.z};
  float tEnter = 0;
  float tExit = maxDistance;
  for (int k = 0; k < 3; ++k) {
    if (parallel[k]) {
      if (o[k] < lo[k] || o[k] > hi[k]) return false;
      continue;
    }
    float t0 = (lo[k] - o[k]) * inverse[k];
    float t1 = (hi[k] - o[k]) * inverse[k];
    if (t0 > t1) std::swap(t0, t1);
    tEnter = std::max(tEnter, t0);
    tExit = std::min(tExit, t1);
    if (tEnter > tExit) return false;
  }
  return true;
}

}  // namespace engine
