// Level files fuzzed through the validator binary and into play (level_fuzz.h): the validator ends, exits 0 or 1,
// and prints each fault as one line naming its file and a JSON pointer; a file it accepts is played by the bot in a
// child process that neither crashes nor hangs. Each mutation is drawn a few times from a fixed seed; the plays are
// capped, and the sanitizer build (whose validator takes most of a second a folder) draws fewer.
#include <gtest/gtest.h>

#include <iostream>

#include "harness/level_fuzz.h"

namespace {

TEST(LevelFuzzIntoPlay, EveryMutationIsRefusedWithItsFileAndPointerOrPlayedToAnEnd) {
  harness::LevelFuzzOptions options;
  options.binary = CHECKPOINT_BINARY;
  options.levelsDir = CHECKPOINT_LEVELS_DIR;
  options.seed = 20240807;
  options.budget.rounds = harness::kSanitizedBuild ? 6 : 30;
  options.maxPlays = harness::kSanitizedBuild ? 2 : 4;
  options.playSeconds = 120;
  const harness::Report report = harness::levelFuzz(options);
  std::cout << report;
  EXPECT_TRUE(report.clean()) << report;
  EXPECT_GT(report.counted("refused"), 0);
  EXPECT_GT(report.counted("plays"), 0);
}

// The mutations a validator is most likely to accept, alone: numbers nudged within their range, strange text in
// objectives and document fields, references swapped. They reach play most often.
TEST(LevelFuzzIntoPlay, AcceptedNudgesAndSwapsPlayToAnEnd) {
  harness::LevelFuzzOptions options;
  options.binary = CHECKPOINT_BINARY;
  options.levelsDir = CHECKPOINT_LEVELS_DIR;
  options.seed = 11;
  options.budget.rounds = harness::kSanitizedBuild ? 3 : 8;
  options.maxPlays = harness::kSanitizedBuild ? 2 : 3;
  options.mutations = {"nudged-number", "text-characters", "swapped-references"};
  const harness::Report report = harness::levelFuzz(options);
  std::cout << report;
  EXPECT_TRUE(report.clean()) << report;
  EXPECT_GT(report.counted("plays"), 0);
}

}  // namespace
