// The advertising manager's interstitials (four placements, each a first and a second network), the Admob banner
// and the Vidrix client's callbacks.
#include "ads/AdsManager.h"
#include "core/GameConstants.h"
#include "platform/ads/ad_screen.h"
#include "platform/application.h"

namespace game {

void AdsManager::ShowGameOverAd() { ShowPlacement("ShowGameOverAd", LevelOver); }
void AdsManager::ShowLevelPauseAd() { ShowPlacement("ShowLevelPauseAd", LevelPause); }
void AdsManager::ShowBackToMenuAd() { ShowPlacement("ShowBackToMenuAd", BackToMenu); }
void AdsManager::ShowOtherAreasAd() { ShowPlacement("ShowOtherAreasAd", OtherAreas); }

bool AdsManager::LevelWon() {
  return GameConstants::ReturnIntPrefsData(GameConstants::LevelsUnlockedPrefs, GameConstants::TotalLevelsUnlocked) > 1;
}

void AdsManager::onFrame() {
  const auto* screen = world().findService<platform::AdScreen>();
  if (screen && screen->fullScreen()) Pacing.Seen(world().time());
}

void AdsManager::ShowPlacement(const char* entryPoint, const AdsDisplayProperties& placement) {
  if (requested.size() >= kRequestsKept) requested.erase(requested.begin());  // a few a minute at most
  requested.emplace_back(entryPoint);
  ++requestedCount;
  // Offline nothing is asked of either network: an interstitial already loaded stays loaded for later.
  if (!reachable()) return;
  const std::string heldBack = Pacing.HoldBack(world().time(), LevelWon());
  if (!heldBack.empty())
    world().log().info("Zeltrin AD Stuff : " + std::string(entryPoint) + " held back (" + heldBack + ")");
  // Held back or not, both slots are gone through as ever, so a network with nothing loaded starts its load.
  showsAllowed_ = heldBack.empty();
  if (DisplayFirstPriortyAd(placement)) {
    world().log().info("Zeltrin AD Stuff : 1st Priority Ad on Element was sucessfull");
  } else if (DisplaySecondPriortyAd(placement)) {
    world().log().info("Zeltrin AD Stuff : 2nd Priority Ad on Element was sucessfull");
  }
  showsAllowed_ = true;
}

bool AdsManager::DisplayFirstPriortyAd(const AdsDisplayProperties& temp) {
  return DisplayPriorityAd(temp.FirstPriority);
}

bool AdsManager::DisplaySecondPriortyAd(const AdsDisplayProperties& temp) {
  return DisplayPriorityAd(temp.SecondPriority);
}

bool AdsManager::DisplayPriorityAd(AdsDisplayProperties::AdPriority priority) {
  switch (priority) {
    case AdsDisplayProperties::AdPriority::Admob:
      return ShowAdmobInterstitialAd();
    case AdsDisplayProperties::AdPriority::Vidrix:
      return ShowVidrixAds();
  }
  return false;  // a number the editor holds that names no network: passed over like a failed attempt
}

bool AdsManager::ShowAdmobInterstitialAd() {
  if (Interstitial && Interstitial->isLoaded()) {
    if (!showsAllowed_) return false;  // kept, loaded, for the next moment that may show it
    Interstitial->show();
    Pacing.Seen(world().time());
    RequestAdmobInterstitialAd();
    return true;
  }
  // Not loaded (or still loading): a fresh client starts a fresh load.
  RequestAdmobInterstitialAd();
  return false;
}

void AdsManager::RequestAdmobInterstitialAd() {
  std::shared_ptr<platform::AdmobInterstitial> next = admob().createInterstitial(AdmobInterstitialId);
  // The client it replaces is destroyed: left alone it would live on in the network, loading for nobody. One
  // on screen plays on until it is closed.
  if (Interstitial) Interstitial->destroy();
  Interstitial = std::move(next);
  Interstitial->load(BuildRequest());
}

bool AdsManager::ShowVidrixAds() {
  // Held back, a ready video stays ready; Vidrix loads by itself, so there is nothing to ask of it either way.
  if (!showsAllowed_) return false;
  return ShowVidrixPlacement(VidrixSimpleVideoAd, isLoadedVidrixSimpleVideoAd);
}

bool AdsManager::ShowVidrixPlacement(const std::string& placement, bool& ready) {
  if (!ready) return false;
  // The client loads its next video by itself and reports it through OnVidrixAdsReady.
  world().service<platform::VidrixNetwork>().show(placement);
  Pacing.Seen(world().time());
  ready = false;
  return true;
}

void AdsManager::RequestAdmobBanner() {
  std::shared_ptr<platform::AdmobBannerView> next =
      admob().createBannerView(AdmobBannerId, platform::AdSize::standardBanner(), GeneralAdmobBannerAdPostion);
  // The view it replaces is destroyed: left alone it would stay on screen with nothing left to hide it.
  if (bannerView) bannerView->destroy();
  bannerView = std::move(next);
  const engine::Ref<AdsManager> self = this;
  bannerView->addLoadedHandler([self](platform::AdmobBannerView& sender) {
    if (self) self->HandleOnAdLoaded(sender);
  });
  bannerView->addFailedToLoadHandler([self](platform::AdmobBannerView& sender, const platform::AdError& e) {
    if (self) self->HandleOnAdFailedToLoad(sender, e);
  });
  bannerView->load(BuildRequest());
}

void AdsManager::HandleOnAdLoaded(platform::AdmobBannerView&) { AdmobBannerHasLoaded = true; }

void AdsManager::HandleOnAdFailedToLoad(platform::AdmobBannerView&, const platform::AdError&) {
  AdmobBannerHasLoaded = false;
}

void AdsManager::ShowAdmobBannerAd() {
  if (AdmobBannerHasLoaded) bannerView->show();
  RequestAdmobBanner();
}

void AdsManager::DestoryAdmobBannerAd() {
  if (!bannerView) return;
  bannerView->hide();
  bannerView->destroy();
  // A destroyed view has nothing to show: the flag goes with it, so a later show leaves it alone.
  AdmobBannerHasLoaded = false;
}

void AdsManager::OnVidrixAdsReady(const std::string& placementId) {
  world().log().info("Zeltrin Ads Manager : " + placementId + " Vidrix Ad is ready to display");
  if (placementId == VidrixRewardedVideoAd) isLoadedVidrixRewardedVideoAd = true;
  if (placementId == VidrixSimpleVideoAd) isLoadedVidrixSimpleVideoAd = true;
}

void AdsManager::OnVidrixAdsDidError(const std::string& message) {
  world().log().error("Zeltrin Ads Manager : Vidrix Ad has produced an error = " + message);
}

void AdsManager::OnVidrixAdsDidStart(const std::string& placementId) {
  world().log().info("Zeltrin Ads Manager : " + placementId + " Vidrix Ad has started");
}

void AdsManager::OnVidrixAdsDidFinish(const std::string& placementId, platform::VidrixShowResult showResult) {
  switch (showResult) {
    case platform::VidrixShowResult::Failed:
      world().log().error("Zeltrin Ads Manager : Vidrix Ad Failed Due to some error.");
      break;
    case platform::VidrixShowResult::Skipped:
      world().log().warning("Zeltrin Ads Manager : Vidrix Ad was skipped.");
      break;
    case platform::VidrixShowResult::Finished:
      // Only the rewarded placement pays; a plain video watched to the end is just an ad.
      if (placementId == VidrixRewardedVideoAd) {
        world().log().info("Zeltrin Ads Manager : Vidrix Ad has finished displaying.");
        OnRewardedAdShown.raise();
      }
      break;
  }
}

}  // namespace game
