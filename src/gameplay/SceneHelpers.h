// Showing and hiding what a behaviour refers to, by the scene object it sits on. A reference whose object has
// gone (a button of a level that was replaced) is left alone: the gameplay code runs across level changes, and a
// stale reference must cost nothing worse than a skipped step.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/scene_object.h"

namespace engine {
class Behaviour;
}

namespace game {

inline void SetShown(const engine::Ref<engine::SceneObject>& object, bool shown) {
  if (object) object->setActive(shown);
}

template <class T>
void SetShown(const engine::Ref<T>& component, bool shown) {
  if (component) component->object().setActive(shown);
}

// The agents' route step: the point at `index`, then `index` moved on by one, wrapping to 0 past the end. An
// index the level data left outside the route is reported (naming the agent and the route) and taken as 0, so
// bad data never reads past the end. An empty route gives no point and leaves the index alone.
engine::Ref<engine::SceneObject> NextRoutePoint(const std::vector<engine::Ref<engine::SceneObject>>& route,
                                                int32_t& index, const engine::Behaviour& agent, const char* routeName);

}  // namespace game
