// The service dialogs (exit, rate, no connection), the links and the analytics events of the advertising
// manager.
#include <gtest/gtest.h>

#include "ads/ads_fixture.h"
#include "common/log_lines.h"
#include "engine/prefs/prefs_store.h"
#include "platform/analytics.h"

using game::AdsManager;
using testing_support::AdsFixture;

namespace {

// Calls the manager's service operations directly and answers the resulting dialogs as a player
// would, by button or by dismissal. Set-up forgets the start-up traffic, so the loads and log
// lines a test reads come from its own calls. Effects are then read where they land: the quit
// request on the world, links on the application, events in the analytics record, and the
// manager's list of requested interstitials. Several tests cut the network first, because some
// operations must go on offline and others must stay silent.
class ServiceDialogs : public testing_support::AdsSetUp {
 protected:
  void SetUp() override {
    AdsSetUp::SetUp();
    forgetSoFar();
  }
  size_t prefsCount() { return session().prefs().entries().size(); }
};

TEST_F(ServiceDialogs, TheExitDialogAsksOnceAndTriesAnInterstitialFirst) {
  ads().ShowExitMenu();
  // The second request arrives while the first dialog is open and must be dropped whole: one
  // dialog, and one interstitial attempt rather than two.
  ads().ShowExitMenu();
  ASSERT_EQ(session().dialogs().open().size(), 1u);
  // Copied, since the dialog is answered further down while the test goes on using the session.
  const platform::DialogInfo d = session().dialogs().open()[0];
  EXPECT_EQ(d.title, "Exit Game");
  EXPECT_EQ(d.message, "Do you really want to exit this game?");
  EXPECT_EQ(d.buttons, (std::vector<std::string>{"Yes", "No"}));
  EXPECT_EQ(ads().requested, std::vector<std::string>{"ShowOtherAreasAd"});
  EXPECT_TRUE(ads().DisplayExitDialoug);
  ASSERT_TRUE(session().dialogs().pressTopmost("Yes"));
  EXPECT_TRUE(world().quitRequested());
}

// "No", and closing the dialog without a button (back key, a tap outside), both let it come back.
class ExitDialogClosed : public ServiceDialogs, public ::testing::WithParamInterface<bool> {};

// The parameter picks the way out: true presses "No", false dismisses. Both must clear the flag
// that holds back a second dialog; if it stayed set, the exit dialog could not be opened again.
TEST_P(ExitDialogClosed, LetsTheNextRequestOpenItAgain) {
  ads().ShowExitMenu();
  if (GetParam())
    ASSERT_TRUE(session().dialogs().pressTopmost("No"));
  else
    ASSERT_TRUE(session().dialogs().dismissTopmost());
  EXPECT_FALSE(ads().DisplayExitDialoug);
  ads().ShowExitMenu();
  EXPECT_EQ(dialogTitles(), std::vector<std::string>{"Exit Game"});
  // Two entries, one for each opening: the interstitial attempt is repeated with every new dialog,
  // not made once per run.
  EXPECT_EQ(ads().requested, (std::vector<std::string>{"ShowOtherAreasAd", "ShowOtherAreasAd"}));
  EXPECT_FALSE(world().quitRequested());
}

INSTANTIATE_TEST_SUITE_P(Table, ExitDialogClosed, ::testing::Values(true, false),
                         [](const auto& p) { return p.param ? "No" : "Dismissed"; });

// Being offline drops the ad attempt but must not take away the player's way to quit.
TEST_F(ServiceDialogs, OfflineTheExitDialogStillOpensWithoutAnInterstitialAttempt) {
  session().application().setNetworkReachable(false);
  ads().ShowExitMenu();
  EXPECT_EQ(dialogTitles(), std::vector<std::string>{"Exit Game"});
  EXPECT_TRUE(loads().empty());
}

// The first dialog is refused by button and the second dismissed. Neither answer may be
// remembered, so the number of stored preferences is compared before and after.
TEST_F(ServiceDialogs, TheRateDialogOpensEveryTimeAndStoresNothing) {
  const size_t stored = prefsCount();
  ads().ShowRateDialoug();
  ASSERT_TRUE(session().dialogs().pressTopmost("Not interested"));
  ads().ShowRateDialoug();
  const platform::DialogInfo d = session().dialogs().open().at(0);
  EXPECT_EQ(d.title, "Rate Us");
  EXPECT_EQ(d.message, "Did you like our game? Then rate our game.");
  EXPECT_EQ(d.buttons, (std::vector<std::string>{"Sure", "Not interested"}));
  ASSERT_TRUE(session().dialogs().dismissTopmost());
  // The one line belongs to the dismissal; pressing "Not interested" adds none.
  EXPECT_EQ(adLines(), std::vector<std::string>{"info: dismiss listener"});
  EXPECT_EQ(prefsCount(), stored);
  EXPECT_TRUE(session().application().drainLinks().empty());
}

TEST_F(ServiceDialogs, SureOpensTheStorePageOfTheRunningApplicationAlsoOffline) {
  session().application().setNetworkReachable(false);
  ads().ShowRateDialoug();
  ASSERT_TRUE(session().dialogs().pressTopmost("Sure"));
  EXPECT_EQ(session().application().drainLinks(),
            std::vector<std::string>{"https://apps.example.com/store/apps/details?id=com.tarnwick.checkpoint"});
}

// An identifier is outside text as far as a link goes: its '&' or '#' cannot add to the store's query.
TEST(StoreDetailsLink, EscapesWhatCouldChangeTheQuery) {
  // Letters, dots, underscores, hyphens and tildes pass through unchanged, so an ordinary
  // identifier stays readable in the link.
  EXPECT_EQ(AdsManager::StoreDetailsLink("com.a_b-c~d"), "https://apps.example.com/store/apps/details?id=com.a_b-c~d");
  EXPECT_EQ(AdsManager::StoreDetailsLink("com.x&hl=fr#top"),
            "https://apps.example.com/store/apps/details?id=com.x%26hl%3Dfr%23top");
  // Escaping works on UTF-8 bytes, not characters: é is the two bytes C3 A9 and becomes %C3%A9,
  // while the space becomes %20 rather than a plus sign.
  EXPECT_EQ(AdsManager::StoreDetailsLink("com.é x"), "https://apps.example.com/store/apps/details?id=com.%C3%A9%20x");
}

TEST_F(ServiceDialogs, NoInternetConnectionShowsItsOneButtonDialog) {
  ads().NoInternetConnection();
  ASSERT_EQ(session().dialogs().open().size(), 1u);
  const platform::DialogInfo d = session().dialogs().open()[0];
  EXPECT_EQ(d.title, "Request Timed Out");
  EXPECT_EQ(d.message, "No internet connection detected. Please connect to an internet and try again.");
  EXPECT_EQ(d.buttons, std::vector<std::string>{"Ok"});
  ASSERT_TRUE(session().dialogs().pressTopmost("Ok"));
  EXPECT_TRUE(session().dialogs().open().empty());
}

// Four events are sent and two arrive: the pair sent offline is dropped, in the form with a
// parameter as well as in the form without.
TEST_F(ServiceDialogs, AnalyticsEventsGoOutOnlyWhileReachable) {
  ads().VidrixLogs("AdsPanelOpened");
  ads().VidrixLogs("RewardWatched", "level", 4);
  session().application().setNetworkReachable(false);
  ads().VidrixLogs("Offline");
  ads().VidrixLogs("Offline", "level", 1);
  const auto& events = session().analytics().recent();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "AdsPanelOpened");
  // An event sent by name alone carries no value at all, which is different from carrying zero.
  EXPECT_FALSE(events[0].value);
  EXPECT_EQ(events[1].name, "RewardWatched");
  EXPECT_EQ(events[1].parameter, "level");
  EXPECT_EQ(events[1].value, 4);
}

// An empty event name and an empty parameter name are refused separately, so there are two
// warnings. The network is reachable here, so being offline is not what keeps the record empty.
TEST_F(ServiceDialogs, AnEventWithoutANameIsRefusedWithAWarning) {
  ads().VidrixLogs("");
  ads().VidrixLogs("Named", "", 1);
  EXPECT_TRUE(session().analytics().recent().empty());
  EXPECT_EQ(testing_support::warningLines(world().log()).size(), 2u);
}

}  // namespace
