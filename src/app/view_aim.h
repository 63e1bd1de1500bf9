// Where the player's view aims to look at an object. The automation interface's look request and the autoplay bot
// turn the view the same way, so that whatever a script can look at, the bot can too.
#pragma once

#include "engine/core/math.h"

namespace engine {
class SceneObject;
}

namespace app {

// The centre of the object's first solid collider (what the view ray can hit), else the object's origin.
engine::Vec3 aimPoint(const engine::SceneObject& o);

}  // namespace app
