// The level complete screen: pays the level's reward, shows the result stars, counts coins up, and offers Next,
// Restart and Home.
#pragma once

#include <vector>

#include "screens/LevelScreenUIHandler.h"

namespace game {

class LevelCompleteMenuUIHandler : public ResultScreenUIHandler {
 public:
  engine::Ref<engine::Button> NextBtn;
  bool isNext = false;
  // One star display per value the level controller's Stars takes (wrong decisions: 0, 1, 2); all inactive in
  // the template.
  std::vector<engine::Ref<engine::SceneObject>> Starts;

  void onEnabled() override;
  // The first flag set, in the order Restart, Home, Next, decides.
  void onDisabled() override;

 protected:
  int Reward() const override;
};

}  // namespace game
