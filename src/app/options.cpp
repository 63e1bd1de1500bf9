#include "app/options.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>

namespace app {

std::optional<Options> parseOptions(int argc, char** argv, int& exitCode) {
  Options o;
  CLI::App cli{"Checkpoint: work the security checkpoint."};
  cli.add_flag("--headless", o.headless, "Run with no window and no sound device, on the deterministic clock");
  cli.add_flag("--control", o.control,
               "Read JSON requests on stdin, one reply per line on stdout, running frames only when asked "
               "(docs/automation.md); with or without --headless");
  cli.add_option("--data-dir", o.dataDir, "Directory for every file the game writes (default: XDG data directory)");
  cli.add_option("--identifier", o.identifier, "Application identifier")->capture_default_str();
  cli.add_option("--product-name", o.productName, "Product name")->capture_default_str();
  cli.add_flag("--offline", o.offline, "Report the network as not reachable");
  std::string windowSize = "1280x720";
  cli.add_option("--window-size", windowSize, "Size of the desktop window at start, WIDTHxHEIGHT")
      ->capture_default_str();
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
  int w = 0, h = 0;
  char x = 0, rest = 0;
  if (std::sscanf(windowSize.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x' || w < 320 || h < 240 ||
      w > 16384 || h > 16384) {
    std::cerr << "checkpoint: --window-size must be WIDTHxHEIGHT, at least 320x240 (got '" << windowSize << "')\n";
    exitCode = 2;
    return std::nullopt;
  }
  o.windowWidth = w;
  o.windowHeight = h;
  exitCode = 0;
  return o;
}

}  // namespace app
