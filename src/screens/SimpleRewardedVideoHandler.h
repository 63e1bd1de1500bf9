// The rewarded-video button: its click records which action it stands for; when a rewarded ad pays out, the
// button whose recorded action is its own runs its reward. Asking for the ad and hearing that it paid out belong
// to the advertising manager, which calls AdsManager_OnRewardedAdShown.
#pragma once

#include <optional>
#include <string>

#include "engine/core/world.h"
#include "gameplay/ActionList.h"

namespace game {

class SimpleRewardedVideoHandler : public engine::Behaviour {
 public:
  std::optional<std::string> CurrentRewardedVideoAction;  // this button's action name
  std::optional<std::string> ButtonClickedAction;         // recorded at the last click; absent once rewarded
  ActionList RewardedAction;

  // A click with the action name: the click sound, and the name recorded. Asks for no ad by itself.
  void ShowRewardedVideo(const std::string& temp);
  // The rewarded-ad event: runs the reward when the recorded action is this button's own (an absent name
  // equals only another absent one, not even an empty text), and forgets the click.
  void AdsManager_OnRewardedAdShown();
};

}  // namespace game
