// A level's reward and the next level's unlock, killed between the two: they land together or not at all. A child
// process plays the real level 1 to its end and is killed right after the first transaction the end commits (the
// file layer ends it as that commit's last write returns); the test then opens the store as the next launch would.
// Were the two written apart, the first commit would hold the coins alone, and the level would stay locked.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>

#include "app/automation.h"
#include "app/session.h"
#include "common/faulty_files.h"
#include "common/log_lines.h"
#include "common/temp_dir.h"
#include "content/economy.h"
#include "core/GameConstants.h"
#include "engine/prefs/prefs_store.h"
#include "gameplay/GameplayHandler.h"

namespace {

constexpr int32_t kNoLevel = -1;
constexpr int32_t kNotKilled = -2;

// The child: never returns. Reports the balance just before the level ends, or kNoLevel when level 1 cannot be
// started, or kNotKilled when the end of the level committed nothing.
[[noreturn]] void winLevelOneAndBeKilled(const std::filesystem::path& dataDir, int reportFd) {
  auto report = [&](int32_t value) { (void)!write(reportFd, &value, sizeof value); };
  testing_support::installFaultyFiles();  // before the store opens, so that its connection goes through the layer
  app::SessionConfig config;
  config.dataDir = dataDir;
  config.logToStderr = false;
  app::Session session(config);
  session.start();
  session.world().stepFrames(210);  // past the splash and the loading screen
  app::Automation automation(session);
  for (const char* target : {"PlayBtn", "Level1"}) {
    if (!automation.handle({{"op", "click"}, {"target", target}})["ok"]) {
      report(kNoLevel);
      _exit(3);
    }
    session.world().stepFrame();
  }
  session.world().stepFrames(240);  // the loading screen over the level
  game::GameplayHandler* controller = game::GameplayHandler::Running();
  if (!controller) {
    report(kNoLevel);
    _exit(3);
  }
  report(session.prefs().getInt("TotalCoinsEarned", 0));
  testing_support::killAfterCommits(1);
  controller->isLevelComplete = true;  // what the desk raises when the level's last decision is made
  session.world().stepFrame();
  report(kNotKilled);
  _exit(4);
}

TEST(LevelRewardCrash, AKillAfterTheFirstCommitOfALevelsEndFindsTheRewardAndTheUnlockTogether) {
  testing_support::TempDir dir;
  int reports[2];
  ASSERT_EQ(pipe(reports), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(reports[0]);
    winLevelOneAndBeKilled(dir.path(), reports[1]);
  }
  close(reports[1]);
  int32_t balance = kNoLevel;
  ASSERT_EQ(read(reports[0], &balance, sizeof balance), ssize_t(sizeof balance));
  ASSERT_NE(balance, kNoLevel) << "the child could not start level 1";
  int32_t after = 0;
  EXPECT_EQ(read(reports[0], &after, sizeof after), 0) << "the child went on: " << after;
  close(reports[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself: " << status;

  engine::Log log;
  auto store = engine::PrefsStore::open(dir.path() / "preferences.db", log);
  ASSERT_TRUE(store->persistent());
  EXPECT_TRUE(testing_support::errorLines(log).empty());
  EXPECT_EQ(store->getInt("TotalCoinsEarned", -1), balance + content::kRewardPerLevel[0]) << "the reward";
  EXPECT_EQ(store->getInt(game::GameConstants::LevelsUnlockedPrefs, -1), 2) << "the next level's unlock";
}

}  // namespace
