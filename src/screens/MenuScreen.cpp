#include "screens/MenuScreen.h"

#include "core/GameManager.h"

namespace game {

void CloseMenuScreen(engine::Behaviour& screen) {
  GameManager::gameManager->ChangeGameState(GameManager::GameState::MainMenu);
  // The instance's root rather than the behaviour's parent: the same object in every screen template, and it
  // stays right wherever a template puts the behaviour.
  screen.object().root().destroy();
}

}  // namespace game
