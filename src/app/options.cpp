#include "app/options.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <map>

#include "core/GameConstants.h"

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
  const std::map<std::string, platform::AdMode> adModes{{"auto", platform::AdMode::Auto},
                                                        {"manual", platform::AdMode::Manual}};
  cli.add_option("--ads", o.adMode,
                 "Simulated ad networks: auto (loads fill by themselves, ads end after their length) or manual "
                 "(nothing happens until the automation interface says so)")
      ->transform(CLI::CheckedTransformer(adModes))
      ->default_str("auto");
  cli.add_flag("--ads-test-panel", o.adsTestPanel, "Start on the ads test panel instead of the game");
  auto* validate =
      cli.add_option("--validate-levels", o.levelsDir,
                     "Check every level file of DIR (default: the shipped levels), print each fault, exit 1 "
                     "on any")
          ->expected(0, 1)
          ->type_name("[DIR]");
  cli.add_flag("--autoplay", o.autoplay,
               "With --headless: the bot plays the campaign from the main menu and reports each level");
  const int levelsInGame = game::GameConstants::TotalLevelsInGame;
  const CLI::Option* autoplayOptions[] = {
      cli.add_option("--levels", o.levels, "With --autoplay: play levels 1 to N")
          ->check(CLI::Range(1, levelsInGame))
          ->capture_default_str(),
      cli.add_option("--runs", o.runs, "With --autoplay: play each level R times and report its pacing")
          ->check(CLI::Range(1, 1000))
          ->capture_default_str(),
      cli.add_option("--mistakes", o.mistakes,
                     "With --autoplay: chance (0 to 1) that the bot turns a decision into its opposite")
          ->check(CLI::Range(0.0, 1.0))
          ->capture_default_str(),
      cli.add_option("--seed", o.seed, "With --autoplay: seed of the deliberate mistakes")->capture_default_str(),
      cli.add_option("--style", o.style,
                     "With --autoplay: what the bot does after each level: next (always Next), home (always Home), "
                     "pause (Next, and one pause a level), or all (a fresh game in each, one after the other)")
          ->check(CLI::IsMember({"next", "home", "pause", "all"}))
          ->capture_default_str(),
      cli.add_flag("--trace", o.trace, "With --autoplay: every move and document the bot reads, on stderr"),
  };
  cli.add_option("--quality", o.quality,
                 "With a window: start at this quality level, 0 (Very Low) to 5 (Ultra), instead of the device's")
      ->check(CLI::Range(0, 5));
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
  o.validateLevels = validate->count() > 0;
  const auto refuse = [&](const std::string& why) {
    std::cerr << "checkpoint: " << why << "\n\n" << cli.help();
    exitCode = 2;
    return std::nullopt;
  };
  if (o.autoplay && !o.headless) return refuse("--autoplay needs --headless");
  if (o.autoplay && o.control) return refuse("--autoplay and --control cannot be used together");
  if (o.style == "all" && !o.dataDir.empty())
    return refuse("--style all plays three fresh games, each in a temporary data directory: it takes no --data-dir");
  for (const CLI::Option* option : autoplayOptions)
    if (option->count() > 0 && !o.autoplay) return refuse(option->get_name() + " needs --autoplay");
  exitCode = 0;
  return o;
}

}  // namespace app
