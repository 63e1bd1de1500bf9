// The screen router: builds the main menu, starts a level's gameplay screen, unlocks the level buttons, and is
// the registry through which the gameplay objects find each other (the running level controller, the level
// selection screen and its buttons, the desk's scanner buttons, the passenger in the body scanner, and what the
// player's view ray sees). Lives in the main scene; every other class reaches it through menuHandler.
#pragma once

#include <string>
#include <vector>

#include "engine/core/world.h"

namespace engine {
class Animator;
class Button;
}  // namespace engine

namespace game {

class GameplayHandler;
class LevelSelectionUIHandler;

class MenuHandler : public engine::Behaviour {
 public:
  engine::TemplateRef MainMenuCanvas;  // scene: template of the main menu screen
  engine::Ref<engine::SceneObject> SpawnedMainMenu;
  engine::Ref<engine::SceneObject> CharacterSelection;  // scene: the character stage (inactive until used)
  engine::TemplateRef GameplayCanvas;                   // scene: template of the gameplay screen
  engine::Ref<engine::SceneObject> SpawnedGameplay;
  engine::Ref<GameplayHandler> gameplayHandler;
  engine::Ref<LevelSelectionUIHandler> LevelSelectionUI;
  std::vector<engine::Ref<engine::Button>> Levels;  // level buttons, index = zero-based level
  engine::Ref<engine::SceneObject> AI;              // the passenger in the body scanner
  engine::Ref<engine::SceneObject> TableBtn;
  engine::Ref<engine::SceneObject> ClearBtn;
  engine::Ref<engine::Animator> CarAnim;  // the vehicle door the view ray hits
  std::string PlayerWatching;             // tag of what the view ray last hit

  static inline engine::Ref<MenuHandler> menuHandler;

  // Shows the loading screen, removes the gameplay screen, enters MainMenu, builds a main menu and starts the
  // menu music.
  void DisplayMainMenu();
  // Shows the loading screen, removes the main menu, enters Gameplay, builds the gameplay screen and starts the
  // gameplay music at a quarter volume.
  void StartGameplay();
  // Refreshes TotalLevelsUnlocked from the store and unlocks that many level buttons (at most all of them).
  void InitLevelSelection();
  void SetLevelSelectionUI(engine::Ref<LevelSelectionUIHandler> levelSelectionUIHandler);
  void SetLevels(std::vector<engine::Ref<engine::Button>> AllLevels);

  void onCreated() override;

 private:
  void ShowLoadingScreen();
};

}  // namespace game
