// What play shows around the desk's rules, as a newcomer meets it: the prompts for each situation, the view that
// turns to whoever needs the player, the button the prompt names, the level's introduction, the documents at a
// readable size, the answer to each decision and, once the level is over, the debrief of the wrong ones.
#include <gtest/gtest.h>

#include <cmath>

#include "app/session.h"
#include "core/MenuHandler.h"
#include "engine/audio/recording_audio_output.h"
#include "engine/render/texture_library.h"
#include "engine/ui/widgets.h"
#include "gameplay/CarController.h"
#include "gameplay/DocumentViewer.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PassengerHandler.h"
#include "gameplay/PlayGuide.h"
#include "gameplay/PlayerView.h"
#include "gameplay/gameplay_fixture.h"
#include "screens/LevelCompleteMenuUIHandler.h"

namespace gameplay_test {
namespace {

class Guidance : public GameplayTest {
 protected:
  game::PlayGuide& guide() { return *controller().Guide; }
  game::DocumentViewer& documents() { return *controller().Documents; }
  game::PlayerView& view() { return *level().object().getComponentInChildren<game::PlayerView>(); }
  std::string objective() { return object("objectiveText").getComponent<engine::Label>()->plainText(); }
  std::string label(const std::string& name) { return object(name).getComponent<engine::Label>()->plainText(); }
  // The clips started since the last call.
  std::vector<std::string> heard() {
    std::vector<std::string> out;
    for (const auto& voice : session().audio().drainStarted()) out.push_back(voice.clip);
    return out;
  }
  bool heardClip(const std::string& clip) {
    const auto all = heard();
    return std::find(all.begin(), all.end(), clip) != all.end();
  }
  // The names of the buttons the guide pulses now.
  std::vector<std::string> highlighted() {
    std::vector<std::string> out;
    const auto h = guide().HighlightedButtons();
    for (size_t i = 0; i < h.count; ++i) out.push_back(h.buttons[i]->object().name());
    return out;
  }
  // Runs until a car is at the desk and stands still (its arrival rolls on a little).
  void waitForCar(int k) {
    ASSERT_TRUE(runUntil([&] { return desk().carController.get() == &carAt(k); })) << "car " << k << " never arrived";
    runUntil([] { return false; }, 1.5);
  }
  void start() { guide().StartLevel(); }
};

// --- prompts ------------------------------------------------------------------------------------------------------

// A car at the desk reads the vehicle texts at each of its steps, a passenger the passengers' texts; a level with no
// vehicle texts tells its cars the passengers' entries, as it always did.
TEST_F(Guidance, EachSituationHasItsOwnPrompt) {
  LevelPlan plan{.agents = {vehicle(), passenger()}};
  plan.vehicleObjectives = {"Car step 0", "Car step 1", "Car step 2"};
  play(plan);
  ASSERT_TRUE(click("LevelUI/NextBtn"));
  ASSERT_NO_FATAL_FAILURE(waitForCar(0));
  EXPECT_EQ(objective(), "Car step 0");
  lookAt("Car0/Driver");
  ASSERT_TRUE(click("CarControllerBtn"));
  EXPECT_EQ(objective(), "Car step 1");
  scanDocument();
  EXPECT_EQ(objective(), "Car step 2");
  ASSERT_TRUE(click("PassBtn"));
  ASSERT_NO_FATAL_FAILURE(bringToDecision(passenger(), 1));
  runUntil([&] { return objective() == "Objective 2"; }, 2);
  EXPECT_EQ(objective(), "Objective 2");
  scanDocument();
  EXPECT_EQ(objective(), "Objective 3");
}

TEST_F(Guidance, WithoutVehicleTextsACarReadsThePassengersEntries) {
  play(LevelPlan{.agents = {vehicle()}});
  ASSERT_TRUE(click("LevelUI/NextBtn"));
  ASSERT_NO_FATAL_FAILURE(waitForCar(0));
  EXPECT_EQ(objective(), "Objective 0");
}

// --- where to look ------------------------------------------------------------------------------------------------

// The player had turned away; the car that rolls up to the desk brings the view round to its door, where the view
// ray finds it, so Inspect comes up without a drag. The decision sends the view home.
TEST_F(Guidance, TheViewTurnsToTheCarAtTheDeskAndHomeAfterTheDecision) {
  play(LevelPlan{.agents = {vehicle()}});
  start();
  const float home = view().yaw();
  view().SetAngles(0, 0);  // down the passenger lane, the car's stop far to the side
  ASSERT_TRUE(click("LevelUI/NextBtn"));
  ASSERT_NO_FATAL_FAILURE(waitForCar(0));
  ASSERT_TRUE(runUntil([&] { return shown("CarControllerBtn"); }, 3)) << "the view never reached the car";
  ASSERT_TRUE(view().glideTarget());
  EXPECT_EQ(view().glideTarget()->tag(), "Door");
  EXPECT_EQ(game::MenuHandler::menuHandler->PlayerWatching, "Door");
  ASSERT_TRUE(click("CarControllerBtn"));
  lookAt("Car0/Driver");
  ASSERT_TRUE(click("CarControllerBtn"));
  scanDocument();
  ASSERT_TRUE(click("PassBtn"));
  EXPECT_TRUE(view().gliding());
  ASSERT_TRUE(runUntil([&] { return !view().gliding(); }, 3));
  EXPECT_NEAR(view().yaw(), home, 0.1f);
}

// A drag takes over at once: the glide ends where the player left it, and an arrow at the screen's edge points at
// the car that still waits, on the side it is on, until the player looks back.
TEST_F(Guidance, ThePlayersDragTakesOverAndAnArrowPointsBack) {
  play(LevelPlan{.agents = {vehicle()}});
  start();
  ASSERT_TRUE(click("LevelUI/NextBtn"));
  ASSERT_TRUE(runUntil([&] { return desk().carController.get() == &carAt(0); }));
  view().SetAngles(view().yaw(), 0);
  view().Turn(-80, 0);  // well to the left of the vehicle lane
  EXPECT_FALSE(view().gliding());
  const float turnedTo = view().yaw();
  runUntil([] { return false; }, 1);
  EXPECT_FLOAT_EQ(view().yaw(), turnedTo) << "nothing pulls the view back from the player";
  EXPECT_TRUE(view().turnedByPlayer());
  EXPECT_EQ(guide().ArrowSide(), 1) << "the car is to the right";
  EXPECT_TRUE(shown("ArrowRight"));
  EXPECT_FALSE(shown("ArrowLeft"));
  lookAt("Car0/Driver");
  runFrames(1);
  EXPECT_EQ(guide().ArrowSide(), 0);
  EXPECT_FALSE(shown("ArrowRight"));
}

// The drag hint comes up once the door is open and the driver is the next thing to aim at, and goes for good
// once the player drags; a second car of the same level does not bring it back.
TEST_F(Guidance, TheDragHintShowsUntilThePlayerDrags) {
  play(LevelPlan{.agents = {vehicle(), vehicle()}});
  start();
  ASSERT_TRUE(click("LevelUI/NextBtn"));
  ASSERT_NO_FATAL_FAILURE(waitForCar(0));
  EXPECT_FALSE(shown("DragHint")) << "nothing to aim at yet: Inspect opens the door the view found";
  lookAt("Car0/DoorLeft");
  ASSERT_TRUE(click("CarControllerBtn"));
  runFrames(1);
  EXPECT_TRUE(shown("DragHint"));
  view().Turn(1, 0);
  runFrames(1);
  EXPECT_FALSE(shown("DragHint"));
  lookAt("Car0/Driver");
  ASSERT_TRUE(click("CarControllerBtn"));
  scanDocument();
  ASSERT_TRUE(click("PassBtn"));
  waitForNextBtn();
  ASSERT_TRUE(click("LevelUI/NextBtn"));
  ASSERT_NO_FATAL_FAILURE(waitForCar(1));
  lookAt("Car1/DoorLeft");
  ASSERT_TRUE(click("CarControllerBtn"));
  runFrames(1);
  EXPECT_FALSE(shown("DragHint"));
}

// --- what to press ------------------------------------------------------------------------------------------------

TEST_F(Guidance, TheButtonTheObjectiveNamesPulses) {
  play(LevelPlan{.agents = {scanned(true), scanned(), passenger()}});
  EXPECT_TRUE(highlighted().empty()) << "nothing while the introduction is up";
  start();
  runFrames(1);
  EXPECT_EQ(highlighted(), std::vector<std::string>{"NextBtn"});
  engine::SceneObject& next = object("LevelUI/NextBtn");
  ASSERT_TRUE(runUntil([&] { return next.localScale().x > 1.03f; }, 2)) << "Next never grew";
  ASSERT_NO_FATAL_FAILURE(bringToDecision(scanned(true), 0));
  EXPECT_EQ(highlighted(), std::vector<std::string>{"ScanArrestBtn"}) << "a red door";
  EXPECT_FLOAT_EQ(next.localScale().x, 1) << "a button no longer named is back to its size";
  ASSERT_TRUE(click("ScanArrestBtn"));
  waitForNextBtn();
  ASSERT_NO_FATAL_FAILURE(bringToDecision(scanned(), 1));
  EXPECT_EQ(highlighted(), std::vector<std::string>{"TableBtn"}) << "a green door";
  ASSERT_TRUE(click("TableBtn"));
  ASSERT_TRUE(runUntil([&] { return shown("DocScanBtn"); }));
  EXPECT_EQ(highlighted(), std::vector<std::string>{"DocScanBtn"});
  scanDocument();
  EXPECT_EQ(highlighted(), (std::vector<std::string>{"ArrestBtn", "PassBtn"}));
}

// --- the introduction ---------------------------------------------------------------------------------------------

TEST_F(Guidance, EachLevelStartOpensWithItsIntroductionUntilStart) {
  play(LevelPlan{.agents = {passenger(), passenger()}});
  EXPECT_TRUE(shown("LevelIntro"));
  EXPECT_EQ(label("IntroTitle"), "Level 1");
  EXPECT_NE(label("IntroRules").find("2 decisions"), std::string::npos) << label("IntroRules");
  ASSERT_TRUE(click("IntroStartBtn"));
  EXPECT_FALSE(shown("LevelIntro"));
  // A restart is a new start: the card comes back.
  ASSERT_TRUE(click("PauseBtn"));
  ASSERT_TRUE(click("PauseMenu/DialougRef/RestartBtn"));
  ASSERT_TRUE(runUntil([&] { return shown("LevelIntro"); }, 3));
}

// --- the documents ------------------------------------------------------------------------------------------------

// The tray and the viewer show the very pictures on the desk, three times their pixels; the passport joins the ID
// card once the driver has handed it over, and both go with the decision.
TEST_F(Guidance, TheDocumentsOnTheDeskAreShownEnlargedUntilTheDecision) {
  play(LevelPlan{.agents = {vehicle()}});
  start();
  EXPECT_FALSE(shown("DocumentTray")) << "nobody at the desk";
  ASSERT_TRUE(click("LevelUI/NextBtn"));
  ASSERT_NO_FATAL_FAILURE(waitForCar(0));
  ASSERT_TRUE(shown("DocumentTray"));
  auto& library = world().system<engine::TextureLibrary>();
  const engine::TextureRef card = carAt(0).IDCard;
  const engine::TextureRef big = library.find(game::DocumentViewer::kIdCardPicture);
  ASSERT_TRUE(big);
  EXPECT_EQ(big->width(), 3 * card->width());
  EXPECT_EQ(big->height(), 3 * card->height());
  for (const auto& [x, y] : {std::pair{0, 0}, {150, 60}, {card->width() - 1, card->height() - 1}})
    for (const auto& [dx, dy] : {std::pair{0, 0}, {2, 2}})
      EXPECT_EQ(big->pixel(3 * x + dx, 3 * y + dy), card->pixel(x, y)) << x << "," << y;
  EXPECT_FALSE(library.find(game::DocumentViewer::kPassportPicture)) << "the passport is still with the driver";

  ASSERT_TRUE(click("DocumentTray"));
  EXPECT_TRUE(documents().IsOpen());
  EXPECT_TRUE(shown("PassportHint"));
  ASSERT_TRUE(click("CloseBtn"));
  EXPECT_FALSE(documents().IsOpen());

  lookAt("Car0/Driver");
  ASSERT_TRUE(click("CarControllerBtn"));
  const engine::TextureRef passport = library.find(game::DocumentViewer::kPassportPicture);
  ASSERT_TRUE(passport);
  EXPECT_EQ(passport->width(), 3 * controller().PassPortTexture->width());
  ASSERT_TRUE(click("DocumentTray"));
  EXPECT_FALSE(shown("PassportHint"));
  EXPECT_TRUE(shown("DocumentViewer/DialougRef/PassportSlot/Passport"));

  scanDocument();
  ASSERT_TRUE(click("PassBtn"));
  runFrames(1);
  EXPECT_FALSE(documents().IsOpen());
  EXPECT_FALSE(shown("DocumentTray"));
}

// --- what a decision did ------------------------------------------------------------------------------------------

TEST_F(Guidance, EachDecisionIsAnsweredOnScreenInSoundAndOnTheTally) {
  play(LevelPlan{.agents = {passenger(), vehicle()}});
  start();
  runFrames(1);
  EXPECT_EQ(label("TallyText"), "0 / 2");
  ASSERT_NO_FATAL_FAILURE(bringToDecision(passenger(), 0));
  heard();
  scanDocument();
  EXPECT_TRUE(heardClip("stamp"));
  EXPECT_GT(object("Approve").localScale().x, 1.5f) << "the stamp comes down from above";
  runUntil([] { return false; }, 0.5);
  EXPECT_FLOAT_EQ(object("Approve").localScale().x, 1);
  ASSERT_TRUE(click("PassBtn"));
  EXPECT_TRUE(heardClip("pass"));
  EXPECT_TRUE(shown("Answer"));
  EXPECT_EQ(label("AnswerText"), "PASSED");
  runFrames(1);
  EXPECT_EQ(label("TallyText"), "1 / 2");
  runUntil([] { return false; }, game::PlayGuide::kAnswerSeconds + 0.1);
  EXPECT_FALSE(shown("Answer"));

  // A car: the answer comes with the tap, the tally a second later when the doors have closed.
  ASSERT_NO_FATAL_FAILURE(bringToDecision(vehicle(), 1));
  scanDocument();
  heard();
  ASSERT_TRUE(click("ArrestBtn"));
  EXPECT_TRUE(heardClip("arrest"));
  EXPECT_EQ(label("AnswerText"), "ARRESTED");
  runFrames(1);
  EXPECT_EQ(label("TallyText"), "1 / 2");
  runUntil([] { return false; }, 1.1);
  EXPECT_EQ(label("TallyText"), "2 / 2");
}

// --- the debrief --------------------------------------------------------------------------------------------------

struct DebriefCase {
  const char* name;
  AgentPlan agent;
  Choice choice;
  bool sendOnFirst;   // a body-scanner passenger sent to the desk before the decision
  const char* line;   // the debrief's line; empty: a right decision, nothing to report
};
void PrintTo(const DebriefCase& c, std::ostream* os) { *os << c.name; }

class Debrief : public GameplayTest, public ::testing::WithParamInterface<DebriefCase> {};

// One agent, one decision: the level completes either way (one wrong decision fails nothing), and its complete
// screen lists what gave the agent away, or says that every call was right.
TEST_P(Debrief, EachWrongDecisionIsListedWithWhatGaveItAway) {
  const DebriefCase& c = GetParam();
  play(LevelPlan{.agents = {c.agent}});
  if (c.sendOnFirst) {
    ASSERT_NO_FATAL_FAILURE(bringToDecision(c.agent, 0));
    ASSERT_TRUE(click("TableBtn"));
    ASSERT_TRUE(runUntil([&] { return desk().aIPatrol.get() == &passengerAt(0); }));
    scanDocument();
    ASSERT_TRUE(click(c.choice == Choice::Pass ? "PassBtn" : "ArrestBtn"));
  } else {
    ASSERT_NO_FATAL_FAILURE(decide(c.agent, 0, c.choice));
  }
  ASSERT_TRUE(runUntil([&] { return shown("LevelCompleteMenu"); }, 10));
  const std::string line = c.line;
  EXPECT_EQ(desk().Debrief, line.empty() ? std::vector<std::string>{} : std::vector<std::string>{line});
  const auto& screen = *object("LevelCompleteMenu").getComponent<game::LevelCompleteMenuUIHandler>();
  ASSERT_TRUE(screen.DebriefText);
  EXPECT_EQ(screen.DebriefText->plainText(), line.empty() ? "Every decision was right." : "\u2022 " + line);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Debrief,
    ::testing::Values(
        DebriefCase{"WantedPassengerPassed", passenger(true), Choice::Pass, false,
                    "You passed Passenger0: the stamp was a red cross."},
        DebriefCase{"InnocentPassengerArrested", passenger(), Choice::Arrest, false,
                    "You arrested Passenger0: the stamp was a green tick."},
        DebriefCase{"InnocentArrestedAtTheScanner", scanned(), Choice::ScanArrest, false,
                    "You arrested Passenger0 at the body scanner: its door was green."},
        DebriefCase{"WantedSentOnAndPassed", scanned(true), Choice::Pass, true,
                    "You passed Passenger0: the body scanner's door was red."},
        DebriefCase{"InnocentSentOnAndArrested", scanned(), Choice::Arrest, true,
                    "You arrested Passenger0: the stamp was a green tick and the body scanner's door green."},
        DebriefCase{"WantedCarPassed", vehicle(true), Choice::Pass, false,
                    "You passed Car0's car: the stamp was a red cross."},
        DebriefCase{"CleanLookingCarPassed", AgentPlan{Kind::Vehicle, true, true, false}, Choice::Pass, false,
                    "You passed Car0's car: the passport's photo did not match the ID card."},
        DebriefCase{"InnocentCarArrested", vehicle(), Choice::Arrest, false,
                    "You arrested Car0's car: the stamp was a green tick and the passport matched the ID card."},
        DebriefCase{"RightDecision", passenger(true), Choice::Arrest, false, ""}),
    [](const auto& param) { return std::string(param.param.name); });

// A win that unlocks the next level says so on the complete screen, with its sound; winning it again unlocks
// nothing and says nothing.
TEST_F(Guidance, AWinThatUnlocksTheNextLevelSaysSo) {
  play(std::vector<LevelPlan>{LevelPlan{.agents = {passenger()}}, LevelPlan{.agents = {passenger()}}});
  ASSERT_NO_FATAL_FAILURE(decide(passenger(), 0, Choice::Pass));
  ASSERT_TRUE(runUntil([&] { return shown("LevelCompleteMenu"); }, 10));
  heard();
  runFrames(1);
  EXPECT_TRUE(shown("UnlockText"));
  EXPECT_EQ(label("UnlockText"), "Level 2 unlocked!");
  EXPECT_TRUE(heardClip("unlock"));
  const engine::Ref<engine::SceneObject> won = controller().SpawnedLevel;
  ASSERT_TRUE(click("LevelCompleteMenu/DialougRef/RestartBtn"));
  ASSERT_TRUE(runUntil([&] { return !won && controller().SpawnedLevel; }, 3));
  runFrames(1);
  ASSERT_NO_FATAL_FAILURE(decide(passenger(), 0, Choice::Pass));
  ASSERT_TRUE(runUntil([&] { return shown("LevelCompleteMenu"); }, 10));
  runFrames(1);
  EXPECT_FALSE(shown("UnlockText"));
}

}  // namespace
}  // namespace gameplay_test
