// The soak: the bot plays campaign after campaign in one running game (one process, one session, one data
// directory), each campaign in the next way of playing (Next, Home, pausing) and with its own seed of deliberate
// mistakes, back to the main menu through the last result screen's Home in between. Every play must end (no
// stuck bot), every campaign must complete, and the coins must grow by exactly what the plays paid. The resident
// memory is sampled at the same point of every cycle (the main menu after a campaign), so that growth over the run
// is growth per campaign, not the difference between a small level and a large one.
//
// It runs in-process on the game's library, the same code the checkpoint binary runs, so that one process holds
// the whole run; under the sanitizers every play is checked for memory errors as it goes, and LeakSanitizer looks
// at the end of the process.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "harness/harness_support.h"

namespace harness {

struct SoakOptions {
  int plays = 1000;         // level plays (catch-up plays included); whole campaigns are played until this many
  int campaignLevels = 10;  // each campaign plays levels 1 to this
  double mistakes = 0.2;    // the bot's deliberate mistakes
  std::uint64_t seed = 1;
  // The resident memory after the warm-up (the first tenth of the campaigns, at least two, and at least until the
  // log's ring of kept lines has wrapped) may grow by at most this much by the end; 0 measures it without a bound.
  double maxGrowthPercent = 0;
  std::ostream* trace = nullptr;  // one line per campaign when set
};

Report soak(const SoakOptions& options);

}  // namespace harness
