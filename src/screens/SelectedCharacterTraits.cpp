#include "screens/SelectedCharacterTraits.h"

#include "core/StoreManager.h"
#include "screens/CharacterSelectionUIHandler.h"
#include "engine/core/assert.h"

namespace game {

void SelectedCharacterTraits::onCreated() {
  // Created with the main scene while the stage is still switched off, so the list is there before the screen
  // first opens.
  if (!CharacterTraits || CharacterTraits->object().isDestroyed()) CharacterTraits = this;
  // The list knows which characters there are: the one the player confirmed in an earlier launch comes back here,
  // before any level is built (the jail scenes' escort wears it).
  CharacterSelectionUIHandler::RestoreSelectedCharacter(CharacterCount(), world().log());
}

void SelectedCharacterTraits::onEnabled() {
  // The wallet's price list is the one source of prices; the copies here follow it at every opening.
  StoreManager& wallet = *StoreManager::storeManager;
  for (size_t i = 0; i < _CharacterAttributes.size(); ++i)
    _CharacterAttributes[i].CharacterPrice = wallet.ReturnCostOfProduct(int(i));
}

const SelectedCharacterTraits::CharacterAttributes& SelectedCharacterTraits::At(int CharacterIndex) const {
  ENGINE_ASSERT(CharacterIndex >= 0 && CharacterIndex < CharacterCount(),
                "SelectedCharacterTraits: no character with this index; the screen browses only 0..count-1");
  return _CharacterAttributes[size_t(CharacterIndex)];
}

void SelectedCharacterTraits::CharacterDisplayStatus(int CharacterIndex, bool DisplayStatus) {
  At(CharacterIndex).CharacterObjectReference->setActive(DisplayStatus);
}

void SelectedCharacterTraits::DisplayOnly(int CharacterIndex) {
  for (int i = 0; i < CharacterCount(); ++i) CharacterDisplayStatus(i, i == CharacterIndex);
}

const std::string& SelectedCharacterTraits::ReturnCharacterInfo(int CharacterIndex) const {
  return At(CharacterIndex).CharacterInfo;
}

const std::string& SelectedCharacterTraits::ReturnCharacterName(int CharacterIndex) const {
  return At(CharacterIndex).CharacterName;
}

int SelectedCharacterTraits::ReturnCharacterPrice(int CharacterIndex) const {
  return At(CharacterIndex).CharacterPrice;
}

}  // namespace game
