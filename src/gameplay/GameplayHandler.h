// The level controller: the behaviour on the gameplay screen. It spawns the current level, owns the heads-up
// display of play (pause, document scan and vehicle action buttons, the objective box and text, the group of
// gameplay buttons), opens the pause screen, and turns the desk's two result flags into the result screens,
// unlocking the next level on a win. Everything in a level reaches it through MenuHandler::gameplayHandler.
#pragma once

#include <vector>

#include "engine/core/world.h"
#include "engine/render/texture.h"

namespace engine {
class Button;
class Image;
class Label;
class MeshRenderer;
}  // namespace engine

namespace game {

class LevelManager;

class GameplayHandler : public engine::Behaviour {
 public:
  engine::Ref<engine::Button> PauseBtn;
  engine::Ref<engine::Button> CarControllerBtn;  // open/close the door looked at, or show the driver's passport
  engine::Ref<engine::Button> DocScanBtn;
  engine::Ref<engine::Image> Passport;  // a passport picture on the screen; only a vehicle pass touches it
  engine::Ref<engine::Label> objectiveText;
  engine::Ref<engine::SceneObject> objectiveBox;
  engine::TemplateRef PauseMenu;
  engine::TemplateRef LevelFailMenu;
  engine::TemplateRef LevelCompleteMenu;
  std::vector<engine::TemplateRef> Levels;  // index = zero-based level (GameConstants::CurrentLevel)
  engine::Ref<engine::SceneObject> SpawnedLevel;
  bool isLevelComplete = false;  // raised by the desk; consumed on the next frame
  bool isLevelFailed = false;    // raised by the desk; consumed on the next frame
  engine::Ref<engine::MeshRenderer> laptopRand;  // the desk laptop's screen, handed over by the view ray
  engine::TextureRef laptopTexture;              // the laptop's idle picture
  engine::TextureRef PassPortTexture;            // passport of the driver the view ray last hit
  int Stars = 0;                                 // wrong decisions of the level just won
  std::vector<engine::Ref<engine::SceneObject>> GbBtn;  // gameplay buttons hidden and shown together

  // Instantiates Levels[CurrentLevel] at the origin; does not remove a previous level (callers destroy it).
  void SpawnLevel();
  // The level definition on SpawnedLevel, or null when no level is spawned.
  LevelManager* CurrentSpawnedLevel() const;
  void PauseGame();
  void ShowLevelComplete();
  void ShowLevelFailed();
  void HideGPBtn();
  void ShowGPBtn();
  // The vehicle action: click on CarControllerBtn.
  void CarAction();

  void onEnabled() override;
  void onFrame() override;
};

}  // namespace game
