// The back key (Escape on a keyboard, a phone's back button, the browser's back) for the screens the game stacks
// over one another: only the topmost screen that has a BackKeyHandler hears it, and does what its `OnBack` says
// (a menu screen presses its own back button, the main menu asks whether to leave the game). A screen whose
// handler has no action, such as the loading cover, takes the key and does nothing, so nothing beneath it
// reacts. Screens without a handler are passed over.
//
// Native dialogs and full-screen ads are above every screen: the platform gives them the key first, and the game
// hears it only when none is open. Play has its own use for the key (the level controller pauses).
#pragma once

#include <functional>

#include "engine/core/world.h"

namespace game {

class BackKeyHandler : public engine::Behaviour {
 public:
  std::function<void()> OnBack;  // may be empty: the key is taken and nothing happens

  void onFrame() override;
  // Whether this handler's screen is the topmost one with an enabled handler.
  bool IsTopmost() const;
};

}  // namespace game
