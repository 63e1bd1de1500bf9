// What a collider is to the collision world: its id, shape, world pose, layer, tag and owner handles.
//
// Nothing here knows about scene objects. The component layer that binds colliders to scene objects keeps
// whatever it needs to find the owner in the opaque handles, and pushes each collider's world pose once per
// physics step. That keeps this module testable on its own and lets trigger events outlive their owners (an
// exit for a destroyed object still says whose it was).
#pragma once

#include <compare>
#include <cstdint>

#include "engine/core/math.h"

namespace engine {

// A collider's stable name in its world. `index` picks the slot; `generation` changes when the slot is freed,
// so an id kept past its collider's removal is caught as stale instead of naming the slot's next collider.
struct ColliderId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 never names a collider: a default-made id is "no collider"

  explicit constexpr operator bool() const { return generation != 0; }
  friend constexpr auto operator<=>(ColliderId, ColliderId) = default;
};

// The owner of a collider as the binding layer names it: a packed object handle or a pointer, never read here.
// 0 means "none".
struct UserHandle {
  std::uint64_t value = 0;

  explicit constexpr operator bool() const { return value != 0; }
  friend constexpr bool operator==(UserHandle, UserHandle) = default;
};

// A tag interned by its world (CollisionWorld::internTag), so that events carry it by value and comparing tags
// in a trigger handler is an integer compare. 0 is "Untagged".
struct TagId {
  std::uint32_t value = 0;

  friend constexpr bool operator==(TagId, TagId) = default;
};

// Layers are numbered as the level data numbers them; only two have a meaning to the engine.
using LayerMask = std::uint32_t;
constexpr int kLayerCount = 32;
constexpr int kDefaultLayer = 0;
constexpr int kIgnoreRaycastLayer = 2;  // left out of the layers a ray cast tests unless asked for by mask

constexpr LayerMask layerBit(int layer) { return LayerMask{1} << layer; }
constexpr LayerMask kAllLayers = ~LayerMask{0};
constexpr LayerMask kDefaultRaycastLayers = kAllLayers & ~layerBit(kIgnoreRaycastLayer);

enum class ShapeKind : std::uint8_t { Box, Sphere };

// A shape in its owner's local space, before the owner's scale. A box is turned by the owner's world rotation and
// stretched by its scale per axis; a sphere stays round, so its radius grows with the largest scale axis.
struct ColliderShape {
  ShapeKind kind = ShapeKind::Box;
  Vec3 center;              // offset from the owner's origin, in local units (scaled and turned with the owner)
  Vec3 size = Vec3::one();  // box: full edge lengths
  float radius = 0.5f;      // sphere

  static constexpr ColliderShape box(Vec3 size, Vec3 center = {}) { return {ShapeKind::Box, center, size, 0.5f}; }
  static constexpr ColliderShape sphere(float radius, Vec3 center = {}) {
    return {ShapeKind::Sphere, center, Vec3::one(), radius};
  }
};

// The owner's world transform. `scale` is the lossy world scale: a box under a rotated, non-uniformly scaled
// parent is not sheared, it keeps its own axes.
struct Pose {
  Vec3 position;
  Quat rotation;
  Vec3 scale = Vec3::one();
};

struct ColliderDesc {
  ColliderShape shape;
  Pose pose;
  bool isTrigger = false;
  bool enabled = true;
  int layer = kDefaultLayer;
  TagId tag;
  UserHandle user;  // the object the collider is on
  UserHandle body;  // the object of the rigid body the collider belongs to, if any: what a ray hit reports
};

}  // namespace engine
