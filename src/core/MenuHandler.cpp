#include "core/MenuHandler.h"

#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "engine/ui/widgets.h"

namespace game {

void MenuHandler::onCreated() {
  // A later router neither replaces the first nor removes itself.
  if (!menuHandler.alive()) menuHandler = this;
  DisplayMainMenu();
}

void MenuHandler::ShowLoadingScreen() {
  if (engine::TemplateRef loading = world().resources().load("Loading-Screen")) world().instantiate(loading);
}

void MenuHandler::DisplayMainMenu() {
  ShowLoadingScreen();
  if (SpawnedGameplay.alive()) SpawnedGameplay->destroy();
  GameManager::gameManager->ChangeGameState(GameManager::GameState::MainMenu);
  // An existing main menu is not removed first: calling this twice leaves two menus, the newer one referenced.
  SpawnedMainMenu = world().instantiate(MainMenuCanvas, object().position(), engine::Quat::identity());
  SoundManager::soundManager->PlayMainMenuMusic(1.0f);
}

void MenuHandler::StartGameplay() {
  ShowLoadingScreen();
  if (SpawnedMainMenu.alive()) SpawnedMainMenu->destroy();
  GameManager::gameManager->ChangeGameState(GameManager::GameState::Gameplay);
  SpawnedGameplay = world().instantiate(GameplayCanvas, object().position(), engine::Quat::identity());
  SoundManager::soundManager->PlayGameplayMusic(0.25f);
}

void MenuHandler::InitLevelSelection() {
  GameConstants::TotalLevelsUnlocked =
      GameConstants::ReturnIntPrefsData(GameConstants::LevelsUnlockedPrefs, GameConstants::TotalLevelsUnlocked);
  // The stored count may be one past the number of levels (completing the last level carries it there):
  // buttons beyond the last level do not exist and are not touched.
  for (int i = 0; i < GameConstants::TotalLevelsUnlocked; ++i) {
    if (i >= GameConstants::TotalLevelsInGame) continue;
    if (size_t(i) >= Levels.size() || !Levels[size_t(i)].alive()) {
      world().log().error("Level selection has no button for level index " + std::to_string(i));
      break;
    }
    engine::Button& button = *Levels[size_t(i)];
    button.setInteractable(true);
    if (button.object().childCount() > 1) button.object().child(1).setActive(false);  // the lock overlay
  }
}

void MenuHandler::SetLevelSelectionUI(engine::Ref<LevelSelectionUIHandler> levelSelectionUIHandler) {
  LevelSelectionUI = std::move(levelSelectionUIHandler);
}

void MenuHandler::SetLevels(std::vector<engine::Ref<engine::Button>> AllLevels) { Levels = std::move(AllLevels); }

}  // namespace game
