// The pacing of the game's interstitials: none before the first won level, a minute of play from the moment the
// last full-screen ad left the screen, every ask still going through the networks, an ad held back kept for later,
// and rewarded videos never held back but counted as the last ad.
#include <gtest/gtest.h>

#include "ads/FullScreenAdPacing.h"
#include "ads/ads_fixture.h"
#include "core/GameConstants.h"
#include "engine/prefs/prefs_store.h"

using game::AdsManager;
using game::FullScreenAdPacing;
using platform::AdShownRecord;
using Priority = game::AdsManager::AdsDisplayProperties::AdPriority;
using RewardedPriority = game::AdsManager::RewardedAds::AdPriority;

namespace {

const AdShownRecord kAdmobShown{"admob", "interstitial", "admob-checkpoint/interstitial-01"};
const AdShownRecord kVidrixShown{"vidrix", "video", "video"};

// --- the rule on its own --------------------------------------------------------------------------------------------

struct RuleCase {
  const char* name;
  double apart;
  bool afterFirstWin;
  double seenAt;  // NaN: no full-screen ad seen yet
  double now;
  bool levelWon;
  const char* why;  // "" : it may show
};
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class PacingRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(PacingRule, SaysWhyAnInterstitialWaits) {
  const RuleCase& c = GetParam();
  FullScreenAdPacing pacing;
  pacing.SecondsApart = c.apart;
  pacing.AfterFirstWin = c.afterFirstWin;
  if (!std::isnan(c.seenAt)) pacing.Seen(c.seenAt);
  EXPECT_EQ(pacing.HoldBack(c.now, c.levelWon), c.why);
}

const double kNever = std::nan("");

INSTANTIATE_TEST_SUITE_P(
    Table, PacingRule,
    ::testing::Values(RuleCase{"OffHoldsNothing", 0, false, 10, 10, false, ""},
                      RuleCase{"NothingSeenYet", 60, true, kNever, 0, true, ""},
                      RuleCase{"NoWinYet", 60, true, kNever, 500, false, "no level won yet"},
                      RuleCase{"NoWinYetButNotAsked", 60, false, kNever, 500, false, ""},
                      RuleCase{"JustUnderAMinute", 60, true, 100, 159.9, true,
                               "59.9 s since the last full-screen ad, 60 s apart"},
                      RuleCase{"AMinute", 60, true, 100, 160, true, ""},
                      RuleCase{"OnScreenNow", 60, true, 100, 100, true,
                               "0.0 s since the last full-screen ad, 60 s apart"}),
    [](const auto& p) { return std::string(p.param.name); });

// --- the manager with the game's pacing ------------------------------------------------------------------------------

class Pacing : public testing_support::AdsSetUp {
 protected:
  // The shipped pacing, as content::addAdsManager sets it: this suite is about it.
  void launched() override {}

  void SetUp() override {
    AdsSetUp::SetUp();
    ASSERT_EQ(ads().Pacing.SecondsApart, 60);
    ASSERT_TRUE(ads().Pacing.AfterFirstWin);
    ads().LevelOver = {Priority::Admob, Priority::Vidrix};
    ads().LevelPause = {Priority::Admob, Priority::Vidrix};
    interstitialLoads();
    vidrixReady("video");
    forgetSoFar();
    ads().requested.clear();
  }
  void winALevel() { session().prefs().setInt(game::GameConstants::LevelsUnlockedPrefs, 2); }
  // The player closes the ad on screen once its close button is up.
  void closeTheAd() {
    runSeconds(platform::SimulatedAdmob::kInterstitialSeconds);
    ASSERT_TRUE(session().ads().close());
    runFrames(1);
  }
  std::vector<std::string> heldBackLines() {
    std::vector<std::string> out;
    for (const std::string& line : adLines())
      if (line.find("held back") != std::string::npos) out.push_back(line);
    return out;
  }
};

TEST_F(Pacing, NothingShowsBeforeTheFirstWinAndWhatWasLoadedWaitsForIt) {
  ads().ShowLevelPauseAd();
  ads().ShowGameOverAd();
  runFrames(1);
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(ads().requested, (std::vector<std::string>{"ShowLevelPauseAd", "ShowGameOverAd"})) << "every ask kept";
  EXPECT_EQ(heldBackLines(),
            (std::vector<std::string>{"info: Zeltrin AD Stuff : ShowLevelPauseAd held back (no level won yet)",
                                      "info: Zeltrin AD Stuff : ShowGameOverAd held back (no level won yet)"}));
  EXPECT_TRUE(ads().Interstitial->isLoaded()) << "the loaded interstitial is kept, not replaced";
  EXPECT_TRUE(ads().isLoadedVidrixSimpleVideoAd) << "the ready video stays ready";
  EXPECT_EQ(countLoads("admob", "interstitial"), 0u);

  winALevel();
  ads().ShowGameOverAd();
  runFrames(1);
  EXPECT_EQ(shown(), std::vector<AdShownRecord>{kAdmobShown});
  EXPECT_EQ(countLoads("admob", "interstitial"), 1u) << "its successor starts loading, as ever";
}

// Two asks in one frame (a level's end and a pause, say): the first shows, the second is held back, and the
// second slot's ready video stays ready for later.
TEST_F(Pacing, TwoAsksInOneFrameShowOneAd) {
  winALevel();
  ads().ShowGameOverAd();
  ads().ShowLevelPauseAd();
  runFrames(1);
  EXPECT_EQ(shown(), std::vector<AdShownRecord>{kAdmobShown});
  EXPECT_EQ(heldBackLines(),
            std::vector<std::string>{
                "info: Zeltrin AD Stuff : ShowLevelPauseAd held back (0.0 s since the last full-screen ad, 60 s apart)"});
  EXPECT_TRUE(ads().isLoadedVidrixSimpleVideoAd);
}

// The minute counts from the moment the ad left the screen, not from when it came: a player who took long to
// close it still gets a minute of play.
TEST_F(Pacing, AMinuteOfPlayFromTheLastAdsCloseToTheNext) {
  winALevel();
  ads().ShowGameOverAd();
  runFrames(1);
  ASSERT_EQ(shown().size(), 1u);
  runSeconds(20);  // the player looks away before closing it
  ASSERT_NO_FATAL_FAILURE(closeTheAd());
  const double closedAt = world().time();
  interstitialLoads();
  forgetSoFar();
  while (world().time() < closedAt + 59.5) runFrames(1);
  ads().ShowLevelPauseAd();
  runFrames(1);
  EXPECT_TRUE(shown().empty()) << "59.5 s after the close";
  EXPECT_EQ(heldBackLines().size(), 1u);
  EXPECT_EQ(countLoads("admob", "interstitial"), 0u) << "the loaded one is kept for later";
  while (world().time() < closedAt + 60.2) runFrames(1);
  ads().ShowLevelPauseAd();
  runFrames(1);
  EXPECT_EQ(shown(), std::vector<AdShownRecord>{kAdmobShown}) << "60.2 s after the close";
}

// While held back, a network with nothing loaded still gets its load, as every ask has always started one.
TEST_F(Pacing, AHeldBackAskStillStartsTheLoadANetworkNeeds) {
  ads().LevelOver = {Priority::Admob, Priority::Admob};
  ads().Interstitial->destroy();
  ads().RequestAdmobInterstitialAd();  // a load under way, nothing loaded
  loads();
  ads().ShowGameOverAd();
  runFrames(1);
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(countLoads("admob", "interstitial"), 2u) << "both slots ask for a fresh load, held back or not";
}

// A rewarded video is the player's choice: it is never held back, but an interstitial must wait a minute after it.
TEST_F(Pacing, ARewardedVideoIsNeverHeldBackAndCountsAsTheLastAd) {
  winALevel();
  ads().ShowGameOverAd();
  runFrames(1);
  ASSERT_EQ(shown().size(), 1u);
  ASSERT_NO_FATAL_FAILURE(closeTheAd());
  ads().rewardedAds = {RewardedPriority::Admob, RewardedPriority::Admob};
  rewardedLoads();
  forgetSoFar();
  ads().ShowRewardedAd();  // seconds after the interstitial
  runFrames(1);
  EXPECT_EQ(shown(), (std::vector<AdShownRecord>{{"admob", "rewarded", "admob-checkpoint/rewarded-01"}}));
  runSeconds(platform::SimulatedAdmob::kRewardedSeconds);
  tellAdmob(AdmobEvent::RewardedEarned);
  tellAdmob(AdmobEvent::Closed);
  const double closedAt = world().time();
  interstitialLoads();
  forgetSoFar();
  runSeconds(50);
  ads().ShowGameOverAd();
  runFrames(1);
  EXPECT_TRUE(shown().empty()) << "50 s after the rewarded video";
  while (world().time() < closedAt + 61) runFrames(1);
  ads().ShowGameOverAd();
  runFrames(1);
  EXPECT_EQ(shown(), std::vector<AdShownRecord>{kAdmobShown});
}

// Offline nothing changes: no line, no load, nothing held or shown.
TEST_F(Pacing, OfflineTheAskDoesNothingAsEver) {
  session().application().setNetworkReachable(false);
  ads().ShowGameOverAd();
  runFrames(1);
  EXPECT_TRUE(shown().empty());
  EXPECT_TRUE(adLines().empty());
  EXPECT_EQ(ads().requested, std::vector<std::string>{"ShowGameOverAd"});
}

// A long session (the soak harness plays thousands of levels in one game) asks for thousands of interstitials: the
// journal keeps the newest asks in order and counts them all, held back, shown or offline alike.
TEST_F(Pacing, ALongSessionKeepsTheNewestAsksAndCountsThemAll) {
  const size_t before = ads().requestedCount;
  const size_t asks = 2 * game::AdsManager::kRequestsKept + 7;
  for (size_t i = 0; i < asks; ++i) {
    if (i == asks / 2) session().application().setNetworkReachable(false);
    i % 3 == 0 ? ads().ShowLevelPauseAd() : ads().ShowGameOverAd();
  }
  EXPECT_EQ(ads().requestedCount, before + asks);
  ASSERT_EQ(ads().requested.size(), game::AdsManager::kRequestsKept);
  // The newest, oldest first.
  for (size_t k = 0; k < ads().requested.size(); ++k) {
    const size_t i = asks - ads().requested.size() + k;
    ASSERT_EQ(ads().requested[k], i % 3 == 0 ? "ShowLevelPauseAd" : "ShowGameOverAd") << "entry " << k;
  }
}

}  // namespace
