// What the menu screens opened over the main menu share: leaving one enters MainMenu and removes the whole screen
// instance, which uncovers the main menu beneath (it was never hidden).
#pragma once

#include "engine/core/world.h"

namespace game {

// Enters MainMenu (no interstitial goes with it), then removes the screen instance that `screen` sits in. The
// screen goes at the end of the frame; a second button pressed on it in the same frame finds it gone already.
void CloseMenuScreen(engine::Behaviour& screen);

}  // namespace game
