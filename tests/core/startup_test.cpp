// Start-up as a player meets it: the splash, the main scene, the loading screen, the first-run coins.
#include <gtest/gtest.h>

#include "common/game_fixture.h"
#include "common/log_lines.h"
#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/MenuHandler.h"
#include "core/SoundManager.h"
#include "core/StoreManager.h"
#include "core/VideoSplashScreen.h"
#include "engine/prefs/prefs_store.h"
#include "platform/headless/headless_application.h"

using game::GameConstants;
using game::GameManager;
using game::SoundManager;
using State = game::GameManager::GameState;
using testing_support::GameFixture;

namespace {

class Startup : public GameFixture {};

TEST_F(Startup, ReachesMainMenuBehindTheLoadingScreenWithTheFirstRunCoins) {
  // The splash ran when the start-up scene was built: video played, manager found (it comes first in the
  // scene), state set, main scene requested for the end of the first frame.
  EXPECT_EQ(GameManager::gameManager->CurrentState, State::MainMenu);
  EXPECT_EQ(GameManager::gameManager->PreviousState, State::Initialization_VideoSplash);
  EXPECT_EQ(world().activeScene(), 0);
  runFrames(1);
  EXPECT_EQ(world().activeScene(), 1);
  // The wallet's first frame has not run yet: the balance still reads 0.
  EXPECT_EQ(game::StoreManager::storeManager->GetTotalEarnedCoins(), 0);
  runFrames(1);
  EXPECT_EQ(game::StoreManager::storeManager->GetTotalEarnedCoins(), 100);
  EXPECT_EQ(activeCount("Loading-Screen"), 1u);
  EXPECT_EQ(activeCount("MainMenuCanvas"), 1u);
  EXPECT_TRUE(GameManager::gameManager->isLoading);
  runSeconds(3);
  EXPECT_EQ(activeCount("Loading-Screen"), 0u);
  EXPECT_FALSE(GameManager::gameManager->isLoading);
  EXPECT_EQ(GameManager::gameManager->CurrentState, State::MainMenu);
  EXPECT_EQ(GameManager::gameManager->PreviousState, State::MainMenu);  // splash, then the router
  EXPECT_FALSE(GameConstants::isInGameplay);
  EXPECT_EQ(activeCount("MainMenuCanvas"), 1u);  // the router built it; the loading screen built no second one
}

TEST_F(Startup, FirstRunGrantIsPaidOnceAcrossLaunches) {
  runToMainMenu();
  EXPECT_EQ(session().prefs().getInt("TotalCoinsEarned"), 100);
  EXPECT_EQ(session().prefs().getInt("FirstTimeEntry"), 1);
  restart();
  runToMainMenu();
  EXPECT_EQ(session().prefs().getInt("TotalCoinsEarned"), 100);
  EXPECT_EQ(game::StoreManager::storeManager->GetTotalEarnedCoins(), 100);
}

TEST_F(Startup, GrantLandsPowerSafeWithItsFlag) {
  runFrames(2);
  // Both keys are in the main database file (the flush after the grant checkpointed the log): a copy of that
  // file alone, without its write-ahead log, holds them.
  const auto copy = dir_.path() / "copy" / "preferences.db";
  std::filesystem::create_directories(copy.parent_path());
  std::filesystem::copy_file(dir_.path() / "preferences.db", copy);
  engine::Log log;
  auto reopened = engine::PrefsStore::open(copy, log);
  EXPECT_EQ(reopened->getInt("FirstTimeEntry"), 1);
  EXPECT_EQ(reopened->getInt("TotalCoinsEarned"), 100);
  EXPECT_TRUE(log.kept().empty());
}

TEST_F(Startup, MusicStartsWithTheMainMenu) {
  runFrames(2);
  auto started = session().audio().drainStarted();
  ASSERT_FALSE(started.empty());
  EXPECT_EQ(started.back().clip, "menu_music");
  EXPECT_FLOAT_EQ(started.back().volume, 1.0f);
  // Headless, music plays to no device: the clip is timed by its length and its samples are never made, which
  // keeps synthesis off every launch of the headless game.
  ASSERT_TRUE(SoundManager::soundManager && SoundManager::soundManager->MenuMusicClip);
  EXPECT_FALSE(SoundManager::soundManager->MenuMusicClip->samplesMade());
  EXPECT_GT(SoundManager::soundManager->MenuMusicClip->durationSeconds(), 8.0);
}

struct BrandCase {
  const char* identifier;
  const char* video;  // "" : none
};
void PrintTo(const BrandCase& c, std::ostream* os) { *os << c.identifier; }

class SplashBrands : public GameFixture, public ::testing::WithParamInterface<BrandCase> {
  void configure(app::SessionConfig& c) override { c.identifier = GetParam().identifier; }
};

TEST_P(SplashBrands, PlaysTheFirstMatchingBrandVideoOrNone) {
  EXPECT_EQ(game::VideoSplashScreen::BrandVideoFor(GetParam().identifier), GetParam().video);
  runFrames(1);
  const auto movies = session().application().movies();
  if (*GetParam().video) {
    ASSERT_EQ(movies.size(), 1u);
    EXPECT_EQ(movies[0].file, GetParam().video);
  } else {
    EXPECT_TRUE(movies.empty());
  }
  EXPECT_EQ(GameManager::gameManager->CurrentState, State::MainMenu);
}

INSTANTIATE_TEST_SUITE_P(Table, SplashBrands,
                         ::testing::Values(BrandCase{"com.tarnwick.checkpoint", "tarnwick.mp4"},
                                           BrandCase{"com.quorvel.games", "quorvel.mp4"},
                                           BrandCase{"org.fennic.app", "fennic.mp4"},
                                           BrandCase{"com.quorvel.tarnwick", "tarnwick.mp4"},  // table order wins
                                           BrandCase{"com.Tarnwick.game", ""},                 // case-sensitive
                                           BrandCase{"com.example.game", ""}));

class SplashWithoutVideos : public GameFixture {
  void configure(app::SessionConfig& c) override { c.moviesDir = dir_.path() / "no-videos-here"; }
};

TEST_F(SplashWithoutVideos, UnplayableVideoIsLoggedOnceAndSkipped) {
  runFrames(10);
  EXPECT_EQ(GameManager::gameManager->CurrentState, State::MainMenu);
  EXPECT_EQ(world().activeScene(), 1);
  const auto errors = testing_support::errorLines(world().log());
  ASSERT_EQ(errors.size(), 1u);  // (the platform adds a warning with its reason)
  EXPECT_NE(errors[0].find("tarnwick.mp4"), std::string::npos);
  EXPECT_EQ(session().application().movies().size(), 1u);  // tried once, not every frame
}

}  // namespace
