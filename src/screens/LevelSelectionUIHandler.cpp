#include "screens/LevelSelectionUIHandler.h"

#include "core/GameConstants.h"
#include "core/MenuHandler.h"
#include "core/SoundManager.h"
#include "engine/ui/widgets.h"
#include "screens/MenuScreen.h"

namespace game {

void LevelSelectionUIHandler::onCreated() {
  // The router unlocks the buttons it is handed here; each new screen replaces the last one's.
  MenuHandler& router = *MenuHandler::menuHandler;
  router.LevelSelectionUI = object().getComponentInChildren<LevelSelectionUIHandler>(true);
  router.Levels = Levels;
}

void LevelSelectionUIHandler::onFirstFrame() {
  BackBtn->addListener([this] {
    SoundManager::ButtonClick();
    CloseMenuScreen(*this);
  });
  startSequence("CheckLevelsUnlockedState", CheckLevelsUnlockedState());
  MenuHandler::menuHandler->InitLevelSelection();
}

void LevelSelectionUIHandler::PlayLevel(int Level) {
  GameConstants::CurrentLevel = Level;
  MenuHandler::menuHandler->StartGameplay();
  object().root().destroy();
}

void LevelSelectionUIHandler::UnlockNextLevel() {
  GameConstants::TotalLevelsUnlocked += 1;
  GameConstants::SavePrefsData(GameConstants::LevelsUnlockedPrefs, GameConstants::TotalLevelsUnlocked);
  MenuHandler::menuHandler->InitLevelSelection();
}

engine::Sequence LevelSelectionUIHandler::CheckLevelsUnlockedState() {
  // Exactly the number of levels, as the game has it: a count carried one past it by finishing the last level
  // with Next (11) keeps the button.
  auto allUnlocked = [] {
    return GameConstants::ReturnIntPrefsData(GameConstants::LevelsUnlockedPrefs, GameConstants::TotalLevelsUnlocked) ==
           GameConstants::TotalLevelsInGame;
  };
  co_await engine::waitUntil(allUnlocked);
  RewardedBtn->object().setActive(false);
}

}  // namespace game
