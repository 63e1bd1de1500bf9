// The game state machine: state changes, the interstitials they request, the single instance and the popup.
#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "common/game_fixture.h"
#include "core/GameManager.h"
#include "engine/ui/widgets.h"

using game::AdsManager;
using game::GameManager;
using State = game::GameManager::GameState;

namespace {

// Every test starts at the main menu with ads allowed and no recorded requests. The list is
// cleared last, so anything requested on the way to the menu is not counted.
class GameManagerTest : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    runToMainMenu();
    // With ShowNoAds set, state changes request nothing and the expectations on requests would
    // fail.
    gm().ShowNoAds = false;
    AdsManager::Instance->requested.clear();
  }
  GameManager& gm() { return *GameManager::gameManager; }
  std::vector<std::string>& requests() { return AdsManager::Instance->requested; }
};

struct ChangeCase {
  State state;
  const char* request;  // "" : none
};
// GoogleTest finds this by argument lookup and prints the state's name for a failing case, so it
// must stay in the namespace of ChangeCase.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << GameManager::StateName(c.state); }

// The game fixture already brings in the test base class, so the parameter comes from
// WithParamInterface; TestWithParam would add that base a second time.
class StateChangeAds : public GameManagerTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(StateChangeAds, EachChangeRecordsPreviousAndRequestsItsInterstitial) {
  // Gives every row the same known previous state. The requests are then cleared, so just the
  // change under test is recorded. The Gameplay row goes from Gameplay to Gameplay and still has
  // to record both fields.
  gm().ChangeGameState(State::Gameplay);
  requests().clear();
  gm().ChangeGameState(GetParam().state);
  EXPECT_EQ(gm().PreviousState, State::Gameplay);
  EXPECT_EQ(gm().CurrentState, GetParam().state);
  // An empty string starts with its terminating zero, so this is false for rows that expect no
  // request.
  if (*GetParam().request)
    EXPECT_EQ(requests(), std::vector<std::string>{GetParam().request});
  else
    EXPECT_TRUE(requests().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, StateChangeAds,
                         ::testing::Values(ChangeCase{State::LevelComplete, "ShowGameOverAd"},
                                           ChangeCase{State::LevelFailed, "ShowGameOverAd"},
                                           ChangeCase{State::LevelPaused, "ShowLevelPauseAd"},
                                           ChangeCase{State::MainMenu, ""}, ChangeCase{State::Gameplay, ""},
                                           ChangeCase{State::Shop, ""}, ChangeCase{State::LevelSelection, ""}));

// A change to the current state is not skipped: the second call moves LevelPaused into
// PreviousState and asks for the ad again.
TEST_F(GameManagerTest, PausingTwiceRequestsTheInterstitialTwiceAndKeepsBothFieldsPaused) {
  gm().ChangeGameState(State::LevelPaused);
  gm().ChangeGameState(State::LevelPaused);
  EXPECT_EQ(gm().CurrentState, State::LevelPaused);
  EXPECT_EQ(gm().PreviousState, State::LevelPaused);
  EXPECT_EQ(requests(), (std::vector<std::string>{"ShowLevelPauseAd", "ShowLevelPauseAd"}));
}

TEST_F(GameManagerTest, CompletingTheNextLevelInTheCompleteStateAsksForTheGameOverAdAgain) {
  gm().ChangeGameState(State::LevelComplete);  // Next starts the following level without a state change
  gm().ChangeGameState(State::LevelComplete);
  EXPECT_EQ(gm().CurrentState, State::LevelComplete);
  EXPECT_EQ(gm().PreviousState, State::LevelComplete);
  EXPECT_EQ(requests(), (std::vector<std::string>{"ShowGameOverAd", "ShowGameOverAd"}));
}

TEST_F(GameManagerTest, NoAdsStillChangesStateButRequestsNothing) {
  gm().ShowNoAds = true;
  // The last two of the three changes stay visible: LevelComplete as previous and LevelFailed as
  // current.
  for (State s : {State::LevelPaused, State::LevelComplete, State::LevelFailed}) gm().ChangeGameState(s);
  gm().BackFromGameplay();  // the scene-wired entry is not a state change: it always asks
  EXPECT_EQ(gm().CurrentState, State::LevelFailed);
  EXPECT_EQ(gm().PreviousState, State::LevelComplete);
  EXPECT_EQ(requests(), std::vector<std::string>{"ShowBackToMenuAd"});
}

TEST_F(GameManagerTest, ASecondManagerRemovesItselfAndLeavesTheFirstUntouched) {
  // The flag and the Shop state serve as markers: if the second manager reset or replaced the
  // first, the checks at the end would show it.
  gm().isLoading = true;
  gm().ChangeGameState(State::Shop);
  engine::Ref<GameManager> first = GameManager::gameManager;
  engine::SceneObject& copy = world().createObject("GameManager");
  copy.addComponent<GameManager>();
  // The copy is destroyed during the next frame, after which the plain reference must not be used;
  // the Ref can still be asked whether its object is alive.
  engine::Ref<engine::SceneObject> copyRef = copy;
  runFrames(1);
  EXPECT_FALSE(copyRef.alive());
  EXPECT_EQ(GameManager::gameManager, first);
  EXPECT_TRUE(gm().isLoading);
  EXPECT_EQ(gm().CurrentState, State::Shop);
}

TEST_F(GameManagerTest, ManagersSurviveSceneLoads) {
  world().loadSceneAsync(1);
  runFrames(1);
  EXPECT_TRUE(GameManager::gameManager.alive());
  EXPECT_TRUE(AdsManager::Instance.alive());
  // Being alive is not enough: the count also rules out a second manager after the load.
  EXPECT_EQ(world().findAll("GameManager", true).size(), 1u);
}

TEST_F(GameManagerTest, TwoDialogsOpenTwoIndependentPopupsThatCloseOnTheirButton) {
  gm().CreateDialoug("Level Objective", "Check the passport");
  gm().CreateDialoug("Not Enough Coins", "You do not have enough coins to buy this product.");
  auto popups = world().findAll("Dialoug Popup", true);
  ASSERT_EQ(popups.size(), 2u);
  EXPECT_EQ(popups[0]->find("DialougRef/HeadingText")->getComponent<engine::Label>()->text(), "Level Objective");
  EXPECT_EQ(popups[1]->find("DialougRef/MessageText")->getComponent<engine::Label>()->text(),
            "You do not have enough coins to buy this product.");
  runFrames(1);  // the popups arm their buttons on their first frame
  // The found pointers would dangle once a popup is destroyed, so Refs are taken before the click.
  engine::Ref<engine::SceneObject> first = *popups[0], second = *popups[1];
  ASSERT_TRUE(first->find("DialougRef/OkBtn")->getComponent<engine::Button>()->click());
  // The two waits bracket the one-second delay: still there at 0.9 s, gone by 1.1 s.
  runSeconds(0.9);
  EXPECT_TRUE(first.alive());
  runSeconds(0.2);
  EXPECT_FALSE(first.alive());  // gone a second after its button
  EXPECT_TRUE(second.alive());
}

}  // namespace
