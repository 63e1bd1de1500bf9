// The pause screen: Resume, Restart and Home over a level that keeps running behind it (time is not paused).
// Opened by the level controller once per pause request, so several can be open at once.
#pragma once

#include "screens/LevelScreenUIHandler.h"

namespace game {

class PauseMenuUIHandler : public LevelScreenUIHandler {
 public:
  engine::Ref<engine::Button> ResumeBtn;

  void onEnabled() override;
  // Restart, else Home; Resume does nothing more.
  void onDisabled() override;
};

}  // namespace game
