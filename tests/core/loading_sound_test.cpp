// The loading screen's flags and the sound manager's sources.
#include <gtest/gtest.h>

#include "common/game_fixture.h"
#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/MenuHandler.h"
#include "core/SoundManager.h"
#include "engine/audio/audio.h"
#include "engine/ui/widgets.h"

using game::GameConstants;
using game::GameManager;
using game::SoundManager;
using State = game::GameManager::GameState;

namespace {

// Drives the loading screen and the sound manager inside a running game and checks what each
// leaves behind. Both fixtures first run to the main menu. The loading tests then open the screen
// themselves and step time around its three-second life, watching the shared isLoading and
// isInGameplay flags. The sound tests read the audio sources and the list of started clips, which
// is emptied by each drain, so where a test drains decides what it counts.
class LoadingTest : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    runToMainMenu();
  }
  void openLoadingScreen() { world().instantiate(world().resources().load("Loading-Screen")); }
};

TEST_F(LoadingTest, CoversThreeSecondsFillsItsBarAndRemovesItself) {
  openLoadingScreen();
  auto screens = world().findAll("Loading-Screen", true);
  ASSERT_EQ(screens.size(), 1u);
  // The Ref can still be asked whether its object is alive after the screen has removed itself; a
  // plain pointer would dangle by then.
  engine::Ref<engine::SceneObject> screen = *screens[0];
  auto* bar = screen->find("ProgressBar")->getComponent<engine::ProgressIndicator>();
  // The target value is full from the start, while displayed() lags behind it and is what moves
  // over the three seconds.
  EXPECT_FLOAT_EQ(bar->value(), 1.0f);
  EXPECT_TRUE(GameManager::gameManager->isLoading);
  runSeconds(2.9);
  EXPECT_TRUE(GameManager::gameManager->isLoading);
  EXPECT_GT(bar->displayed(), 0.5f);
  // 2.9 + 0.2 = 3.1 seconds, so the two checks of the flag bracket the three-second mark.
  runSeconds(0.2);
  EXPECT_FALSE(GameManager::gameManager->isLoading);
  EXPECT_FALSE(screen.alive());
}

TEST_F(LoadingTest, TwoScreensOpenedTogetherCloseTogether) {
  openLoadingScreen();
  openLoadingScreen();
  runSeconds(3);
  EXPECT_FALSE(GameManager::gameManager->isLoading);
  runFrames(1);
  EXPECT_EQ(activeCount("Loading-Screen"), 0u);
}

TEST_F(LoadingTest, TheFirstOfTwoStaggeredScreensToCloseClearsTheFlag) {
  openLoadingScreen();
  runSeconds(1);
  openLoadingScreen();
  // 1 + 2.05 = 3.05 seconds: the first screen is past its three seconds, the second only 2.05
  // seconds into its own.
  runSeconds(2.05);
  EXPECT_FALSE(GameManager::gameManager->isLoading);  // cleared while the second still covers
  EXPECT_EQ(activeCount("Loading-Screen"), 1u);
}

TEST_F(LoadingTest, AfterAStartUpWithoutStateChangeItBuildsTheMainMenuItself) {
  // Puts back the state a start-up leaves when the router has not yet shown a menu, which is what
  // makes the closing screen build one. The count is relative because the menu from SetUp still
  // stands.
  GameManager::gameManager->PreviousState = State::Initialization_VideoSplash;
  const size_t menus = activeCount("MainMenuCanvas");
  openLoadingScreen();
  runSeconds(3.1);
  EXPECT_EQ(activeCount("MainMenuCanvas"), menus + 1);
}

TEST_F(LoadingTest, RestartInAResultStateLeavesInGameplayAlone) {
  for (State s : {State::LevelPaused, State::LevelComplete, State::LevelFailed}) {
    GameConstants::isInGameplay = false;
    GameManager::gameManager->ChangeGameState(s);
    openLoadingScreen();
    runSeconds(3.1);
    EXPECT_FALSE(GameConstants::isInGameplay) << GameManager::StateName(s);
  }
  // The counterpart to the loop: the same steps in Gameplay do raise the flag, so the false
  // results above come from the state and not from a screen that never closed.
  GameManager::gameManager->ChangeGameState(State::Gameplay);
  openLoadingScreen();
  runSeconds(3.1);
  EXPECT_TRUE(GameConstants::isInGameplay);
}

class SoundTest : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    runToMainMenu();
    // Drops the menu music started on the way here, so that each test counts only its own sounds.
    session().audio().drainStarted();
  }
  SoundManager& sound() { return *SoundManager::soundManager; }
};

TEST_F(SoundTest, MenuMusicReplacesGameplayMusicOnTheOneSourceAtFullVolume) {
  sound().PlayGameplayMusic(0.25f);
  sound().PlayMainMenuMusic(1.0f);
  EXPECT_EQ(sound().GameMusicAudioSource->clip()->name(), "menu_music");
  EXPECT_FLOAT_EQ(sound().GameMusicAudioSource->volume(), 1.0f);
  EXPECT_TRUE(sound().GameMusicAudioSource->isPlaying());
  auto started = session().audio().drainStarted();
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[0].clip, "gameplay_music");
  EXPECT_EQ(started[1].clip, "menu_music");
}

TEST_F(SoundTest, QuickClicksRestartTheClickEachTime) {
  for (int i = 0; i < 3; ++i) sound().PlayButtonSound();
  auto started = session().audio().drainStarted();
  ASSERT_EQ(started.size(), 3u);
  for (const auto& s : started) EXPECT_EQ(s.clip, "click");
}

TEST_F(SoundTest, FailingTwicePlaysTheFailSoundOverTheRunningMusic) {
  sound().PlayGameplayMusic(0.25f);
  sound().PlayLevelFailMusic();
  runSeconds(0.5);
  sound().PlayLevelFailMusic();
  EXPECT_TRUE(sound().GameMusicAudioSource->isPlaying());
  auto started = session().audio().drainStarted();
  // Entry 0 is the gameplay music, which is still running because the fail sound does not take
  // over its source.
  ASSERT_EQ(started.size(), 3u);
  EXPECT_EQ(started[1].clip, "level_failed");
  EXPECT_EQ(started[2].clip, "level_failed");
}

TEST_F(SoundTest, CompletingStopsTheMusicBeforeTheCompleteSound) {
  sound().PlayGameplayMusic(0.25f);
  sound().StopMusic();
  sound().PlayLevelCompleteMusic();
  EXPECT_FALSE(sound().GameMusicAudioSource->isPlaying());
  EXPECT_TRUE(sound().LevelCompleteAudioSource->isPlaying());
}

}  // namespace
