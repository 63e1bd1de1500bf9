// SIGKILL at random moments during play on one data directory (kill_harness.h): nothing acknowledged is lost or
// paid twice, and the store opens clean after every kill. A short campaign keeps the launches short, so that the
// kills land in every part of one (start-up, play, the result screens' commits) within a few seconds (fewer
// launches in the sanitizer build).
#include <gtest/gtest.h>

#include <iostream>

#include "common/temp_dir.h"
#include "harness/kill_harness.h"

namespace {

TEST(KillHarness, NothingAcknowledgedIsLostOrPaidTwiceAcrossKills) {
  testing_support::TempDir dir;
  harness::KillOptions options;
  options.binary = CHECKPOINT_BINARY;
  options.dataDir = dir.path() / "data";
  options.seed = 20240807;
  options.budget.rounds = harness::kSanitizedBuild ? 8 : 14;
  options.levels = 3;
  options.mistakes = 0.3;
  const harness::Report report = harness::killHarness(options);
  std::cout << report;
  EXPECT_TRUE(report.clean()) << report;
  EXPECT_GT(report.counted("kills"), 0);
  EXPECT_GT(report.counted("plays acknowledged"), 0);
}

}  // namespace
