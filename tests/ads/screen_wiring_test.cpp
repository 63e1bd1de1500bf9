// The game's own screens wired to the advertising manager: each rewarded button asks for a video and pays its
// own reward once it has been watched, only while its screen is open; rate and more apps on the main menu.
#include <gtest/gtest.h>

#include "ads/ads_fixture.h"
#include "app/automation.h"
#include "content/economy.h"
#include "core/GameConstants.h"
#include "engine/prefs/prefs_store.h"

using game::AdsManager;
using testing_support::AdsSetUp;

namespace {

// Clicks the game's buttons through app::Automation and checks what follows in the stored
// preferences, the open dialogs, the opened links and the static event
// AdsManager::OnRewardedAdShown. Set-up reaches the main menu and then forgets what was recorded
// on the way, so a test sees what its own clicks cause. The table test takes a screen from opening
// through the click, the watched video and an unasked raise to closing, and compares coins and
// unlocked levels with values read before the first click.
class ScreenWiring : public AdsSetUp {
 protected:
  void SetUp() override {
    AdsSetUp::SetUp();
    runToMainMenu();
    forgetSoFar();
  }
  void click(const std::string& target) {
    if (!automation_) automation_ = std::make_unique<app::Automation>(session());
    const nlohmann::json reply = automation_->handle({{"op", "click"}, {"target", target}});
    // A fatal assertion leaves just this helper, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    ASSERT_TRUE(reply["ok"]) << target << ": " << reply.dump();
  }
  // Watches the rewarded video the click asked for to its end (Vidrix's rewarded placement comes first).
  void watchTheVideo() {
    ASSERT_NO_FATAL_FAILURE(tellVidrix(VidrixEvent::Start, "rewardedVideo"));
    ASSERT_NO_FATAL_FAILURE(tellVidrix(VidrixEvent::Finish, "rewardedVideo"));
  }
  int coins() { return session().prefs().getInt("TotalCoinsEarned", 0); }
  // With nothing stored, one level counts as unlocked, so the LevelSelection case then expects 1 +
  // 1 = 2 after its video.
  int unlocked() { return session().prefs().getInt(game::GameConstants::LevelsUnlockedPrefs, 1); }
  std::unique_ptr<app::Automation> automation_;
};

struct ScreenCase {
  const char* name;
  const char* menuButton;
  // This and the next field are increases over the values read before the screen was opened, not
  // totals.
  int coinsPaid;
  int levelsUnlocked;
};
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class RewardedScreen : public ScreenWiring, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(RewardedScreen, AWatchedVideoPaysItsOwnRewardOnceAndOnlyWhileTheScreenIsOpen) {
  const int coinsBefore = coins(), levelsBefore = unlocked();
  ASSERT_NO_FATAL_FAILURE(click(GetParam().menuButton));
  runFrames(1);
  EXPECT_EQ(AdsManager::OnRewardedAdShown.size(), 1u) << "the screen's button listens while it is open";
  ASSERT_NO_FATAL_FAILURE(vidrixReady("rewardedVideo"));
  forgetSoFar();
  ASSERT_NO_FATAL_FAILURE(click("RewardedBtn"));
  EXPECT_EQ(shown(), (std::vector<platform::AdShownRecord>{{"vidrix", "rewarded", "rewardedVideo"}}));
  runFrames(1);
  ASSERT_NO_FATAL_FAILURE(watchTheVideo());
  EXPECT_EQ(coins(), coinsBefore + GetParam().coinsPaid);
  EXPECT_EQ(unlocked(), levelsBefore + GetParam().levelsUnlocked);

  // A payout the player did not ask for on this screen pays nothing.
  AdsManager::OnRewardedAdShown.raise();
  // The screen is still open here, so its closing cannot be the reason the totals stay put.
  EXPECT_EQ(coins(), coinsBefore + GetParam().coinsPaid);
  EXPECT_EQ(unlocked(), levelsBefore + GetParam().levelsUnlocked);

  ASSERT_NO_FATAL_FAILURE(click("BackBtn"));
  runFrames(2);
  // The event is static and outlives the screen, so a handler left on it would still be there for
  // later raises.
  EXPECT_EQ(AdsManager::OnRewardedAdShown.size(), 0u) << "closed, the screen hears no more";
}

INSTANTIATE_TEST_SUITE_P(Table, RewardedScreen,
                         ::testing::Values(ScreenCase{"LevelSelection", "PlayBtn", 0, 1},
                                           ScreenCase{"Shop", "ShopBtn", content::kVideoReward, 0},
                                           ScreenCase{"CharacterSelection", "CharacterSelectionBtn",
                                                      content::kVideoReward, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ScreenWiring, WithNoVideoTheButtonTellsThePlayerAndPaysNothing) {
  const int before = coins();
  ASSERT_NO_FATAL_FAILURE(click("ShopBtn"));
  runFrames(1);
  // With Vidrix in both slots and never told ready, no slot falls to Admob, and the dialog is up
  // by the time the click returns.
  ads().rewardedAds = {AdsManager::RewardedAds::AdPriority::Vidrix, AdsManager::RewardedAds::AdPriority::Vidrix};
  ASSERT_NO_FATAL_FAILURE(click("RewardedBtn"));
  EXPECT_EQ(dialogTitles(), std::vector<std::string>{"Ad not available"});
  // Half a minute gives a late payout the time to show up.
  runSeconds(30);
  EXPECT_EQ(coins(), before);
}

TEST_F(ScreenWiring, TheMainMenusRateAndMoreAppsButtonsOpenTheirDialogAndPage) {
  ASSERT_NO_FATAL_FAILURE(click("RateUsBtn"));
  EXPECT_EQ(dialogTitles(), std::vector<std::string>{"Rate Us"});
  ASSERT_TRUE(session().dialogs().pressTopmost("Sure"));
  ASSERT_NO_FATAL_FAILURE(click("MoreAppsBtn"));
  EXPECT_EQ(session().application().drainLinks(),
            (std::vector<std::string>{"https://apps.example.com/store/apps/details?id=com.tarnwick.checkpoint",
                                      "https://apps.example.com/store/apps/developer?id=Tarnwick%20Games&hl=en"}));
}

}  // namespace
