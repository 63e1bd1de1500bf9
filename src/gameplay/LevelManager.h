// The level definition: the behaviour on the root of every level template. It holds the level's objective
// texts, its opening cut-scene, the level's desk and interface, and the objective step that the desk, the
// passengers and the vehicle action advance as the player works through each agent.
#pragma once

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "gameplay/ActionList.h"

namespace game {

class PassengerHandler;

class LevelManager : public engine::Behaviour {
 public:
  std::string PrimaryObjectives;
  std::vector<std::string> SecondaryObjectives;  // entries 0..3, shown as the objective step advances
  // A vehicle's own texts for its steps 0..2 (at the desk, after the first inspection, after the scan); empty:
  // vehicles are shown SecondaryObjectives, as passengers are.
  std::vector<std::string> VehicleObjectives;
  bool ContainsCutScene = false;
  float CutSceneDelay = 0;  // seconds after the level's first frame
  ActionList OnCutSceneEndEvent;
  engine::Ref<engine::SceneObject> PlayerSpawnPoint;
  engine::Ref<PassengerHandler> table;  // the level's checkpoint desk
  int objNo = 0;                        // objective step
  int ScnNo = 0;
  engine::Ref<engine::SceneObject> LevelUI;  // the level's own interface, hidden and shown with the gameplay buttons

  // Opens the message popup with "Level Objective" and SecondaryObjectives[index].
  void ShowSecondaryObjectives(int index);
  // SecondaryObjectives[index], or "" with an error line naming the level and the index when out of range.
  std::string Objective(int index) const;
  // VehicleObjectives[index] when the level has vehicle texts, else Objective(index).
  std::string VehicleObjective(int index) const;

  void onFirstFrame() override;

 private:
  // texts[index], or "" with an error line naming the level, the list and the index.
  std::string Entry(const std::vector<std::string>& texts, const char* listName, int index) const;
  engine::Sequence OpeningSequence();
};

}  // namespace game
