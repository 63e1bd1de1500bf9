/*
 * Forwards each of the panel's buttons to the one AdsManager instance and does nothing while there
 * is none. The reward takes a separate path: showing the rewarded ad changes no counter, and
 * rewardUser runs only when the manager's static event is raised.
 */
#include "ads/DemoScript.h"

#include "ads/AdsManager.h"
#include "engine/ui/widgets.h"
#include "platform/application.h"

namespace game {

void DemoScript::showAd(int temp) {
  if (!AdsManager::Instance) return;
  AdsManager& ads = *AdsManager::Instance;
  switch (temp) {
    case 0:
      ads.ShowGameOverAd();
      break;
    case 1:
      ads.ShowLevelPauseAd();
      break;
    case 2:
      ads.ShowBackToMenuAd();
      break;
    case 3:
      ads.ShowOtherAreasAd();
      break;
    default:
      break;
  }
}

void DemoScript::showBannerAd() {
  if (!AdsManager::Instance) return;
  // An empty link means no page is configured, so nothing is opened.
  const std::string& link = AdsManager::Instance->PrivacyPolicyLink;
  if (!link.empty()) world().service<platform::Application>().openLink(link);
}

void DemoScript::showRewardedVideoAd() {
  if (AdsManager::Instance) AdsManager::Instance->ShowRewardedAd();
}

void DemoScript::rewardUser() {
  // Raises the member, which showAd's parameter of the same name hides only inside showAd.
  temp += 50;
  demoReward->setText("Rewarded = " + std::to_string(temp));
}

void DemoScript::rateUs() {
  if (AdsManager::Instance) AdsManager::Instance->ShowRateDialoug();
}

void DemoScript::moreApps() {
  if (AdsManager::Instance) AdsManager::Instance->OpenMoreApps();
}

void DemoScript::recordLogs() {
  ++recordedLogs;
  text->setText("Recorded Logs: " + std::to_string(recordedLogs));
}

void DemoScript::crosspromotionButton() {}

void DemoScript::onFirstFrame() {
  AdsManager::OnRewardedAdShown.add(rewardedAdShown::Of<&DemoScript::rewardUser>(*this));
}

void DemoScript::onFrame() {
  // Every frame the back key is held; the manager's exit flag keeps it to one dialog.
  if (world().input().keyHeld(engine::Key::Escape) && AdsManager::Instance) AdsManager::Instance->ShowExitMenu();
}

void DemoScript::onDisabled() {
  // Of builds a new handler here, equal to the added one because object and operation match.
  AdsManager::OnRewardedAdShown.remove(rewardedAdShown::Of<&DemoScript::rewardUser>(*this));
}

}  // namespace game
