// Level selection: which level buttons a stored unlock count makes playable, what the rewarded-video button does
// at each count, starting a level, and leaving.
#include <gtest/gtest.h>

#include "core/GameConstants.h"
#include "core/MenuHandler.h"
#include "screens/SimpleRewardedVideoHandler.h"
#include "screens/screen_fixture.h"

namespace {

using game::GameConstants;
using testing_support::ScreenTest;
using State = game::GameManager::GameState;

class LevelSelectionTest : public ScreenTest {
 protected:
  // -1: the key is absent (first launch).
  void openWithStoredCount(int stored) {
    if (stored >= 0) prefs().setInt("UnlockedLevel", stored);
    open("PlayBtn");
    sounds();
  }
  engine::Button& level(int index) { return the<engine::Button>("Level" + std::to_string(index + 1)); }
  bool playable(int index) {
    engine::Button& b = level(index);
    return b.interactable() && !b.object().child(1).activeSelf();
  }
  int playableCount() {
    int n = 0;
    for (int i = 0; i < 10; ++i) n += playable(i) ? 1 : 0;
    return n;
  }
  // What the rewarded-video button does today: its click records its action, and the advertising manager's
  // payout (the ads issue wires it) runs the reward of the button whose action was recorded.
  void watchRewardedVideo() {
    click("RewardedBtn");
    the<game::SimpleRewardedVideoHandler>("RewardedBtn").AdsManager_OnRewardedAdShown();
  }
};

TEST_F(LevelSelectionTest, TheTemplateHoldsEveryLevelLockedWithItsOverlayAsChildOne) {
  // As instantiated, before its first frame asks the router to unlock anything.
  click("PlayBtn");
  for (int i = 0; i < 10; ++i) {
    engine::Button& b = level(i);
    EXPECT_FALSE(b.interactable()) << i;
    ASSERT_GE(b.object().childCount(), 2u);
    EXPECT_EQ(b.object().child(1).name(), "Lock");
    EXPECT_TRUE(b.object().child(1).activeSelf());
  }
  runFrames(1);
  EXPECT_EQ(playableCount(), 1);
}

struct CountCase {
  int stored;          // -1: absent
  int playable;        // level buttons playable on opening
  bool rewardedShown;  // RewardedBtn right after opening
  int afterReward;     // stored count after one rewarded video
  int playableAfter;   // level buttons playable after it
  bool rewardedAfter;  // RewardedBtn a frame after the reward
};
void PrintTo(const CountCase& c, std::ostream* os) { *os << "stored " << c.stored; }

class UnlockCounts : public LevelSelectionTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(UnlockCounts, OpeningAndARewardedVideo) {
  const CountCase& c = GetParam();
  openWithStoredCount(c.stored);
  EXPECT_EQ(playableCount(), c.playable);
  for (int i = 0; i < c.playable; ++i) EXPECT_TRUE(playable(i)) << "level " << i + 1;
  EXPECT_EQ(active("RewardedBtn"), c.rewardedShown);
  if (!c.rewardedShown) return;  // nothing left to unlock: the player cannot ask

  watchRewardedVideo();
  // The click, and the unlock's own sound when a level was there to unlock (past the last one nothing opens).
  const bool opened = c.afterReward <= GameConstants::TotalLevelsInGame;
  const std::vector<std::string> heard = opened ? std::vector<std::string>{"click", "unlock"}
                                                : std::vector<std::string>{"click"};
  EXPECT_EQ(sounds(), heard);
  EXPECT_EQ(active("Notice"), opened);
  EXPECT_EQ(prefs().getInt("UnlockedLevel", -1), c.afterReward);
  EXPECT_EQ(GameConstants::TotalLevelsUnlocked, c.afterReward);
  EXPECT_EQ(playableCount(), c.playableAfter);  // at once, not on the next opening
  runFrames(1);
  EXPECT_EQ(active("RewardedBtn"), c.rewardedAfter);
  // The count was flushed: a restart finds it.
  restart();
  runToMainMenu();
  EXPECT_EQ(prefs().getInt("UnlockedLevel", -1), c.afterReward);
}

INSTANTIATE_TEST_SUITE_P(Table, UnlockCounts,
                         ::testing::Values(
                             // First launch: only Level1.
                             CountCase{-1, 1, true, 2, 2, true}, CountCase{1, 1, true, 2, 2, true},
                             CountCase{5, 5, true, 6, 6, true},
                             // The video that unlocks the last level takes its button away.
                             CountCase{9, 9, true, 10, 10, false},
                             // All unlocked: the button goes as the screen opens.
                             CountCase{10, 10, false, 0, 0, false},
                             // One past the levels (finishing the last level with Next): the wait ends only at
                             // exactly 10, so the button stays, and a reward only counts on.
                             CountCase{11, 10, true, 12, 10, true}));

TEST_F(LevelSelectionTest, ARewardForAnotherButtonOrWithoutAClickUnlocksNothing) {
  openWithStoredCount(3);
  auto& video = the<game::SimpleRewardedVideoHandler>("RewardedBtn");
  video.AdsManager_OnRewardedAdShown();  // a payout the player did not ask for here
  EXPECT_EQ(prefs().getInt("UnlockedLevel", -1), 3);
  watchRewardedVideo();
  video.AdsManager_OnRewardedAdShown();  // a second payout for the same click
  EXPECT_EQ(prefs().getInt("UnlockedLevel", -1), 4);
}

// A tap on a locked level lands on its lock: the tile shakes (and comes back to its place), the knock sounds, and
// the notice says which level opens it; the level stays locked and nothing starts. A tap on a second locked tile
// while the first notice is up keeps the line up for the second one's time.
TEST_F(LevelSelectionTest, ATapOnALockedLevelShakesItAndSaysWhatUnlocksIt) {
  openWithStoredCount(3);
  engine::SceneObject& tile = level(4).object();
  auto* layout = tile.getComponent<engine::RectLayout>();
  const engine::Vec2 home = layout->anchoredPosition();
  click("Level5/Lock");
  EXPECT_EQ(sounds(), std::vector<std::string>{"locked"});
  EXPECT_TRUE(active("Notice"));
  EXPECT_EQ(the<engine::Label>("NoticeText").plainText(), "Complete level 4 to unlock level 5, or watch a video.");
  EXPECT_NE(layout->anchoredPosition().x, home.x) << "the tile moves";
  runSeconds(0.5);
  EXPECT_EQ(layout->anchoredPosition(), home) << "and is back in its place";
  EXPECT_FALSE(playable(4));
  EXPECT_EQ(state(), State::LevelSelection);

  runSeconds(2);
  click("Level9/Lock");
  EXPECT_EQ(the<engine::Label>("NoticeText").plainText(), "Complete level 8 to unlock level 9, or watch a video.");
  runSeconds(1);  // the first notice's time is over
  EXPECT_TRUE(active("Notice"));
  runSeconds(2);
  EXPECT_FALSE(active("Notice"));
  // An unlocked level has no lock to tap.
  EXPECT_FALSE(level(0).object().child(1).activeInHierarchy());
}

TEST_F(LevelSelectionTest, ALevelButtonStartsThatLevelAndRemovesBothScreens) {
  openWithStoredCount(4);
  engine::Ref<engine::SceneObject> menu = game::MenuHandler::menuHandler->SpawnedMainMenu;
  engine::Ref<engine::SceneObject> screen = world().find("LevelSelection");
  click("Level3");
  EXPECT_EQ(GameConstants::CurrentLevel, 2);
  EXPECT_EQ(state(), State::Gameplay);
  EXPECT_EQ(previousState(), State::LevelSelection);
  EXPECT_EQ(sounds(), std::vector<std::string>{"gameplay_music"});  // the level button itself plays no click
  EXPECT_EQ(activeCount("Loading-Screen"), 1u);
  runFrames(1);
  EXPECT_FALSE(screen.alive());
  EXPECT_FALSE(menu.alive());
  EXPECT_TRUE(game::MenuHandler::menuHandler->SpawnedGameplay.alive());
  EXPECT_TRUE(adRequests().empty());
}

TEST_F(LevelSelectionTest, ALockedLevelTakesNoClick) {
  openWithStoredCount(-1);
  EXPECT_FALSE(ask({{"op", "click"}, {"target", "Level2"}})["ok"]);
  EXPECT_EQ(state(), State::LevelSelection);
  EXPECT_EQ(GameConstants::CurrentLevel, 0);
}

// Two level buttons pressed in one frame: the first starts its level and removes the screen, so the second finds
// it gone and starts nothing.
TEST_F(LevelSelectionTest, TwoLevelsPressedInOneFrameStartOnlyTheFirst) {
  openWithStoredCount(5);
  click("Level4");
  EXPECT_FALSE(ask({{"op", "click"}, {"target", "Level2"}})["ok"]);
  EXPECT_FALSE(ask({{"op", "click"}, {"target", "BackBtn"}})["ok"]);
  EXPECT_EQ(GameConstants::CurrentLevel, 3);
  EXPECT_EQ(state(), State::Gameplay);
  runFrames(1);
  EXPECT_EQ(activeCount("GameplayCanvas"), 1u);
  EXPECT_EQ(activeCount("Loading-Screen"), 1u);
}

TEST_F(LevelSelectionTest, BackLeavesTheCountsAndTheLevelAsTheyWere) {
  openWithStoredCount(6);
  GameConstants::CurrentLevel = 4;
  click("BackBtn");
  EXPECT_EQ(state(), State::MainMenu);
  EXPECT_EQ(GameConstants::CurrentLevel, 4);
  EXPECT_EQ(prefs().getInt("UnlockedLevel", -1), 6);
  runFrames(1);
  EXPECT_FALSE(active("LevelSelection"));
  // The router's buttons are those of the screen that went: opening again hands it fresh ones.
  open("PlayBtn");
  EXPECT_EQ(playableCount(), 6);
}

}  // namespace
