// The headless runner: the game with no window and no sound device, on the deterministic clock. With the
// automation interface it runs only when told to; without, it runs paced to real time until interrupted.
#pragma once

#include <iosfwd>
#include <optional>

#include "app/options.h"
#include "app/session.h"

namespace app {

// The session settings the options ask for, once the data directory is known to be usable; otherwise the reason
// is on stderr, `exitCode` says how to end (2 for a product name that cannot name a folder, 1 for a directory
// that cannot be made or written) and there is no config.
std::optional<SessionConfig> sessionConfig(const Options& options, int& exitCode);

// False, with the reason on stderr, when the recording file the options asked for could not be made.
bool recordingStarted(const Session& session);

// Runs the game headless with these options; returns the process exit code.
int runHeadless(const Options& options);

// The automation loop over any streams (tests drive it with string streams): one reply line per request line,
// quits cleanly at end of input, on a quit request, or once `out` fails (nobody reads the replies).
void runControlLoop(Session& session, std::istream& in, std::ostream& out);

}  // namespace app
