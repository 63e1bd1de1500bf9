// The advertising manager: the one persistent behaviour that drives both ad networks (Admob for the banner,
// interstitials and rewarded videos; Vidrix for plain and rewarded videos), picks the publisher brand's store and
// privacy links from the application identifier, asks for consent, shows interstitials at the game's four kinds
// of moment from a first and a second network, raises OnRewardedAdShown when a rewarded video pays out, and
// offers the exit, rate and message dialogs. It lives in the start-up scene and survives scene loads.
//
// Every network callback arrives on the main thread in a frame (the platform's clients promise it), so the
// manager sets its flags and raises its event straight from them.
//
// Until the player has accepted the terms ("consetGDPR" non-zero), every ad request is marked non-personalised;
// otherwise the networks start and are asked the same way whether or not the terms were accepted.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ads/FullScreenAdPacing.h"
#include "ads/RewardedAdEvent.h"
#include "engine/core/world.h"
#include "platform/ads/admob.h"
#include "platform/ads/vidrix.h"

namespace platform {
class Application;
class Dialogs;
}  // namespace platform

namespace game {

class AdsManager : public engine::Behaviour, private platform::VidrixListener {
 public:
  // One build's identifier set, as the editor holds it.
  struct AdIds {
    std::string AdmobBannerId;
    std::string AdmobInterstitalId;
    std::string AdmobRewardedAdId;
    std::string VidrixAdId;
  };
  // An interstitial placement's networks, first and second. The editor stores the numbers.
  struct AdsDisplayProperties {
    enum class AdPriority : int32_t { Admob = 0, Vidrix = 1 };
    AdPriority FirstPriority = AdPriority::Admob;
    AdPriority SecondPriority = AdPriority::Vidrix;
  };
  // The rewarded ad's networks. Numbered the other way round from the placements: 0 is Vidrix here.
  struct RewardedAds {
    enum class AdPriority : int32_t { Vidrix = 0, Admob = 1 };
    AdPriority FirstPriority = AdPriority::Vidrix;
    AdPriority SecondPriority = AdPriority::Admob;
  };

  // --- editor values
  std::string AppleStoreAppId;
  platform::AdPosition GeneralAdmobBannerAdPostion = platform::AdPosition::Bottom;
  AdIds AndroidAdIds;
  AdIds iOSAdIds;
  AdsDisplayProperties LevelOver;
  AdsDisplayProperties LevelPause;
  AdsDisplayProperties BackToMenu;
  AdsDisplayProperties OtherAreas;
  RewardedAds rewardedAds;
  bool EnableTestMode = false;
  // How often an interstitial may reach the screen (FullScreenAdPacing.h); the default holds nothing back.
  FullScreenAdPacing Pacing;

  // --- read at creation
  std::string ProductName;
  std::string PackageName;

  // Raised once per rewarded video that pays out.
  static inline RewardedAdEvent OnRewardedAdShown;

  // --- the identifiers in force after selection, test substitution and trimming
  std::string AdmobBannerId;
  std::string AdmobInterstitialId;
  std::string AdmobRewardedId;
  std::string VidrixAdId;

  // --- the brand table's links, in row order, and the brand's own
  std::array<std::string, 5> PrivacyLinks;
  std::array<std::string, 4> MoreAppsLinks;
  std::string MoreAppsLink;       // empty when no brand row gives one
  std::string PrivacyPolicyLink;  // empty when no brand row gives one

  bool DisplayExitDialoug = false;  // the exit dialog is up

  static inline engine::Ref<AdsManager> Instance;

  // --- the network clients
  std::shared_ptr<platform::AdmobInterstitial> Interstitial;
  std::shared_ptr<platform::AdmobBannerView> bannerView;
  platform::AdmobRewardedVideo* RewardBasedVideo = nullptr;  // the network's shared client, from the first request
  bool AdmobBannerHasLoaded = false;
  std::string VidrixSimpleVideoAd = "video";
  std::string VidrixRewardedVideoAd = "rewardedVideo";
  bool isLoadedVidrixSimpleVideoAd = false;
  bool isLoadedVidrixRewardedVideoAd = false;

  // The interstitial entry points called so far, in order ("ShowGameOverAd", ...), whatever came of them (offline
  // included): what the game asked of the manager, for tests and the debug view. Only the newest kRequestsKept are
  // kept, as the ad networks' own records are, so that a long session does not grow it without end (an ask every
  // few minutes of play, for as long as the game runs); requestedCount counts every ask.
  std::vector<std::string> requested;
  std::size_t requestedCount = 0;
  static constexpr std::size_t kRequestsKept = 1000;

  // The store and privacy pages' sites (the brand table gives the paths and queries).
  static constexpr const char* kStoreSite = "https://apps.example.com";
  static constexpr const char* kPrivacySite = "https://sites.example.com";
  // The store's details page of the application `identifier`.
  static std::string StoreDetailsLink(const std::string& identifier);
  // The stored preference that records the player's consent.
  static inline const std::string ConsentKey = "consetGDPR";

  // --- set-up
  void onCreated() override;
  void onFirstFrame() override;
  // Notes a full-screen ad on the screen, for the pacing.
  void onFrame() override;
  ~AdsManager() override;
  void AdsEssentials();
  void ShowConsetDialoug();
  void SelectIDsPlatform();
  void RemoveWhiteSpaces();
  void AdInit();

  // Analytics events, sent only while the network is reachable.
  void VidrixLogs(const std::string& logName);
  void VidrixLogs(const std::string& logName, const std::string& logDiscription, int number);

  // --- interstitials and the banner
  void ShowGameOverAd();    // a level has been completed or failed
  void ShowLevelPauseAd();  // play has been paused
  void ShowBackToMenuAd();  // the player returns from gameplay to the menus
  void ShowOtherAreasAd();  // any other place (the exit dialog)
  void ShowAdmobBannerAd();
  void DestoryAdmobBannerAd();
  bool DisplayFirstPriortyAd(const AdsDisplayProperties& temp);
  bool DisplaySecondPriortyAd(const AdsDisplayProperties& temp);
  bool ShowAdmobInterstitialAd();
  bool ShowVidrixAds();
  void RequestAdmobInterstitialAd();
  void RequestAdmobBanner();
  void HandleOnAdLoaded(platform::AdmobBannerView& sender);
  void HandleOnAdFailedToLoad(platform::AdmobBannerView& sender, const platform::AdError& e);
  void OnVidrixAdsReady(const std::string& placementId);
  void OnVidrixAdsDidError(const std::string& message);
  void OnVidrixAdsDidStart(const std::string& placementId);
  void OnVidrixAdsDidFinish(const std::string& placementId, platform::VidrixShowResult showResult);

  // --- rewarded ads
  void ShowRewardedAd();
  bool DisplayFirstRewardedAd(const RewardedAds& temp);
  bool DisplaySecondRewardedAd(const RewardedAds& temp);
  bool ShowAdmobRewardedAd();
  bool ShowVidrixRewardedAd();
  void RequestAdmobRewardedAd();
  void HandleRewardBasedVideoRewarded(platform::AdmobRewardedVideo& sender, const platform::AdReward& e);

  // --- service dialogs and links
  void ShowExitMenu();
  void ShowRateDialoug();
  void OpenMoreApps();
  std::string PrivacyPolicy();
  void NoInternetConnection();

 private:
  platform::Application& application() const;
  platform::Dialogs& dialogs() const;
  platform::AdmobNetwork& admob() const;
  bool reachable() const;
  // A fresh request: non-personalised until the player has accepted the terms.
  platform::AdRequest BuildRequest() const;
  static bool ConsentGiven();
  // The player has just accepted: the video network hears it for its next loads.
  void ConsentAccepted();
  // Opens `link` unless it is empty (no brand row gave one).
  void OpenLinkIfAny(const std::string& link);
  // One interstitial placement: first slot, then second, each slot's success logged.
  void ShowPlacement(const char* entryPoint, const AdsDisplayProperties& placement);
  bool DisplayPriorityAd(AdsDisplayProperties::AdPriority priority);
  bool DisplayRewardedPriorityAd(RewardedAds::AdPriority priority);
  // Shows the Vidrix placement if it was reported ready (and clears `ready`); false when it was not.
  bool ShowVidrixPlacement(const std::string& placement, bool& ready);

  // VidrixListener: the client's callbacks, under the names the manager gives them.
  void onVidrixReady(const std::string& placementId) override { OnVidrixAdsReady(placementId); }
  void onVidrixError(const std::string& message) override { OnVidrixAdsDidError(message); }
  void onVidrixStart(const std::string& placementId) override { OnVidrixAdsDidStart(placementId); }
  void onVidrixFinish(const std::string& placementId, platform::VidrixShowResult result) override {
    OnVidrixAdsDidFinish(placementId, result);
  }

  platform::VidrixNetwork* vidrix_ = nullptr;  // set once the manager listens to it
  // False while a placement's ad is held back by the pacing: its networks are gone through as ever, but an ad
  // they have ready stays ready instead of being shown.
  bool showsAllowed_ = true;
  // The player has won a level: the stored unlock count is past the first level.
  static bool LevelWon();
};

}  // namespace game
