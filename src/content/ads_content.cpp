/*
 * Sets up the advertising manager's values in code and builds the ads test panel from a table of
 * buttons. Each table entry pairs a button's name and caption with a call on the panel's
 * DemoScript, and one loop lays the buttons out and connects them. The test scene creates the
 * manager before the panel, so it is already there when the panel's components come to life.
 */
#include "content/ads_content.h"

#include "ads/AdsManager.h"
#include "ads/BugReportSetup.h"
#include "ads/DemoScript.h"
#include "ads/Sample.h"
#include "content/ui_kit.h"

namespace content {

namespace {

using engine::SceneObject;
using Placement = game::AdsManager::AdsDisplayProperties;
using Rewarded = game::AdsManager::RewardedAds;

}  // namespace

void addAdsManager(engine::World& world) {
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
  // In these lists the order is the preference: the first network is tried before the second.
  ads.LevelPause = {Placement::AdPriority::Admob, Placement::AdPriority::Vidrix};
  ads.BackToMenu = {Placement::AdPriority::Vidrix, Placement::AdPriority::Admob};
  ads.OtherAreas = {Placement::AdPriority::Vidrix, Placement::AdPriority::Admob};
  ads.rewardedAds = {Rewarded::AdPriority::Vidrix, Rewarded::AdPriority::Admob};
  ads.EnableTestMode = false;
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

    // The panel's buttons, two columns, in the order of its operations.
    struct Entry {
      // A plain function pointer is enough because the lambdas in the table capture nothing, which
      // also lets the table be constexpr.
      const char* name;
      const char* caption;
      void (*run)(game::DemoScript&);
    };
    // Position in the table decides position on the screen, so an entry inserted in the middle
    // moves all those after it.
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
    // The listeners hold this Ref rather than a C++ reference, so a click can test whether the
    // panel still exists before calling it.
    const engine::Ref<game::DemoScript> owner = panel;
    for (size_t i = 0; i < std::size(kButtons); ++i) {
      const float x0 = i % 2 == 0 ? 0.08f : 0.54f;
      // Even entries go left and odd ones right, with a new row every two. Rows are 0.12 apart and
      // buttons 0.1 high, leaving a gap of 0.02. Entry 5 is in row 2 on the right: x from 0.54 to
      // 0.92, y from 0.40 to 0.50. Row 5 ends at 0.04, so a seventh row would fall below the
      // bottom edge.
      const float y1 = 0.74f - float(i / 2) * 0.12f;
      engine::Button& button = addButton(root, kButtons[i].name, kButtons[i].caption, x0, y1 - 0.1f, x0 + 0.38f, y1);
      // The function pointer is copied into the listener, which therefore depends on neither the
      // loop variable nor the table.
      button.addListener([owner, run = kButtons[i].run] {
        if (owner) run(*owner);
      });
    }
  });
}

void buildAdsTestPanelScene(engine::World& world) {
  addAdsManager(world);
  world.instantiate(adsTestPanel());
}

}  // namespace content
