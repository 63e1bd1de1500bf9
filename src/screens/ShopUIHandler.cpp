/*
 * Wires the shop's back button on the first frame and, independently of it, credits video rewards
 * to the shared wallet.
 */
#include "screens/ShopUIHandler.h"

#include "core/SoundManager.h"
#include "core/StoreManager.h"
#include "engine/ui/widgets.h"
#include "screens/MenuScreen.h"

namespace game {

void ShopUIHandler::onFirstFrame() {
  BackBtn->addListener([this] {
    SoundManager::ButtonClick();
    CloseMenuScreen(*this);
  });
}

void ShopUIHandler::RewardedVideoCompleteAction() {
  StoreManager& wallet = *StoreManager::storeManager;
  // The setter takes the new total, not an increment: 200 coins and a VideoReward of 50 pass 250.
  wallet.SetTotalEarnedCoins(wallet.GetTotalEarnedCoins() + wallet.VideoReward);
}

}  // namespace game
