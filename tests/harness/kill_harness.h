// SIGKILL at random moments, over and over, on one data directory: what the game acknowledged survives every kill,
// nothing is credited twice, and the store opens clean at each restart.
//
// Each round is one launch of the real `checkpoint` binary on the same data directory, killed at a seeded random
// moment (or left to finish). Two kinds of launch take turns:
// - the bot (`--headless --autoplay`): its report line after each level is the acknowledgement of that level's
//   result, written once the result screen has paid ("coins N" is the balance then). Autoplay always starts at
//   level 1, so a campaign after a restart replays the levels already won, and every play pays again; the coins
//   must be the sum of what each acknowledged play paid, exactly once each.
// - a player (`--headless --control`): opens settings and moves both volume sliders, browses the officers, buys one
//   it can afford and selects it. Each request's reply is its acknowledgement; the kill lands right after a request
//   is sent (within a couple of milliseconds), so that a purchase or a volume change is often in flight.
// After every kill the harness opens the store as the next launch would (no error line, no file set aside, SQLite's
// integrity check passed) and holds what it reads against what was acknowledged: every key as the last
// acknowledgement left it, or with the one write in flight landed whole (the level's reward together with the next
// level's unlock, the officer together with its price, the first-run grant together with its flag), never part of
// one and never anything else. The first round is a whole campaign, never killed, whose wall time sets the range
// the later kills are drawn from (so that the kills spread over a campaign on any build and any load).
//
// When every officer is owned, the harness takes them back (one transaction while the game is not running), so that
// purchases go on being exercised.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>

#include "harness/harness_support.h"

namespace harness {

struct KillOptions {
  std::string binary;             // the headless checkpoint binary
  std::filesystem::path dataDir;  // the one data directory of the whole run
  std::uint64_t seed = 1;
  Budget budget;                  // a round is one launch
  int levels = 10;                // the bot's campaign: levels 1 to this
  double mistakes = 0.2;          // the bot's deliberate mistakes (so that lost levels pay their quarter too)
  std::ostream* trace = nullptr;  // one line per launch when set
};

Report killHarness(const KillOptions& options);

}  // namespace harness
