// The headless runner: the game with no window and no sound device, on the deterministic clock. With the
// automation interface it runs only when told to; without, it runs paced to real time until interrupted.
#pragma once

#include <iosfwd>

#include "app/options.h"

namespace app {

// Runs the game headless with these options; returns the process exit code.
int runHeadless(const Options& options);

// The automation loop over any streams (tests drive it with string streams): one reply line per request line,
// quits cleanly at end of input, on a quit request, or once `out` fails (nobody reads the replies).
class Session;
void runControlLoop(Session& session, std::istream& in, std::ostream& out);

}  // namespace app
