// The level controller: result flags into result screens, pausing, the level unlock, and the pause and result
// screens' real flow (a flag on click, the one-second close, the follow-up when the screen goes).
#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "content/menu_kit.h"
#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/MenuHandler.h"
#include "core/SoundManager.h"
#include "core/StoreManager.h"
#include "engine/audio/audio.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/widgets.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PassengerHandler.h"
#include "gameplay/gameplay_fixture.h"

namespace gameplay_test {
namespace {

using game::GameConstants;
using State = game::GameManager::GameState;

game::GameManager& gm() { return *game::GameManager::gameManager; }

std::vector<LevelPlan> tenLevels() {
  std::vector<LevelPlan> levels;
  for (int i = 0; i < 10; ++i) levels.push_back(LevelPlan{.name = "L" + std::to_string(i), .agents = {passenger()}});
  return levels;
}

class LevelController : public GameplayTest {
 protected:
  int storedUnlock() { return session().prefs().getInt("UnlockedLevel", -1); }
  int coins() { return session().prefs().getInt("TotalCoinsEarned", 0); }
  // Clicks the button of the one open screen of that kind (several screens of a kind: the oldest).
  void clickOn(const std::string& screen, const std::string& button) {
    auto screens = world().findAll(screen, true);
    ASSERT_FALSE(screens.empty()) << "no " << screen << " open";
    engine::SceneObject* b = screens.front()->find("DialougRef/" + button);
    ASSERT_TRUE(b) << screen << " has no " << button;
    ASSERT_TRUE(b->getComponent<engine::Button>()->click());
  }
  // A back press and a result raised by the desk during the second in which a pause screen's Home closes it open
  // nothing, and the way home ends at the main menu with no screen of the level left.
  void expectTheWayHomeOpensNothing() {
    pressEscape();
    controller().isLevelFailed = true;
    runFrames(1);
    EXPECT_EQ(count("PauseMenu"), 1u);
    EXPECT_EQ(count("LevelFailMenu"), 0u);
    runUntil([] { return false; }, 1.2);
    EXPECT_EQ(count("MainMenuCanvas"), 1u);
    EXPECT_EQ(count("PauseMenu") + count("LevelFailMenu") + count("LevelCompleteMenu"), 0u);
  }
  void pressEscape() {
    world().input().queueKey(engine::Key::Escape, true);
    runFrames(1);
    world().input().queueKey(engine::Key::Escape, false);
    runFrames(1);
  }
};

TEST_F(LevelController, StartingALevelRegistersTheControllerAndSpawnsTheCurrentLevel) {
  play(tenLevels(), 3);
  EXPECT_EQ(game::MenuHandler::menuHandler->gameplayHandler.get(), &controller());
  EXPECT_EQ(controller().SpawnedLevel->name(), "L3");
  EXPECT_EQ(level().objNo, 0);
  // The level's opening: the gameplay buttons and its interface shown, the objective box hidden.
  EXPECT_TRUE(shown("GbBtn"));
  EXPECT_TRUE(shown("LevelUI"));
  EXPECT_FALSE(shown("objectiveBox"));
  EXPECT_TRUE(shown("PauseBtn"));
}

TEST_F(LevelController, BothFlagsInOneFrameOpenTheCompleteThenTheFailedScreen) {
  play(LevelPlan{.agents = {passenger()}});
  controller().isLevelComplete = true;
  controller().isLevelFailed = true;
  runFrames(1);
  EXPECT_FALSE(controller().isLevelComplete);
  EXPECT_FALSE(controller().isLevelFailed);
  EXPECT_EQ(count("LevelCompleteMenu"), 1u);
  EXPECT_EQ(count("LevelFailMenu"), 1u);
  EXPECT_EQ(gm().PreviousState, State::LevelComplete);
  EXPECT_EQ(gm().CurrentState, State::LevelFailed);
  const auto& asked = game::AdsManager::Instance->requested;
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "ShowGameOverAd"), 2);
}

TEST_F(LevelController, CompletingStopsTheMusicAndFailingKeepsIt) {
  play(LevelPlan{.agents = {passenger()}});
  engine::AudioSource& music = *game::SoundManager::soundManager->GameMusicAudioSource;
  controller().isLevelFailed = true;
  runFrames(1);
  EXPECT_TRUE(music.isPlaying());
  controller().isLevelComplete = true;
  runFrames(1);
  EXPECT_FALSE(music.isPlaying());
}

TEST_F(LevelController, EscapeOverAResultScreenPausesAndRestartLeavesTheResultScreenStanding) {
  play(LevelPlan{.agents = {passenger()}});
  controller().isLevelComplete = true;
  runFrames(1);
  pressEscape();
  EXPECT_EQ(count("PauseMenu"), 1u);
  EXPECT_EQ(gm().CurrentState, State::LevelPaused);
  engine::Ref<engine::SceneObject> before = controller().SpawnedLevel;
  ASSERT_NO_FATAL_FAILURE(clickOn("PauseMenu", "RestartBtn"));
  runUntil([] { return false; }, 1.1);
  EXPECT_FALSE(before);
  EXPECT_TRUE(controller().SpawnedLevel);
  EXPECT_EQ(level().objNo, 0);
  EXPECT_EQ(count("PauseMenu"), 0u);
  EXPECT_EQ(count("LevelCompleteMenu"), 1u) << "the result screen stays until its own buttons close it";
  EXPECT_EQ(gm().CurrentState, State::LevelPaused) << "Restart changes no state";
}

TEST_F(LevelController, EveryPauseOpensAnotherScreenAndTimeRunsOnUnderIt) {
  play(LevelPlan{.agents = {passenger(), passenger()}});
  ASSERT_TRUE(click("LevelUI/NextBtn"));
  pressEscape();
  ASSERT_TRUE(click("PauseBtn"));
  EXPECT_EQ(count("PauseMenu"), 2u);
  EXPECT_EQ(gm().CurrentState, State::LevelPaused);
  EXPECT_EQ(gm().PreviousState, State::LevelPaused);
  const auto& asked = game::AdsManager::Instance->requested;
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "ShowLevelPauseAd"), 2);
  // Not paused: the passenger walks to the desk under the pause screens.
  ASSERT_TRUE(runUntil([&] { return desk().aIPatrol.alive(); }, 10));
  ASSERT_NO_FATAL_FAILURE(clickOn("PauseMenu", "ResumeBtn"));
  runUntil([] { return false; }, 1.1);
  EXPECT_EQ(count("PauseMenu"), 1u);
  EXPECT_EQ(gm().CurrentState, State::LevelPaused) << "Resume changes no state";
  ASSERT_NO_FATAL_FAILURE(clickOn("PauseMenu", "HomeBtn"));
  EXPECT_EQ(gm().CurrentState, State::MainMenu) << "at the click";
  runUntil([] { return false; }, 1.1);
  EXPECT_EQ(count("PauseMenu"), 0u);
  EXPECT_EQ(count("GameplayCanvas"), 0u);
  EXPECT_EQ(count("MainMenuCanvas"), 1u);
  EXPECT_EQ(count("Loading-Screen"), 2u) << "Home covers the change, and so does the main menu";
}

TEST_F(LevelController, TwoButtonsBeforeTheCloseRestartWins) {
  for (const char* screen : {"LevelCompleteMenu", "LevelFailMenu"}) {
    SCOPED_TRACE(screen);
    restart();
    play(LevelPlan{.agents = {passenger()}});
    (std::string(screen) == "LevelCompleteMenu" ? controller().isLevelComplete : controller().isLevelFailed) = true;
    runFrames(1);
    engine::Ref<engine::SceneObject> before = controller().SpawnedLevel;
    ASSERT_NO_FATAL_FAILURE(clickOn(screen, "RestartBtn"));
    runFrames(10);
    ASSERT_NO_FATAL_FAILURE(clickOn(screen, "HomeBtn"));
    runUntil([] { return false; }, 1.1);
    EXPECT_EQ(count(screen), 0u);
    EXPECT_FALSE(before);
    EXPECT_TRUE(game::GameplayHandler::Running()) << "the level restarted rather than going home";
    EXPECT_TRUE(controller().SpawnedLevel);
  }
}

// Two choices on one screen before it closes: the first of Restart, Home, Next that was chosen wins, whatever
// order they were clicked in, and a level restarted after a Home click plays on as any level does (it pauses and
// opens its result screen), with no way home left under way.
struct TwoChoicesCase {
  const char* screen;
  const char* first;
  const char* second;
  bool restarts;  // else home
};
void PrintTo(const TwoChoicesCase& c, std::ostream* os) { *os << c.screen << ": " << c.first << ", " << c.second; }

class TwoChoices : public LevelController, public ::testing::WithParamInterface<TwoChoicesCase> {};

TEST_P(TwoChoices, TheFirstInTheOrderRestartHomeNextWins) {
  const TwoChoicesCase& c = GetParam();
  play(tenLevels(), 2);
  const std::string screen = c.screen;
  if (screen == "PauseMenu") {
    ASSERT_TRUE(click("PauseBtn"));
  }
  if (screen == "LevelCompleteMenu") controller().isLevelComplete = true;
  if (screen == "LevelFailMenu") controller().isLevelFailed = true;
  runFrames(1);
  engine::Ref<engine::SceneObject> before = controller().SpawnedLevel;
  ASSERT_NO_FATAL_FAILURE(clickOn(screen, c.first));
  runFrames(10);
  ASSERT_NO_FATAL_FAILURE(clickOn(screen, c.second));
  runUntil([] { return false; }, 1.1);
  EXPECT_EQ(count(screen), 0u);
  EXPECT_FALSE(before);
  if (!c.restarts) {
    EXPECT_FALSE(game::GameplayHandler::Running());
    EXPECT_EQ(count("MainMenuCanvas"), 1u);
    return;
  }
  ASSERT_TRUE(game::GameplayHandler::Running()) << "the level restarted rather than going home";
  EXPECT_EQ(controller().SpawnedLevel->name(), "L2");
  EXPECT_EQ(GameConstants::CurrentLevel, 2);
  EXPECT_EQ(count("MainMenuCanvas"), 0u);
  ASSERT_TRUE(click("PauseBtn"));
  EXPECT_EQ(count("PauseMenu"), 1u) << "the restarted level pauses";
  controller().isLevelFailed = true;
  runFrames(1);
  EXPECT_EQ(count("LevelFailMenu"), 1u) << "the restarted level shows its result";
}

INSTANTIATE_TEST_SUITE_P(Table, TwoChoices,
                         ::testing::Values(TwoChoicesCase{"LevelCompleteMenu", "HomeBtn", "RestartBtn", true},
                                           TwoChoicesCase{"LevelCompleteMenu", "NextBtn", "RestartBtn", true},
                                           TwoChoicesCase{"LevelCompleteMenu", "NextBtn", "HomeBtn", false},
                                           TwoChoicesCase{"LevelCompleteMenu", "HomeBtn", "NextBtn", false},
                                           TwoChoicesCase{"LevelFailMenu", "HomeBtn", "RestartBtn", true},
                                           TwoChoicesCase{"PauseMenu", "HomeBtn", "RestartBtn", true},
                                           TwoChoicesCase{"PauseMenu", "RestartBtn", "HomeBtn", true},
                                           TwoChoicesCase{"PauseMenu", "ResumeBtn", "HomeBtn", false}));

// --- the level unlock --------------------------------------------------------------------------------------------

struct UnlockCase {
  int stored;    // "UnlockedLevel" before the win; -1: absent
  int inMemory;  // TotalLevelsUnlocked as level selection last read it
  int level;     // zero-based level won
  int after;
};
void PrintTo(const UnlockCase& c, std::ostream* os) {
  *os << "stored " << c.stored << ", in memory " << c.inMemory << ", level " << c.level;
}

class Unlock : public LevelController, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(Unlock, WinningTheHighestUnlockedLevelUnlocksTheNext) {
  const UnlockCase& c = GetParam();
  if (c.stored >= 0) session().prefs().setInt("UnlockedLevel", c.stored);
  play(tenLevels(), c.level);
  GameConstants::TotalLevelsUnlocked = c.inMemory;
  controller().isLevelComplete = true;
  runFrames(1);
  EXPECT_EQ(storedUnlock(), c.after);
}

INSTANTIATE_TEST_SUITE_P(Table, Unlock,
                         ::testing::Values(UnlockCase{-1, 1, 0, 2},    // the first win of a new player
                                           UnlockCase{3, 3, 2, 4},     // the highest unlocked level
                                           UnlockCase{3, 3, 0, 3},     // a lower level unlocks nothing
                                           UnlockCase{10, 10, 9, 10},  // all ten unlocked, as level selection read
                                           // A run of Next presses from a count below ten: the bound is the stale
                                           // in-memory count, so the stored count reaches 11.
                                           UnlockCase{10, 9, 9, 11},
                                           UnlockCase{11, 9, 9, 11}));  // 11 is never raised further

struct NextCase {
  int stored;
  int level;
  bool toMenu;
};
void PrintTo(const NextCase& c, std::ostream* os) { *os << "stored " << c.stored << ", level " << c.level; }

class NextButton : public LevelController, public ::testing::WithParamInterface<NextCase> {};

TEST_P(NextButton, GoesOnToTheFollowingLevelOrBackToTheMenu) {
  const NextCase& c = GetParam();
  session().prefs().setInt("UnlockedLevel", c.stored);
  play(tenLevels(), c.level);
  GameConstants::TotalLevelsUnlocked = std::min(c.stored, 10);
  controller().isLevelComplete = true;
  runFrames(1);
  const State before = gm().CurrentState;
  ASSERT_NO_FATAL_FAILURE(clickOn("LevelCompleteMenu", "NextBtn"));
  runUntil([] { return false; }, 1.1);
  EXPECT_EQ(count("LevelCompleteMenu"), 0u);
  if (c.toMenu) {
    EXPECT_EQ(count("GameplayCanvas"), 0u);
    EXPECT_EQ(count("MainMenuCanvas"), 1u);
    EXPECT_EQ(GameConstants::CurrentLevel, c.level);
  } else {
    EXPECT_EQ(GameConstants::CurrentLevel, c.level + 1);
    EXPECT_EQ(controller().SpawnedLevel->name(), "L" + std::to_string(c.level + 1));
    EXPECT_EQ(gm().CurrentState, before) << "Next changes no state";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, NextButton,
                         ::testing::Values(NextCase{4, 2, false}, NextCase{2, 5, false},
                                           NextCase{10, 8, false},   // level 9 won: Next starts the last level
                                           NextCase{11, 3, true},    // a stored count of 11 ends the run
                                           NextCase{10, 9, true},    // the last level
                                           NextCase{11, 9, true}));  // the last level after a run of Next presses

// --- the result screens pay and count ------------------------------------------------------------------------------

TEST_F(LevelController, TheResultScreensPayTheRewardOrAQuarterOfItAndCountUpOneAFrame) {
  for (const bool won : {true, false}) {
    SCOPED_TRACE(won ? "won" : "failed");
    restart();
    play(LevelPlan{.agents = {passenger()}});
    game::StoreManager::storeManager->RewardPerLevel[0] = 150;
    const int before = coins();
    (won ? controller().isLevelComplete : controller().isLevelFailed) = true;
    runFrames(1);
    const int paid = won ? 150 : 37;  // integer division drops the remainder
    EXPECT_EQ(coins(), before + paid);
    const char* screen = won ? "LevelCompleteMenu" : "LevelFailMenu";
    engine::Label& earned = *world().find(screen)->find("DialougRef/CoinsEarned")->getComponent<engine::Label>();
    engine::Label& total = *world().find(screen)->find("DialougRef/TotalCoinEarned")->getComponent<engine::Label>();
    runFrames(1);
    EXPECT_EQ(earned.text(), "coins earned:\t\t0");
    runFrames(paid);
    EXPECT_EQ(earned.text(), "coins earned:\t\t" + std::to_string(paid));
    EXPECT_EQ(total.text(), "");
    // The balance from what it was before the payment: its first step shows the old balance, and the count
    // ends on the new one, one step a frame.
    runFrames(1);
    EXPECT_EQ(total.text(), "total coins:\t\t\t" + std::to_string(before));
    runFrames(paid - 1);
    EXPECT_EQ(total.text(), "total coins:\t\t\t" + std::to_string(before + paid - 1));
    runFrames(1);
    EXPECT_EQ(total.text(), "total coins:\t\t\t" + std::to_string(before + paid));
    runFrames(60);
    EXPECT_EQ(total.text(), "total coins:\t\t\t" + std::to_string(before + paid)) << "the count stops there";
  }
}

// A large balance is not counted again: the count runs from the old balance to the new one, by exactly one a
// frame however large the reward, and the screen's buttons work while it runs.
TEST_F(LevelController, ALargeRewardCountsUpOneAFrameOnTopOfTheOldBalanceWithTheButtonsWorkingDuringTheCount) {
  play(tenLevels(), 0);
  game::StoreManager::storeManager->RewardPerLevel[0] = 5000;
  session().prefs().setInt("TotalCoinsEarned", 1800);
  controller().isLevelComplete = true;
  runFrames(1);
  ASSERT_EQ(coins(), 6800);
  engine::Ref<engine::Label> total(
      world().find("LevelCompleteMenu")->find("DialougRef/TotalCoinEarned")->getComponent<engine::Label>());
  runFrames(5001);  // the reward's count: 0 to 5000
  const std::string prefix = "total coins:\t\t\t";
  for (int i = 1800; i < 4800; ++i) {
    runFrames(1);
    ASSERT_EQ(total->text(), prefix + std::to_string(i)) << "frame " << i - 1800 << " of the balance's count";
  }
  engine::Ref<engine::SceneObject> before = controller().SpawnedLevel;
  ASSERT_NO_FATAL_FAILURE(clickOn("LevelCompleteMenu", "RestartBtn"));
  for (int i = 4800; i < 4830; ++i) {
    runFrames(1);
    ASSERT_EQ(total->text(), prefix + std::to_string(i)) << "the count runs on while the screen closes";
  }
  runUntil([] { return false; }, 1);
  EXPECT_FALSE(total) << "the screen closed mid-count";
  EXPECT_FALSE(before);
  EXPECT_EQ(controller().SpawnedLevel->name(), "L0");
  EXPECT_EQ(coins(), 6800);
}

TEST_F(LevelController, TheCompleteScreenShowsTheStarDisplayOfTheWrongDecisionCount) {
  for (int stars = 0; stars < 3; ++stars) {
    SCOPED_TRACE(stars);
    restart();
    play(LevelPlan{.agents = {passenger()}});
    controller().Stars = stars;
    controller().isLevelComplete = true;
    runFrames(1);
    const char* names[] = {"ThreeStars", "TwoStars", "OneStar"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(shown(names[i]), i == stars) << names[i];
    // The fewer the wrong decisions, the more stars lit: display n lights 3 - n of its three.
    int lit = 0;
    for (auto* star : object(names[stars]).getComponentsInChildren<engine::Icon>(true))
      if (star->name == "star" && star->color == content::palette::kCoin) ++lit;
    EXPECT_EQ(lit, 3 - stars);
  }
}

TEST_F(LevelController, HomeFromAResultScreenGoesToTheMainMenuWithTheLevelGone) {
  play(LevelPlan{.agents = {passenger()}});
  controller().isLevelFailed = true;
  runFrames(1);
  engine::Ref<engine::SceneObject> lvl = controller().SpawnedLevel;
  ASSERT_NO_FATAL_FAILURE(clickOn("LevelFailMenu", "HomeBtn"));
  EXPECT_EQ(gm().CurrentState, State::MainMenu);
  runUntil([] { return false; }, 1.1);
  EXPECT_FALSE(lvl);
  EXPECT_FALSE(game::GameplayHandler::Running());
  EXPECT_EQ(count("MainMenuCanvas"), 1u);
}

// --- the opening sequence ------------------------------------------------------------------------------------------

TEST_F(LevelController, TheCutSceneEndsItsDelayAfterTheLevelsFirstFrame) {
  for (const float delay : {0.0f, 2.0f}) {
    SCOPED_TRACE(delay);
    restart();
    play(LevelPlan{.agents = {passenger()}, .containsCutScene = true, .cutSceneDelay = delay});
    // play() ran the level's first frame; the event is wired now, as a scene editor would have.
    double endedAt = -1;
    const double first = now();
    level().OnCutSceneEndEvent.Add([&] { endedAt = world().time() - first; });
    runUntil([&] { return endedAt >= 0; }, 3);
    EXPECT_NEAR(endedAt, delay == 0 ? 1.0 / 60 : delay, 1e-9) << "a delay of 0 ends on the frame after the first";
  }
}

TEST_F(LevelController, ARestartedLevelShowsTheGameplayButtonsAndHidesTheObjective) {
  play(LevelPlan{.agents = {passenger(true), passenger()}});
  ASSERT_NO_FATAL_FAILURE(decide(passenger(true), 0, Choice::Arrest));  // the jail view hides the gameplay buttons
  controller().ShowObjectiveText("left over");
  ASSERT_FALSE(shown("GbBtn"));
  ASSERT_TRUE(click("PauseBtn"));
  ASSERT_NO_FATAL_FAILURE(clickOn("PauseMenu", "RestartBtn"));
  runUntil([] { return false; }, 1.2);
  EXPECT_TRUE(shown("GbBtn"));
  EXPECT_TRUE(shown("LevelUI"));
  EXPECT_FALSE(shown("objectiveBox"));
}

// --- a result raised by the level being replaced ------------------------------------------------------------------

// The desk raises its result 4 s after the deciding click (5 s after a vehicle's, whose doors close first). A
// Restart or Home chosen on a pause screen just before that closes the screen a second later, so the old level's
// result comes while the level is on its way out: it opens no screen, pays nothing, unlocks nothing, and the level
// that takes its place plays as a fresh one.
struct LateChoiceCase {
  const char* name;
  std::vector<AgentPlan> agents;
  std::vector<Choice> choices;  // one per agent, in order; the last is the deciding click
  double after;                 // seconds from the deciding click to the choice on the pause screen
  const char* button;           // "RestartBtn" or "HomeBtn"
};
void PrintTo(const LateChoiceCase& c, std::ostream* os) { *os << c.name; }

class LateChoice : public LevelController, public ::testing::WithParamInterface<LateChoiceCase> {};

TEST_P(LateChoice, TheReplacedLevelsResultOpensNothingPaysNothingUnlocksNothing) {
  const LateChoiceCase& c = GetParam();
  play(LevelPlan{.agents = c.agents});
  for (size_t k = 0; k < c.agents.size(); ++k) {
    if (k > 0) {
      ASSERT_NO_FATAL_FAILURE(waitForNextBtn());
    }
    ASSERT_NO_FATAL_FAILURE(decide(c.agents[k], int(k), c.choices[k]));
  }
  const double decidedAt = now();
  const int coinsBefore = coins();
  const int unlockBefore = storedUnlock();
  engine::Ref<engine::SceneObject> replaced = controller().SpawnedLevel;
  runUntil([&] { return now() >= decidedAt + c.after - 0.1; }, c.after);
  ASSERT_TRUE(click("PauseBtn"));
  runUntil([&] { return now() >= decidedAt + c.after; }, 1);
  clickOn("PauseMenu", c.button);
  const bool home = std::string(c.button) == "HomeBtn";
  // Past the close, and past the moment the old desk raised its result.
  runUntil([] { return false; }, 2.5);
  EXPECT_FALSE(replaced) << "the level was replaced";
  EXPECT_EQ(count("LevelCompleteMenu"), 0u);
  EXPECT_EQ(count("LevelFailMenu"), 0u);
  EXPECT_EQ(coins(), coinsBefore) << "no reward paid for the replaced level";
  EXPECT_EQ(storedUnlock(), unlockBefore) << "nothing unlocked for the replaced level";
  const auto& asked = game::AdsManager::Instance->requested;
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "ShowGameOverAd"), 0) << "no level end was announced";
  if (home) {
    EXPECT_EQ(count("MainMenuCanvas"), 1u);
    EXPECT_EQ(gm().CurrentState, State::MainMenu);
    return;
  }
  ASSERT_TRUE(game::GameplayHandler::Running());
  EXPECT_EQ(gm().CurrentState, State::LevelPaused) << "Restart changes no state";
  EXPECT_EQ(level().objNo, 0);
  EXPECT_EQ(desk().CrossPeople, 0);
  // The fresh level's own result opens its screen as any level's does.
  for (size_t k = 0; k < c.agents.size(); ++k) {
    if (k > 0) {
      ASSERT_NO_FATAL_FAILURE(waitForNextBtn());
    }
    ASSERT_NO_FATAL_FAILURE(decide(c.agents[k], int(k), c.choices[k]));
  }
  const bool fails = c.choices.back() == Choice::ScanArrest;
  EXPECT_TRUE(runUntil([&] { return count(fails ? "LevelFailMenu" : "LevelCompleteMenu") == 1; }, 6));
}

INSTANTIATE_TEST_SUITE_P(
    Table, LateChoice,
    ::testing::Values(
        LateChoiceCase{"PassThenRestartAfter3s", {passenger()}, {Choice::Pass}, 3.05, "RestartBtn"},
        LateChoiceCase{"PassThenRestartAfter4s", {passenger()}, {Choice::Pass}, 3.95, "RestartBtn"},
        LateChoiceCase{"VehiclePassThenRestartAfter4s", {vehicle()}, {Choice::Pass}, 4.05, "RestartBtn"},
        LateChoiceCase{"VehiclePassThenRestartAfter5s", {vehicle()}, {Choice::Pass}, 4.95, "RestartBtn"},
        // Two innocent passengers arrested in the body scanner fail the level.
        LateChoiceCase{"FailingArrestThenRestart",
                       {scanned(), scanned()},
                       {Choice::ScanArrest, Choice::ScanArrest},
                       3.5,
                       "RestartBtn"},
        LateChoiceCase{"PassThenHome", {passenger()}, {Choice::Pass}, 3.5, "HomeBtn"},
        LateChoiceCase{"VehiclePassThenHome", {vehicle()}, {Choice::Pass}, 4.5, "HomeBtn"},
        LateChoiceCase{"FailingArrestThenHome",
                       {scanned(), scanned()},
                       {Choice::ScanArrest, Choice::ScanArrest},
                       3.5,
                       "HomeBtn"}),
    [](const auto& p) { return std::string(p.param.name); });

// Next works the same way: with a level complete screen left standing over a restarted level, that level's own
// deciding click followed by Next on the old screen moves on to the following level, and the restarted level's
// result, raised during the close, opens no second screen and pays nothing.
TEST_F(LevelController, NextOnAScreenLeftStandingIgnoresTheResultOfTheLevelItReplaces) {
  play(tenLevels(), 2);
  controller().isLevelComplete = true;
  runFrames(1);
  ASSERT_EQ(count("LevelCompleteMenu"), 1u);
  ASSERT_TRUE(click("PauseBtn"));
  clickOn("PauseMenu", "RestartBtn");
  runUntil([] { return false; }, 1.2);
  ASSERT_EQ(count("PauseMenu"), 0u);
  ASSERT_EQ(count("LevelCompleteMenu"), 1u) << "the old result screen stays over the restarted level";
  ASSERT_NO_FATAL_FAILURE(decide(passenger(), 0, Choice::Pass));
  const double decidedAt = now();
  const int coinsBefore = coins();
  const int unlockBefore = storedUnlock();
  runUntil([&] { return now() >= decidedAt + 3.5; }, 4);
  clickOn("LevelCompleteMenu", "NextBtn");
  runUntil([] { return false; }, 2.5);
  ASSERT_TRUE(game::GameplayHandler::Running());
  EXPECT_EQ(GameConstants::CurrentLevel, 3);
  EXPECT_EQ(controller().SpawnedLevel->name(), "L3");
  EXPECT_EQ(count("LevelCompleteMenu"), 0u);
  EXPECT_EQ(coins(), coinsBefore);
  EXPECT_EQ(storedUnlock(), unlockBefore);
}

// --- no screen outlives the gameplay screen ------------------------------------------------------------------------

TEST_F(LevelController, HomeOnAPauseOverAResultScreenClosesTheResultScreenToo) {
  play(LevelPlan{.agents = {passenger()}});
  controller().isLevelComplete = true;
  runFrames(1);
  ASSERT_TRUE(click("PauseBtn"));
  ASSERT_NO_FATAL_FAILURE(clickOn("PauseMenu", "HomeBtn"));
  runUntil([] { return false; }, 1.2);
  EXPECT_EQ(count("MainMenuCanvas"), 1u);
  EXPECT_EQ(count("LevelCompleteMenu"), 0u) << "no result screen stands over the main menu";
  EXPECT_EQ(count("PauseMenu"), 0u);
}

TEST_F(LevelController, WhileHomeIsUnderWayTheControllerOpensNoScreen) {
  play(LevelPlan{.agents = {passenger()}});
  ASSERT_TRUE(click("PauseBtn"));
  const int before = coins();
  ASSERT_NO_FATAL_FAILURE(clickOn("PauseMenu", "HomeBtn"));
  runFrames(10);
  expectTheWayHomeOpensNothing();
  EXPECT_EQ(coins(), before) << "no payout on the way home";
  EXPECT_EQ(gm().CurrentState, State::MainMenu);
}

// Restart wins over Home only on the screen where both were chosen: the pause screen's way home stays under way.
TEST_F(LevelController, ARestartOnAnotherScreenLeavesTheWayHomeUnderWay) {
  play(LevelPlan{.agents = {passenger()}});
  controller().isLevelComplete = true;
  runFrames(1);
  ASSERT_TRUE(click("PauseBtn"));
  ASSERT_NO_FATAL_FAILURE(clickOn("PauseMenu", "HomeBtn"));
  runFrames(10);
  ASSERT_NO_FATAL_FAILURE(clickOn("LevelCompleteMenu", "RestartBtn"));
  runFrames(10);
  expectTheWayHomeOpensNothing();
}

TEST_F(LevelController, ARestartChosenOnAnotherScreenDoesNothingOnceTheGameplayScreenHasGone) {
  play(LevelPlan{.agents = {passenger()}});
  controller().isLevelComplete = true;
  runFrames(1);
  ASSERT_TRUE(click("PauseBtn"));
  ASSERT_NO_FATAL_FAILURE(clickOn("PauseMenu", "HomeBtn"));
  runFrames(30);
  // Would restart a level on a controller that is about to go.
  ASSERT_NO_FATAL_FAILURE(clickOn("LevelCompleteMenu", "RestartBtn"));
  runUntil([] { return false; }, 2);
  EXPECT_FALSE(game::GameplayHandler::Running());
  EXPECT_EQ(count("MainMenuCanvas"), 1u);
  EXPECT_EQ(world().findAll("TestLevel", false).size(), 0u) << "no level spawned behind the main menu";
}

}  // namespace
}  // namespace gameplay_test
