// The game-wide state holder: which screen or phase the game is in and the one before, the interstitial
// requests that go with pausing and ending a level, the flag that a loading screen is running, and the shared
// message popup. One instance, created in the start-up scene and kept across scene loads.
#pragma once

#include <string>

#include "engine/core/world.h"

namespace game {

class GameManager : public engine::Behaviour {
 public:
  enum class GameState : int32_t {
    Initialization_VideoSplash = 0,
    Loading = 1,
    MainMenu = 2,
    GameSettings = 3,
    LevelSelection = 4,
    CharacterSelection = 5,
    Shop = 6,
    Gameplay = 7,
    LevelPaused = 8,
    LevelComplete = 9,
    LevelFailed = 10,
  };
  static const char* StateName(GameState state);

  GameState CurrentState = GameState::Initialization_VideoSplash;
  GameState PreviousState = GameState::Initialization_VideoSplash;
  bool ShowNoAds = false;  // set in the scene: when true, state changes never request interstitials
  bool isLoading = false;  // a loading screen's cover is running

  static inline engine::Ref<GameManager> gameManager;

  // Records the change (even to the same state), then asks the advertising manager for the interstitial that
  // goes with pausing, completing or failing a level.
  void ChangeGameState(GameState state);
  // Entry for a button or event wired in the scene: the back-to-menu interstitial.
  void BackFromGameplay();
  // Opens a new "Dialoug Popup" with this heading and message; it closes itself when its button is pressed.
  void CreateDialoug(const std::string& Heading, const std::string& Message);

  // Once the stored preferences run on memory instead of their file (a full disk, the store held by another copy of
  // the game, a file that cannot be had), the player is told once, in the message popup, that progress cannot be
  // saved now and why. The popup waits for the main scene with no loading screen over it: one opened earlier would
  // go with the start-up scene, or sit under the cover.
  static inline const std::string ProgressNotSavedHeading = "Progress Not Saved";
  bool toldProgressNotSaved = false;

  void onCreated() override;
  void onFrame() override;
};

}  // namespace game
