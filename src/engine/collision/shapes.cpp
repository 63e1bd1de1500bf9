// Placing collider shapes in the world and bounding them.
#include "engine/collision/shapes.h"

#include <algorithm>
#include <cmath>

#include "engine/core/describe.h"

namespace engine {

namespace {

Vec3 absolute(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

}  // namespace

WorldShape placeShape(const ColliderShape& shape, const Pose& pose) {
  WorldShape out;
  // Only the form named by `kind` is filled in below; the other keeps its defaults, so readers
  // must check `kind` first.
  out.kind = shape.kind;
  // The centre offset lives in the owner's local space, so it is scaled first and then turned.
  const Vec3 center = pose.position + pose.rotation * scale(shape.center, pose.scale);
  if (shape.kind == ShapeKind::Box) {
    out.box.center = center;
    // Scale stays out of the axes so that they remain unit length; it goes into halfExtents alone.
    out.box.axes[0] = pose.rotation * Vec3{1, 0, 0};
    out.box.axes[1] = pose.rotation * Vec3{0, 1, 0};
    out.box.axes[2] = pose.rotation * Vec3{0, 0, 1};
    // `size` is the full edge length: size 3 at scale -2 gives a half extent of 3.
    out.box.halfExtents = absolute(scale(shape.size, pose.scale)) * 0.5f;
    out.bounds = boundsOf(out.box);
  } else {
    const Vec3 s = absolute(pose.scale);
    out.sphere.center = center;
    // A sphere stays round under uneven scale by taking the largest factor: radius 0.5 at scale
    // (1, -3, 2) becomes 1.5.
    out.sphere.radius = shape.radius * std::max({s.x, s.y, s.z});
    out.bounds = boundsOf(out.sphere);
  }
  return out;
}

Aabb boundsOf(const OrientedBox& box) {
  // Each world axis gets the box's half extents projected onto it.
  Vec3 reach;
  for (int k = 0; k < 3; ++k) {
    // Without the absolute values, opposite signs would cancel and the bounds would cut off
    // corners.
    reach[k] = std::fabs(box.axes[0][k]) * box.halfExtents.x + std::fabs(box.axes[1][k]) * box.halfExtents.y +
               std::fabs(box.axes[2][k]) * box.halfExtents.z;
  }
  return {box.center - reach, box.center + reach};
}

Aabb boundsOf(const Sphere& sphere) {
  const Vec3 r{sphere.radius, sphere.radius, sphere.radius};
  return {sphere.center - r, sphere.center + r};
}

Vec3 closestPoint(const OrientedBox& box, Vec3 p) {
  const Vec3 d = p - box.center;
  Vec3 q = box.center;
  for (int k = 0; k < 3; ++k) {
    const float e = box.halfExtents[k];
    // std::clamp needs -e <= e, so half extents must not be negative.
    q += box.axes[k] * std::clamp(dot(d, box.axes[k]), -e, e);
  }
  return q;
}

std::string shapeProblem(const ColliderShape& s) {
  if (!isFinite(s.center)) return "shape centre must be finite, got " + describe(s.center);
  if (s.kind == ShapeKind::Box) {
    // NaN passes every `< 0` test, hence isFinite; zero sizes are accepted, and a box's radius is
    // not checked.
    if (!isFinite(s.size) || s.size.x < 0 || s.size.y < 0 || s.size.z < 0)
      return "box size must be finite and not negative, got " + describe(s.size);
  } else if (!std::isfinite(s.radius) || s.radius < 0) {
    return "sphere radius must be finite and not negative, got " + std::to_string(s.radius);
  }
  return "";
}

}  // namespace engine
