#include "ads/AdsManager.h"

namespace game {

void AdsManager::onCreated() {
  if (!Instance.alive()) {
    Instance = this;
  } else {
    // Destruction takes effect at the end of the frame; the first manager keeps the slot.
    object().destroy();
  }
  object().keepAcrossSceneLoads();
}

// No ad network client is connected yet: a request is recorded and nothing is shown.
void AdsManager::ShowGameOverAd() { requested.emplace_back("ShowGameOverAd"); }
void AdsManager::ShowLevelPauseAd() { requested.emplace_back("ShowLevelPauseAd"); }
void AdsManager::ShowBackToMenuAd() { requested.emplace_back("ShowBackToMenuAd"); }
void AdsManager::ShowOtherAreasAd() { requested.emplace_back("ShowOtherAreasAd"); }

}  // namespace game
