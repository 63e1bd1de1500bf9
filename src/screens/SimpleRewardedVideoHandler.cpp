/*
 * A click records its action name, and the paid-ad event clears that name before running the
 * reward, so a click recorded by a reward action survives.
 */
#include "screens/SimpleRewardedVideoHandler.h"

#include "core/SoundManager.h"

namespace game {

void SimpleRewardedVideoHandler::ShowRewardedVideo(const std::string& temp) {
  SoundManager::ButtonClick();
  ButtonClickedAction = temp;
}

void SimpleRewardedVideoHandler::AdsManager_OnRewardedAdShown() {
  if (ButtonClickedAction != CurrentRewardedVideoAction) return;
  ButtonClickedAction.reset();
  RewardedAction.Invoke();
}

}  // namespace game
