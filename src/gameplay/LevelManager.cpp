/*
 * Looks up the level's objective texts by index and runs its opening: gameplay buttons shown,
 * objective box hidden, then, for a level with a cut-scene, a wait and the end event. The text
 * lookups share one range check, which logs a bad index and returns an empty string.
 */
#include "gameplay/LevelManager.h"

#include <cmath>

#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/SceneHelpers.h"

namespace game {

std::string LevelManager::Entry(const std::vector<std::string>& texts, const char* listName, int index) const {
  if (index >= 0 && size_t(index) < texts.size()) return texts[size_t(index)];
  world().log().error("Level '" + object().name() + "' (level " + std::to_string(GameConstants::CurrentLevel + 1) +
                      "): " + listName + " has no entry " + std::to_string(index) + " (it holds " +
                      std::to_string(texts.size()) + ")");
  return {};
}

std::string LevelManager::Objective(int index) const { return Entry(SecondaryObjectives, "SecondaryObjectives", index); }

std::string LevelManager::VehicleObjective(int index) const {
  // Only an empty list falls back on the ordinary texts. With two vehicle texts, index 2 logs an
  // error and gives an empty string.
  if (VehicleObjectives.empty()) return Objective(index);
  return Entry(VehicleObjectives, "VehicleObjectives", index);
}

void LevelManager::ShowSecondaryObjectives(int index) {
  // Checked here as well, so that a bad index opens no blank dialog.
  if (index < 0 || size_t(index) >= SecondaryObjectives.size()) {
    Objective(index);  // names the level and the index
    return;
  }
  GameManager::gameManager->CreateDialoug("Level Objective", SecondaryObjectives[size_t(index)]);
}

void LevelManager::onFirstFrame() { startSequence("OpeningSequence", OpeningSequence()); }

engine::Sequence LevelManager::OpeningSequence() {
  if (GameplayHandler* controller = GameplayHandler::Running()) {
    controller->ShowGPBtn();
    // Comes after the group is shown, so the box ends up hidden even if it belongs to that group.
    SetShown(controller->objectiveBox, false);
  }
  if (!ContainsCutScene) co_return;
  float delay = CutSceneDelay;
  // The negated test also catches NaN, which a plain delay < 0 would let through.
  if (!(delay >= 0) || !std::isfinite(delay)) {
    world().log().error("Level '" + object().name() + "': CutSceneDelay " + std::to_string(CutSceneDelay) +
                        " is not a number of seconds >= 0; the cut-scene ends at once");
    delay = 0;
  }
  co_await engine::waitSeconds(delay);
  OnCutSceneEndEvent.Invoke();
}

}  // namespace game
