// checkpoint: the game's binary. A window by default; --headless runs it with no window and no sound device.
#include <iostream>

#include "app/autoplay.h"
#include "app/desktop_runner.h"
#include "app/headless_runner.h"
#include "app/options.h"
#include "app/validate_levels.h"

int main(int argc, char** argv) {
  int exitCode = 0;
  const auto options = app::parseOptions(argc, argv, exitCode);
  if (!options) return exitCode;
  if (options->validateLevels) return app::validateLevels(options->levelsDir, std::cout);
  if (options->autoplay) return app::runAutoplay(*options, std::cout);
  return options->headless ? app::runHeadless(*options) : app::runDesktop(*options);
}
