// The advertising manager's set-up: brand links from the application identifier, the identifiers in force (test
// mode, trimming), consent, requests before and after consent, and the single instance.
#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "ads/ads_fixture.h"
#include "common/log_lines.h"
#include "engine/prefs/prefs_store.h"
#include "platform/application.h"

using game::AdsManager;
using testing_support::AdsFixture;

namespace {

// The index is the row number used by BrandCase. There are four rows here against five privacy
// pages, so row 4 has nothing to look up in this table.
const char* const kDeveloperPages[4] = {
    "https://apps.example.com/store/apps/developer?id=Tarnwick%20Games&hl=en",
    "https://apps.example.com/store/apps/developer?id=Quorvel+Studio",
    "https://apps.example.com/store/apps/developer?id=Vexlo+Games",
    "https://apps.example.com/store/apps/developer?id=Pellimore+Games",
};
const char* const kPrivacyPages[5] = {
    "https://sites.example.com/view/tarnwickgamesprivacypolicy/",
    "https://sites.example.com/view/quorvel-studios-privacy-policy/home",
    "https://sites.example.com/view/vexlo-games-privacy-policy/home",
    "https://sites.example.com/view/pellimoregamesprivacypolicy/home",
    "https://sites.example.com/view/dunvprivacypolicy/home",
};

// One identifier and the table rows its links are expected from. The two rows are separate because
// they can differ: com.bexom.game has developer row -1 and privacy row 4.
struct BrandCase {
  const char* identifier;
  int developerRow;  // -1: no developer page
  int privacyRow;    // -1: no privacy page
};
// GoogleTest finds this by its name and signature and prints the identifier when a case fails,
// instead of the raw bytes of the struct.
void PrintTo(const BrandCase& c, std::ostream* os) { *os << c.identifier; }

class BrandSelection : public AdsFixture, public ::testing::WithParamInterface<BrandCase> {
 protected:
  void configure(app::SessionConfig& config) override {
    // This must come before the base call, which copies identifier_ into the session's
    // configuration. In the other order each case would run with the fixture's default identifier.
    identifier_ = GetParam().identifier;
    AdsFixture::configure(config);
  }
  // Turns -1 into an empty link before the array is indexed, since a negative index would read
  // outside the table.
  static std::string developer(int row) { return row < 0 ? "" : kDeveloperPages[row]; }
  static std::string privacy(int row) { return row < 0 ? "" : kPrivacyPages[row]; }
};

// The links are read without a call of runSetUp, so they have to be in place before the test asks
// for a frame.
TEST_P(BrandSelection, TheFirstRowWhoseSubstringTheIdentifierContainsGivesTheLinks) {
  EXPECT_EQ(ads().PackageName, GetParam().identifier);
  EXPECT_EQ(ads().MoreAppsLink, developer(GetParam().developerRow));
  EXPECT_EQ(ads().PrivacyPolicyLink, privacy(GetParam().privacyRow));
  EXPECT_EQ(ads().PrivacyPolicy(), privacy(GetParam().privacyRow));
  // Whatever the match, the screen stays on.
  EXPECT_EQ(session().application().screenSleepTimeout(), platform::Application::kNeverSleep);

  // The links open as they were chosen, and an empty one opens nothing (no warning about an empty link either).
  ads().OpenMoreApps();
  // The dialog is open because nothing has accepted the terms in this session. Its button is the
  // second way to a link, after OpenMoreApps above.
  ASSERT_TRUE(session().dialogs().pressTopmost("Terms and Conditions"));  // the consent dialog's link
  // The order follows the two openings above: developer page first, then privacy page. For
  // com.bexom.game the list holds just kPrivacyPages[4], and for com.other.game it stays empty.
  std::vector<std::string> expected;
  if (GetParam().developerRow >= 0) expected.push_back(developer(GetParam().developerRow));
  if (GetParam().privacyRow >= 0) expected.push_back(privacy(GetParam().privacyRow));
  EXPECT_EQ(session().application().drainLinks(), expected);
  EXPECT_TRUE(testing_support::warningLines(world().log()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, BrandSelection,
    ::testing::Values(BrandCase{"com.tarnwick.checkpoint", 0, 0}, BrandCase{"com.quorvel.checkpoint", 1, 1},
                      BrandCase{"com.ruv.checkpoint", 2, 2}, BrandCase{"com.zdk.checkpoint", 3, 3},
                      // containment anywhere, not a prefix
                      BrandCase{"org.com.ruv.game", 2, 2},
                      // both substrings: the earlier row wins, wherever each stands in the identifier
                      BrandCase{"com.zdk.com.quorvel.game", 1, 1},
                      // row 4 has a privacy page only
                      BrandCase{"com.bexom.game", -1, 4},
                      // no row: neither link; the comparison is case-sensitive and needs the dot
                      BrandCase{"com.other.game", -1, -1}, BrandCase{"com.Tarnwick.checkpoint", -1, -1},
                      BrandCase{"com.tarnwick", -1, -1}));

TEST_F(AdsFixture, TheBrandTableHoldsEveryRowsLinks) {
  for (size_t row = 0; row < 4; ++row) EXPECT_EQ(ads().MoreAppsLinks[row], kDeveloperPages[row]) << row;
  for (size_t row = 0; row < 5; ++row) EXPECT_EQ(ads().PrivacyLinks[row], kPrivacyPages[row]) << row;
  EXPECT_EQ(ads().ProductName, "Checkpoint");
}

// --- identifiers in force

struct IdsCase {
  const char* name;
  bool testMode;
  AdsManager::AdIds editor;
  AdsManager::AdIds inForce;
  bool vidrixTestMode;
};
void PrintTo(const IdsCase& c, std::ostream* os) { *os << c.name; }

class IdsInForce : public AdsFixture, public ::testing::WithParamInterface<IdsCase> {};

TEST_P(IdsInForce, AreTheEditorsOrTheNetworksTestOnesTrimmedAndReachTheClients) {
  // The editor's values are in place before the manager's first frame, as a scene's are.
  ads().AndroidAdIds = GetParam().editor;
  ads().EnableTestMode = GetParam().testMode;
  runSetUp();
  const AdsManager::AdIds& want = GetParam().inForce;
  EXPECT_EQ(ads().AdmobBannerId, want.AdmobBannerId);
  EXPECT_EQ(ads().AdmobInterstitialId, want.AdmobInterstitalId);
  EXPECT_EQ(ads().AdmobRewardedId, want.AdmobRewardedAdId);
  EXPECT_EQ(ads().VidrixAdId, want.VidrixAdId);
  // What the clients were given.
  EXPECT_EQ(ads().bannerView->unitId(), want.AdmobBannerId);
  EXPECT_EQ(ads().Interstitial->unitId(), want.AdmobInterstitalId);
  EXPECT_EQ(session().vidrix().gameId(), want.VidrixAdId);
  EXPECT_EQ(session().vidrix().testMode(), GetParam().vidrixTestMode);
  ASSERT_NO_FATAL_FAILURE(rewardedLoads());
  shown();
  ASSERT_TRUE(ads().ShowAdmobRewardedAd());
  EXPECT_EQ(shown(), (std::vector<platform::AdShownRecord>{{"admob", "rewarded", want.AdmobRewardedAdId}}));
}

const platform::AdmobNetwork::TestIds& kTest = platform::SimulatedAdmob::kTestIds;
INSTANTIATE_TEST_SUITE_P(
    Table, IdsInForce,
    ::testing::Values(
        IdsCase{"Trimmed",
                false,
                {" admob-x/banner\n", "\tadmob-x/interstitial ", "\r\nadmob-x/rewarded\r\n", "  4187203 \n"},
                {"admob-x/banner", "admob-x/interstitial", "admob-x/rewarded", "4187203"},
                false},
        // Pasted from a web page or a chat: no-break, ideographic and typographic spaces, line separators.
        IdsCase{"UnicodeBlanksTrimmed",
                false,
                {"\u00a0admob-x/banner\u3000", "\u2028admob-x/interstitial\u2029\u0085",
                 "\u2007\u202f admob-x/rewarded\u205f\u1680", "\u30004187203\u00a0\n"},
                {"admob-x/banner", "admob-x/interstitial", "admob-x/rewarded", "4187203"},
                false},
        IdsCase{"TestModeReplacesAdmobOnly",
                true,
                {"admob-x/banner", "admob-x/interstitial", "admob-x/rewarded", " 4187203\t"},
                {kTest.banner, kTest.interstitial, kTest.rewarded, "4187203"},
                true},
        // An empty identifier is passed on as it is.
        IdsCase{"EmptyPassedOn", false, {"", " ", "admob-x/rewarded", ""}, {"", "", "admob-x/rewarded", ""}, false}));

// --- consent

struct ConsentCase {
  const char* name;
  std::optional<int> stored;  // nullopt: never stored
  bool dialog;
};
void PrintTo(const ConsentCase& c, std::ostream* os) { *os << c.name; }

class ConsentAtStart : public AdsFixture, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentAtStart, TheDialogShowsUntilANonZeroValueIsStored) {
  // The value is stored first and the game restarted after it, because the session begun by the
  // fixture has already decided about its dialog.
  if (GetParam().stored) session().prefs().setInt(AdsManager::ConsentKey, *GetParam().stored);
  restart();
  if (GetParam().dialog) {
    // An assertion, not an expectation: with no dialog open the test must end here, before element
    // 0 is read.
    ASSERT_EQ(session().dialogs().open().size(), 1u);
    const platform::DialogInfo d = session().dialogs().open()[0];
    EXPECT_EQ(d.title, "Terms and Conditions");
    // The message is compared letter for letter, so a change to the dialog's wording has to be
    // made here too.
    EXPECT_EQ(d.message,
              "Checkpoint is a free to play game. This product is subject to our terms of services and privacy "
              "policy. Press ok to accept the terms and conditions and priavcy policy");
    EXPECT_EQ(d.buttons, (std::vector<std::string>{"Ok", "Terms and Conditions"}));
  } else {
    EXPECT_TRUE(session().dialogs().open().empty());
  }
  // The dialog holds nothing up: the networks start on the first frame either way.
  runSetUp();
  // Three Admob loads (banner, interstitial, rewarded) and two Vidrix loads (video, rewarded).
  EXPECT_EQ(loads().size(), 5u);
}

// Zero counts as not accepted, just like a value never stored. The values 2, -1 and INT_MAX show
// that the test is for non-zero, not for exactly 1.
INSTANTIATE_TEST_SUITE_P(Table, ConsentAtStart,
                         ::testing::Values(ConsentCase{"NeverStored", std::nullopt, true}, ConsentCase{"Zero", 0, true},
                                           ConsentCase{"One", 1, false}, ConsentCase{"Two", 2, false},
                                           ConsentCase{"Negative", -1, false}, ConsentCase{"Largest", INT_MAX, false}));

TEST_F(AdsFixture, OkStoresOneAndTheDialogStaysAwayFromTheNextStart) {
  ASSERT_NO_FATAL_FAILURE(acceptTerms());
  EXPECT_EQ(session().prefs().getInt(AdsManager::ConsentKey, 0), 1);
  restart();
  EXPECT_TRUE(session().dialogs().open().empty());
}

TEST_F(AdsFixture, TheTermsButtonOpensThePrivacyPageStoresNothingAndTheDialogComesBack) {
  ASSERT_TRUE(session().dialogs().pressTopmost("Terms and Conditions"));
  // Row 0, because the fixture's default identifier contains "com.tarnwick.".
  EXPECT_EQ(session().application().drainLinks(), std::vector<std::string>{kPrivacyPages[0]});
  // Asking for the key itself also catches a stored 0, which getInt with a default of 0 could not
  // tell from nothing stored.
  EXPECT_FALSE(session().prefs().hasKey(AdsManager::ConsentKey));
  restart();
  EXPECT_EQ(dialogTitles(), std::vector<std::string>{"Terms and Conditions"});
}

TEST_F(AdsFixture, ClosingTheConsentDialogWithoutAButtonStoresNothing) {
  ASSERT_TRUE(session().dialogs().dismissTopmost());
  EXPECT_FALSE(session().prefs().hasKey(AdsManager::ConsentKey));
  restart();
  EXPECT_EQ(dialogTitles(), std::vector<std::string>{"Terms and Conditions"});
}

// Until the player accepts, every request asks for ads chosen without a profile; from the answer on, the next
// requests of both networks are personalised.
TEST_F(AdsFixture, RequestsAreNonPersonalisedUntilTheTermsAreAccepted) {
  runSetUp();
  const std::vector<platform::AdLoadRecord> beforeConsent{{"admob", "banner", false},
                                                          {"admob", "interstitial", false},
                                                          {"admob", "rewarded", false},
                                                          {"vidrix", "video", false},
                                                          {"vidrix", "rewarded", false}};
  EXPECT_EQ(loads(), beforeConsent);

  ASSERT_NO_FATAL_FAILURE(acceptTerms());
  ads().ShowGameOverAd();  // nothing loaded: the Admob attempt requests a fresh interstitial
  ASSERT_NO_FATAL_FAILURE(vidrixReady("video"));
  ads().ShowVidrixAds();
  runFrames(1);
  ASSERT_NO_FATAL_FAILURE(tellVidrix(VidrixEvent::Finish, "video"));  // the client loads its next video
  EXPECT_EQ(loads(), (std::vector<platform::AdLoadRecord>{{"admob", "interstitial", true}, {"vidrix", "video", true}}));
}

TEST_F(AdsFixture, WithConsentStoredEveryRequestIsPersonalisedFromTheStart) {
  ASSERT_NO_FATAL_FAILURE(acceptTerms());
  restart();
  runSetUp();
  for (const platform::AdLoadRecord& load : loads()) EXPECT_TRUE(load.personalised) << load.network << " " << load.kind;
}

// --- one manager

TEST_F(AdsFixture, ASecondManagerRemovesItselfBeforeItStartsANetwork) {
  ASSERT_NO_FATAL_FAILURE(acceptTerms());
  runSetUp();
  forgetSoFar();
  const engine::Ref<AdsManager> first = AdsManager::Instance;
  engine::Ref<engine::SceneObject> copy = world().createObject("AdsManager");
  copy->addComponent<AdsManager>();
  runFrames(2);
  EXPECT_FALSE(copy.alive());
  EXPECT_EQ(AdsManager::Instance, first);
  EXPECT_TRUE(loads().empty());
}

TEST_F(AdsFixture, TheManagerSurvivesTheLoadOfTheMainScene) {
  const engine::Ref<AdsManager> first = AdsManager::Instance;
  runToMainMenu();
  EXPECT_EQ(world().activeScene(), 1);
  EXPECT_EQ(AdsManager::Instance, first);
  // Exactly one: zero would mean the scene load took the manager away, two that the main scene
  // left a second one beside it.
  EXPECT_EQ(activeCount("AdsManager"), 1u);
}

}  // namespace
