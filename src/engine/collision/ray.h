// Ray tests against single placed shapes: the exact part of the world's ray cast.
//
// A ray that starts inside a shape (strictly inside) does not hit it: the view ray from a player standing in a
// volume must reach what is in front, and a hit at distance 0 would say nothing useful. A ray starting on a
// face and pointing into the shape hits it at distance 0; one grazing an edge or face hits it.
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

// Cheap reject for the ray cast: false when the ray cannot come within `radius` of `center` before `maxDistance`.
bool mayReach(const Ray& ray, Vec3 center, float radius, float maxDistance);

}  // namespace engine
