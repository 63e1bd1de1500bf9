#include "app/options.h"

#include <CLI/CLI.hpp>
#include <iostream>

namespace app {

std::optional<Options> parseOptions(int argc, char** argv, int& exitCode) {
  Options o;
  CLI::App cli{"Checkpoint: work the security checkpoint."};
  cli.add_flag("--headless", o.headless, "Run with no window and no sound device, on the deterministic clock");
  cli.add_flag("--control", o.control,
               "With --headless: read JSON requests on stdin, one reply per line on stdout (docs/automation.md)");
  cli.add_option("--data-dir", o.dataDir, "Directory for every file the game writes (default: XDG data directory)");
  cli.add_option("--identifier", o.identifier, "Application identifier")->capture_default_str();
  cli.add_option("--product-name", o.productName, "Product name")->capture_default_str();
  cli.add_flag("--offline", o.offline, "Report the network as not reachable");
  auto* validate =
      cli.add_option("--validate-levels", o.levelsDir,
                     "Check every level file of DIR (default: the shipped levels), print each fault, exit 1 "
                     "on any")
          ->expected(0, 1)
          ->type_name("[DIR]");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    exitCode = cli.exit(e, std::cout, std::cerr);
    return std::nullopt;
  } catch (const CLI::ParseError& e) {
    std::cerr << "checkpoint: " << e.what() << "\n\n" << cli.help();
    exitCode = 2;
    return std::nullopt;
  }
  o.validateLevels = validate->count() > 0;
  if (o.control && !o.headless) {
    std::cerr << "checkpoint: --control needs --headless\n\n" << cli.help();
    exitCode = 2;
    return std::nullopt;
  }
  exitCode = 0;
  return o;
}

}  // namespace app
