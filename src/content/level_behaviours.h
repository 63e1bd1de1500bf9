// The game's behaviours on a built level: the level definition on the root, the desk, the passengers and
// vehicles with their drivers, the route markers and the player's view, each filled with what the builder made,
// as a scene editor would fill their fields.
#pragma once

#include <memory>

#include "content/level_builder.h"

namespace content {

// The LevelBehaviours of the shipped game (one per process; it holds no state).
std::shared_ptr<const LevelBehaviours> gameplayBehaviours();

}  // namespace content
