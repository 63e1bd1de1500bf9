/*
 * Hands out the points of a route one after another, with the caller's index as the only state
 * between calls.
 */
#include "gameplay/SceneHelpers.h"

#include <string>

#include "engine/core/world.h"

namespace game {

engine::Ref<engine::SceneObject> NextRoutePoint(const std::vector<engine::Ref<engine::SceneObject>>& route,
                                                int32_t& index, const engine::Behaviour& agent, const char* routeName) {
  if (route.empty()) return {};
  if (index < 0 || size_t(index) >= route.size()) {
    agent.world().log().error("'" + agent.object().name() + "': " + routeName + " index " + std::to_string(index) +
                              " is outside its " + std::to_string(route.size()) + " points; starting again from 0");
    index = 0;
  }
  engine::Ref<engine::SceneObject> point = route[size_t(index)];
  // With 3 points the index runs 0, 1, 2 and back to 0; a route of one point stays at 0.
  index = int32_t((size_t(index) + 1) % route.size());
  return point;
}

}  // namespace game
