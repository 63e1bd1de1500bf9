/*
 * Pays out a won level, shows its stars and carries out the button the player picked. Opening
 * starts the coin count and pays; a click records the choice and begins the close, and the
 * follow-up runs once the screen is disabled. The level controller is looked up afresh at each
 * stage, since it may have gone in between.
 */
#include "screens/LevelCompleteMenuUIHandler.h"

#include "core/GameConstants.h"
#include "core/MenuHandler.h"
#include "core/StoreManager.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/widgets.h"
#include "gameplay/GameplayHandler.h"

namespace game {

int LevelCompleteMenuUIHandler::Reward() const {
  return StoreManager::storeManager ? StoreManager::storeManager->GetRewardOfLevel(GameConstants::CurrentLevel) : 0;
}

void LevelCompleteMenuUIHandler::onEnabled() {
  // Started ahead of PayReward so that the count takes the balance from before the payment as its
  // starting point.
  startSequence("ShowScore", ShowScore());
  if (GameplayHandler* controller = GameplayHandler::Running()) {
    const int stars = controller->Stars;
    if (stars >= 0 && size_t(stars) < Starts.size() && Starts[size_t(stars)]) {
      Starts[size_t(stars)]->setActive(true);
    } else {
      world().log().error("LevelCompleteMenu: level " + std::to_string(GameConstants::CurrentLevel + 1) +
                          " ended with Stars " + std::to_string(stars) + ", but Starts holds " +
                          std::to_string(Starts.size()) + " star displays");
    }
  }
  PayReward();
  AddClosingButton(NextBtn, &isNext, false);
  RegisterRestartAndHome();
  ShowDebrief();
  if (UnlockText) UnlockText->object().setActive(false);
}

void LevelCompleteMenuUIHandler::onFirstFrame() {
  const GameplayHandler* controller = GameplayHandler::Running();
  if (!controller || controller->UnlockedByWin <= 0 || !UnlockText) return;
  UnlockText->setText("Level " + std::to_string(controller->UnlockedByWin) + " unlocked!");
  UnlockText->object().setActive(true);
  if (UnlockSound && UnlockSound->object().activeInHierarchy()) UnlockSound->play();
}

void LevelCompleteMenuUIHandler::onDisabled() {
  // Disabled without a click, as in a teardown, no flag is set and nothing follows.
  if (FollowRestartOrHome(true) || !isNext) return;
  isNext = false;
  GameplayHandler* controller = GameplayHandler::Running();
  if (!controller) return;
  ShowLoadingScreen();
  DestroyLevel(*controller);
  // A stored count past the last level (a run of Next presses to the end) or the last level itself: back to the
  // menu; no level past the last one is ever spawned.
  const int unlocked =
      GameConstants::ReturnIntPrefsData(GameConstants::LevelsUnlockedPrefs, GameConstants::TotalLevelsUnlocked);
  // With ten levels, winning index 9 leads to the menu, and so does a stored count of 11 even
  // after replaying index 3.
  if (unlocked > GameConstants::TotalLevelsInGame ||
      GameConstants::CurrentLevel == GameConstants::TotalLevelsInGame - 1) {
    MenuHandler::menuHandler->DisplayMainMenu();
  } else {
    ++GameConstants::CurrentLevel;
    controller->SpawnLevel();
  }
}

}  // namespace game
