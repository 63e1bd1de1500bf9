#include "content/ads_content.h"

#include "ads/AdsManager.h"
#include "ads/BugReportSetup.h"
#include "ads/DemoScript.h"
#include "ads/Sample.h"
#include "content/menu_kit.h"

namespace content {

namespace {

using engine::SceneObject;
using Placement = game::AdsManager::AdsDisplayProperties;
using Rewarded = game::AdsManager::RewardedAds;

}  // namespace

game::AdsManager& addAdsManager(engine::World& world) {
  auto& ads = world.createObject("AdsManager").addComponent<game::AdsManager>();
  // Ad-unit identifiers are public (every app that shows an ad sends them); no secret is kept here.
  ads.AndroidAdIds = {"admob-checkpoint/banner-01", "admob-checkpoint/interstitial-01", "admob-checkpoint/rewarded-01",
                      "4187203"};
  ads.iOSAdIds = {"admob-checkpoint-ios/banner-01", "admob-checkpoint-ios/interstitial-01",
                  "admob-checkpoint-ios/rewarded-01", "4187204"};
  ads.GeneralAdmobBannerAdPostion = platform::AdPosition::Bottom;
  // Level end and pause: Admob's interstitial first, Vidrix's video when none has loaded. Back to the menus and
  // elsewhere: the video first, as the longer ad suits a moment when nothing is lost by waiting.
  ads.LevelOver = {Placement::AdPriority::Admob, Placement::AdPriority::Vidrix};
  ads.LevelPause = {Placement::AdPriority::Admob, Placement::AdPriority::Vidrix};
  ads.BackToMenu = {Placement::AdPriority::Vidrix, Placement::AdPriority::Admob};
  ads.OtherAreas = {Placement::AdPriority::Vidrix, Placement::AdPriority::Admob};
  ads.rewardedAds = {Rewarded::AdPriority::Vidrix, Rewarded::AdPriority::Admob};
  ads.EnableTestMode = false;
  // A minute of play between two full-screen ads, and none before the first won level (docs/ads.md).
  ads.Pacing.SecondsApart = 60;
  ads.Pacing.AfterFirstWin = true;
  return ads;
}

engine::TemplateRef adsTestPanel() {
  return engine::makeTemplate("AdsTestPanel", [](SceneObject& root) {
    makeCanvas(root, 0);
    addLabel(root, "TitleText", "Ads Test Panel", 0.2f, 0.88f, 0.8f, 0.98f, 72);
    auto& panel = root.addComponent<game::DemoScript>();
    root.addComponent<game::BugReportSetup>();
    root.addComponent<game::Sample>();
    panel.demoReward = addLabel(root, "DemoRewardText", "Rewarded = 0", 0.05f, 0.78f, 0.45f, 0.86f, 48);
    panel.text = addLabel(root, "RecordedLogsText", "Recorded Logs: 0", 0.55f, 0.78f, 0.95f, 0.86f, 48);

    // The panel's buttons in the order of its operations, four to a row from the top left, in rows hung above the
    // banner (which lies over the bottom centre of every screen and takes the taps on it). Four columns fit the
    // narrowest shape, 4:3; three rows leave room for the counters under the title on the flattest, 20:9.
    struct Entry {
      const char* name;
      const char* caption;
      void (*run)(game::DemoScript&);
    };
    static constexpr Entry kButtons[] = {
        {"GameOverAdBtn", "Game Over Ad", [](game::DemoScript& p) { p.showAd(0); }},
        {"LevelPauseAdBtn", "Level Pause Ad", [](game::DemoScript& p) { p.showAd(1); }},
        {"BackToMenuAdBtn", "Back To Menu Ad", [](game::DemoScript& p) { p.showAd(2); }},
        {"OtherAreasAdBtn", "Other Areas Ad", [](game::DemoScript& p) { p.showAd(3); }},
        {"BannerAdBtn", "Privacy Policy", [](game::DemoScript& p) { p.showBannerAd(); }},
        {"RewardedVideoBtn", "Rewarded Video", [](game::DemoScript& p) { p.showRewardedVideoAd(); }},
        {"RewardUserBtn", "Reward User", [](game::DemoScript& p) { p.rewardUser(); }},
        {"RateUsBtn", "Rate Us", [](game::DemoScript& p) { p.rateUs(); }},
        {"MoreAppsBtn", "More Apps", [](game::DemoScript& p) { p.moreApps(); }},
        {"RecordLogsBtn", "Record Logs", [](game::DemoScript& p) { p.recordLogs(); }},
        {"CrossPromotionBtn", "Cross Promotion", [](game::DemoScript& p) { p.crosspromotionButton(); }},
    };
    const engine::Ref<game::DemoScript> owner = panel;
    constexpr size_t kColumns = 4, kRows = (std::size(kButtons) + kColumns - 1) / kColumns;
    constexpr engine::Vec2 kSize{380, 130};
    constexpr float kPitchX = kSize.x + 20, kPitchY = kSize.y + 25;
    for (size_t i = 0; i < std::size(kButtons); ++i) {
      const size_t row = i / kColumns, column = i % kColumns;
      Pin pin = aboveBanner(bottomCentre(kSize), float(kRows - 1 - row) * kPitchY);
      pin.centre.x = (float(column) - float(kColumns - 1) / 2) * kPitchX;
      engine::Button& button = addButton(root, kButtons[i].name, kButtons[i].caption, pin, 40);
      button.addListener([owner, run = kButtons[i].run] {
        if (owner) run(*owner);
      });
    }
  });
}

void buildAdsTestPanelScene(engine::World& world) {
  // The panel is there to see each placement at once, as often as it is tapped: nothing is held back.
  addAdsManager(world).Pacing = {};
  world.instantiate(adsTestPanel());
}

}  // namespace content
