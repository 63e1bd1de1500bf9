// Colliders and rigid bodies as components of scene objects: what the game puts on its objects to make trigger
// volumes (the desk's zone, the gate, the scanner) and things the view ray can pick.
//
// A collider takes part while it is active (enabled, and its object active in the hierarchy). It joins the
// CollisionSystem when it becomes active and leaves when it stops being active or its object is destroyed; on
// leaving, every volume pair it was in ends at once with an exit call (collision_system.h gives who hears what).
// Its world pose is read from its object in every physics step, however the object got there (a navigation
// agent, code setting the position, a parent that moved), so nothing has to tell it that something moved.
//
// The shape is given in the object's local space: the centre offset and the box size or sphere radius are scaled
// and turned with the object (collider.h says how a sphere takes a non-uniform scale). A collider's tag is its
// object's tag, read afresh every step, so re-tagging an object is seen by the next volume call.
#pragma once

#include <string>
#include <string_view>

#include "engine/collision/collider.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace engine {

class CollisionSystem;
class Rigidbody;

// The base of BoxCollider and SphereCollider; a trigger handler receives the other side as a Collider&.
class Collider : public Component {
 public:
  ShapeKind shapeKind() const { return shape_.kind; }
  const ColliderShape& shape() const { return shape_; }

  // Offset of the shape from the object's origin, in local units. A non-finite value throws std::invalid_argument
  // and changes nothing.
  Vec3 center() const { return shape_.center; }
  void setCenter(Vec3 center);

  // A trigger is a volume: it reports what is inside it and ray casts pass through it.
  bool isTrigger() const { return isTrigger_; }
  void setTrigger(bool isTrigger);

  // 0..31, as the level data numbers layers; kIgnoreRaycastLayer keeps the collider out of ray casts. Anything
  // else throws std::invalid_argument and changes nothing.
  int layer() const { return layer_; }
  void setLayer(int layer);

  // The object's tag, always current (the collision world's copy is brought up to date each physics step).
  const std::string& tag() const { return object().tag(); }
  bool compareTag(std::string_view tag) const { return object().compareTag(tag); }

  // The nearest Rigidbody on this object or an ancestor, or null. A ray hit on this collider reports that body's
  // object, and volume calls about this collider also reach the behaviours on it.
  Rigidbody* attachedRigidbody() const;

  // The collider's id in the system's collision world while it takes part; a null id otherwise. For tests and
  // debug views: the id changes every time the collider joins again.
  ColliderId colliderId() const { return id_; }

 protected:
  // `kind` names the concrete class in the error a bad shape throws.
  Collider(const ColliderShape& shape, const char* kind);
  // Validates (std::invalid_argument, nothing changed) and applies a new shape of the same kind.
  void changeShape(const ColliderShape& shape, const char* caller);

  void attached() override;
  void activeChanged(bool nowActive, bool objectChanged) override;
  void detaching() override;

 private:
  friend class CollisionSystem;

  // Set in attached(); the system outlives every component. Teardown runs no hooks and a collider never calls
  // the system from its destructor, so a half-destroyed system is never touched.
  CollisionSystem* system_ = nullptr;
  ColliderShape shape_;
  bool isTrigger_ = false;
  int layer_ = kDefaultLayer;

  // Kept by the CollisionSystem while the collider takes part.
  ColliderId id_;
  std::string syncedTag_;   // the object tag last given to the collision world
  UserHandle syncedBody_;   // the body last given to the collision world
  bool poseUsable_ = true;  // false while the object's pose is not finite (the collider then sits out)
  // The pose last pushed (as read from the object) and the hierarchy version the body was last looked up at:
  // most colliders do not move and are never re-parented, and a step should cost them next to nothing.
  Vec3 pushedPosition_{kUnset, kUnset, kUnset};
  Quat pushedRotation_;
  Vec3 pushedScale_;
  uint64_t bodyLookedUpAt_ = UINT64_MAX;
  Ref<Rigidbody> body_;
  static constexpr float kUnset = 3.0e38f;
};

class BoxCollider final : public Collider {
 public:
  // `size` is the full edge lengths in local units. A negative or non-finite value throws std::invalid_argument.
  explicit BoxCollider(Vec3 size = Vec3::one(), Vec3 center = {});

  Vec3 size() const { return shape().size; }
  void setSize(Vec3 size);
};

class SphereCollider final : public Collider {
 public:
  // A negative or non-finite radius throws std::invalid_argument.
  explicit SphereCollider(float radius = 0.5f, Vec3 center = {});

  float radius() const { return shape().radius; }
  void setRadius(float radius);
};

// Marks an object as one body made of the colliders on it and below it: a ray hit on any of them reports this
// object (a vehicle's root for a hit on its door). There are no dynamics: the game places everything by setting
// positions, so every body is kinematic, whatever moves it.
class Rigidbody final : public Component {
 public:
  bool isKinematic() const { return true; }
};

}  // namespace engine
