// Exact overlap tests between placed shapes: the narrow phase of the trigger volumes.
//
// Shapes that only touch do NOT overlap: a pair counts only with some depth of penetration. Level volumes are
// laid flush against floors and walls, and a collider standing exactly on a volume's face is not in it; a
// collider that is moved to the boundary enters on the next step that takes it over. The bounding-box test is
// the exception: it keeps touching pairs, since it only decides what the exact tests look at.
#pragma once

#include "engine/collision/shapes.h"

namespace engine {

// Separating-axis test over the 15 axes of two oriented boxes. Edge pairs that are parallel (within about 0.25
// degrees) are skipped: their cross product has no direction to test, and the face axes decide those cases.
bool overlaps(const OrientedBox& a, const OrientedBox& b);
bool overlaps(const Sphere& s, const OrientedBox& b);
bool overlaps(const Sphere& a, const Sphere& b);
bool overlaps(const WorldShape& a, const WorldShape& b);

// Conservative: touching boxes count.
inline bool boundsOverlap(const Aabb& a, const Aabb& b) {
  return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y && a.min.z <= b.max.z &&
         b.min.z <= a.max.z;
}

}  // namespace engine
