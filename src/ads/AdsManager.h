// The advertising manager: one instance that survives scene loads and takes the game's interstitial requests.
// The networks, consent, banner and rewarded videos come with the ad network clients; until then the four entry
// points record the request and show nothing.
#pragma once

#include <string>
#include <vector>

#include "engine/core/world.h"

namespace game {

class AdsManager : public engine::Behaviour {
 public:
  static inline engine::Ref<AdsManager> Instance;

  void ShowGameOverAd();    // a level has been completed or failed
  void ShowLevelPauseAd();  // play has been paused
  void ShowBackToMenuAd();  // the player returns from gameplay to the menus
  void ShowOtherAreasAd();  // any other place (the exit dialog)

  // Entry points called so far, in order ("ShowGameOverAd", ...): what the game asked of the manager.
  std::vector<std::string> requested;

  void onCreated() override;
};

}  // namespace game
