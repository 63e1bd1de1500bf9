/*
 * Runs the loading cover as a timed sequence that starts when the object is enabled and ends by
 * switching the object off. The closing work sits in onDisabled, so it also runs when the cover is
 * disabled early.
 */
#include "core/LoadingHandler.h"

#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/MenuHandler.h"
#include "engine/ui/widgets.h"
#include "platform/application.h"

namespace game {

void LoadingHandler::onEnabled() {
  if (FadeOut && !fade_) fade_ = world().instantiate(FadeOut, {}, engine::Quat::identity());
  startSequence("LoadingScreen", LoadingScreen());
  ProgressBar->setValue(1.0f);  // the bar's own fill speed decides how it fills
}

engine::Sequence LoadingHandler::LoadingScreen() {
  GameManager::gameManager->isLoading = true;
  co_await engine::waitSeconds(kCoverSeconds);
  if (GameManager::gameManager->PreviousState == GameManager::GameState::Initialization_VideoSplash)
    MenuHandler::menuHandler->DisplayMainMenu();
  if (fade_) fade_->setActive(true);
  // Letting go of the reference hands the fade over to the scene; otherwise onDisabled would
  // destroy it just as it starts.
  fade_ = {};
  object().setActive(false);
}

void LoadingHandler::onDisabled() {
  if (fade_) fade_->destroy();  // closed without lifting: there is nothing to fade
  fade_ = {};
  GameManager::gameManager->isLoading = false;
  // Only ever raises the flag: closing over another state leaves isInGameplay as it was.
  if (GameManager::gameManager->CurrentState == GameManager::GameState::Gameplay) GameConstants::isInGameplay = true;
  if (auto* app = world().findService<platform::Application>()) app->unloadUnusedAssets();
  object().destroy();
}

}  // namespace game
