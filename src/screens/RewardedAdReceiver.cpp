#include "screens/RewardedAdReceiver.h"

#include "ads/AdsManager.h"
#include "screens/SimpleRewardedVideoHandler.h"

namespace game {

namespace {

rewardedAdShown handlerOf(SimpleRewardedVideoHandler& button) {
  return rewardedAdShown::Of<&SimpleRewardedVideoHandler::AdsManager_OnRewardedAdShown>(button);
}

}  // namespace

void RewardedAdReceiver::onEnabled() {
  // Inactive buttons too: level selection hides its button once every level is unlocked, and a hidden button
  // has no click recorded, so it rewards nothing.
  for (SimpleRewardedVideoHandler* button : object().getComponentsInChildren<SimpleRewardedVideoHandler>(true)) {
    AdsManager::OnRewardedAdShown.add(handlerOf(*button));
    connected_.emplace_back(button);
  }
}

void RewardedAdReceiver::onDisabled() {
  for (const engine::Ref<SimpleRewardedVideoHandler>& button : connected_)
    if (button) AdsManager::OnRewardedAdShown.remove(handlerOf(*button));
  connected_.clear();
}

}  // namespace game
