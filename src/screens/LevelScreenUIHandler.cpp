#include "screens/LevelScreenUIHandler.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/MenuHandler.h"
#include "core/SoundManager.h"
#include "core/StoreManager.h"
#include "engine/ui/widgets.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PassengerHandler.h"

namespace game {

void LevelScreenUIHandler::ChooseLevelReplacement() {
  if (GameplayHandler* controller = GameplayHandler::Running()) controller->LevelReplacementChosen();
}

void LevelScreenUIHandler::AddClosingButton(const engine::Ref<engine::Button>& button, bool* choice, bool goesHome) {
  const engine::Ref<LevelScreenUIHandler> self(this);
  // `choice` is a flag of this same screen: it is only written while `self` is alive.
  button->addListener([self, choice, goesHome] {
    if (!self) return;
    SoundManager::ButtonClick();
    // Every choice but Resume replaces the level: a result it raised, or raises before it goes, opens nothing.
    if (choice) ChooseLevelReplacement();
    if (goesHome) GameManager::gameManager->ChangeGameState(GameManager::GameState::MainMenu);
    if (choice) *choice = true;
    // From a Home click until the gameplay screen closes, the controller opens no further screen; but a Restart
    // on the same screen wins over Home, and the restarted level must pause and show its result as any level does.
    if (GameplayHandler* controller = GameplayHandler::Running()) controller->isGoingHome = HomeChosen(*controller);
    self->StartUnScrollNow();
  });
}

bool LevelScreenUIHandler::HomeChosen(const GameplayHandler& controller) {
  for (const auto& screen : controller.OpenScreens) {
    if (!screen || screen->isDestroyed()) continue;
    if (const auto* s = screen->getComponent<LevelScreenUIHandler>(); s && s->isHome && !s->isRestart) return true;
  }
  return false;
}

void LevelScreenUIHandler::RegisterRestartAndHome() {
  AddClosingButton(RestartBtn, &isRestart, false);
  AddClosingButton(HomeBtn, &isHome, true);
}

bool LevelScreenUIHandler::FollowRestartOrHome(bool coverFirst) {
  if (isRestart) {
    isRestart = false;
    RestartLevel();
    return true;
  }
  if (isHome) {
    isHome = false;
    GoHome(coverFirst);
    return true;
  }
  return false;
}

engine::Sequence LevelScreenUIHandler::UnScrollNow() {
  if (DialougRef) DialougRef->hide();
  co_await engine::waitSeconds(kCloseSeconds);
  object().root().destroy();
}

void LevelScreenUIHandler::ShowLoadingScreen() {
  if (engine::TemplateRef loading = world().resources().load("Loading-Screen")) world().instantiate(loading);
}

void LevelScreenUIHandler::DestroyLevel(GameplayHandler& controller) {
  if (LevelManager* level = controller.CurrentSpawnedLevel()) level->object().destroy();
}

void LevelScreenUIHandler::RestartLevel() {
  GameplayHandler* controller = GameplayHandler::Running();
  if (!controller) return;
  ShowLoadingScreen();
  DestroyLevel(*controller);
  controller->SpawnLevel();
}

void LevelScreenUIHandler::GoHome(bool coverFirst) {
  GameplayHandler* controller = GameplayHandler::Running();
  if (!controller) return;
  if (coverFirst) ShowLoadingScreen();
  DestroyLevel(*controller);
  if (!coverFirst) ShowLoadingScreen();
  MenuHandler::menuHandler->DisplayMainMenu();
}

void ResultScreenUIHandler::PayReward() {
  StoreManager* wallet = StoreManager::storeManager.get();
  if (!wallet) return;
  CurrentEarnedCoins = Reward() + wallet->GetTotalEarnedCoins();
  wallet->SetTotalEarnedCoins(CurrentEarnedCoins);
}

void ResultScreenUIHandler::ShowDebrief() {
  if (!DebriefText) return;
  const LevelManager* level = GameplayHandler::RunningLevel();
  const std::vector<std::string> none;
  const std::vector<std::string>& lines = level && level->table ? level->table->Debrief : none;
  if (lines.empty()) {
    DebriefText->setText("Every decision was right.");
    return;
  }
  std::string text;
  const size_t perLine = size_t(std::max(1, DebriefLineChars));
  int rowsLeft = DebriefRows;
  size_t listed = 0;
  for (const std::string& line : lines) {
    const std::string entry = "\u2022 " + line;
    const int rows = int((entry.size() + perLine - 1) / perLine);
    // The last entry may take the row the summing-up line would have needed.
    const bool last = listed + 1 == lines.size();
    if (rows > rowsLeft - (last ? 0 : 1)) break;
    text += (listed ? "\n" : "") + entry;
    rowsLeft -= rows;
    ++listed;
  }
  if (listed < lines.size())
    text += (listed ? "\n" : "") + std::string("...and ") + std::to_string(lines.size() - listed) +
            (listed ? " more wrong decisions." : " wrong decisions.");
  DebriefText->setText(std::move(text));
}

engine::Sequence ResultScreenUIHandler::ShowScore() {
  // The balance counts from what it was before this screen paid (read now, as the screen opens, before the
  // payment) up to what it is: the reward is seen arriving on top of the player's coins. Counted from 0 instead,
  // 1,800 coins would take half a minute and look lost on the way.
  const int before = StoreManager::storeManager ? StoreManager::storeManager->GetTotalEarnedCoins() : 0;
  // Both waits are shorter than a frame: the counters go up by one a frame, however large the numbers.
  for (int i = 0; i <= Reward(); ++i) {
    co_await engine::waitSeconds(0.001);
    if (CoinsEarned) CoinsEarned->setText("coins earned:\t\t" + std::to_string(i));
  }
  for (int i = before; StoreManager::storeManager && i <= StoreManager::storeManager->GetTotalEarnedCoins(); ++i) {
    co_await engine::waitSeconds(0.0001);
    if (TotalCoinEarned) TotalCoinEarned->setText("total coins:\t\t\t" + std::to_string(i));
  }
}

}  // namespace game
