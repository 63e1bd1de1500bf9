// The shop, opened over the main menu: a back button and the coin reward of a watched rewarded video. What else
// it shows is the template's.
#pragma once

#include "engine/core/world.h"

namespace engine {
class Button;
}

namespace game {

class ShopUIHandler : public engine::Behaviour {
 public:
  engine::Ref<engine::Button> BackBtn;

  // The reward of a watched rewarded video: the wallet's VideoReward, each time it runs.
  void RewardedVideoCompleteAction();

  void onFirstFrame() override;
};

}  // namespace game
