// Collider shapes placed in the world: oriented boxes, spheres and their axis-aligned bounds.
//
// The world computes these once when a pose or shape changes, not in every query: a physics step reads each
// collider's world form many times (broad phase, every pair, the ray cast) while the binding layer moves only a
// few colliders per step.
#pragma once

#include <string>

#include "engine/collision/collider.h"
#include "engine/core/math.h"

namespace engine {

struct Aabb {
  Vec3 min;
  Vec3 max;
};

// `axes` are the box's unit, orthogonal edge directions; `halfExtents` are measured along them.
struct OrientedBox {
  Vec3 center;
  Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Vec3 halfExtents;
};

struct Sphere {
  Vec3 center;
  float radius = 0;
};

// One collider's shape in world space. Both forms are kept side by side rather than in a variant: the hot
// loops switch on `kind` and read the form directly.
struct WorldShape {
  ShapeKind kind = ShapeKind::Box;
  OrientedBox box;
  Sphere sphere;
  Aabb bounds;
};

// Places `shape` with `pose`. The pose's rotation must be a unit quaternion; negative scale mirrors the centre
// offset but never turns a size inside out.
WorldShape placeShape(const ColliderShape& shape, const Pose& pose);

Aabb boundsOf(const OrientedBox& box);
Aabb boundsOf(const Sphere& sphere);

// Point of the box nearest to `p` (p itself when inside).
Vec3 closestPoint(const OrientedBox& box, Vec3 p);

// What is wrong with a shape ("box size must be finite and not negative, got (1, 2, -3)"), or "" when it is
// usable. The collision world and the collider components refuse the same shapes with this one rule.
std::string shapeProblem(const ColliderShape& shape);

}  // namespace engine
