#include "screens/MainMenuUIHandler.h"

#include "ads/AdsManager.h"
#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "engine/audio/audio_system.h"
#include "engine/ui/widgets.h"

namespace game {

namespace {
void EnterState(GameManager::GameState state) { GameManager::gameManager->ChangeGameState(state); }
}  // namespace

void MainMenuUIHandler::OpenScreen(const engine::TemplateRef& screen) {
  world().instantiate(screen, {}, engine::Quat::identity());
}

void MainMenuUIHandler::onFirstFrame() {
  using State = GameManager::GameState;
  // Each handler's steps in the game's own order: the state change comes before or after the new screen as the
  // game has it (level selection sees LevelSelection from its first hook; settings and the shop do not).
  PlayBtn->addListener([this] {
    SoundManager::ButtonClick();
    EnterState(State::LevelSelection);
    OpenScreen(LevelSelection);
  });
  SettingsBtn->addListener([this] {
    SoundManager::ButtonClick();
    OpenScreen(Settings);
    EnterState(State::GameSettings);
  });
  ShopBtn->addListener([this] {
    SoundManager::ButtonClick();
    OpenScreen(Shop);
    EnterState(State::Shop);
  });
  CharacterSelectionBtn->addListener([this] {
    // Character selection replaces this menu and builds a fresh one when it closes. The router's SpawnedMainMenu
    // is this menu in every flow of the game; removing the menu the button sits on keeps it so even if a second
    // menu was ever built over this one.
    object().root().destroy();
    SoundManager::ButtonClick();
    OpenScreen(CharacterSelection);
    EnterState(State::CharacterSelection);
  });
  SoundOnBtn->addListener([this] {
    SoundManager::ButtonClick();
    SetSilenced(true);
  });
  SoundOffBtn->addListener([this] {
    SoundManager::ButtonClick();
    SetSilenced(false);
  });
  RateUsBtn->addListener([] { SoundManager::ButtonClick(); });
  MoreAppsBtn->addListener([] { SoundManager::ButtonClick(); });
  startSequence("ShowBackMenuAds", ShowBackMenuAds());
}

void MainMenuUIHandler::SetSilenced(bool silenced) {
  SoundOnBtn->object().setActive(!silenced);
  SoundOffBtn->object().setActive(silenced);
  // The listener's pause holds every source at once, the music of the levels that follow included; it is not
  // stored, so the next launch plays sound again.
  world().system<engine::AudioSystem>().setPaused(silenced);
}

engine::Sequence MainMenuUIHandler::ShowBackMenuAds() {
  // The loading screen built together with this menu covers it for its first seconds; the interstitial waits
  // until the player can see the menu.
  auto coverGone = [] { return !GameManager::gameManager->isLoading; };
  co_await engine::waitUntil(coverGone);
  // Set only by a loading screen that closed during play: true once per return from a level, never for the menu
  // of the start-up or the one character selection rebuilds.
  if (GameConstants::isInGameplay) {
    GameConstants::isInGameplay = false;
    if (AdsManager::Instance) AdsManager::Instance->ShowBackToMenuAd();
  }
}

}  // namespace game
