/*
 * Forwards to the gameplay code's AimPoint, so both share one rule.
 */
#include "app/view_aim.h"

#include "gameplay/PlayerView.h"

namespace app {

engine::Vec3 aimPoint(const engine::SceneObject& o) { return game::AimPoint(o); }

}  // namespace app
