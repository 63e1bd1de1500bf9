// The game's command line run to its end: the one entry point of both binaries. `checkpoint` (no SDL, no FFmpeg,
// no display libraries) runs everything but the window itself and hands a window over to `checkpoint-desktop`;
// `checkpoint-desktop` opens it in-process. Both parse the same options and take the same paths, so a flag
// behaves alike whichever binary runs it.
#pragma once

#include "app/options.h"

namespace app {

// Opens the game window for these options (argv is the command line as given); returns the exit code, or does
// not return when the process hands over to another binary.
using WindowRunner = int (*)(const Options& options, char** argv);

// Parses argv and runs what it asks for: the level validator, the autoplay bot, the headless game, or the window
// through `runWindow`. Returns the process exit code.
int runCommand(int argc, char** argv, WindowRunner runWindow);

}  // namespace app
