// Connects the rewarded-video buttons of a screen to the advertising manager's rewarded-ad event while the
// screen is open: each SimpleRewardedVideoHandler under the object it sits on (a screen's root) hears
// OnRewardedAdShown from the moment the screen is enabled until it is disabled or destroyed. The buttons' own
// hooks stay empty; the buttons' recorded action names make sure a payout reaches only the reward the player
// asked for. addRewardedButton puts one on the screen that holds the button.
#pragma once

#include <vector>

#include "engine/core/world.h"

namespace game {

class SimpleRewardedVideoHandler;

class RewardedAdReceiver : public engine::Behaviour {
 public:
  void onEnabled() override;
  void onDisabled() override;

 private:
  // The buttons connected at the last enable, so that exactly those are disconnected.
  std::vector<engine::Ref<SimpleRewardedVideoHandler>> connected_;
};

}  // namespace game
