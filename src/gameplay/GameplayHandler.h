// The level controller: the behaviour on the gameplay screen. It spawns the current level, owns the heads-up
// display of play (pause, document scan and vehicle action buttons, the objective box and text, the group of
// gameplay buttons), opens the pause screen, and turns the desk's two result flags into the result screens,
// unlocking the next level on a win. Everything in a level reaches it through MenuHandler::gameplayHandler.
#pragma once

#include <string>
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

class CarController;
class DocumentViewer;
class LevelManager;
class PassengerHandler;
class PlayGuide;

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
  bool isLevelComplete = false;                         // raised by the desk; consumed on the next frame
  bool isLevelFailed = false;                           // raised by the desk; consumed on the next frame
  engine::Ref<engine::MeshRenderer> laptopRand;         // the desk laptop's screen, handed over by the view ray
  engine::TextureRef laptopTexture;                     // the laptop's idle picture
  engine::TextureRef PassPortTexture;                   // passport of the driver the view ray last hit
  int Stars = 0;                                        // wrong decisions of the level just won
  int UnlockedByWin = 0;  // the level (counting from 1) the last win unlocked; 0: it unlocked none
  std::vector<engine::Ref<engine::SceneObject>> GbBtn;  // gameplay buttons hidden and shown together
  // Set by a Home button of a pause or result screen: while the way home is under way (the screen's one-second
  // close), the controller opens no further screen, so none is left standing over the main menu. Cleared again
  // when Restart, which wins over Home, is chosen on that screen and no other screen is on its way home.
  bool isGoingHome = false;
  // The pause and result screens this controller opened that are still open: they close with the gameplay
  // screen, so that no screen outlives the level its buttons act on.
  std::vector<engine::Ref<engine::SceneObject>> OpenScreens;
  // The level instance that a Restart, Next or Home chosen on a screen is about to replace (the screen closes a
  // second after the click). Its desk's timed sequences run on until it goes, and a result one of them raises in
  // that second belongs to a level nobody plays any more: it opens no screen, pays nothing and unlocks nothing.
  engine::Ref<engine::SceneObject> ReplacedLevel;
  // What the heads-up display shows around the rules: guidance and answers, and the documents at a readable size.
  engine::Ref<PlayGuide> Guide;
  engine::Ref<DocumentViewer> Documents;
  // The passport the vehicle action last put on the laptop, and whose car it is.
  engine::TextureRef ShownPassport;
  engine::Ref<CarController> ShownPassportCar;

  // The running level controller: the router's gameplayHandler while it is live and not being destroyed, else
  // null. Everything a level, a desk or a screen does to the controller goes through this.
  static GameplayHandler* Running();
  // The running controller's level definition, or null.
  static LevelManager* RunningLevel();

  // Instantiates Levels[CurrentLevel] at the origin; does not remove a previous level (callers destroy it).
  void SpawnLevel();
  // The level definition on SpawnedLevel, or null when no level is spawned.
  LevelManager* CurrentSpawnedLevel() const;
  void PauseGame();
  // The desk's results: the level won (with the count of wrong decisions for the star display) or lost. A desk
  // that is not the running level's, or whose level is being replaced, is ignored; otherwise the matching flag is
  // raised for the next frame.
  void ReportLevelComplete(const PassengerHandler& desk, int stars);
  void ReportLevelFailed(const PassengerHandler& desk);
  // A choice that replaces the running level (Restart, Next, Home) has been made: both result flags are cleared,
  // and whatever the level instance raises from now on is ignored.
  void LevelReplacementChosen();
  // Whether the running level instance is one a Restart, Next or Home is about to replace.
  bool LevelBeingReplaced() const;
  void ShowLevelComplete();
  void ShowLevelFailed();
  void HideGPBtn();
  void ShowGPBtn();
  // The vehicle action: click on CarControllerBtn. Does nothing unless a vehicle is at the desk, undecided.
  void CarAction();

  // "Shows the objective N": the objective text and box shown, the text set to the running level's entry N (its
  // vehicle text for a vehicle's step), and the level's objective step advanced by one.
  void ShowObjective(int index, bool forVehicle = false);
  // Sets the objective text label and makes the label and the box active, leaving the objective step alone.
  void ShowObjectiveText(const std::string& text);
  void HideObjective();
  void SetObjectiveText(const std::string& text);

  void onEnabled() override;
  void onDisabled() override;
  void onFrame() override;

 private:
  // The heads-up display and the new level's desk buttons as a level start expects them.
  void PrepareLevelStart();
  void OpenScreen(const engine::TemplateRef& screen, const char* field);
  // Whether a result from `desk` may still open a screen: it is the running level's desk and that level is not
  // being replaced. Logs why when not.
  bool AcceptsResultFrom(const PassengerHandler& desk, const char* result);
};

}  // namespace game
