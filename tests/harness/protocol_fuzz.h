// The automation interface fed random and mutated lines: every line that is not blank gets exactly one reply line,
// a JSON object with "ok" (and "error" when it is false); blank lines get none; the game neither crashes nor hangs,
// and answers {"op":"state"} at the end.
//
// The lines come from the interface's own requests (every op but quit, with the names of the game's real buttons,
// sliders and screens, so that the game moves through its menus and levels while it is fuzzed), then mutated: a
// field given a value of the wrong type, a huge or non-finite number, a deep nesting, a long or non-UTF-8 string;
// fields dropped or added; the line's bytes flipped, cut or spliced; whole lines of random bytes, control characters
// and invalid UTF-8; lines far past the 1 MiB limit; empty and blank lines. After each line the harness sends a
// sentinel request of its own ({"op":"active"} for a name no object has) whose reply it knows, so that a line that
// got no reply, or two, is caught at that line. A game that quits at a request (a dialog's quit button, reached by
// the fuzzed clicks) is started again; any other ending is a finding.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "harness/harness_support.h"

namespace harness {

struct ProtocolFuzzOptions {
  std::string binary;
  std::uint64_t seed = 1;
  Budget budget;  // a round is one fuzzed line
  // The most game time one fuzzed request may ask to run (step, wait, waitfor): the interface takes up to an hour
  // of it per request, which a sanitizer build needs seconds for.
  double maxGameSeconds = 3600;
  std::ostream* trace = nullptr;  // every line sent and its reply, when set
};

Report protocolFuzz(const ProtocolFuzzOptions& options);

}  // namespace harness
