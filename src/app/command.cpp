/*
 * Parses the command line once and hands the options to a single mode, whose result becomes the
 * exit code.
 */
#include "app/command.h"

#include <iostream>

#include "app/autoplay.h"
#include "app/headless_runner.h"
#include "app/replayer.h"
#include "app/validate_levels.h"

namespace app {

int runCommand(int argc, char** argv, WindowRunner runWindow) {
  int exitCode = 0;
  const auto options = parseOptions(argc, argv, exitCode);
  if (!options) return exitCode;
  // The first match wins: with --autoplay and a replay file both given, only the bot runs.
  if (options->validateLevels) return validateLevels(options->levelsDir, std::cout);
  if (options->autoplay) return runAutoplay(*options, std::cout);
  if (!options->replayFile.empty()) return runReplay(*options);
  return options->headless ? runHeadless(*options) : runWindow(*options, argv);
}

}  // namespace app
