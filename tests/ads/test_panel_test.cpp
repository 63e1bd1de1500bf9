// The ads test panel as `checkpoint --ads-test-panel` starts it: every button, the reward counter and its
// handler's life, the held back key, the rate prompt facility and the user-report set-up.
#include <gtest/gtest.h>

#include "ads/DemoScript.h"
#include "ads/Sample.h"
#include "ads/ads_fixture.h"
#include "engine/ui/widgets.h"
#include "platform/rate_prompt.h"
#include "platform/user_report.h"

using game::AdsManager;
using game::DemoScript;
using testing_support::AdsFixture;

namespace {

// Starts a session with the ads test panel switched on, presses the panel's buttons by object name
// and compares the manager's requests, the opened links, the dialogs and the panel's labels with
// what each button should cause. Rewards travel from a simulated network through
// AdsManager::OnRewardedAdShown to DemoScript::rewardUser, which raises the counter shown in
// DemoRewardText. Set-up ends by forgetting what was recorded, so the checks of loads start from
// zero. The last tests look at two services the panel's scene drives, user reports and the rate
// prompt.
class TestPanel : public testing_support::AdsSetUp {
 protected:
  void configure(app::SessionConfig& config) override {
    AdsSetUp::configure(config);
    config.adsTestPanel = true;
  }
  void SetUp() override {
    AdsSetUp::SetUp();
    forgetSoFar();
  }
  DemoScript& panel() { return *world().findAllOfType<DemoScript>().at(0); }
  std::string label(const char* name) { return world().find(name)->getComponent<engine::Label>()->text(); }
  void click(const char* name) {
    engine::SceneObject* o = world().find(name);
    ASSERT_NE(o, nullptr) << name;
    ASSERT_TRUE(o->getComponent<engine::Button>()->click()) << name;
  }
  // One paid-out rewarded video, from Admob.
  void earnReward() {
    // Admob in both slots makes the video come from Admob, even if an earlier step left a Vidrix
    // video ready.
    ads().rewardedAds = {AdsManager::RewardedAds::AdPriority::Admob, AdsManager::RewardedAds::AdPriority::Admob};
    ASSERT_NO_FATAL_FAILURE(rewardedLoads());
    ads().ShowRewardedAd();  // what the panel's button does (the panel may be switched off)
    runFrames(1);
    // The reward has to come before the close: a video closed first raises no event, and the
    // counter would not move.
    ASSERT_NO_FATAL_FAILURE(tellAdmob(AdmobEvent::RewardedEarned));
    ASSERT_NO_FATAL_FAILURE(tellAdmob(AdmobEvent::Closed));
  }
  void holdEscape(int frames) {
    world().input().queueKey(engine::Key::Escape, true);
    runFrames(frames);
    // The release gets a frame of its own, so that the next hold begins with a new press instead
    // of continuing this one.
    world().input().queueKey(engine::Key::Escape, false);
    runFrames(1);
  }
};

TEST_F(TestPanel, StartsOnThePanelWithTheManagerAndNothingOfTheGame) {
  EXPECT_EQ(world().activeScene(), 2);
  EXPECT_EQ(activeCount("AdsTestPanel"), 1u);
  EXPECT_EQ(activeCount("AdsManager"), 1u);
  EXPECT_EQ(activeCount("MenuHandler"), 0u);
  EXPECT_EQ(label("DemoRewardText"), "Rewarded = 0");
}

TEST_F(TestPanel, EachRewardAddsFiftyToTheCounter) {
  ASSERT_NO_FATAL_FAILURE(earnReward());
  // The second one from Vidrix's rewarded placement.
  ads().rewardedAds = {AdsManager::RewardedAds::AdPriority::Vidrix, AdsManager::RewardedAds::AdPriority::Admob};
  // Vidrix is first and ready, so the click shows its video and the Admob slot behind it is not
  // needed.
  ASSERT_NO_FATAL_FAILURE(vidrixReady("rewardedVideo"));
  ASSERT_NO_FATAL_FAILURE(click("RewardedVideoBtn"));
  runFrames(1);
  ASSERT_NO_FATAL_FAILURE(tellVidrix(VidrixEvent::Finish, "rewardedVideo"));
  // Fifty from the Admob video and fifty from the Vidrix one: both networks end in the same
  // handler.
  EXPECT_EQ(panel().temp, 100);
  EXPECT_EQ(label("DemoRewardText"), "Rewarded = 100");
}

// The handler goes when the panel is disabled and is not added again when it comes back.
TEST_F(TestPanel, OnceDisabledThePanelHearsNoMoreRewards) {
  // Handlers compare equal by object and operation, so this newly built one stands for the one the
  // panel added itself.
  const game::rewardedAdShown handler = game::rewardedAdShown::Of<&DemoScript::rewardUser>(panel());
  EXPECT_TRUE(AdsManager::OnRewardedAdShown.contains(handler));
  ASSERT_NO_FATAL_FAILURE(earnReward());
  engine::SceneObject& screen = *world().find("AdsTestPanel");
  screen.setActive(false);
  EXPECT_FALSE(AdsManager::OnRewardedAdShown.contains(handler));
  ASSERT_NO_FATAL_FAILURE(earnReward());
  screen.setActive(true);
  // A frame with the panel active again gives it the chance to add its handler, which the check
  // below shows it does not take.
  runFrames(1);
  ASSERT_NO_FATAL_FAILURE(earnReward());
  EXPECT_FALSE(AdsManager::OnRewardedAdShown.contains(handler));
  // Three videos paid out, but only the first found the handler: 50 + 0 + 0.
  EXPECT_EQ(label("DemoRewardText"), "Rewarded = 50");
}

// An empty list is an expectation too: that kind of effect must not occur.
struct ButtonCase {
  const char* button;
  std::vector<std::string> requested;  // the manager's interstitial entry points
  std::vector<std::string> links;
  std::vector<std::string> dialogs;
};
void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.button; }

class PanelButton : public TestPanel, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(PanelButton, DoesItsOperation) {
  // The list grows with each request, so it is emptied to leave just what this click adds.
  ads().requested.clear();
  ASSERT_NO_FATAL_FAILURE(click(GetParam().button));
  EXPECT_EQ(ads().requested, GetParam().requested);
  EXPECT_EQ(session().application().drainLinks(), GetParam().links);
  EXPECT_EQ(dialogTitles(), GetParam().dialogs);
}

// CrossPromotionBtn must accept its click and still leave no request, link or dialog.
// RewardedVideoBtn has no video loaded, so its click ends in the dialog, and its request is not
// among the interstitial entry points.
INSTANTIATE_TEST_SUITE_P(
    Table, PanelButton,
    ::testing::Values(
        ButtonCase{"GameOverAdBtn", {"ShowGameOverAd"}, {}, {}},
        ButtonCase{"LevelPauseAdBtn", {"ShowLevelPauseAd"}, {}, {}},
        ButtonCase{"BackToMenuAdBtn", {"ShowBackToMenuAd"}, {}, {}},
        ButtonCase{"OtherAreasAdBtn", {"ShowOtherAreasAd"}, {}, {}},
        // the banner button opens the privacy page and leaves the banner alone
        ButtonCase{"BannerAdBtn", {}, {"https://sites.example.com/view/tarnwickgamesprivacypolicy/"}, {}},
        ButtonCase{"RewardedVideoBtn", {}, {}, {"Ad not available"}}, ButtonCase{"RateUsBtn", {}, {}, {"Rate Us"}},
        ButtonCase{"MoreAppsBtn", {}, {"https://apps.example.com/store/apps/developer?id=Tarnwick%20Games&hl=en"}, {}},
        ButtonCase{"CrossPromotionBtn", {}, {}, {}}),
    [](const auto& p) { return std::string(p.param.button); });

TEST_F(TestPanel, TheRewardUserButtonAndTheLogCounter) {
  // This button pays without any video, taking the counter from 0 to 50.
  ASSERT_NO_FATAL_FAILURE(click("RewardUserBtn"));
  EXPECT_EQ(label("DemoRewardText"), "Rewarded = 50");
  // The counter is static and may carry clicks from earlier tests in the same process, so the
  // checks are relative: from 3, two clicks must give 5.
  const int before = DemoScript::recordedLogs;
  ASSERT_NO_FATAL_FAILURE(click("RecordLogsBtn"));
  ASSERT_NO_FATAL_FAILURE(click("RecordLogsBtn"));
  EXPECT_EQ(DemoScript::recordedLogs, before + 2);
  EXPECT_EQ(label("RecordedLogsText"), "Recorded Logs: " + std::to_string(before + 2));
}

TEST_F(TestPanel, ShowAdWithANumberPastThePlacementsDoesNothing) {
  ads().requested.clear();
  // One number just past the last placement, one below zero and one far out, so both ends of the
  // range check are covered.
  for (int n : {4, -1, 100}) panel().showAd(n);
  EXPECT_TRUE(ads().requested.empty());
  EXPECT_TRUE(loads().empty());
}

// Held for many frames, the back key opens one exit dialog with one interstitial attempt; after "No" the next hold
// opens another.
TEST_F(TestPanel, AHeldBackKeyOpensOneExitDialogAndAnotherAfterNo) {
  holdEscape(40);
  EXPECT_EQ(dialogTitles(), std::vector<std::string>{"Exit Game"});
  // Forty frames with the key down give one request, so the panel acts once for a hold and not
  // once a frame.
  EXPECT_EQ(ads().requested, std::vector<std::string>{"ShowOtherAreasAd"});
  EXPECT_EQ(countLoads("admob", "interstitial"), 1u);  // Other Areas: the video is not ready, Admob is tried
  ASSERT_TRUE(session().dialogs().pressTopmost("No"));
  holdEscape(40);
  EXPECT_EQ(dialogTitles(), std::vector<std::string>{"Exit Game"});
  EXPECT_EQ(ads().requested, (std::vector<std::string>{"ShowOtherAreasAd", "ShowOtherAreasAd"}));
  // Still one in total: the second attempt reaches the manager, as the line above shows, but
  // starts no further load.
  EXPECT_EQ(countLoads("admob", "interstitial"), 1u);
}

TEST_F(TestPanel, BugReportSetupConfiguresTheServiceOnce) {
  EXPECT_TRUE(session().userReports().hasClient());
  // Equal to the defaults, so the client was set up by the panel's start without settings from the
  // test.
  EXPECT_EQ(session().userReports().settings().recentLogLines, platform::UserReports::defaults().recentLogLines);
}

class TestPanelPreconfigured : public TestPanel {
 protected:
  void SetUp() override {
    // Calls AdsFixture's set-up directly, because TestPanel's would run the whole start and the
    // panel would configure the service before the test could. The own settings must be in place
    // before runSetUp().
    AdsFixture::SetUp();
    platform::UserReportSettings own;
    // Has to differ from the default, or the test could not tell a kept setting from an
    // overwritten one.
    own.recentLogLines = 7;
    session().userReports().configure(own);
    runSetUp();
  }
};

TEST_F(TestPanelPreconfigured, BugReportSetupLeavesAConfiguredClientAsItIs) {
  EXPECT_EQ(session().userReports().settings().recentLogLines, 7u);
}

TEST_F(TestPanel, SampleDrivesTheRatePromptWhichShowsOnItsOwnConditions) {
  auto& sample = *world().findAllOfType<game::Sample>().at(0);
  sample.ShowRatePopup();
  EXPECT_TRUE(session().dialogs().open().empty());
  // The number of events is read from the prompt's settings, so the test follows a changed
  // threshold. Before them the same call opens nothing.
  for (int i = 0; i < session().ratePrompt().settings().eventsBeforePrompt; ++i) sample.IncreaseEvent();
  sample.ShowRatePopup();
  EXPECT_EQ(dialogTitles(), std::vector<std::string>{"Rate this game"});
}

}  // namespace
