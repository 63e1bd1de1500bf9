// Ray tests against single placed shapes: the exact part of the world's ray cast.
//
// A ray that starts inside a shape, or on its surface heading out, does not hit it: the view ray from a player
// standing in a volume must reach what is in front, and a hit at distance 0 would say nothing useful. A ray
// starting on a face and pointing into the shape hits it at distance 0; one grazing an edge or face hits it.
#pragma once

#include <optional>

#include "engine/collision/shapes.h"

namespace engine {

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
};

struct ShapeHit {
  float distance = 0;
  Vec3 normal;  // unit, facing back at the ray
};

// Hits at distances in [0, maxDistance] only.
std::optional<ShapeHit> intersect(const Ray& ray, const OrientedBox& box, float maxDistance);
std::optional<ShapeHit> intersect(const Ray& ray, const Sphere& sphere, float maxDistance);
std::optional<ShapeHit> intersect(const Ray& ray, const WorldShape& shape, float maxDistance);

// The ray cast's cheap reject: whether the ray meets the closed box `bounds` at a distance in [0, maxDistance].
// `inverse` holds 1 / direction per axis, worked out once per ray (0 where the direction has no such component).
struct RayBoundsTest {
  explicit RayBoundsTest(const Ray& ray);
  bool reaches(const Aabb& bounds, float maxDistance) const;

  Vec3 origin;
  float inverse[3];
  bool parallel[3];
};

}  // namespace engine
