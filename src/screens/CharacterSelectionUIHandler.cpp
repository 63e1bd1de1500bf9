#include "screens/CharacterSelectionUIHandler.h"

#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/MenuHandler.h"
#include "core/SoundManager.h"
#include "core/StoreManager.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/widgets.h"
#include "screens/SelectedCharacterTraits.h"

namespace game {

namespace {
SelectedCharacterTraits& Characters() { return *SelectedCharacterTraits::CharacterTraits; }
}  // namespace

std::string CharacterSelectionUIHandler::UnlockKey(int CharacterIndex) {
  return "UnlockedCharacter" + std::to_string(CharacterIndex);
}

bool CharacterSelectionUIHandler::IsUnlocked(int CharacterIndex) {
  return GameConstants::ReturnIntPrefsData(UnlockKey(CharacterIndex), 0) == 1;
}

void CharacterSelectionUIHandler::RestoreSelectedCharacter(int count, engine::Log& log) {
  if (!GameConstants::Store().hasKey(SelectedKey)) return;
  const int stored = GameConstants::ReturnIntPrefsData(SelectedKey, GameConstants::CurrentSelectedCharacter);
  if (stored >= 0 && stored < count && IsUnlocked(stored)) {
    GameConstants::CurrentSelectedCharacter = stored;
    return;
  }
  log.warning("Character selection: the stored \"" + SelectedKey + "\" " + std::to_string(stored) +
              " names no character the player owns (0 to " + std::to_string(count - 1) + ", bought); character " +
              std::to_string(GameConstants::CurrentSelectedCharacter) + " is used");
}

void CharacterSelectionUIHandler::onEnabled() {
  // The stage first: switching it on enables the character list on it, which takes the wallet's prices.
  MenuHandler::menuHandler->CharacterSelection->setActive(true);
  Characters().SelectionCamera->setActive(true);
  // Every opening starts at the first character, whatever was browsed last time. Shown here rather than on the
  // first frame: the frame of the opening click is drawn before the screen's first frame, and it must already
  // show the model whose name and price the screen gives.
  CurrentSelectedCharacter = 0;
  ShowBrowsed();
}

void CharacterSelectionUIHandler::onFirstFrame() {
  CurrentSelectedCharacter = 0;
  LeftBtn->addListener([this] {
    SoundManager::ButtonClick();
    SelectionStateHandler(false);
  });
  RightBtn->addListener([this] {
    SoundManager::ButtonClick();
    SelectionStateHandler(true);
  });
  UnlockCharacterBtn->addListener([this] {
    SoundManager::ButtonClick();
    UnlockCharacter(CurrentSelectedCharacter);
  });
  SelectBtn->addListener([this] {
    SoundManager::ButtonClick();
    GameConstants::CurrentSelectedCharacter = CurrentSelectedCharacter;
    // Kept for the next launch; the unlock keys stay as they are.
    GameConstants::SavePrefsData(SelectedKey, CurrentSelectedCharacter);
    LeaveScreen();
  });
  BackBtn->addListener([this] {
    SoundManager::ButtonClick();
    LeaveScreen();
  });
}

void CharacterSelectionUIHandler::ShowBrowsed() {
  // Its model alone stands on the stage, so that the name and price shown are those of the model seen.
  Characters().DisplayOnly(CurrentSelectedCharacter);
  ShowCharacterTexts();
  ScrollState();
  CheckCharacterUnlockState();
}

void CharacterSelectionUIHandler::onDisabled() {
  // Also runs when the main scene is torn down, stage first or screen first.
  if (MenuHandler::menuHandler && MenuHandler::menuHandler->CharacterSelection)
    MenuHandler::menuHandler->CharacterSelection->setActive(false);
}

void CharacterSelectionUIHandler::SelectionStateHandler(bool temp) {
  Characters().CharacterDisplayStatus(CurrentSelectedCharacter, false);
  CurrentSelectedCharacter += temp ? 1 : -1;
  ScrollState();
  Characters().CharacterDisplayStatus(CurrentSelectedCharacter, true);
  ShowCharacterTexts();
  CheckCharacterUnlockState();
}

void CharacterSelectionUIHandler::ShowCharacterTexts() {
  CharacterInfo->setText(Characters().ReturnCharacterInfo(CurrentSelectedCharacter));
  CharacterName->setText(Characters().ReturnCharacterName(CurrentSelectedCharacter));
}

void CharacterSelectionUIHandler::ScrollState() {
  LeftBtn->object().setActive(CurrentSelectedCharacter > 0);
  RightBtn->object().setActive(CurrentSelectedCharacter < Characters().CharacterCount() - 1);
}

void CharacterSelectionUIHandler::ShowUnlocked(bool unlocked) {
  SelectBtn->object().setActive(unlocked);
  UnlockCharacterBtn->object().setActive(!unlocked);
  CharacterCost->object().parent()->setActive(!unlocked);  // the price panel
}

void CharacterSelectionUIHandler::CheckCharacterUnlockState() {
  // Exactly 1 is bought; anything else stored there counts as locked.
  const bool unlocked = IsUnlocked(CurrentSelectedCharacter);
  ShowUnlocked(unlocked);
  if (unlocked) return;
  // A price of 0 is bought like any other, for nothing: the screen says so rather than showing 0 coins.
  const int price = Characters().ReturnCharacterPrice(CurrentSelectedCharacter);
  CharacterCost->setText(price == 0 ? "Free" : std::to_string(price));
  if (UnlockCaption) UnlockCaption->setText(price == 0 ? "Get" : "Unlock");
  if (CostCoin) CostCoin->setActive(price != 0);
}

void CharacterSelectionUIHandler::UnlockCharacter(int CharacterIndex) {
  StoreManager& wallet = *StoreManager::storeManager;
  if (!wallet.BuyCurrentProduct(CharacterIndex)) {
    GameManager::gameManager->CreateDialoug("Not Enough Coins", "You do not have enough coins to buy this product.");
    return;
  }
  // The coins and the character land together and are flushed together: a crash or a power cut can neither
  // take the coins without the character nor give the character for free.
  const bool bought = GameConstants::SaveTogether([&] {
    wallet.SetTotalEarnedCoins(wallet.GetTotalEarnedCoins() - wallet.ReturnCostOfProduct(CharacterIndex));
    GameConstants::Store().setInt(UnlockKey(CharacterIndex), 1);
  });
  if (!bought) {
    wallet.GetTotalEarnedCoins();  // nothing landed: the copy follows the store again, and the buttons stay
    world().log().error("The purchase of character " + std::to_string(CharacterIndex) +
                        " could not be saved; nothing was paid");
    return;
  }
  // The buttons follow the purchase at once, without reading the key back.
  ShowUnlocked(true);
}

void CharacterSelectionUIHandler::RewardedVideoCompleteAction() {
  StoreManager& wallet = *StoreManager::storeManager;
  wallet.SetTotalEarnedCoins(wallet.GetTotalEarnedCoins() + wallet.VideoReward);
}

void CharacterSelectionUIHandler::LeaveScreen() {
  Characters().SelectionCamera->setActive(false);
  GameManager::gameManager->ChangeGameState(GameManager::GameState::MainMenu);
  object().root().destroy();
  // No loading screen and no music change: the fresh menu simply takes this screen's place.
  MenuHandler& router = *MenuHandler::menuHandler;
  router.SpawnedMainMenu = world().instantiate(router.MainMenuCanvas, object().position(), engine::Quat::identity());
}

}  // namespace game
