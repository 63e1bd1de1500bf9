// Character selection: browse the playable characters one at a time on the character stage, see each one's
// model, name, description and price, buy a locked one with coins, and confirm the one to play with. It replaces
// the main menu while it is open and builds a fresh main menu when it closes.
#pragma once

#include <string>

#include "engine/core/world.h"

namespace engine {
class Button;
class Label;
class Log;
}  // namespace engine

namespace game {

class CharacterSelectionUIHandler : public engine::Behaviour {
 public:
  engine::Ref<engine::Button> LeftBtn;
  engine::Ref<engine::Button> RightBtn;
  engine::Ref<engine::Button> SelectBtn;  // shown while the browsed character is unlocked
  engine::Ref<engine::Button> BackBtn;
  engine::Ref<engine::Button> UnlockCharacterBtn;  // shown while it is locked
  engine::Ref<engine::Label> CharacterInfo;
  engine::Ref<engine::Label> CharacterName;
  engine::Ref<engine::Label> CharacterCost;  // its parent is the price panel, shown while locked
  engine::Ref<engine::Label> UnlockCaption;  // the caption of UnlockCharacterBtn ("Unlock", or "Get" when free)
  engine::Ref<engine::SceneObject> CostCoin;  // the coin beside the price, hidden when the character is free

  // The stored key that holds 1 once a character has been bought: "UnlockedCharacter" and the index.
  static std::string UnlockKey(int CharacterIndex);
  // The stored key that keeps the confirmed character across launches (written by SelectBtn, flushed).
  static inline const std::string SelectedKey = "SelectedCharacter";
  // Whether the character has been bought (its unlock key holds exactly 1).
  static bool IsUnlocked(int CharacterIndex);
  // At start: the confirmed character comes back from the store when it is one of the `count` characters and has
  // been bought; otherwise GameConstants::CurrentSelectedCharacter keeps its default (a stored value that names
  // no character the player owns is reported once and left in the store).
  static void RestoreSelectedCharacter(int count, engine::Log& log);

  // Browse forward (true) or back; the arrow that would leave the list is hidden, so there is no range check.
  void SelectionStateHandler(bool temp);
  int GetCurrentSelectedCharacter() const { return CurrentSelectedCharacter; }
  // The reward of a watched rewarded video: the wallet's VideoReward.
  void RewardedVideoCompleteAction();

  void onEnabled() override;
  void onFirstFrame() override;
  void onDisabled() override;

 private:
  void ScrollState();
  void CheckCharacterUnlockState();
  void UnlockCharacter(int CharacterIndex);
  void ShowUnlocked(bool unlocked);
  void ShowCharacterTexts();
  // The browsed character as the screen shows it: its model alone on the stage, its texts, the arrows, the price
  // or the select button.
  void ShowBrowsed();
  void LeaveScreen();

  int CurrentSelectedCharacter = 0;  // the browsed character
};

}  // namespace game
