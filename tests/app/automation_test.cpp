// The automation protocol, request by request, against a real headless session.
#include "app/automation.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "app/headless_runner.h"
#include "common/game_fixture.h"
#include "core/GameManager.h"
#include "engine/ui/widgets.h"
#include "platform/headless/headless_dialogs.h"

using nlohmann::json;

namespace {

// Sends JSON requests to a headless game session and checks both the replies and what they did to
// the game. Single requests go through ask to one Automation object, while runLoop feeds whole
// text through the control loop; both work on the session that the tests also reach directly
// through world() and session(). Game time advances in frames of 1/60 s when a request steps it,
// so exact frame numbers can be expected. Tests that look up menu objects must first let the main
// scene load, which is why many begin by waiting 3.5 seconds.
class AutomationTest : public testing_support::GameFixture {
 protected:
  // A player who has accepted the terms: the consent dialog of a first start is answered, so that the dialog
  // requests below see only the dialogs they open.
  void SetUp() override {
    // The base set-up has to come first, because the next line already uses the session and
    // expects its consent dialog to be open.
    GameFixture::SetUp();
    ASSERT_TRUE(session().dialogs().pressTopmost("Ok"));
  }
  // Sends one request and returns its parsed reply. A reply that is not JSON makes parse throw,
  // which fails the test, so callers need not check for it.
  json ask(const std::string& line) {
    const std::string reply = automation().handleLine(line);
    // The control loop's replies are read back line by line, so a newline inside a reply would
    // split it in two.
    EXPECT_EQ(reply.find('\n'), std::string::npos) << "a reply is one line";
    return json::parse(reply);
  }
  // Runs the control loop over `input`; every output line must be one JSON reply.
  std::vector<json> runLoop(const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out;
    app::runControlLoop(session(), in, out);
    std::istringstream lines(out.str());
    std::vector<json> replies;
    // An empty or non-JSON output line makes parse throw here, so stray output from the loop fails
    // the test as well.
    for (std::string line; std::getline(lines, line);) replies.push_back(json::parse(line));
    return replies;
  }
  // Builds the object on first use, after SetUp has prepared the session, and then returns the
  // same one for the rest of the test.
  app::Automation& automation() {
    if (!automation_) automation_ = std::make_unique<app::Automation>(session());
    return *automation_;
  }
  std::unique_ptr<app::Automation> automation_;
};

TEST_F(AutomationTest, StepAndWaitAdvanceExactGameTime) {
  // 30 frames at 60 per second are 0.5 s. The whole object is compared, so an extra field in the
  // reply would fail too.
  json r = ask(R"({"op":"step","frames":30})");
  EXPECT_EQ(r, (json{{"ok", true}, {"frame", 30}, {"time", 0.5}}));
  r = ask(R"({"op":"wait","seconds":1.5})");
  // 1.5 s are 90 frames, counted on from the 30 already run: 30 + 90 = 120, which is 2.0 s of game
  // time.
  EXPECT_EQ(r["frame"], 120);
  EXPECT_DOUBLE_EQ(r["time"].get<double>(), 2.0);
}

TEST_F(AutomationTest, WaitForReturnsWhenActiveOrTimesOut) {
  json r = ask(R"({"op":"waitfor","active":"MainMenuCanvas","timeout":5})");
  EXPECT_TRUE(r["ok"]) << r.dump();
  EXPECT_EQ(r["frame"], 1);  // the main scene loads at the end of frame 1, with its menu
  r = ask(R"({"op":"waitfor","active":"NoSuchThing","timeout":0.5})");
  EXPECT_FALSE(r["ok"]);
  EXPECT_NE(r["error"].get<std::string>().find("timed out"), std::string::npos);
  // The timeout is game time: 0.5 s are 30 frames after frame 1. A failed wait still advances the
  // game and still reports the frame it reached.
  EXPECT_EQ(r["frame"], 31);
}

TEST_F(AutomationTest, StateReportsTheGameAfterStartUp) {
  // Long enough for the loading screen to finish, so that isLoading is false and the menu's labels
  // and music are in place.
  ask(R"({"op":"wait","seconds":3.5})");
  json s = ask(R"({"op":"state"})");
  EXPECT_TRUE(s["ok"]);
  EXPECT_EQ(s["state"], "MainMenu");
  EXPECT_EQ(s["previousState"], "MainMenu");
  EXPECT_EQ(s["isLoading"], false);
  EXPECT_EQ(s["isInGameplay"], false);
  EXPECT_EQ(s["coins"], 100);
  // Compared as a whole object, so a global added to or dropped from the reply has to be changed
  // here too.
  EXPECT_EQ(s["globals"], (json{{"CurrentLevel", 0},
                                {"TotalLevelsUnlocked", 1},
                                {"CurrentSelectedCharacter", 0},
                                {"PostProcessingStatus", false}}));
  EXPECT_EQ(s["labels"]["TitleText"], "Checkpoint");
  EXPECT_EQ(s["sounds"], json::array({"menu_music"}));
  EXPECT_TRUE(s["dialogs"].is_array());
  EXPECT_TRUE(s["links"].is_array());
  // Sounds and log lines are reported once.
  json again = ask(R"({"op":"state"})");
  EXPECT_TRUE(again["sounds"].empty());
  EXPECT_TRUE(again["log"].empty());
}

// A driver that reads the log rarely is told how many lines it missed, once.
TEST_F(AutomationTest, StateCountsTheLogLinesThatNeverReachedIt) {
  // Besides checking the count, this request takes the start-up lines out of the log, so that the
  // sums below cover only the lines written by the loop.
  EXPECT_EQ(ask(R"({"op":"state"})")["logDropped"], 0);
  // Five lines more than the log keeps, so some must be lost before the next state request.
  const size_t written = engine::Log::kKeep + 5;
  for (size_t i = 0; i < written; ++i) world().log().info("line " + std::to_string(i));
  json s = ask(R"({"op":"state"})");
  EXPECT_GT(s["logDropped"].get<size_t>(), 0u);
  // Each written line is either delivered or counted as dropped; none vanishes unreported and none
  // is counted twice.
  EXPECT_EQ(s["log"].size() + s["logDropped"].get<size_t>(), written);
  // The newest line survives, so the loss falls on older ones.
  EXPECT_EQ(s["log"].back()["text"], "line " + std::to_string(written - 1));
  EXPECT_EQ(ask(R"({"op":"state"})")["logDropped"], 0);
}

TEST_F(AutomationTest, ActivePrefsTreeAndNetwork) {
  ask(R"({"op":"wait","seconds":3.5})");
  json a = ask(R"({"op":"active","names":["MainMenuCanvas","Loading-Screen","Nope"]})");
  // An unknown name is answered with false, just like an inactive object; it is not an error.
  EXPECT_EQ(a["active"], (json{{"MainMenuCanvas", true}, {"Loading-Screen", false}, {"Nope", false}}));
  json p = ask(R"({"op":"prefs"})");
  // Each preference is wrapped in an object keyed by its type, so a test can tell an int from
  // another kind of value.
  EXPECT_EQ(p["prefs"]["TotalCoinsEarned"], (json{{"int", 100}}));
  EXPECT_EQ(p["prefs"]["FirstTimeEntry"], (json{{"int", 1}}));
  json t = ask(R"({"op":"tree"})");
  ASSERT_TRUE(t["tree"].is_array());
  // The flags are needed because the loops below pass without checking anything if the menu or its
  // title is absent from the tree.
  bool sawMenu = false;
  for (const auto& node : t["tree"]) {
    EXPECT_TRUE(node.contains("name") && node.contains("tag") && node.contains("active") && node.contains("position") &&
                node.contains("children"));
    if (node["name"] == "MainMenuCanvas") {
      sawMenu = true;
      bool sawTitle = false;
      // The text field is read only on the child named TitleText. The nodes are const here, and
      // reading a missing key of a const json object is not allowed.
      for (const auto& child : node["children"])
        if (child["name"] == "TitleText") sawTitle = child["text"] == "Checkpoint";
      EXPECT_TRUE(sawTitle) << node.dump();
    }
  }
  EXPECT_TRUE(sawMenu);
  EXPECT_TRUE(ask(R"({"op":"network","reachable":false})")["ok"]);
}

// One request line that must be refused, with a fragment of the expected error. Only a fragment is
// matched, so the rest of the wording may change.
struct BadCase {
  const char* line;
  const char* errorContains;
};
// GoogleTest finds this overload by its name and shows the request line when a case fails, instead
// of the raw bytes of the struct.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.line; }

class BadRequests : public AutomationTest, public ::testing::WithParamInterface<BadCase> {
  void SetUp() override {
    AutomationTest::SetUp();
    // The cases aimed at TitleText need that object to exist; without it they would get the error
    // for an unknown name instead of the one about its missing button or slider.
    runFrames(2);  // the main menu exists
  }
};

TEST_P(BadRequests, GetOkFalseWithTheReasonAndTheGameGoesOn) {
  json r = ask(GetParam().line);
  EXPECT_EQ(r["ok"], false);
  EXPECT_NE(r["error"].get<std::string>().find(GetParam().errorContains), std::string::npos) << r.dump();
  // A refused request must leave the session usable, so an ordinary step has to succeed straight
  // afterwards.
  EXPECT_TRUE(ask(R"({"op":"step","frames":1})")["ok"]);
}

// Each row runs as its own test with a fresh fixture, so rows cannot affect one another. The
// dialog row counts on SetUp having answered the consent dialog; otherwise its Ok would find a
// button to press.
INSTANTIATE_TEST_SUITE_P(Table, BadRequests,
                         ::testing::Values(BadCase{"{not json", "malformed JSON"}, BadCase{"[1,2]", "JSON object"},
                                           BadCase{R"({"frames":1})", "'op'"},
                                           BadCase{R"({"op":"fly"})", "unknown op 'fly'"},
                                           BadCase{R"({"op":"step"})", "missing field 'frames'"},
                                           BadCase{R"({"op":"step","frames":-1})", "whole number"},
                                           BadCase{R"({"op":"step","frames":1.5})", "whole number"},
                                           BadCase{R"({"op":"step","frames":"3"})", "must be a number"},
                                           BadCase{R"({"op":"wait","seconds":-2})", ">= 0"},
                                           BadCase{R"({"op":"click","target":"Nope"})", "no object named 'Nope'"},
                                           BadCase{R"({"op":"click","target":"TitleText"})", "no button"},
                                           BadCase{R"({"op":"key","key":"space"})", "unknown key"},
                                           BadCase{R"({"op":"key","key":"escape","action":"tap"})", "unknown action"},
                                           BadCase{R"({"op":"active","names":"A"})", "array"},
                                           BadCase{R"({"op":"set","target":"TitleText","value":1})", "not a slider"},
                                           BadCase{R"({"op":"network","reachable":"no"})", "true or false"},
                                           BadCase{R"({"op":"dialog","button":"Ok"})", "no dialog is open"},
                                           // Numbers no double holds: the parser throws out_of_range, not
                                           // parse_error, wherever the number sits.
                                           BadCase{R"({"op":"wait","seconds":1e400})", "number overflow"},
                                           BadCase{R"({"op":"step","frames":-1e400})", "number overflow"},
                                           BadCase{R"({"op":"state","extra":{"deep":[1,2,1e999]}})", "number overflow"},
                                           // The parse error quotes the byte it stopped at; the reply must
                                           // still be JSON.
                                           BadCase{"{\"op\":\"click\",\"target\":\"\xff\"}", "malformed JSON"},
                                           BadCase{"{\"op\":\"st\xc3", "malformed JSON"}));

// What the game throws while it runs a request is the request's answer; the session goes on.
TEST_F(AutomationTest, AnExceptionFromTheGameIsTheReplyAndTheGameGoesOn) {
  ask(R"({"op":"wait","seconds":3.5})");
  ask(R"({"op":"state"})");  // drains the start-up log
  auto& canvas = *world().find("MainMenuCanvas");
  // The listener throws from inside the click, so the exception has to pass through the button's
  // own code before the request handler can turn it into a reply.
  canvas.addChild("Jam").addComponent<engine::Button>().addListener(
      [] { throw std::runtime_error("the desk jammed"); });
  json r = ask(R"({"op":"click","target":"Jam"})");
  EXPECT_EQ(r["ok"], false);
  EXPECT_NE(r["error"].get<std::string>().find("the desk jammed"), std::string::npos) << r.dump();
  EXPECT_TRUE(ask(R"({"op":"step","frames":1})")["ok"]);
  json s = ask(R"({"op":"state"})");
  // Exactly one line: the exception is logged once and the step after it adds nothing. This is an
  // ASSERT because the next lines index the first entry.
  ASSERT_EQ(s["log"].size(), 1u) << s["log"].dump();
  EXPECT_EQ(s["log"][0]["level"], "error");
  EXPECT_NE(s["log"][0]["text"].get<std::string>().find("the desk jammed"), std::string::npos);
}

TEST_F(AutomationTest, ClickNamesWhatIsWrongWithTheTarget) {
  ask(R"({"op":"wait","seconds":3.5})");
  auto& canvas = *world().find("MainMenuCanvas");
  auto addButton = [&](engine::SceneObject& parent, const std::string& name) -> engine::Button& {
    return parent.addChild(name).addComponent<engine::Button>();
  };
  // The two listeners add different amounts, 1 for the button under A and 10 for the one under B,
  // so the total tells which of them was clicked.
  int clicks = 0;
  engine::SceneObject& a = canvas.addChild("A");
  engine::SceneObject& b = canvas.addChild("B");
  addButton(a, "Go").addListener([&] { ++clicks; });
  addButton(b, "Go").addListener([&] { clicks += 10; });
  // A bare name that fits two active objects is refused rather than resolved to the first one. The
  // total of exactly 10 further down shows that neither listener ran.
  EXPECT_NE(ask(R"({"op":"click","target":"Go"})")["error"].get<std::string>().find("2 active objects"),
            std::string::npos);
  // A path of parent and name picks one of the two.
  EXPECT_TRUE(ask(R"({"op":"click","target":"B/Go"})")["ok"]);
  EXPECT_EQ(clicks, 10);
  // Deactivating the parent is enough to take its button out of the running for a bare name.
  b.setActive(false);
  EXPECT_TRUE(ask(R"({"op":"click","target":"Go"})")["ok"]);  // only one active now
  // 10 + 1: this time the click reached the button under A.
  EXPECT_EQ(clicks, 11);
  // A path to an inactive object still finds it, so the error gives the real reason instead of
  // saying that no such object exists.
  EXPECT_NE(ask(R"({"op":"click","target":"B/Go"})")["error"].get<std::string>().find("not active"), std::string::npos);
  a.find("Go")->getComponent<engine::Button>()->setInteractable(false);
  EXPECT_NE(ask(R"({"op":"click","target":"A/Go"})")["error"].get<std::string>().find("not interactable"),
            std::string::npos);
  json s = ask(R"({"op":"state"})");
  // By now one Go is inactive and the other not interactable, so neither may be offered as a
  // button to click.
  for (const auto& name : s["buttons"]) EXPECT_NE(name, "Go");
}

TEST_F(AutomationTest, SetChangesWidgetsAsAUserWould) {
  ask(R"({"op":"wait","seconds":3.5})");
  auto& canvas = *world().find("MainMenuCanvas");
  auto& slider = canvas.addChild("MusicSlider").addComponent<engine::Slider>();
  auto& toggle = canvas.addChild("PostToggle").addComponent<engine::Toggle>();
  auto& drop = canvas.addChild("Quality").addComponent<engine::Dropdown>();
  // Three options make 0 to 2 the valid indices; the requests below try 3, -1 and a very large
  // number.
  drop.options = {"Low", "Medium", "High"};
  // The three listeners write to one list, so the final comparison checks order and number of
  // events as well as values.
  std::vector<std::string> events;
  // to_string prints a float with six decimals, hence the expected text "slider 0.500000".
  slider.addListener([&](float v) { events.push_back("slider " + std::to_string(v)); });
  toggle.addListener([&](bool v) { events.push_back(std::string("toggle ") + (v ? "on" : "off")); });
  drop.addListener([&](int v) { events.push_back("drop " + std::to_string(v)); });
  EXPECT_TRUE(ask(R"({"op":"set","target":"MusicSlider","value":0.5})")["ok"]);
  EXPECT_TRUE(ask(R"({"op":"set","target":"MusicSlider","value":0.5})")["ok"]);  // same value: no event
  EXPECT_TRUE(ask(R"({"op":"set","target":"PostToggle","value":true})")["ok"]);
  EXPECT_TRUE(ask(R"({"op":"set","target":"Quality","value":2})")["ok"]);
  EXPECT_FALSE(ask(R"({"op":"set","target":"Quality","value":3})")["ok"]);
  // A toggle takes a JSON boolean only; the number 1 is not read as true.
  EXPECT_FALSE(ask(R"({"op":"set","target":"PostToggle","value":1})")["ok"]);
  // An index past 32 bits must not wrap round to a valid option (4294967297 is 1 in an int).
  EXPECT_FALSE(ask(R"({"op":"set","target":"Quality","value":4294967297})")["ok"]);
  EXPECT_FALSE(ask(R"({"op":"set","target":"Quality","value":-1})")["ok"]);
  // A number past float range clamps as any other beyond the end of the slider.
  json far = ask(R"({"op":"set","target":"MusicSlider","value":1e300})");
  // The reply carries the value the slider ended up with, not the one requested. Unlike the 1e400
  // in the table of bad requests, 1e300 fits a double, so it gets past the parser.
  EXPECT_EQ(far, (json{{"ok", true}, {"value", 1.0}}));
  // Four events from nine requests: the repeated value and the four refused ones must not have
  // called a listener.
  EXPECT_EQ(events, (std::vector<std::string>{"slider 0.500000", "toggle on", "drop 2", "slider 1.000000"}));
}

TEST_F(AutomationTest, SequencesListsTheLiveOnesByObjectAndName) {
  // Two frames are enough for the menu to exist, yet early enough to catch the loading sequence
  // still running.
  ask(R"({"op":"step","frames":2})");
  json r = ask(R"({"op":"sequences"})");
  // The main menu's coin counter and play button pulse run for as long as the menu is shown.
  const json counter = {
      {"object", "CoinCounter"}, {"behaviour", "CurrenyUpdateUIHandler"}, {"name", "UpdateCurrencyUI"}};
  const json pulse = {{"object", "PlayBtn"}, {"behaviour", "SimpleButtonScaleUIHandler"}, {"name", "ScaleUp_Down"}};
  // Arrays compare element by element, so the order of the list counts as well as its contents.
  EXPECT_EQ(
      r["sequences"],
      json::array({{{"object", "Loading-Screen"}, {"behaviour", "LoadingHandler"}, {"name", "LoadingScreen"}},
                   counter,
                   pulse,
                   {{"object", "MainMenuCanvas"}, {"behaviour", "MainMenuUIHandler"}, {"name", "ShowBackMenuAds"}}}));
  ask(R"({"op":"wait","seconds":3.5})");
  // The loading and ad sequences have ended by now and must drop out of the list, leaving the two
  // endless ones in the same order.
  EXPECT_EQ(ask(R"({"op":"sequences"})")["sequences"], json::array({counter, pulse}));
}

TEST_F(AutomationTest, EscapePressIsDownForOneFrame) {
  ask(R"({"op":"key","key":"escape","action":"press"})");
  // Frames are stepped one at a time because down and up each belong to a single frame; stepping
  // two at once would skip past the down state.
  ask(R"({"op":"step","frames":1})");
  EXPECT_TRUE(world().input().keyDown(engine::Key::Escape));
  ask(R"({"op":"step","frames":1})");
  EXPECT_FALSE(world().input().keyHeld(engine::Key::Escape));
  // The release comes by itself on the following frame, with no second request from the driver.
  EXPECT_TRUE(world().input().keyUp(engine::Key::Escape));
}

TEST_F(AutomationTest, DialogsAreListedAndAnsweredFromTheTop) {
  std::vector<std::string> pressed;
  auto& dialogs = session().dialogs();
  dialogs.show("First", "bottom", {{"Ok", [&] { pressed.push_back("first ok"); }}});
  // The two dialogs share no button label, so an answer meant for one cannot succeed on the other
  // by accident.
  dialogs.show("Second", "top", {{"Yes", [&] { pressed.push_back("second yes"); }}, {"No", [] {}}});
  json s = ask(R"({"op":"state"})");
  ASSERT_EQ(s["dialogs"].size(), 2u);
  // Dialogs are listed from the bottom up, so the last entry is the one that answers go to.
  EXPECT_EQ(s["dialogs"][1], (json{{"title", "Second"}, {"message", "top"}, {"buttons", {"Yes", "No"}}}));
  EXPECT_FALSE(ask(R"({"op":"dialog","button":"Ok"})")["ok"]);  // not on the topmost
  EXPECT_TRUE(ask(R"({"op":"dialog","button":"Yes"})")["ok"]);
  // With Second gone, First is on top. Dismissing closes it without running its Ok callback, which
  // is why "first ok" is missing from the list below.
  EXPECT_TRUE(ask(R"({"op":"dialog","dismiss":true})")["ok"]);
  EXPECT_EQ(pressed, std::vector<std::string>{"second yes"});
  EXPECT_TRUE(ask(R"({"op":"state"})")["dialogs"].empty());
}

// The game's own popups, oldest first, listed until each closes a second after its button; the one a player
// answers first goes first whatever its place.
TEST_F(AutomationTest, PopupsAreListedOldestFirstUntilTheyClose) {
  // CreateDialoug is called through the static gameManager pointer, so the game has to be up
  // before the popups are made.
  ask(R"({"op":"wait","seconds":3.5})");
  EXPECT_EQ(ask(R"({"op":"state"})")["popups"], json::array());
  game::GameManager::gameManager->CreateDialoug("Level Objective", "Check the passport");
  game::GameManager::gameManager->CreateDialoug("Not Enough Coins",
                                                "You do not have enough coins to buy this product.");
  const json both = json::array(
      {{{"heading", "Level Objective"}, {"message", "Check the passport"}},
       {{"heading", "Not Enough Coins"}, {"message", "You do not have enough coins to buy this product."}}});
  EXPECT_EQ(ask(R"({"op":"state"})")["popups"], both);
  ask(R"({"op":"step","frames":1})");  // the popups arm their buttons on their first frame
  // Two popups, two OkBtns: the newer one (on top) is answered here.
  ASSERT_TRUE(world().findAll("OkBtn", true).at(1)->getComponent<engine::Button>()->click());
  ask(R"({"op":"wait","seconds":0.9})");
  EXPECT_EQ(ask(R"({"op":"state"})")["popups"], both);  // still closing
  // 0.9 + 0.2 = 1.1 s since the click, just past the one second a popup takes to close.
  ask(R"({"op":"wait","seconds":0.2})");
  // Only the older popup remains, although it was listed first: closing follows the answer, not
  // the place in the list.
  EXPECT_EQ(ask(R"({"op":"state"})")["popups"], json::array({both[0]}));
}

TEST_F(AutomationTest, ControlLoopAnswersEveryLineAndQuitsAtEndOfInput) {
  // There is no quit request here; the loop has to return by itself when the input runs out, or
  // the test would hang.
  const std::vector<json> replies = runLoop("{\"op\":\"step\",\"frames\":2}\n\nnonsense\n{\"op\":\"state\"}\n");
  ASSERT_EQ(replies.size(), 3u);  // the blank line is not a request
  EXPECT_EQ(replies[0]["frame"], 2);
  // A line that is not JSON gets an error reply in its own place, so replies stay matched to
  // requests by order.
  EXPECT_FALSE(replies[1]["ok"]);
  EXPECT_TRUE(replies[2]["ok"]);
}

TEST_F(AutomationTest, ControlLoopRefusesAnOverlongLineAndReadsOn) {
  // The padding alone is as long as the limit, so the line with its wrapper is over it. It is
  // valid JSON, so only its length can be the reason for refusal.
  const std::string huge = "{\"op\":\"state\",\"pad\":\"" + std::string(app::Automation::kMaxRequestBytes, 'x') + "\"}";
  const std::vector<json> replies = runLoop(huge + "\n{\"op\":\"step\",\"frames\":2}\n");
  // One reply for the long line: what is left of it must be discarded up to the newline, not
  // answered as further requests.
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(replies[0]["ok"], false);
  EXPECT_NE(replies[0]["error"].get<std::string>().find("longer than"), std::string::npos) << replies[0].dump();
  EXPECT_EQ(replies[1]["frame"], 2);
}

// A driver that stops reading: the loop quits at the first reply it cannot write instead of running requests
// nobody hears the answer to.
TEST_F(AutomationTest, ControlLoopStopsWhenTheRepliesCannotBeWritten) {
  std::istringstream in("{\"op\":\"step\",\"frames\":2}\n{\"op\":\"step\",\"frames\":2}\n");
  std::ostringstream out;
  // With badbit set beforehand, every write to the stream fails, from the first reply on.
  out.setstate(std::ios::badbit);
  app::runControlLoop(session(), in, out);
  // The first step ran before its reply failed, giving 2 frames; a count of 4 would mean that the
  // second request was run as well.
  EXPECT_EQ(world().frame(), 2);
}

TEST_F(AutomationTest, QuitRepliesFirstThenStops) {
  std::istringstream in("{\"op\":\"quit\"}\n{\"op\":\"step\",\"frames\":2}\n");
  std::ostringstream out;
  app::runControlLoop(session(), in, out);
  // The exact text shows that the quit reply was written in full, newline included, and that the
  // step after it got no answer.
  EXPECT_EQ(out.str(), "{\"ok\":true}\n");
}

}  // namespace
