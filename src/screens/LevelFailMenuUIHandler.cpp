#include "screens/LevelFailMenuUIHandler.h"

#include "core/GameConstants.h"
#include "core/StoreManager.h"

namespace game {

int LevelFailMenuUIHandler::Reward() const {
  // Integer division, the remainder dropped: a reward of 150 gives 37.
  return StoreManager::storeManager ? StoreManager::storeManager->GetRewardOfLevel(GameConstants::CurrentLevel) / 4 : 0;
}

void LevelFailMenuUIHandler::onEnabled() {
  startSequence("ShowScore", ShowScore());
  PayReward();
  RegisterRestartAndHome();
  ShowDebrief();
}

void LevelFailMenuUIHandler::onDisabled() { FollowRestartOrHome(false); }

}  // namespace game
