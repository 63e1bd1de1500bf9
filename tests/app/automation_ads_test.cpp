// The automation interface's ad request and the state's ads and adRequests, against a headless session whose
// networks answer only when told.
#include <gtest/gtest.h>

#include "app/automation.h"
#include "common/game_fixture.h"
#include "platform/ads/simulated_vidrix.h"

using nlohmann::json;

namespace {

// Speaks to a headless session in JSON lines, as an outside driver would, and checks both the
// replies and what the session does. Stepping the first frame lets the manager set itself up and
// start its loads; from then on a network answers when an ad request names the event. Asking for
// the state reports the loads and shown ads and also uses them up, so each is listed once. Tests
// therefore read the state at chosen moments, sometimes just to clear it. Events that do not fit
// what was requested come back with ok false and a reason.
class AutomationAds : public testing_support::GameFixture {
 protected:
  // Manual mode keeps the networks from answering by themselves, so the expected lists do not
  // depend on timing.
  void configure(app::SessionConfig& config) override { config.adMode = platform::AdMode::Manual; }
  // A reply that is not valid JSON throws here and fails the test at the request that caused it.
  json ask(const std::string& line) { return json::parse(automation_->handleLine(line)); }
  void SetUp() override {
    GameFixture::SetUp();
    automation_ = std::make_unique<app::Automation>(session());
  }
  std::unique_ptr<app::Automation> automation_;
};

TEST_F(AutomationAds, StateListsTheLoadsStartedAndTheAdsShownOnce) {
  ask(R"({"op":"step","frames":1})");
  json s = ask(R"({"op":"state"})");
  // One frame is enough for all five loads, three from Admob and two from Vidrix. None has been
  // answered yet, so the list of shown ads is still empty.
  EXPECT_EQ(s["adRequests"], (json{{{"network", "admob"}, {"kind", "banner"}, {"personalised", false}},
                                   {{"network", "admob"}, {"kind", "interstitial"}, {"personalised", false}},
                                   {{"network", "admob"}, {"kind", "rewarded"}, {"personalised", false}},
                                   {{"network", "vidrix"}, {"kind", "video"}, {"personalised", false}},
                                   {{"network", "vidrix"}, {"kind", "rewarded"}, {"personalised", false}}}));
  EXPECT_EQ(s["ads"], json::array());
  EXPECT_EQ(ask(R"({"op":"ad","network":"admob","event":"banner-loaded"})"), (json{{"ok", true}}));
  EXPECT_TRUE(ask(R"({"op":"ad","network":"vidrix","event":"ready","placement":"video"})")["ok"]);
  ask(R"({"op":"step","frames":1})");
  s = ask(R"({"op":"state"})");
  // The banner appears once its load is answered, but the Vidrix video does not: being ready is
  // not being shown.
  EXPECT_EQ(s["ads"], (json{{{"network", "admob"}, {"kind", "banner"}, {"placement", "admob-checkpoint/banner-01"}}}));
  // The five loads were handed out by the previous state request and must not be repeated.
  EXPECT_TRUE(s["adRequests"].empty());
}

TEST_F(AutomationAds, AVidrixVideoRunsAsTold) {
  ask(R"({"op":"step","frames":1})");
  ask(R"({"op":"ad","network":"vidrix","event":"ready","placement":"rewardedVideo"})");
  ask(R"({"op":"step","frames":1})");
  // The reply is thrown away on purpose: reading it uses up what the start has recorded, so the
  // next state lists just the video shown below.
  ask(R"({"op":"state"})");
  // Shown on the network directly, without the manager's rewarded request, because the test is
  // about the events that follow.
  session().vidrix().show("rewardedVideo");
  EXPECT_EQ(ask(R"({"op":"state"})")["ads"],
            (json{{{"network", "vidrix"}, {"kind", "rewarded"}, {"placement", "rewardedVideo"}}}));
  EXPECT_TRUE(ask(R"({"op":"ad","network":"vidrix","event":"start","placement":"rewardedVideo"})")["ok"]);
  EXPECT_TRUE(
      ask(R"({"op":"ad","network":"vidrix","event":"finish","placement":"rewardedVideo","result":"skipped"})")["ok"]);
  // The quotes are escaped for JSON on the way in and must reach the log as plain quotes, as the
  // last expected line shows.
  EXPECT_TRUE(ask(R"({"op":"ad","network":"vidrix","event":"error","message":"lost \"it\""})")["ok"]);
  ask(R"({"op":"step","frames":1})");
  std::vector<json> lines;
  const json state = ask(R"({"op":"state"})");  // held: a range over a temporary's member would dangle
  // Keeps the manager's own lines, recognised by their prefix; other parts of the session may log
  // in between.
  for (const json& l : state["log"])
    if (l["text"].get<std::string>().starts_with("Zeltrin")) lines.push_back(l);
  // The level follows the event: a start is information, a skipped video a warning, an error an
  // error. The order is that of the requests.
  EXPECT_EQ(
      lines,
      (std::vector<json>{
          {{"level", "info"}, {"text", "Zeltrin Ads Manager : rewardedVideo Vidrix Ad has started"}},
          {{"level", "warning"}, {"text", "Zeltrin Ads Manager : Vidrix Ad was skipped."}},
          {{"level", "error"}, {"text", "Zeltrin Ads Manager : Vidrix Ad has produced an error = lost \"it\""}}}));
}

// The error is a fragment that must occur somewhere in the reply's text, so the wording around it
// may change.
struct Refused {
  const char* line;
  const char* error;
};
void PrintTo(const Refused& c, std::ostream* os) { *os << c.line; }

class AutomationAdRefusal : public AutomationAds, public ::testing::WithParamInterface<Refused> {};

// Before the manager's set-up nothing has been requested: every event is refused, and so is anything malformed.
TEST_P(AutomationAdRefusal, GetsOkFalseWithTheReason) {
  // No frame has been stepped, so even a well-formed event finds nothing that could take it.
  const json r = ask(GetParam().line);
  EXPECT_EQ(r["ok"], false);
  EXPECT_NE(r["error"].get<std::string>().find(GetParam().error), std::string::npos) << r.dump();
}

// The first six rows are well formed but come too early, the next three use unknown names, and the
// rest lack a field or give it a wrong value. The last groups also fix the order of checks:
// "finish" without a result is refused for the missing field, not because Vidrix has yet to be
// initialised.
INSTANTIATE_TEST_SUITE_P(
    Table, AutomationAdRefusal,
    ::testing::Values(
        Refused{R"({"op":"ad","network":"admob","event":"interstitial-loaded"})", "no interstitial is loading"},
        Refused{R"({"op":"ad","network":"admob","event":"banner-failed"})", "no banner view is loading"},
        Refused{R"({"op":"ad","network":"admob","event":"rewarded-loaded"})", "no rewarded video is loading"},
        Refused{R"({"op":"ad","network":"admob","event":"rewarded-earned"})", "not paid yet"},
        Refused{R"({"op":"ad","network":"admob","event":"closed"})", "no Admob ad is on screen"},
        Refused{R"({"op":"ad","network":"vidrix","event":"ready","placement":"video"})", "not been initialised"},
        Refused{R"({"op":"ad","network":"admob","event":"loaded"})", "unknown admob event 'loaded'"},
        Refused{R"({"op":"ad","network":"vidrix","event":"done","placement":"video"})", "unknown vidrix event"},
        Refused{R"({"op":"ad","network":"other","event":"closed"})", "unknown network 'other'"},
        Refused{R"({"op":"ad","event":"closed"})", "missing field 'network'"},
        Refused{R"({"op":"ad","network":"admob"})", "missing field 'event'"},
        Refused{R"({"op":"ad","network":"vidrix","event":"ready"})", "missing field 'placement'"},
        Refused{R"({"op":"ad","network":"vidrix","event":"ready","placement":3})", "'placement' must be a string"},
        Refused{R"({"op":"ad","network":"vidrix","event":"error"})", "missing field 'message'"},
        Refused{R"({"op":"ad","network":"vidrix","event":"finish","placement":"video"})", "missing field 'result'"},
        Refused{R"({"op":"ad","network":"vidrix","event":"finish","placement":"video","result":"ok"})",
                "unknown result 'ok'"}));

TEST_F(AutomationAds, AnEventIsTakenOnceAndOnlyForWhatWasRequested) {
  ask(R"({"op":"step","frames":1})");
  EXPECT_TRUE(ask(R"({"op":"ad","network":"admob","event":"interstitial-loaded"})")["ok"]);
  // The first answer used up the load, so the identical second one has nothing left to complete.
  EXPECT_FALSE(ask(R"({"op":"ad","network":"admob","event":"interstitial-loaded"})")["ok"]);
  // Vidrix is initialised by now, but no video has been shown that could start.
  EXPECT_FALSE(ask(R"({"op":"ad","network":"vidrix","event":"start","placement":"video"})")["ok"]);
  // Vidrix was asked for its video and rewarded placements; a banner placement is not among them,
  // so it cannot become ready.
  EXPECT_FALSE(ask(R"({"op":"ad","network":"vidrix","event":"ready","placement":"banner"})")["ok"]);
}

}  // namespace
