#include "gameplay/GameplayHandler.h"

#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/MenuHandler.h"
#include "core/SoundManager.h"
#include "engine/anim/animator.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/widgets.h"
#include "gameplay/CarController.h"
#include "gameplay/DocumentViewer.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PassengerHandler.h"
#include "gameplay/PlayGuide.h"
#include "gameplay/SceneHelpers.h"

namespace game {

using State = GameManager::GameState;

GameplayHandler* GameplayHandler::Running() {
  if (!MenuHandler::menuHandler) return nullptr;
  GameplayHandler* handler = MenuHandler::menuHandler->gameplayHandler.get();
  // An object marked for destruction can still be reached through its Ref until the frame ends, so
  // a plain null test is not enough here.
  return handler && !handler->object().isDestroyed() ? handler : nullptr;
}

LevelManager* GameplayHandler::RunningLevel() {
  GameplayHandler* controller = Running();
  return controller ? controller->CurrentSpawnedLevel() : nullptr;
}

void GameplayHandler::onEnabled() {
  // The listeners hold a Ref, not a raw this, so a click that comes after the controller has gone
  // does nothing.
  const engine::Ref<GameplayHandler> self(this);
  PauseBtn->addListener([self] {
    if (self) self->PauseGame();
  });
  DocScanBtn->addListener([self] {
    if (!self) return;
    // Looked up at click time, because SpawnLevel can replace the level while this listener stays
    // bound.
    LevelManager* level = self->CurrentSpawnedLevel();
    if (level && level->table) level->table->DocScaning();
  });
  CarControllerBtn->addListener([self] {
    if (self) self->CarAction();
  });
  // Must come before SpawnLevel: whatever the new level runs while it is instantiated can then
  // already find this controller through Running().
  if (MenuHandler::menuHandler) MenuHandler::menuHandler->gameplayHandler = this;
  SpawnLevel();
}

void GameplayHandler::onDisabled() {
  for (auto& screen : OpenScreens)
    if (screen && !screen->isDestroyed()) screen->destroy();
  OpenScreens.clear();
}

void GameplayHandler::onFrame() {
  if (world().input().keyDown(engine::Key::Escape)) PauseGame();
  // A flag raised for a level that is on its way out is dropped, however it was raised.
  if (LevelBeingReplaced()) isLevelComplete = isLevelFailed = false;
  if (isLevelComplete) {
    isLevelComplete = false;
    ShowLevelComplete();
  }
  if (isLevelFailed) {
    isLevelFailed = false;
    ShowLevelFailed();
  }
}

void GameplayHandler::SpawnLevel() {
  const int index = GameConstants::CurrentLevel;
  if (index < 0 || size_t(index) >= Levels.size() || !Levels[size_t(index)]) {
    world().log().error("GameplayHandler: no template for level " + std::to_string(index + 1) + " (Levels index " +
                        std::to_string(index) + ", " + std::to_string(Levels.size()) + " templates)");
    return;
  }
  // What the view ray and the body scanner left in the registry belongs to the previous level instance.
  if (MenuHandler::menuHandler) {
    MenuHandler& router = *MenuHandler::menuHandler;
    router.AI.reset();
    router.CarAnim.reset();
    router.PlayerWatching.clear();
  }
  laptopRand.reset();
  PassPortTexture.reset();
  ShownPassport.reset();
  ShownPassportCar.reset();
  UnlockedByWin = 0;
  SpawnedLevel = world().instantiate(Levels[size_t(index)], engine::Vec3{}, engine::Quat::identity());
  PrepareLevelStart();
}

void GameplayHandler::PrepareLevelStart() {
  // Buttons the previous instance left on screen would act on a desk with nobody at it.
  SetShown(DocScanBtn, false);
  SetShown(CarControllerBtn, false);
  if (Documents) Documents->Close();
  if (Guide) Guide->OnLevelStart();
  LevelManager* level = CurrentSpawnedLevel();
  if (!level || !level->table) return;
  PassengerHandler& desk = *level->table;
  SetShown(desk.NextBtn, true);
  SetShown(desk.PassBtn, false);
  SetShown(desk.ArrestBtn, false);
  SetShown(desk.TableBtn, false);
  SetShown(desk.ScanArrestBtn, false);
}

LevelManager* GameplayHandler::CurrentSpawnedLevel() const {
  return SpawnedLevel ? SpawnedLevel->getComponent<LevelManager>() : nullptr;
}

void GameplayHandler::OpenScreen(const engine::TemplateRef& screen, const char* field) {
  if (!screen) {
    world().log().error(std::string("GameplayHandler: ") + field + " has no template");
    return;
  }
  // Screens that closed themselves are dropped here, so the list does not grow with every pause.
  std::erase_if(OpenScreens, [](const engine::Ref<engine::SceneObject>& s) { return !s || s->isDestroyed(); });
  OpenScreens.emplace_back(world().instantiate(screen, engine::Vec3{}, engine::Quat::identity()));
}

bool GameplayHandler::LevelBeingReplaced() const {
  return SpawnedLevel && ReplacedLevel.get() == SpawnedLevel.get();
}

void GameplayHandler::LevelReplacementChosen() {
  isLevelComplete = false;
  isLevelFailed = false;
  ReplacedLevel = SpawnedLevel;
}

bool GameplayHandler::AcceptsResultFrom(const PassengerHandler& desk, const char* result) {
  const LevelManager* level = CurrentSpawnedLevel();
  if (!level || level->table.get() != &desk) {
    world().log().info(std::string("GameplayHandler: ") + result + " of a level no longer in play is ignored");
    return false;
  }
  if (LevelBeingReplaced()) {
    world().log().info(std::string("GameplayHandler: ") + result + " of level " +
                       std::to_string(GameConstants::CurrentLevel + 1) + " is ignored: the level is being replaced");
    return false;
  }
  return true;
}

void GameplayHandler::ReportLevelComplete(const PassengerHandler& desk, int stars) {
  if (!AcceptsResultFrom(desk, "the win")) return;
  Stars = stars;
  isLevelComplete = true;
}

void GameplayHandler::ReportLevelFailed(const PassengerHandler& desk) {
  if (!AcceptsResultFrom(desk, "the loss")) return;
  isLevelFailed = true;
}

void GameplayHandler::PauseGame() {
  if (isGoingHome) return;
  // Time runs on under the pause screen, and every press opens one more: the level keeps playing behind it.
  SoundManager::soundManager->PlayButtonSound();
  GameManager::gameManager->ChangeGameState(State::LevelPaused);
  OpenScreen(PauseMenu, "PauseMenu");
}

void GameplayHandler::ShowLevelComplete() {
  if (isGoingHome) return;
  SoundManager::soundManager->StopMusic();
  SoundManager::soundManager->PlayLevelCompleteMusic();
  // The screen pays the level's reward as it opens; the reward and the next level's unlock land together or not at
  // all, so that a crash between them can neither keep the coins with the level still locked (and pay them again
  // at the replay) nor unlock without paying.
  GameConstants::SaveTogether([this] {
    OpenScreen(LevelCompleteMenu, "LevelCompleteMenu");
    // The bound is the in-memory count (refreshed only by level selection), so a run of Next presses carries the
    // stored count to one past the last level; the level complete screen relies on that value.
    const int stored =
        GameConstants::ReturnIntPrefsData(GameConstants::LevelsUnlockedPrefs, GameConstants::TotalLevelsUnlocked);
    UnlockedByWin = 0;
    if (stored == GameConstants::CurrentLevel + 1 &&
        GameConstants::TotalLevelsUnlocked < GameConstants::TotalLevelsInGame) {
      GameConstants::Store().setInt(GameConstants::LevelsUnlockedPrefs, stored + 1);
      // Past the last level the count only marks the end of a run of Next presses: nothing new to play.
      if (stored + 1 <= GameConstants::TotalLevelsInGame) UnlockedByWin = stored + 1;
    }
  });
  GameManager::gameManager->ChangeGameState(State::LevelComplete);
}

void GameplayHandler::ShowLevelFailed() {
  if (isGoingHome) return;
  OpenScreen(LevelFailMenu, "LevelFailMenu");
  // The music plays on after a failure.
  SoundManager::soundManager->PlayLevelFailMusic();
  GameManager::gameManager->ChangeGameState(State::LevelFailed);
}

void GameplayHandler::HideGPBtn() {
  for (auto& b : GbBtn) SetShown(b, false);
  if (LevelManager* level = CurrentSpawnedLevel()) SetShown(level->LevelUI, false);
}

void GameplayHandler::ShowGPBtn() {
  for (auto& b : GbBtn) SetShown(b, true);
  if (LevelManager* level = CurrentSpawnedLevel()) SetShown(level->LevelUI, true);
}

// AIPatrol::Scanning uses this form and sets objNo to 1 or 2 itself.
void GameplayHandler::ShowObjectiveText(const std::string& text) {
  SetShown(objectiveText, true);
  SetShown(objectiveBox, true);
  SetObjectiveText(text);
}

void GameplayHandler::ShowObjective(int index, bool forVehicle) {
  LevelManager* level = CurrentSpawnedLevel();
  if (!level) return;
  ShowObjectiveText(forVehicle ? level->VehicleObjective(index) : level->Objective(index));
  ++level->objNo;
}

void GameplayHandler::HideObjective() {
  SetShown(objectiveText, false);
  SetShown(objectiveBox, false);
}

void GameplayHandler::SetObjectiveText(const std::string& text) {
  if (objectiveText) objectiveText->setText(text);
}

void GameplayHandler::CarAction() {
  LevelManager* level = CurrentSpawnedLevel();
  if (!level || !level->table) return;
  const PassengerHandler& desk = *level->table;
  // A button left on screen by the previous level, or pressed after the decision, has no vehicle to act on.
  CarController* car = desk.carController.get();
  if (!desk.isCar || !car || !car->object().activeInHierarchy() || car->decided) return;
  if (level->objNo == 1) {
    SetShown(DocScanBtn, true);
    ShowObjective(1, true);
  }
  MenuHandler& router = *MenuHandler::menuHandler;
  if (router.PlayerWatching == "Door" && router.CarAnim)
    router.CarAnim->setBool("isOpen", !router.CarAnim->getBool("isOpen"));
  if (router.PlayerWatching == "Driver" && laptopRand) {
    laptopRand->material().setTexture(engine::Material::kEmissionMap, PassPortTexture);
    world().log().info("ShowPassPort");
    ShownPassport = PassPortTexture;
    ShownPassportCar = car;
    if (Documents) Documents->Refresh();
  }
}

}  // namespace game
