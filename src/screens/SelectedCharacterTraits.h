// The character list of the character stage: each playable character's name, description, price and model, and
// the camera that films the stage. It sits on the stage object of the main scene, which the character selection
// screen activates while it is open; the screen reaches the list through CharacterTraits.
#pragma once

#include <string>
#include <vector>

#include "engine/core/world.h"

namespace game {

class SelectedCharacterTraits : public engine::Behaviour {
 public:
  struct CharacterAttributes {
    std::string CharacterName;
    std::string CharacterInfo;
    int CharacterPrice = 0;  // refreshed from the wallet's CostOfProduct each time the list is enabled
    engine::Ref<engine::SceneObject> CharacterObjectReference;  // the model on the stage
  };

  // Browsing order; the index is the character index everywhere (prices, unlock keys, the chosen character).
  std::vector<CharacterAttributes> _CharacterAttributes;
  engine::Ref<engine::SceneObject> SelectionCamera;

  static inline engine::Ref<SelectedCharacterTraits> CharacterTraits;

  void CharacterDisplayStatus(int CharacterIndex, bool DisplayStatus);
  // Shows that character's model and hides every other one.
  void DisplayOnly(int CharacterIndex);
  const std::string& ReturnCharacterInfo(int CharacterIndex) const;
  const std::string& ReturnCharacterName(int CharacterIndex) const;
  int ReturnCharacterPrice(int CharacterIndex) const;
  int CharacterCount() const { return int(_CharacterAttributes.size()); }

  void onCreated() override;
  void onEnabled() override;

 private:
  const CharacterAttributes& At(int CharacterIndex) const;
};

}  // namespace game
