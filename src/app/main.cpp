// checkpoint: the game's binary. A window by default; --headless runs it with no window and no sound device.
#include "app/desktop_runner.h"
#include "app/headless_runner.h"
#include "app/options.h"

int main(int argc, char** argv) {
  int exitCode = 0;
  const auto options = app::parseOptions(argc, argv, exitCode);
  if (!options) return exitCode;
  return options->headless ? app::runHeadless(*options) : app::runDesktop(*options);
}
