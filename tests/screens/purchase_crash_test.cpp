// A character purchase killed at any moment: the coins and the character land together or not at all, and a
// purchase that finished is never lost. A child process runs the real game on a data directory and buys the same
// character over and over, reporting each finished purchase; the test kills it with SIGKILL after a random number
// of purchases and a random delay, opens the store as the next launch would, and checks that what it finds is
// either a round before its purchase or after it, never a mix.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "app/automation.h"
#include "app/session.h"
#include "common/log_lines.h"
#include "common/temp_dir.h"
#include "content/economy.h"
#include "engine/prefs/prefs_store.h"

namespace {

constexpr int kCharacter = 1;
const char* const kKey = "UnlockedCharacter1";
const char* const kRound = "PurchaseRound";  // written by the child only, to tell which balance a round began with

int priceOf() { return content::kCostOfProduct[kCharacter]; }
// The balance a round starts with: the price and a little more, exactly the price every fifth round.
int balanceAtStartOf(int round) { return priceOf() + (round % 5) * 10; }

// The child: never returns. Writes each round number to `reportFd` once that round's purchase has returned, or
// -1 when it cannot reach the character screen.
[[noreturn]] void buyForever(const std::filesystem::path& dataDir, int reportFd) {
  auto report = [&](int32_t value) { (void)!write(reportFd, &value, sizeof value); };
  app::SessionConfig config;
  config.dataDir = dataDir;
  config.logToStderr = false;
  app::Session session(config);
  session.start();
  session.world().stepFrames(210);  // past the splash and the loading screen
  app::Automation automation(session);
  auto click = [&](const char* target) {
    if (!automation.handle({{"op", "click"}, {"target", target}})["ok"]) {
      report(-1);
      _exit(3);
    }
  };
  click("CharacterSelectionBtn");
  session.world().stepFrame();
  click("RightBtn");
  engine::PrefsStore& prefs = session.prefs();
  for (int round = prefs.getInt(kRound, -1) + 1;; ++round) {
    {
      // A fresh round as one write: the character not bought, a balance that covers it.
      auto setUp = prefs.transaction();
      prefs.setInt(kRound, round);
      prefs.setInt(kKey, 0);
      prefs.setInt("TotalCoinsEarned", balanceAtStartOf(round));
      if (!setUp.commit()) _exit(4);
    }
    click("LeftBtn");  // browsing back and forth reads the key again: the unlock button returns
    click("RightBtn");
    click("UnlockCharacterBtn");
    report(round);
  }
}

TEST(PurchaseCrash, AKilledPurchaseLeavesBothWritesOrNeither) {
  testing_support::TempDir dir;
  constexpr int kKills = 60;
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> purchasesBeforeKill(1, 6);
  std::uniform_int_distribution<int> delayMicros(0, 2000);  // a few purchases' time
  int lastRound = -1, foundBought = 0, foundUnbought = 0;

  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    int reports[2];
    ASSERT_EQ(pipe(reports), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(reports[0]);
      buyForever(dir.path(), reports[1]);
    }
    close(reports[1]);
    int32_t finished = -1;
    for (int n = purchasesBeforeKill(random); n > 0; --n) {
      ASSERT_EQ(read(reports[0], &finished, sizeof finished), ssize_t(sizeof finished));
      ASSERT_GE(finished, 0) << "the child could not reach the character screen";
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child stopped by itself: " << status;
    // Purchases it finished between the last read and the kill.
    for (int32_t more; read(reports[0], &more, sizeof more) == ssize_t(sizeof more);) finished = more;
    close(reports[0]);

    engine::Log log;
    auto store = engine::PrefsStore::open(dir.path() / "preferences.db", log);
    ASSERT_TRUE(store->persistent());
    ASSERT_TRUE(testing_support::errorLines(log).empty()) << testing_support::errorLines(log)[0];
    const int round = store->getInt(kRound, -1);
    const int coins = store->getInt("TotalCoinsEarned", -1);
    const int bought = store->getInt(kKey, -1);
    ASSERT_GE(round, finished) << "a finished round was lost";
    ASSERT_GT(round, lastRound);
    lastRound = round;
    if (bought == 1) {
      ++foundBought;
      EXPECT_EQ(coins, balanceAtStartOf(round) - priceOf()) << "the character without its payment, round " << round;
    } else {
      ++foundUnbought;
      EXPECT_GT(round, finished) << "the purchase of round " << round << " returned but did not land";
      EXPECT_EQ(bought, 0);
      EXPECT_EQ(coins, balanceAtStartOf(round)) << "a payment without the character, round " << round;
    }
  }
  std::cout << "[ info ] " << lastRound + 1 << " rounds; killed " << foundBought << " times with the character "
            << "bought, " << foundUnbought << " times before the purchase of a round\n";
}

}  // namespace
