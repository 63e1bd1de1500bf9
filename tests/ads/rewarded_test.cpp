// The rewarded ad: two networks in the order of the rewarded priorities (numbered the other way round from the
// interstitial placements), the "Ad not available" dialog, and the event a watched video raises.
#include <gtest/gtest.h>

#include "ads/ads_fixture.h"
#include "common/log_lines.h"

using game::AdsManager;
using platform::AdShownRecord;
using Placement = game::AdsManager::AdsDisplayProperties::AdPriority;
using Rewarded = game::AdsManager::RewardedAds::AdPriority;
using testing_support::AdsFixture;
using testing_support::RewardCounter;

namespace {

const AdShownRecord kAdmobShown{"admob", "rewarded", "admob-checkpoint/rewarded-01"};
const AdShownRecord kVidrixShown{"vidrix", "rewarded", "rewardedVideo"};
constexpr const char* kFirstLine = "info: Zeltrin AD Stuff : 1st Rewarded Priority Ad on Element was sucessfull";
constexpr const char* kSecondLine = "info: Zeltrin AD Stuff : 2nd Rewarded Priority Ad on Element was sucessfull";

using RewardedAd = testing_support::AdsSetUp;

struct SlotCase {
  const char* name;
  int first, second;
  bool admobLoaded, vidrixReady;
  std::optional<AdShownRecord> shows;  // nullopt: the "Ad not available" dialog
  const char* line;
  size_t rewardedLoads;  // Admob loads the request starts
};
void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.name; }

class RewardedSlots : public RewardedAd, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(RewardedSlots, TheFirstSlotIsTriedThenTheSecondThenThePlayerIsTold) {
  const SlotCase& c = GetParam();
  ads().rewardedAds = {Rewarded(c.first), Rewarded(c.second)};
  if (c.admobLoaded) {
    ASSERT_NO_FATAL_FAILURE(rewardedLoads());
  }
  if (c.vidrixReady) {
    ASSERT_NO_FATAL_FAILURE(vidrixReady("rewardedVideo"));
  }
  forgetSoFar();
  ads().ShowRewardedAd();
  runFrames(1);
  EXPECT_EQ(shown(), c.shows ? std::vector<AdShownRecord>{*c.shows} : std::vector<AdShownRecord>{});
  EXPECT_EQ(adLines(), *c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
  EXPECT_EQ(countLoads("admob", "rewarded"), c.rewardedLoads);
  EXPECT_EQ(dialogTitles(), c.shows ? std::vector<std::string>{} : std::vector<std::string>{"Ad not available"});
}

INSTANTIATE_TEST_SUITE_P(
    Table, RewardedSlots,
    ::testing::Values(SlotCase{"VidrixFirstReady", 0, 1, true, true, kVidrixShown, kFirstLine, 0},
                      SlotCase{"AdmobFirstLoaded", 1, 0, true, true, kAdmobShown, kFirstLine, 1},
                      SlotCase{"VidrixNotReadyAdmobSecond", 0, 1, true, false, kAdmobShown, kSecondLine, 1},
                      SlotCase{"AdmobNotLoadedVidrixSecond", 1, 0, false, true, kVidrixShown, kSecondLine, 1},
                      // both slots Admob with nothing loaded: two loads in a row, then the dialog
                      SlotCase{"BothAdmobNothingLoaded", 1, 1, false, true, std::nullopt, "", 2},
                      SlotCase{"BothVidrixNotReady", 0, 0, true, false, std::nullopt, "", 0},
                      SlotCase{"FirstNamesNoNetwork", 3, 0, true, true, kVidrixShown, kSecondLine, 0},
                      SlotCase{"NeitherNamesANetwork", 2, -1, true, true, std::nullopt, "", 0}),
    [](const auto& p) { return std::string(p.param.name); });

// The numbers the editor stores name opposite networks in the two enumerations: 0 is Admob for a placement and
// Vidrix for the rewarded ad.
TEST_F(RewardedAd, TheSameNumbersNameOppositeNetworksForPlacementsAndTheRewardedAd) {
  ads().LevelOver = {Placement(0), Placement(1)};
  ads().rewardedAds = {Rewarded(0), Rewarded(1)};
  ASSERT_NO_FATAL_FAILURE(interstitialLoads());
  ASSERT_NO_FATAL_FAILURE(rewardedLoads());
  ASSERT_NO_FATAL_FAILURE(vidrixReady("video"));
  ASSERT_NO_FATAL_FAILURE(vidrixReady("rewardedVideo"));
  forgetSoFar();
  ads().ShowGameOverAd();
  ads().ShowRewardedAd();
  EXPECT_EQ(shown(),
            (std::vector<AdShownRecord>{{"admob", "interstitial", "admob-checkpoint/interstitial-01"}, kVidrixShown}));
}

TEST_F(RewardedAd, TheNotAvailableDialogSaysSoAndLogsItsAnswer) {
  ads().rewardedAds = {Rewarded::Vidrix, Rewarded::Vidrix};
  ads().ShowRewardedAd();
  ads().ShowRewardedAd();
  const std::vector<platform::DialogInfo> open = session().dialogs().open();
  ASSERT_EQ(open.size(), 2u);
  EXPECT_EQ(open[0].title, "Ad not available");
  EXPECT_EQ(open[0].message, "Sorry rewarded ad not available, please try again later.");
  EXPECT_EQ(open[0].buttons, std::vector<std::string>{"Ok"});
  world().log().drain();
  ASSERT_TRUE(session().dialogs().pressTopmost("Ok"));
  ASSERT_TRUE(session().dialogs().dismissTopmost());
  EXPECT_EQ(adLines(), (std::vector<std::string>{"info: Zeltrin Ads SDK Logs: Rewarded ad not available",
                                                 "info: dismiss listener"}));
}

TEST_F(RewardedAd, OfflineNothingIsShownNotEvenTheDialog) {
  session().application().setNetworkReachable(false);
  forgetSoFar();
  ads().ShowRewardedAd();
  EXPECT_TRUE(session().dialogs().open().empty());
  EXPECT_TRUE(loads().empty());
  EXPECT_TRUE(adLines().empty());
}

// The shared client keeps its handlers for the whole run: however many videos were requested, one watched
// video raises the event once.
TEST_F(RewardedAd, OneEarnedRewardRaisesTheEventOnceAfterManyRequests) {
  RewardCounter counter;
  ads().rewardedAds = {Rewarded::Admob, Rewarded::Admob};
  for (int i = 0; i < 10; ++i) ads().ShowRewardedAd();
  while (session().dialogs().pressTopmost("Ok")) {
  }
  EXPECT_EQ(countLoads("admob", "rewarded"), 21u);  // set-up, then two per request
  ASSERT_NO_FATAL_FAILURE(rewardedLoads());
  ads().ShowRewardedAd();
  runFrames(1);
  ASSERT_NO_FATAL_FAILURE(tellAdmob(AdmobEvent::RewardedEarned));
  EXPECT_EQ(counter.rewards, 1);
  ASSERT_NO_FATAL_FAILURE(tellAdmob(AdmobEvent::Closed));
  EXPECT_EQ(counter.rewards, 1);
  EXPECT_FALSE(session().ads().fullScreen());
}

TEST_F(RewardedAd, AVideoClosedBeforeItPaysRaisesNothing) {
  RewardCounter counter;
  ads().rewardedAds = {Rewarded::Admob, Rewarded::Vidrix};
  ASSERT_NO_FATAL_FAILURE(rewardedLoads());
  ads().ShowRewardedAd();
  runFrames(1);
  ASSERT_NO_FATAL_FAILURE(tellAdmob(AdmobEvent::Closed));
  EXPECT_EQ(session().admob().tell(AdmobEvent::RewardedEarned), "no rewarded video is playing that has not paid yet");
  runFrames(1);
  EXPECT_EQ(counter.rewards, 0);
}

TEST_F(RewardedAd, WithNoHandlerAnEarnedRewardChangesNothing) {
  ASSERT_EQ(AdsManager::OnRewardedAdShown.size(), 0u);
  ASSERT_NO_FATAL_FAILURE(rewardedLoads());
  ASSERT_TRUE(ads().ShowAdmobRewardedAd());
  runFrames(1);
  world().log().drain();
  ASSERT_NO_FATAL_FAILURE(tellAdmob(AdmobEvent::RewardedEarned));
  EXPECT_TRUE(testing_support::errorLines(world().log()).empty());
  EXPECT_TRUE(testing_support::warningLines(world().log()).empty());
}

TEST_F(RewardedAd, BeforeTheFirstRequestTheAdmobSlotShowsNothing) {
  ads().RewardBasedVideo = nullptr;  // as before the set-up's first request
  EXPECT_FALSE(ads().ShowAdmobRewardedAd());
  EXPECT_EQ(countLoads("admob", "rewarded"), 1u);  // only the set-up's
}

// Handlers are added and removed by object and operation, in order; one removed during a raise is not called.
struct Listener {
  std::vector<std::string>* journal;
  std::string name;
  game::rewardedAdShown removeOnHit;
  void Hit() {
    journal->push_back(name);
    AdsManager::OnRewardedAdShown.remove(removeOnHit);
  }
  void Other() { journal->push_back(name + ".other"); }
};

TEST(RewardedAdEvent, HandlersAreCalledInOrderAndRemovedByObjectAndOperation) {
  game::RewardedAdEvent event;
  std::vector<std::string> journal;
  Listener a{&journal, "a", {}}, b{&journal, "b", {}};
  event.add(game::rewardedAdShown::Of<&Listener::Other>(b));
  event.add(game::rewardedAdShown::Of<&Listener::Other>(a));
  event.add(game::rewardedAdShown::Of<&Listener::Other>(b));
  // Another object's operation, or another operation of the same object, is not equal: nothing is removed.
  event.remove(game::rewardedAdShown::Of<&Listener::Hit>(b));
  EXPECT_EQ(event.size(), 3u);
  event.remove(game::rewardedAdShown::Of<&Listener::Other>(b));  // the last equal one goes
  event.raise();
  EXPECT_EQ(journal, (std::vector<std::string>{"b.other", "a.other"}));
}

TEST_F(RewardedAd, AHandlerThatRemovesALaterOneDuringTheRaiseKeepsItFromBeingCalled) {
  std::vector<std::string> journal;
  Listener second{&journal, "second", {}};
  Listener first{&journal, "first", game::rewardedAdShown::Of<&Listener::Hit>(second)};
  AdsManager::OnRewardedAdShown.add(game::rewardedAdShown::Of<&Listener::Hit>(first));
  AdsManager::OnRewardedAdShown.add(game::rewardedAdShown::Of<&Listener::Hit>(second));
  ASSERT_NO_FATAL_FAILURE(rewardedLoads());
  ads().ShowAdmobRewardedAd();
  runFrames(1);
  ASSERT_NO_FATAL_FAILURE(tellAdmob(AdmobEvent::RewardedEarned));
  AdsManager::OnRewardedAdShown.remove(game::rewardedAdShown::Of<&Listener::Hit>(first));
  EXPECT_EQ(journal, std::vector<std::string>{"first"});
  EXPECT_EQ(AdsManager::OnRewardedAdShown.size(), 0u);
}

// A behaviour freed without removing its handler (its world went) is skipped, never called.
struct RewardProbe : engine::Behaviour {
  int* hits = nullptr;
  void Hit() { ++*hits; }
};

TEST(RewardedAdEvent, AHandlerOfAFreedBehaviourIsDroppedNotCalled) {
  game::RewardedAdEvent event;
  int hits = 0;
  {
    engine::World world;
    auto& probe = world.createObject("Probe").addComponent<RewardProbe>();
    probe.hits = &hits;
    event.add(game::rewardedAdShown::Of<&RewardProbe::Hit>(probe));
    event.raise();
  }
  event.raise();
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(event.size(), 0u);
}

}  // namespace
