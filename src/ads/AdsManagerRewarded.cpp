// The advertising manager's rewarded ad: one entry point over two networks, and the event a watched video raises.
#include "ads/AdsManager.h"
#include "platform/application.h"
#include "platform/dialogs.h"

namespace game {

void AdsManager::ShowRewardedAd() {
  // Offline the request ends silently: "Ad not available" is for a reachable network with nothing to show.
  if (!reachable()) return;
  if (DisplayFirstRewardedAd(rewardedAds)) {
    world().log().info("Zeltrin AD Stuff : 1st Rewarded Priority Ad on Element was sucessfull");
    return;
  }
  if (DisplaySecondRewardedAd(rewardedAds)) {
    world().log().info("Zeltrin AD Stuff : 2nd Rewarded Priority Ad on Element was sucessfull");
    return;
  }
  const engine::Ref<AdsManager> self = this;
  dialogs().show("Ad not available", "Sorry rewarded ad not available, please try again later.",
                 {{"Ok",
                   [self] {
                     if (self) self->world().log().info("Zeltrin Ads SDK Logs: Rewarded ad not available");
                   }}},
                 [self] {
                   if (self) self->world().log().info("dismiss listener");
                 });
}

bool AdsManager::DisplayFirstRewardedAd(const RewardedAds& temp) {
  return DisplayRewardedPriorityAd(temp.FirstPriority);
}

bool AdsManager::DisplaySecondRewardedAd(const RewardedAds& temp) {
  return DisplayRewardedPriorityAd(temp.SecondPriority);
}

bool AdsManager::DisplayRewardedPriorityAd(RewardedAds::AdPriority priority) {
  switch (priority) {
    case RewardedAds::AdPriority::Vidrix:
      return ShowVidrixRewardedAd();
    case RewardedAds::AdPriority::Admob:
      return ShowAdmobRewardedAd();
  }
  return false;
}

bool AdsManager::ShowVidrixRewardedAd() {
  return ShowVidrixPlacement(VidrixRewardedVideoAd, isLoadedVidrixRewardedVideoAd);
}

bool AdsManager::ShowAdmobRewardedAd() {
  if (!RewardBasedVideo) return false;
  if (RewardBasedVideo->isLoaded()) {
    RewardBasedVideo->show();
    Pacing.Seen(world().time());
    RequestAdmobRewardedAd();  // the next video loads while this one plays
    return true;
  }
  RequestAdmobRewardedAd();
  return false;
}

void AdsManager::RequestAdmobRewardedAd() {
  const bool first = RewardBasedVideo == nullptr;
  RewardBasedVideo = &admob().rewardedVideo();
  RewardBasedVideo->load(BuildRequest(), AdmobRewardedId);
  // The client is shared and keeps its handlers for the whole run: registered once, one earned reward raises the
  // event once however many videos were requested.
  if (first) {
    const engine::Ref<AdsManager> self = this;
    RewardBasedVideo->addRewardedHandler([self](platform::AdmobRewardedVideo& sender, const platform::AdReward& e) {
      if (self) self->HandleRewardBasedVideoRewarded(sender, e);
    });
  }
}

void AdsManager::HandleRewardBasedVideoRewarded(platform::AdmobRewardedVideo&, const platform::AdReward&) {
  // The network's reward type and amount are its dashboard's; each listener decides what the game pays.
  OnRewardedAdShown.raise();
}

}  // namespace game
