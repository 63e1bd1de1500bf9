// checkpoint-node.js: the headless game built for Node.js, to hold the browser build's engine and game to the
// native build (the same autoplay report, line for line). Node has no window and no IndexedDB: only the game's
// headless modes run here (--autoplay, --validate-levels, --headless with --control), on the real file system.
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
  if (options->autoplay) return app::runAutoplay(*options, std::cout);
  if (!options->headless) {
    std::cerr << "checkpoint-node: Node has no window; run it with --headless, --autoplay or --validate-levels\n";
    return 2;
  }
  return app::runHeadless(*options);
}
