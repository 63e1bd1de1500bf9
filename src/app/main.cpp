// checkpoint: the game's binary. Headless for now; the desktop window comes with its renderer.
#include <iostream>

#include "app/autoplay.h"
#include "app/headless_runner.h"
#include "app/options.h"
#include "app/validate_levels.h"

int main(int argc, char** argv) {
  int exitCode = 0;
  const auto options = app::parseOptions(argc, argv, exitCode);
  if (!options) return exitCode;
  if (options->validateLevels) return app::validateLevels(options->levelsDir, std::cout);
  if (!options->headless) {
    std::cerr << "checkpoint: this build has no desktop window yet.\n"
                 "  Run it headless:        checkpoint --headless\n"
                 "  Drive it with requests: checkpoint --headless --control   (see docs/automation.md)\n"
                 "  Let the bot play:       checkpoint --headless --autoplay\n";
    return 1;
  }
  if (options->autoplay) return app::runAutoplay(*options, std::cout);
  return app::runHeadless(*options);
}
