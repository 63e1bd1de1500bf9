/*
 * Holds the game's current and previous state and turns some state changes into advertising
 * requests. Each frame it also checks whether the preferences store has fallen back from its file,
 * and reports that once through the same popup that other classes open with CreateDialoug.
 */
#include "core/GameManager.h"

#include "ads/AdsManager.h"
#include "core/GameConstants.h"
#include "core/MenuHandler.h"
#include "engine/prefs/prefs_store.h"
#include "screens/DialougPopupHandler.h"

namespace game {

const char* GameManager::StateName(GameState state) {
  switch (state) {
    case GameState::Initialization_VideoSplash:
      return "Initialization_VideoSplash";
    case GameState::Loading:
      return "Loading";
    case GameState::MainMenu:
      return "MainMenu";
    case GameState::GameSettings:
      return "GameSettings";
    case GameState::LevelSelection:
      return "LevelSelection";
    case GameState::CharacterSelection:
      return "CharacterSelection";
    case GameState::Shop:
      return "Shop";
    case GameState::Gameplay:
      return "Gameplay";
    case GameState::LevelPaused:
      return "LevelPaused";
    case GameState::LevelComplete:
      return "LevelComplete";
    case GameState::LevelFailed:
      return "LevelFailed";
  }
  // Reached only by a number cast to GameState that matches no enumerator, since each enumerator
  // returns above.
  return "Unknown";
}

void GameManager::onCreated() {
  // The first manager wins; a copy from a reloaded start-up scene removes itself and leaves the first untouched.
  if (!gameManager.alive()) {
    gameManager = this;
  } else {
    object().destroy();
  }
  object().keepAcrossSceneLoads();
}

namespace {
// What the player is told when progress is not being saved, by the reason.
const char* ProgressNotSavedMessage(engine::PrefsStore::Fallback why) {
  using Fallback = engine::PrefsStore::Fallback;
  switch (why) {
    case Fallback::DiskFull:
      return "The storage of this device is full, so your progress cannot be saved now. Free some space, then "
             "restart the game.";
    case Fallback::Locked:
      return "Another copy of the game is using your saved progress, so progress cannot be saved here. Close it, "
             "then restart the game.";
    // None shares the general text only to complete the switch: onFrame returns before asking for
    // a message in that case.
    case Fallback::Unavailable:
    case Fallback::None:
      break;
  }
  return "Your saved progress cannot be read or written now, so progress cannot be saved. Restart the game to try "
         "again.";
}
}  // namespace

// The cheap flag that ends the check for good comes first. HasStore must be tested before Store,
// which asserts when nothing is bound.
void GameManager::onFrame() {
  if (toldProgressNotSaved || isLoading || !MenuHandler::menuHandler || !GameConstants::HasStore()) return;
  const engine::PrefsStore::Fallback why = GameConstants::Store().fallback();
  if (why == engine::PrefsStore::Fallback::None) return;
  // Set before the popup is attempted, so a popup that cannot be loaded is not tried again on
  // every frame.
  toldProgressNotSaved = true;
  CreateDialoug(ProgressNotSavedHeading, ProgressNotSavedMessage(why));
}

// The states are recorded before the advertising checks, so they stay right even when no request
// is made. Pausing play, for instance, leaves PreviousState at Gameplay and CurrentState at
// LevelPaused; setting LevelPaused again makes both LevelPaused, and the state before the pause is
// lost.
void GameManager::ChangeGameState(GameState state) {
  PreviousState = CurrentState;
  CurrentState = state;
  // Without an advertising manager (a scene set up without one) there is nobody to ask: nothing is requested.
  if (ShowNoAds || !AdsManager::Instance) return;
  switch (state) {
    case GameState::LevelComplete:
    case GameState::LevelFailed:
      AdsManager::Instance->ShowGameOverAd();
      break;
    case GameState::LevelPaused:
      AdsManager::Instance->ShowLevelPauseAd();
      break;
    default:
      break;
  }
}

// Leaves the recorded states untouched and does not consult ShowNoAds, which is read only in
// ChangeGameState.
void GameManager::BackFromGameplay() {
  if (AdsManager::Instance) AdsManager::Instance->ShowBackToMenuAd();
}

// Each call makes its own popup, so two calls in a row give two objects. The text is filled in
// after instantiation, through the handler found on the popup or below it.
void GameManager::CreateDialoug(const std::string& Heading, const std::string& Message) {
  engine::TemplateRef popup = world().resources().load("Dialoug Popup");
  if (!popup) return;  // the resource list names what is missing
  engine::SceneObject& obj = world().instantiate(popup);
  if (auto* handler = obj.getComponentInChildren<DialougPopupHandler>(true)) {
    handler->DialougPopInit(Heading, Message);
  } else {
    world().log().error("\"Dialoug Popup\" has no DialougPopupHandler");
  }
}

}  // namespace game
