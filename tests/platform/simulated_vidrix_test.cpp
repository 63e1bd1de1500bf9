// The simulated Vidrix client: loading its placements by itself, start and finish reports, the player's close
// button, errors, listeners that come and go, and the automation interface's events.
#include <gtest/gtest.h>

#include "common/log_lines.h"
#include "platform/ad_networks.h"

namespace platform {
namespace {

using testing_support::AutoNetworks;
using testing_support::ManualNetworks;
using Event = SimulatedVidrix::Event;

// Writes down what it hears as "ready video", "finish video 2", ...
struct Journal : VidrixListener {
  // The four kinds of report share one list, so a single comparison also checks their order
  // relative to each other.
  std::vector<std::string> heard;
  void onVidrixReady(const std::string& p) override { heard.push_back("ready " + p); }
  void onVidrixError(const std::string& m) override { heard.push_back("error " + m); }
  void onVidrixStart(const std::string& p) override { heard.push_back("start " + p); }
  void onVidrixFinish(const std::string& p, VidrixShowResult r) override {
    // The result is written as its number. In the expectations below 0 is a failed show, 1 a
    // skipped one and 2 one that was watched to its end.
    heard.push_back("finish " + p + " " + std::to_string(int(r)));
  }
  // Hands over the list and leaves an empty one, so each call returns only what was heard since
  // the one before.
  std::vector<std::string> take() { return std::exchange(heard, {}); }
};

class VidrixAuto : public AutoNetworks {
 protected:
  void SetUp() override { vidrix_.addListener(journal_); }
  // journal_ belongs to this derived class and is destroyed before the base fixture's vidrix_.
  // Left registered, it would be a listener that no longer exists.
  void TearDown() override { vidrix_.removeListener(journal_); }
  Journal journal_;
};

TEST_F(VidrixAuto, LoadsEveryPlacementByItselfAndAgainAfterEachShow) {
  vidrix_.setPersonalisedAds(true);
  vidrix_.initialize("4187203", true);
  // initialize() alone requests both placements; no load call is needed. The true in each record
  // comes from setPersonalisedAds(true).
  EXPECT_EQ(sim_.drainLoads(), (std::vector<AdLoadRecord>{{"vidrix", "video", true}, {"vidrix", "rewarded", true}}));
  seconds(2);
  EXPECT_EQ(journal_.take(), (std::vector<std::string>{"ready video", "ready rewardedVideo"}));
  EXPECT_TRUE(vidrix_.isReady("video"));
  vidrix_.show("video");
  EXPECT_FALSE(vidrix_.isReady("video"));
  EXPECT_EQ(sim_.drainShown(), (std::vector<AdShownRecord>{{"vidrix", "video", "video"}}));
  // The start report is not made inside show() but arrives in the next frame.
  frames(1);
  EXPECT_EQ(journal_.take(), std::vector<std::string>{"start video"});
  seconds(10);
  EXPECT_EQ(journal_.take(), std::vector<std::string>{"finish video 2"});
  EXPECT_FALSE(sim_.fullScreen());
  // Only the placement that was shown is requested again; the rewarded one is still ready from the
  // first load.
  EXPECT_EQ(sim_.drainLoads(), (std::vector<AdLoadRecord>{{"vidrix", "video", true}}));
  seconds(2);
  EXPECT_EQ(journal_.take(), std::vector<std::string>{"ready video"});
}

// A plain video can be skipped once its close button shows; a rewarded one has none until its end, where it
// finishes (and closes) by itself.
TEST_F(VidrixAuto, TheCloseButtonBeforeTheEndSkipsAPlainVideoAndARewardedOneHasNone) {
  vidrix_.initialize("4187203", true);
  seconds(2);
  vidrix_.show("video");
  seconds(SimulatedVidrix::kSkippableAfterSeconds - 0.1);
  EXPECT_FALSE(sim_.fullScreen()->closable);
  EXPECT_FALSE(sim_.close());
  seconds(0.1);
  // Throws away the ready and start reports, so the check after closing sees the finish report
  // alone.
  journal_.take();
  EXPECT_TRUE(sim_.fullScreen()->closable);
  EXPECT_TRUE(sim_.close());
  EXPECT_FALSE(sim_.fullScreen()) << "off the screen at once";
  // The picture goes at once, but the listener hears of the skip one frame later.
  frames(1);
  EXPECT_EQ(journal_.take(), std::vector<std::string>{"finish video 1"});
  // Long enough to pass the skipped video's own end, which must not be reported as a second
  // finish. Only the reload is heard.
  seconds(30);
  EXPECT_EQ(journal_.take(), std::vector<std::string>{"ready video"}) << "no second finish";

  vidrix_.show("rewardedVideo");
  // At 60 frames a second 19.9 s is 1194 frames, and the 0.1 s further down adds the last 6 of the
  // 1200 in 20 s.
  seconds(19.9);
  EXPECT_FALSE(sim_.fullScreen()->closable);
  EXPECT_FALSE(sim_.close());
  seconds(0.1);
  EXPECT_FALSE(sim_.fullScreen());
  EXPECT_EQ(journal_.take(), (std::vector<std::string>{"start rewardedVideo", "finish rewardedVideo 2"}));
}

struct ShowCase {
  const char* name;
  // When true, the test initialises the client but lets no time pass before show(), so "video" is
  // still loading and counts as not ready.
  bool initialise;
  const char* placement;
  const char* error;
};
// GoogleTest finds this overload by argument type and prints the case by its name instead of its
// raw bytes.
void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }

class VidrixBadShow : public VidrixAuto, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(VidrixBadShow, ReportsAnErrorInTheComingFrameAndShowsNothing) {
  if (GetParam().initialise) vidrix_.initialize("4187203", true);
  vidrix_.show(GetParam().placement);
  // Nothing is reported during show() itself, so a caller is not called back in the middle of its
  // own call.
  EXPECT_TRUE(journal_.heard.empty());
  frames(1);
  EXPECT_EQ(journal_.take(), std::vector<std::string>{std::string("error Vidrix: ") + GetParam().error});
  EXPECT_FALSE(sim_.fullScreen());
}

INSTANTIATE_TEST_SUITE_P(
    Table, VidrixBadShow,
    ::testing::Values(ShowCase{"BeforeInitialize", false, "video", "show(video) before initialize()"},
                      ShowCase{"NotReady", true, "video", "placement video is not ready"},
                      ShowCase{"UnknownPlacement", true, "banner", "there is no placement banner"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(VidrixAuto, WithoutAGameIdNothingLoads) {
  vidrix_.initialize("", false);
  seconds(5);
  EXPECT_EQ(journal_.take(),
            std::vector<std::string>{"error Vidrix: initialize() without a game id: no video will load"});
  EXPECT_TRUE(sim_.drainLoads().empty());
}

TEST_F(VidrixAuto, ASecondInitializeIsIgnored) {
  vidrix_.initialize("4187203", true);
  // Differs from the first call in both id and mode, so either value being taken over would show.
  // The load count stays at 2, where a second start would make it 4.
  vidrix_.initialize("other", false);
  EXPECT_EQ(vidrix_.gameId(), "4187203");
  EXPECT_TRUE(vidrix_.testMode());
  EXPECT_EQ(sim_.drainLoads().size(), 2u);
  EXPECT_EQ(testing_support::warningLines(world_.log()).size(), 1u);
}

// A listener that removes another while the client calls them: the removed one hears nothing more, even of the
// report in progress. One added twice hears once.
struct Remover : Journal {
  // Both pointers must be set before the first ready report, because onVidrixReady() follows them
  // without a check.
  VidrixNetwork* network = nullptr;
  VidrixListener* victim = nullptr;
  void onVidrixReady(const std::string& p) override {
    // Notes the report first, so this listener's own entry is there whatever the removal does.
    Journal::onVidrixReady(p);
    network->removeListener(*victim);
  }
};

TEST_F(ManualNetworks, AListenerRemovedDuringAReportHearsNoMore) {
  Journal later;
  Remover remover;
  remover.network = &vidrix_;
  remover.victim = &later;
  // Registered ahead of later, so that the removal happens before later's turn in the same report.
  vidrix_.addListener(remover);
  vidrix_.addListener(later);
  // The second registration of the same listener must not survive the single removal, or later
  // would still hear the report.
  vidrix_.addListener(later);
  vidrix_.initialize("4187203", false);
  ASSERT_EQ(vidrix_.tell(Event::Ready, "video"), "");
  frames(1);
  EXPECT_EQ(remover.take(), std::vector<std::string>{"ready video"});
  EXPECT_TRUE(later.heard.empty());
  // remover is a local and goes away before the fixture's client, so it has to be taken off the
  // list first. later has already been removed by the report.
  vidrix_.removeListener(remover);
}

TEST_F(ManualNetworks, VidrixWaitsForEveryWordAndRefusesWhatNothingAwaits) {
  Journal journal;
  vidrix_.addListener(journal);
  EXPECT_EQ(vidrix_.tell(Event::Ready, "video"), "the Vidrix client has not been initialised");
  vidrix_.initialize("4187203", false);
  seconds(120);
  EXPECT_TRUE(journal.heard.empty());
  // The placement has neither loaded nor been shown, so Start and Finish are refused, each with
  // its own reason.
  EXPECT_EQ(vidrix_.tell(Event::Start, "video"), "placement \"video\" is not on screen waiting to start");
  EXPECT_EQ(vidrix_.tell(Event::Finish, "video"), "placement \"video\" is not on screen");
  EXPECT_EQ(vidrix_.tell(Event::Ready, "nope"), "there is no placement \"nope\"");
  EXPECT_EQ(vidrix_.tell(Event::Ready, "video"), "");
  // No frame has run since the accepted event, so the placement leaves its loading state at once,
  // and only the report to the listeners waits for the next frame.
  EXPECT_EQ(vidrix_.tell(Event::Ready, "video"), "placement \"video\" is not loading") << "told already";
  frames(1);
  vidrix_.show("video");
  EXPECT_EQ(vidrix_.tell(Event::Start, "video"), "");
  // Start, like Finish below, is accepted once per show; a repeat is refused with a reason.
  EXPECT_NE(vidrix_.tell(Event::Start, "video"), "");
  EXPECT_EQ(vidrix_.tell(Event::Finish, "video", VidrixShowResult::Failed), "");
  EXPECT_NE(vidrix_.tell(Event::Finish, "video"), "");
  // The error event names no placement. Its text reaches the listener as given, without the
  // "Vidrix: " that starts the client's own errors.
  EXPECT_EQ(vidrix_.tell(Event::Error, "", VidrixShowResult::Finished, "lost"), "");
  frames(1);
  // Start, finish and error were told between two frames and arrive together in the order they
  // were told. "ready video" is from the earlier frame, since the journal had not been taken until
  // now.
  EXPECT_EQ(journal.take(), (std::vector<std::string>{"ready video", "start video", "finish video 0", "error lost"}));
  EXPECT_FALSE(sim_.fullScreen());
  vidrix_.removeListener(journal);
}

TEST(VidrixNames, AreTheAutomationInterfacesNames) {
  EXPECT_EQ(SimulatedVidrix::parseEvent("ready"), Event::Ready);
  EXPECT_EQ(SimulatedVidrix::parseEvent("finish"), Event::Finish);
  // A word outside the known names gives nullopt, so a mistyped event is not taken for another
  // one. The same holds for results, as with "ok" below.
  EXPECT_EQ(SimulatedVidrix::parseEvent("done"), std::nullopt);
  EXPECT_EQ(SimulatedVidrix::parseResult("failed"), VidrixShowResult::Failed);
  EXPECT_EQ(SimulatedVidrix::parseResult("skipped"), VidrixShowResult::Skipped);
  EXPECT_EQ(SimulatedVidrix::parseResult("finished"), VidrixShowResult::Finished);
  EXPECT_EQ(SimulatedVidrix::parseResult("ok"), std::nullopt);
}

}  // namespace
}  // namespace platform
