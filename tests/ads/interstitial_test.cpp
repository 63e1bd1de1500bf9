// Interstitials at the game's four kinds of moment, each from a first and a second network; the Admob banner;
// the Vidrix callbacks' log lines; and the network-facing mends (replaced clients destroyed, a destroyed banner
// never shown).
#include <gtest/gtest.h>

#include "ads/ads_fixture.h"
#include "common/log_lines.h"

using game::AdsManager;
using platform::AdShownRecord;
using Priority = game::AdsManager::AdsDisplayProperties::AdPriority;
using testing_support::AdsFixture;

namespace {

// Expected records are compared by network, kind and identifier together, so an ad with the wrong
// unit fails even when the right network showed it.
constexpr const char* kInterstitialUnit = "admob-checkpoint/interstitial-01";
const AdShownRecord kAdmobShown{"admob", "interstitial", kInterstitialUnit};
// For Vidrix the identifier is the placement's name, so the kind and the last field are both
// "video" here.
const AdShownRecord kVidrixShown{"vidrix", "video", "video"};
// adLines() gives each line with its log level in front, and the tests compare the whole text
// character for character. A change to the manager's wording has to be made here too.
constexpr const char* kFirstLine = "info: Zeltrin AD Stuff : 1st Priority Ad on Element was sucessfull";
constexpr const char* kSecondLine = "info: Zeltrin AD Stuff : 2nd Priority Ad on Element was sucessfull";

// Adds to the shared set-up a one-call start in which either network could serve an interstitial.
class Interstitials : public testing_support::AdsSetUp {
 protected:
  // The loads and ready events leave records and log lines of their own. Dropping them last lets a
  // test count from zero, with both ads still loaded.
  void bothReady() {
    ASSERT_NO_FATAL_FAILURE(interstitialLoads());
    ASSERT_NO_FATAL_FAILURE(vidrixReady("video"));
    forgetSoFar();
  }
};

// Pairs an entry point with the manager's field that holds its two slots. Member pointers let one
// test body set the field and call the method for whichever placement it is given.
struct PlacementCase {
  // Serves twice: as the text the manager is expected to journal in requested, and as part of the
  // test's name, so it must equal the method's name.
  const char* entryPoint;
  void (AdsManager::*show)();
  AdsManager::AdsDisplayProperties AdsManager::*placement;
};
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.entryPoint; }
const PlacementCase kPlacements[] = {
    {"ShowGameOverAd", &AdsManager::ShowGameOverAd, &AdsManager::LevelOver},
    {"ShowLevelPauseAd", &AdsManager::ShowLevelPauseAd, &AdsManager::LevelPause},
    {"ShowBackToMenuAd", &AdsManager::ShowBackToMenuAd, &AdsManager::BackToMenu},
    {"ShowOtherAreasAd", &AdsManager::ShowOtherAreasAd, &AdsManager::OtherAreas},
};

// One state of the two slots and the two networks, with the outcome expected from a single ask.
struct SlotCase {
  const char* name;
  // Plain ints, cast to Priority in the test, so that rows can also hold numbers that name no
  // network, such as 2, -1 and 7. In this table 0 is Admob and 1 is Vidrix.
  int first, second;  // the numbers the editor holds
  bool admobLoaded, vidrixReady;
  std::optional<AdShownRecord> shows;
  const char* line;  // "" : none
  // Admob interstitial loads started by the ask itself. Each slot that tries Admob starts one,
  // whether or not it had an ad to show.
  size_t interstitialLoads;
};

void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.name; }

// The load count follows the slots actually tried. With 0, 0 and nothing loaded, both slots try
// Admob and the count is 2. With 1, 0 and the video ready, the first slot shows it, Admob is not
// reached and the count is 0. A number naming no network makes its slot fail without a load, and
// the other slot still gets its turn.
const SlotCase kSlots[] = {
    {"AdmobFirstLoaded", 0, 1, true, true, kAdmobShown, kFirstLine, 1},
    {"VidrixFirstReady", 1, 0, true, true, kVidrixShown, kFirstLine, 0},
    {"VidrixFirstNotReadyAdmobSecond", 1, 0, true, false, kAdmobShown, kSecondLine, 1},
    {"AdmobFirstNotLoadedVidrixSecond", 0, 1, false, true, kVidrixShown, kSecondLine, 1},
    {"BothAdmobNothingLoaded", 0, 0, false, true, std::nullopt, "", 2},
    {"BothVidrixNotReady", 1, 1, true, false, std::nullopt, "", 0},
    {"FirstNamesNoNetwork", 2, 0, true, true, kAdmobShown, kSecondLine, 1},
    {"NegativeFirst", -1, 1, true, true, kVidrixShown, kSecondLine, 0},
    {"SecondNamesNoNetwork", 0, 7, false, true, std::nullopt, "", 1},
};

// Combine pairs each of the 4 placements with each of the 9 slot cases, 36 tests, so an entry
// point that reads another placement's slots is caught.
class PlacementSlots : public Interstitials,
                       public ::testing::WithParamInterface<std::tuple<PlacementCase, SlotCase>> {};

TEST_P(PlacementSlots, TheFirstSlotIsTriedThenTheSecond) {
  const auto& [placement, slot] = GetParam();
  (ads().*placement.placement) = {Priority(slot.first), Priority(slot.second)};
  if (slot.admobLoaded) {
    ASSERT_NO_FATAL_FAILURE(interstitialLoads());
  }
  if (slot.vidrixReady) {
    ASSERT_NO_FATAL_FAILURE(vidrixReady("video"));
  }
  // Must come after the networks are made ready: the Vidrix ready event logs a line of its own,
  // which would otherwise turn up in adLines() below.
  forgetSoFar();
  // The journal belongs to the manager and is compared whole below, so it is emptied separately.
  ads().requested.clear();

  (ads().*placement.show)();
  runFrames(1);
  // One ask gives one entry, even when both slots were tried or nothing was shown.
  EXPECT_EQ(ads().requested, std::vector<std::string>{placement.entryPoint});
  std::vector<AdShownRecord> want;
  if (slot.shows) want.push_back(*slot.shows);
  EXPECT_EQ(shown(), want);
  // Dereferencing reads the first character, which is the terminator for "", so a case without a
  // line expects an empty list rather than one empty string.
  EXPECT_EQ(adLines(), *slot.line ? std::vector<std::string>{slot.line} : std::vector<std::string>{});
  EXPECT_EQ(countLoads("admob", "interstitial"), slot.interstitialLoads);
}

// Joins both names, as in ShowGameOverAd_AdmobFirstLoaded. GoogleTest needs the result to be
// unique in the suite, so two slot cases must not share a name.
std::string slotName(const ::testing::TestParamInfo<std::tuple<PlacementCase, SlotCase>>& info) {
  return std::string(std::get<0>(info.param).entryPoint) + "_" + std::get<1>(info.param).name;
}
INSTANTIATE_TEST_SUITE_P(Table, PlacementSlots,
                         ::testing::Combine(::testing::ValuesIn(kPlacements), ::testing::ValuesIn(kSlots)), slotName);

// The loaded interstitial is shown once and its successor requested at once; a request right after finds that
// one still loading, and the second slot's video steps in.
TEST_F(Interstitials, AShownInterstitialIsReplacedByOneStillLoading) {
  ads().LevelOver = {Priority::Admob, Priority::Vidrix};
  ads().LevelPause = {Priority::Admob, Priority::Vidrix};
  bothReady();
  ads().ShowGameOverAd();
  ads().ShowLevelPauseAd();
  runFrames(1);
  EXPECT_EQ(shown(), (std::vector<AdShownRecord>{kAdmobShown, kVidrixShown}));
  EXPECT_EQ(adLines(), (std::vector<std::string>{kFirstLine, kSecondLine}));
  // One load is the successor of the interstitial just shown; the other comes from the pause's own
  // Admob attempt, which found nothing loaded.
  EXPECT_EQ(countLoads("admob", "interstitial"), 2u);
  EXPECT_FALSE(ads().Interstitial->isLoaded());
}

TEST_F(Interstitials, EachVidrixPlacementIsReadyOnItsOwn) {
  // With Vidrix in both slots, Admob cannot step in and hide a mix-up between the two placements.
  ads().LevelOver = {Priority::Vidrix, Priority::Vidrix};
  ASSERT_NO_FATAL_FAILURE(vidrixReady("rewardedVideo"));
  EXPECT_TRUE(ads().isLoadedVidrixRewardedVideoAd);
  EXPECT_FALSE(ads().isLoadedVidrixSimpleVideoAd);
  forgetSoFar();
  ads().ShowGameOverAd();
  EXPECT_TRUE(shown().empty());  // the rewarded video is not the plain placement

  // The show clears the rewarded flag and the finish below ends the video, so from here only the
  // plain placement becomes ready.
  ASSERT_TRUE(ads().ShowVidrixRewardedAd());
  runFrames(1);
  ASSERT_NO_FATAL_FAILURE(tellVidrix(VidrixEvent::Finish, "rewardedVideo"));
  ASSERT_NO_FATAL_FAILURE(vidrixReady("video"));
  EXPECT_TRUE(ads().isLoadedVidrixSimpleVideoAd);
  EXPECT_FALSE(ads().isLoadedVidrixRewardedVideoAd);
  EXPECT_FALSE(ads().ShowVidrixRewardedAd());  // nor the plain video the rewarded one
  EXPECT_EQ(shown(), (std::vector<AdShownRecord>{{"vidrix", "rewarded", "rewardedVideo"}}));
}

// Offline every entry point returns at once: no line, no request, no flag touched, and what was loaded stays
// loaded for later.
class OfflineEntryPoint : public Interstitials, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(OfflineEntryPoint, DoesNothingAndKeepsWhatIsLoaded) {
  bothReady();
  ASSERT_NO_FATAL_FAILURE(rewardedLoads());
  ASSERT_NO_FATAL_FAILURE(vidrixReady("rewardedVideo"));
  forgetSoFar();
  // Cut off only now, because the ads have to be loaded while the network is still reachable.
  session().application().setNetworkReachable(false);
  (ads().*GetParam().show)();
  ads().ShowRewardedAd();
  runFrames(1);
  EXPECT_TRUE(shown().empty());
  EXPECT_TRUE(loads().empty());
  EXPECT_TRUE(adLines().empty());
  EXPECT_TRUE(session().dialogs().open().empty());
  EXPECT_TRUE(ads().Interstitial->isLoaded());
  EXPECT_TRUE(ads().isLoadedVidrixSimpleVideoAd);
  EXPECT_TRUE(ads().isLoadedVidrixRewardedVideoAd);

  // The same ask now shows an ad with no new load event in between, which proves that the offline
  // ask used nothing up.
  session().application().setNetworkReachable(true);
  (ads().*GetParam().show)();
  EXPECT_EQ(shown().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Table, OfflineEntryPoint, ::testing::ValuesIn(kPlacements),
                         [](const auto& p) { return std::string(p.param.entryPoint); });

// --- Vidrix callbacks

struct FinishCase {
  const char* placement;
  platform::VidrixShowResult result;
  std::vector<std::string> lines;
};

// Covers what the manager does with a finish event, by placement and result: the line it logs and
// whether a reward is paid.
class VidrixFinish : public Interstitials, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(VidrixFinish, LogsTheResultAndPaysOnlyAFinishedRewardedVideo) {
  testing_support::RewardCounter counter;
  ASSERT_NO_FATAL_FAILURE(vidrixReady(GetParam().placement));
  // Goes to the client directly, past the manager's slots, so no priority line is mixed into the
  // log.
  session().vidrix().show(GetParam().placement);
  runFrames(1);
  // Drops the ready line, leaving only what the finish event logs.
  world().log().drain();
  ASSERT_NO_FATAL_FAILURE(tellVidrix(VidrixEvent::Finish, GetParam().placement, GetParam().result));
  EXPECT_EQ(adLines(), GetParam().lines);
  // Both conditions are needed: a finished plain video pays nothing, and neither does a skipped or
  // failed rewarded one.
  const bool pays =
      GetParam().result == platform::VidrixShowResult::Finished && std::string(GetParam().placement) == "rewardedVideo";
  EXPECT_EQ(counter.rewards, pays ? 1 : 0);
}

// A finished plain video is the one case that logs nothing. A skip warns for either placement, and
// a failure is logged as an error.
INSTANTIATE_TEST_SUITE_P(
    Table, VidrixFinish,
    ::testing::Values(FinishCase{"rewardedVideo",
                                 platform::VidrixShowResult::Finished,
                                 {"info: Zeltrin Ads Manager : Vidrix Ad has finished displaying."}},
                      FinishCase{"video", platform::VidrixShowResult::Finished, {}},
                      FinishCase{"rewardedVideo",
                                 platform::VidrixShowResult::Skipped,
                                 {"warning: Zeltrin Ads Manager : Vidrix Ad was skipped."}},
                      FinishCase{"video",
                                 platform::VidrixShowResult::Skipped,
                                 {"warning: Zeltrin Ads Manager : Vidrix Ad was skipped."}},
                      FinishCase{"rewardedVideo",
                                 platform::VidrixShowResult::Failed,
                                 {"error: Zeltrin Ads Manager : Vidrix Ad Failed Due to some error."}}));

TEST_F(Interstitials, VidrixStartAndErrorAreLogged) {
  ASSERT_NO_FATAL_FAILURE(vidrixReady("video"));
  ads().ShowVidrixAds();
  runFrames(1);
  ASSERT_NO_FATAL_FAILURE(tellVidrix(VidrixEvent::Start, "video"));
  // tell() returns an empty string when the event was delivered. For an error the manager logs the
  // message, and the result passed along does not appear in the line.
  ASSERT_EQ(session().vidrix().tell(VidrixEvent::Error, "", platform::VidrixShowResult::Finished, "no connection"), "");
  runFrames(1);
  // Nothing was dropped after the set-up, so the ready line is expected as well, in the order of
  // the events.
  EXPECT_EQ(adLines(),
            (std::vector<std::string>{"info: Zeltrin Ads Manager : video Vidrix Ad is ready to display",
                                      "info: Zeltrin Ads Manager : video Vidrix Ad has started",
                                      "error: Zeltrin Ads Manager : Vidrix Ad has produced an error = no connection"}));
  EXPECT_FALSE(ads().isLoadedVidrixSimpleVideoAd);  // an error changes no flag; the show cleared it
}

// --- banner

TEST_F(Interstitials, TheBannerFlagFollowsTheLastLoadEventAndAShowRequestsTheNextBanner) {
  EXPECT_FALSE(ads().AdmobBannerHasLoaded);
  ASSERT_NO_FATAL_FAILURE(tellAdmob(AdmobEvent::BannerLoaded));
  EXPECT_TRUE(ads().AdmobBannerHasLoaded);
  EXPECT_EQ(session().ads().banners().size(), 1u);  // a loaded banner shows itself
  EXPECT_EQ(session().ads().banners()[0].position, platform::AdPosition::Bottom);
  forgetSoFar();
  ads().ShowAdmobBannerAd();
  EXPECT_EQ(countLoads("admob", "banner"), 1u);
  // A failed load clears the flag set by the earlier success and leaves no banner on screen.
  ASSERT_NO_FATAL_FAILURE(tellAdmob(AdmobEvent::BannerFailed));
  EXPECT_FALSE(ads().AdmobBannerHasLoaded);
  EXPECT_TRUE(session().ads().banners().empty());
}

// Mend: a new view replaces the old one, which would otherwise stay on screen with nothing left to hide it.
TEST_F(Interstitials, AReplacedBannerViewIsDestroyed) {
  ASSERT_NO_FATAL_FAILURE(tellAdmob(AdmobEvent::BannerLoaded));
  // Holding the old view keeps its object alive, so the new one cannot reuse its address and the
  // comparison below means something. It also shows that the view goes by an explicit destroy, not
  // by losing its last owner.
  const std::shared_ptr<platform::AdmobBannerView> first = ads().bannerView;
  ads().ShowAdmobBannerAd();
  ASSERT_NO_FATAL_FAILURE(tellAdmob(AdmobEvent::BannerLoaded));
  EXPECT_NE(ads().bannerView, first);
  EXPECT_EQ(session().admob().liveBannerViews(), 1u);
  ASSERT_EQ(session().ads().banners().size(), 1u);
  ads().DestoryAdmobBannerAd();
  EXPECT_TRUE(session().ads().banners().empty()) << "nothing is left on screen once the current banner goes";
}

// Mend: every attempt replaces the interstitial client; the old ones are destroyed, not left loading.
TEST_F(Interstitials, ReplacedInterstitialsAreDestroyed) {
  ads().LevelOver = {Priority::Admob, Priority::Admob};
  // Nothing is loaded and both slots name Admob, so the five asks make ten attempts, each
  // replacing the client.
  for (int i = 0; i < 5; ++i) ads().ShowGameOverAd();
  EXPECT_EQ(session().admob().liveInterstitials(), 1u);
  // Only the newest can still be told it loaded: the replaced ones heard nothing.
  ASSERT_NO_FATAL_FAILURE(interstitialLoads());
  EXPECT_TRUE(ads().Interstitial->isLoaded());
  // The one live client has already loaded, so no client is left to take the event and tell()
  // answers with a reason instead of an empty string.
  EXPECT_NE(session().admob().tell(AdmobEvent::InterstitialLoaded), "");
}

// A destroyed interstitial that is on screen plays on until it is closed.
TEST_F(Interstitials, TheInterstitialOnScreenPlaysOnWhenItsSuccessorReplacesIt) {
  ads().LevelOver = {Priority::Admob, Priority::Vidrix};
  ASSERT_NO_FATAL_FAILURE(interstitialLoads());
  ads().ShowGameOverAd();
  // The show has already put a loading successor in the manager's Interstitial, yet the old ad
  // keeps the screen until the Closed event.
  ASSERT_TRUE(session().ads().fullScreen());
  EXPECT_EQ(session().ads().fullScreen()->kind, "interstitial");
  ASSERT_NO_FATAL_FAILURE(tellAdmob(AdmobEvent::Closed));
  EXPECT_FALSE(session().ads().fullScreen());
}

// Mend: destroying the banner clears its flag, so a later show leaves the destroyed view alone.
TEST_F(Interstitials, ADestroyedBannerIsNotShown) {
  ASSERT_NO_FATAL_FAILURE(tellAdmob(AdmobEvent::BannerLoaded));
  ads().DestoryAdmobBannerAd();
  EXPECT_FALSE(ads().AdmobBannerHasLoaded);
  EXPECT_TRUE(session().ads().banners().empty());
  forgetSoFar();
  ads().ShowAdmobBannerAd();
  EXPECT_TRUE(shown().empty());
  EXPECT_TRUE(testing_support::errorLines(world().log()).empty());
  EXPECT_EQ(countLoads("admob", "banner"), 1u);  // the show still asks for the next banner
  // This destroys the view that the show above requested, not the one destroyed earlier.
  ads().DestoryAdmobBannerAd();
  ads().DestoryAdmobBannerAd();  // twice: the second finds a destroyed view and does nothing
  EXPECT_TRUE(testing_support::errorLines(world().log()).empty());
}

// The guard for a null view: the call must return without an error line.
TEST_F(Interstitials, DestroyingWithoutABannerViewDoesNothing) {
  ads().bannerView.reset();
  ads().DestoryAdmobBannerAd();
  EXPECT_TRUE(testing_support::errorLines(world().log()).empty());
}

// With --ads auto the networks answer by themselves: the game's ads come and go with no one telling them.
class AutoAds : public AdsFixture {
 protected:
  // The base configuration runs first, so that the mode set here is the one that stays.
  void configure(app::SessionConfig& config) override {
    AdsFixture::configure(config);
    config.adMode = platform::AdMode::Auto;
  }
};

TEST_F(AutoAds, TheGameShowsItsAdsByItself) {
  testing_support::RewardCounter counter;
  ASSERT_NO_FATAL_FAILURE(acceptTerms());
  // Has to be set before runSetUp(), which is where the manager picks its identifiers and starts
  // the networks.
  ads().EnableTestMode = true;  // test ads always fill, so the run does not hang on the fill rate
  runSetUp();
  // Gives the simulated networks time to answer the first requests, since no test call does it for
  // them here.
  runSeconds(3);
  EXPECT_TRUE(ads().AdmobBannerHasLoaded);
  EXPECT_TRUE(ads().isLoadedVidrixRewardedVideoAd);
  forgetSoFar();
  ads().ShowGameOverAd();
  EXPECT_EQ(shown(), (std::vector<AdShownRecord>{{"admob", "interstitial", "admob-test/interstitial"}}));
  // The interstitial can be closed only after its countdown, and it stays on screen until close()
  // is called.
  runSeconds(platform::SimulatedAdmob::kInterstitialSeconds);
  ASSERT_TRUE(session().ads().fullScreen());
  EXPECT_TRUE(session().ads().fullScreen()->closable) << "its countdown is over: the player closes it";
  EXPECT_TRUE(session().ads().close());
  EXPECT_FALSE(session().ads().fullScreen());
  ads().ShowRewardedAd();
  // One second in, the video is still playing and must not have paid yet.
  runSeconds(1);
  EXPECT_EQ(counter.rewards, 0);
  runSeconds(20);
  EXPECT_EQ(counter.rewards, 1);
  // Unlike the interstitial, the rewarded video leaves the screen without a call to close().
  EXPECT_FALSE(session().ads().fullScreen());
  EXPECT_EQ(adLines(),
            (std::vector<std::string>{"info: Zeltrin AD Stuff : 1st Priority Ad on Element was sucessfull",
                                      "info: Zeltrin AD Stuff : 1st Rewarded Priority Ad on Element was sucessfull",
                                      "info: Zeltrin Ads Manager : rewardedVideo Vidrix Ad has started",
                                      "info: Zeltrin Ads Manager : Vidrix Ad has finished displaying."}));
}

}  // namespace
