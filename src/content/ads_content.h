// The advertising side of the game's content: the advertising manager with the values its scene holds, and the
// ads test panel (its screen template and the scene that starts on it).
#pragma once

#include "engine/core/world.h"

namespace game {
class AdsManager;
}

namespace content {

// The "AdsManager" object of a start-up scene, with the editor's identifiers, placements, banner position and
// the pacing of its interstitials.
game::AdsManager& addAdsManager(engine::World& world);

// The "AdsTestPanel" screen: a button for every operation of the test panel, the reward counter and the log
// count.
engine::TemplateRef adsTestPanel();

// A start-up scene of its own for the test panel: the advertising manager and the panel, nothing of the game.
void buildAdsTestPanelScene(engine::World& world);

}  // namespace content
