// Level files fuzzed through the validator and into play. Each round takes one file of the shipped folder (a level
// or the shared layout), mutates it (bytes flipped, the file cut short, a value nested deep, a number made huge or
// nudged, a value of the wrong type, non-ASCII and control characters in keys and values, references swapped,
// "extends" pointed elsewhere) and puts it in a copy of the folder, then:
// - runs `checkpoint --validate-levels` on the folder: it must end within its time (exit 0 with no fault, or exit 1
//   with at least one), every fault line must name a file of the folder and a JSON pointer ("level03.json:
//   /agents/0/kind: ..."), be one printable line of UTF-8, and a refused level file must be among the files named;
// - plays a file the validator accepted: a forked child of the harness builds the game's level list from the
//   folder with that level first and lets the bot play it (the bot gives up by itself on a level it cannot finish,
//   within its own game-time limits); the child must not crash and must end within the wall time given.
// The tests/content level fuzz tests hold the loader itself to the same rules in-process, on a small level.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "harness/harness_support.h"

namespace harness {

struct LevelFuzzOptions {
  std::string binary;
  std::filesystem::path levelsDir;  // the shipped levels
  std::uint64_t seed = 1;
  Budget budget;             // a round is one mutated file
  double playSeconds = 120;  // wall time one play of an accepted file may take
  int maxPlays = 0;          // plays of accepted files at most; 0: every accepted file
  // The mutations to draw from, by name (levelMutations()); empty: all of them.
  std::vector<std::string> mutations;
  std::ostream* trace = nullptr;
};

// The names of the mutations, in the order they are drawn from.
const std::vector<std::string>& levelMutations();

Report levelFuzz(const LevelFuzzOptions& options);

}  // namespace harness
