// checkpoint-harness: the robustness harnesses on a large budget (tools/harness.sh runs it). One subcommand per
// harness; each prints its report and exits 1 when it found anything.
//
//   checkpoint-harness kill          [--seconds S | --rounds N] [--seed S] [--data-dir D] [--levels N] [--mistakes P]
//   checkpoint-harness fuzz-levels   [--seconds S | --rounds N] [--seed S]
//   checkpoint-harness fuzz-protocol [--seconds S | --rounds N] [--seed S]
//   checkpoint-harness soak          [--levels N] [--mistakes P] [--seed S] [--max-growth PERCENT]
//
// --binary names the checkpoint binary to drive (default: the one of this build); --trace prints every step.
#include <CLI/CLI.hpp>
#include <iostream>

#include "common/temp_dir.h"
#include "harness/kill_harness.h"
#include "harness/level_fuzz.h"
#include "harness/protocol_fuzz.h"
#include "harness/soak.h"

int main(int argc, char** argv) {
  CLI::App cli{"The robustness harnesses of the game, on a large budget."};
  cli.require_subcommand(1);
  std::string binary = CHECKPOINT_BINARY;
  harness::Budget budget;
  std::uint64_t seed = 1;
  bool trace = false;
  const auto common = [&](CLI::App* sub) {
    sub->add_option("--binary", binary, "The headless checkpoint binary")->capture_default_str();
    sub->add_option("--seconds", budget.seconds, "Wall time: no round starts after it");
    sub->add_option("--rounds", budget.rounds, "At most this many rounds");
    sub->add_option("--seed", seed, "Seed of the run")->capture_default_str();
    sub->add_flag("--trace", trace, "Every step on standard error");
  };

  std::string dataDir;
  int killLevels = 10;
  double killMistakes = 0.2;
  CLI::App* kill = cli.add_subcommand("kill", "SIGKILL at random moments during play on one data directory");
  common(kill);
  kill->add_option("--data-dir", dataDir, "The data directory (default: a fresh temporary one)");
  kill->add_option("--levels", killLevels, "The bot's campaign: levels 1 to N")->capture_default_str();
  kill->add_option("--mistakes", killMistakes, "The bot's deliberate mistakes")->capture_default_str();

  CLI::App* levels = cli.add_subcommand("fuzz-levels", "Fuzzed level files through the validator and into play");
  common(levels);
  double playSeconds = 120;
  levels->add_option("--play-seconds", playSeconds, "Wall time one play of an accepted file may take")
      ->capture_default_str();

  CLI::App* protocol = cli.add_subcommand("fuzz-protocol", "Random and mutated lines to --headless --control");
  common(protocol);
  double maxGameSeconds = 3600;
  protocol->add_option("--max-game-seconds", maxGameSeconds, "The most game time one request may ask for")
      ->capture_default_str();

  harness::SoakOptions soakOptions;
  CLI::App* soak = cli.add_subcommand("soak", "The bot plays campaign after campaign in one game, memory sampled");
  common(soak);
  soak->add_option("--levels", soakOptions.plays, "Level plays (campaigns of ten levels until this many)")
      ->capture_default_str();
  soak->add_option("--mistakes", soakOptions.mistakes, "The bot's deliberate mistakes")->capture_default_str();
  soak->add_option("--max-growth", soakOptions.maxGrowthPercent,
                   "Resident memory may grow at most this many percent after warm-up (0: measured only)")
      ->capture_default_str();

  CLI11_PARSE(cli, argc, argv);
  std::ostream* traceTo = trace ? &std::cerr : nullptr;

  harness::Report report;
  if (kill->parsed()) {
    testing_support::TempDir scratch;
    harness::KillOptions o;
    o.binary = binary;
    o.dataDir = dataDir.empty() ? scratch.path() / "data" : std::filesystem::path(dataDir);
    o.seed = seed;
    o.budget = budget;
    o.levels = killLevels;
    o.mistakes = killMistakes;
    o.trace = traceTo;
    report = harness::killHarness(o);
  } else if (levels->parsed()) {
    harness::LevelFuzzOptions o;
    o.binary = binary;
    o.levelsDir = CHECKPOINT_LEVELS_DIR;
    o.seed = seed;
    o.budget = budget;
    o.playSeconds = playSeconds;
    o.trace = traceTo;
    report = harness::levelFuzz(o);
  } else if (protocol->parsed()) {
    harness::ProtocolFuzzOptions o;
    o.binary = binary;
    o.seed = seed;
    o.budget = budget;
    o.maxGameSeconds = maxGameSeconds;
    o.trace = traceTo;
    report = harness::protocolFuzz(o);
  } else {
    soakOptions.seed = seed;
    soakOptions.trace = traceTo;
    report = harness::soak(soakOptions);
  }
  std::cout << report;
  return report.clean() ? 0 : 1;
}
