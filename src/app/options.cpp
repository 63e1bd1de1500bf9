#include "app/options.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <map>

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
  const std::map<std::string, platform::AdMode> adModes{{"auto", platform::AdMode::Auto},
                                                        {"manual", platform::AdMode::Manual}};
  cli.add_option("--ads", o.adMode,
                 "Simulated ad networks: auto (loads fill by themselves, ads end after their length) or manual "
                 "(nothing happens until the automation interface says so)")
      ->transform(CLI::CheckedTransformer(adModes))
      ->default_str("auto");
  cli.add_flag("--ads-test-panel", o.adsTestPanel, "Start on the ads test panel instead of the game");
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
  if (o.control && !o.headless) {
    std::cerr << "checkpoint: --control needs --headless\n\n" << cli.help();
    exitCode = 2;
    return std::nullopt;
  }
  exitCode = 0;
  return o;
}

}  // namespace app
