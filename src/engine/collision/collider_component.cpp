// Collider components: checked setters that keep the collision world in step, and joining and leaving the
// CollisionSystem as the collider's activity changes. The bookkeeping itself lives in the system.
#include "engine/collision/collider_component.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/collision/collision_system.h"
#include "engine/collision/shapes.h"
#include "engine/core/world.h"

namespace engine {

namespace {

// The collision world's own rule, checked here too so that a collider that is not taking part (inactive, or not
// yet live) refuses bad values just as loudly.
void checkShape(const ColliderShape& s, const char* caller) {
  if (const std::string why = shapeProblem(s); !why.empty())
    throw std::invalid_argument(std::string(caller) + ": " + why);
}

}  // namespace

Collider::Collider(const ColliderShape& shape, const char* kind) : shape_(shape) { checkShape(shape_, kind); }

void Collider::changeShape(const ColliderShape& shape, const char* caller) {
  checkShape(shape, caller);
  shape_ = shape;
  if (id_) system_->applyShape(*this);
}

void Collider::setCenter(Vec3 center) {
  ColliderShape s = shape_;
  s.center = center;
  changeShape(s, "Collider::setCenter");
}

void Collider::setTrigger(bool isTrigger) {
  if (isTrigger == isTrigger_) return;
  isTrigger_ = isTrigger;
  if (id_) system_->applyTrigger(*this);
}

void Collider::setLayer(int layer) {
  if (layer < 0 || layer >= kLayerCount) {
    throw std::invalid_argument("Collider::setLayer: the layer must be in 0.." + std::to_string(kLayerCount - 1) +
                                ", got " + std::to_string(layer));
  }
  layer_ = layer;
  if (id_) system_->applyLayer(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  for (const SceneObject* o = &object(); o; o = o->parent()) {
    if (Rigidbody* body = o->getComponent<Rigidbody>()) return body;
  }
  return nullptr;
}

void Collider::attached() { system_ = &world().system<CollisionSystem>(); }

void Collider::activeChanged(bool nowActive, bool /*objectChanged*/) {
  if (nowActive) {
    system_->join(*this);
  } else if (id_) {
    system_->leave(*this);
  }
}

// The object was disabled just before (World::freeObject), so the collider has normally left already; this
// covers a component freed while it still takes part.
void Collider::detaching() {
  if (id_) system_->leave(*this);
}

BoxCollider::BoxCollider(Vec3 size, Vec3 center) : Collider(ColliderShape::box(size, center), "BoxCollider") {}

void BoxCollider::setSize(Vec3 size) {
  ColliderShape s = shape();
  s.size = size;
  changeShape(s, "BoxCollider::setSize");
}

SphereCollider::SphereCollider(float radius, Vec3 center)
    : Collider(ColliderShape::sphere(radius, center), "SphereCollider") {}

void SphereCollider::setRadius(float radius) {
  ColliderShape s = shape();
  s.radius = radius;
  changeShape(s, "SphereCollider::setRadius");
}

}  // namespace engine
