/*
 * Walks the components in order, skipping triggers, and carries the collider's local centre
 * through the object's transform.
 */
#include "app/view_aim.h"

#include "engine/collision/collider_component.h"
#include "engine/core/scene_object.h"

namespace app {

engine::Vec3 aimPoint(const engine::SceneObject& o) {
  for (const auto& c : o.components())
    if (auto* collider = dynamic_cast<const engine::Collider*>(c.get()); collider && !collider->isTrigger())
      return o.transformPoint(collider->center());
  return o.position();
}

}  // namespace app
