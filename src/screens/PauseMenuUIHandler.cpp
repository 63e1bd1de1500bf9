#include "screens/PauseMenuUIHandler.h"

namespace game {

void PauseMenuUIHandler::onEnabled() {
  // Resume leaves the game state at LevelPaused: the next pause changes it to LevelPaused again.
  AddClosingButton(ResumeBtn, nullptr, false);
  RegisterRestartAndHome();
}

void PauseMenuUIHandler::onDisabled() { FollowRestartOrHome(true); }

}  // namespace game
