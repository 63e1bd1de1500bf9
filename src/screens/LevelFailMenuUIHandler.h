// The level failed screen: pays a consolation of a quarter of the level's reward, counts coins up, and offers
// Restart and Home.
#pragma once

#include "screens/LevelScreenUIHandler.h"

namespace game {

class LevelFailMenuUIHandler : public ResultScreenUIHandler {
 public:
  void onEnabled() override;
  // Restart, else Home.
  void onDisabled() override;

 protected:
  int Reward() const override;
};

}  // namespace game
