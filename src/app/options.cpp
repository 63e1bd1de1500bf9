/*
 * Turns the command line into one Options value, and an Options value back into a line of text.
 * Parsing goes in three stages: CLI11 checks each option by itself, then the window size is taken
 * apart by hand, then a chain of rules refuses combinations that do not work together. The first
 * fault found ends the parse with a message on stderr and no options. In the other direction,
 * describe() writes the settings as a command line, which sessionConfig stores as the session's
 * recordedBy.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <map>

#include "core/GameConstants.h"

namespace app {

// Sets exitCode on every path: 0 with the options, 2 for a bad or refused command line, and
// CLI11's own code after help. An empty result means the process should end with that code, even
// when nothing was wrong, as with --help.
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
  // The transformer maps the word to its enum value while parsing, so any other word fails there.
  // The default is given as text so that help shows "auto".
  cli.add_option("--ads", o.adMode,
                 "Simulated ad networks: auto (loads fill by themselves, ads end after their length) or manual "
                 "(nothing happens until the automation interface says so)")
      ->transform(CLI::CheckedTransformer(adModes))
      ->default_str("auto");
  cli.add_flag("--ads-test-panel", o.adsTestPanel, "Start on the ads test panel instead of the game");
  // DIR may be left out, so an empty levelsDir does not show whether the option was given; the
  // option's count, read after parsing, does.
  auto* validate =
      cli.add_option("--validate-levels", o.levelsDir,
                     "Check every level file of DIR (default: the shipped levels), print each fault, exit 1 "
                     "on any")
          ->expected(0, 1)
          ->type_name("[DIR]");
  cli.add_flag("--autoplay", o.autoplay,
               "With --headless: the bot plays the campaign from the main menu and reports each level");
  const int levelsInGame = game::GameConstants::TotalLevelsInGame;
  // Kept in an array so that one loop after parsing can refuse each of them without --autoplay. An
  // option that only matters to the bot belongs in here, or it would be silently accepted without
  // it.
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
  cli.add_option("--record", o.recordFile,
                 "Write the session's recording to FILE as it goes (every input, with the frame it came in, and the "
                 "start-up state), for --replay")
      ->type_name("FILE");
  cli.add_option("--replay", o.replayFile,
                 "With --headless: play a recording (or the one a user report carries) back as fast as possible, "
                 "printing its state hashes and where they differ from the recorded ones")
      ->type_name("FILE");
  // The range keeps 0 out, and sessionConfig copies hashEvery only when it is above 0, so a typed
  // value is never mistaken for an unset one.
  auto* hashEvery = cli.add_option("--hash-every", o.hashEvery,
                                   "With --record: frames between the stored state hashes (default 1200); with "
                                   "--replay: between the printed ones (default: the recording's)")
                        ->check(CLI::Range(1u, 1u << 30));
  // Parsed into a local and copied to the options only if the option was given, so that its
  // initial 0 is not taken for a request to stop at frame 0.
  std::uint64_t untilFrame = 0;
  auto* until = cli.add_option("--until-frame", untilFrame,
                               "With --replay: stop at frame N and take automation requests on stdin from there "
                               "(as --control)");
  std::string windowSize = "1280x720";
  cli.add_option("--window-size", windowSize, "Size of the desktop window at start, WIDTHxHEIGHT")
      ->capture_default_str();
  // CallForHelp derives from ParseError, so it has to be caught first; otherwise --help would be
  // reported as an error with exit code 2.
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
  // `rest` catches trailing text: "1280x720" fills three fields and passes, "1280x720p" fills four
  // and "1280" only one, so both are refused.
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
  // Returns nullopt, which converts to the empty result, so each rule below can report, set the
  // exit code and leave in one statement.
  const auto refuse = [&](const std::string& why) {
    std::cerr << "checkpoint: " << why << "\n\n" << cli.help();
    exitCode = 2;
    return std::nullopt;
  };
  if (until->count() > 0) o.untilFrame = untilFrame;
  // Judged by the file name, so an empty name counts as not recording or not replaying.
  const bool recording = !o.recordFile.empty(), replaying = !o.replayFile.empty();
  if (replaying && !o.headless) return refuse("--replay needs --headless");
  if (replaying && (recording || o.autoplay || o.control || o.validateLevels || o.adsTestPanel))
    return refuse("--replay plays a recording as it was made: it takes no --record, --autoplay, --control, "
                  "--validate-levels or --ads-test-panel (--until-frame N leaves the game under control)");
  if (o.untilFrame && !replaying) return refuse("--until-frame needs --replay");
  if (hashEvery->count() > 0 && !recording && !replaying) return refuse("--hash-every needs --record or --replay");
  if (recording && o.validateLevels) return refuse("--validate-levels plays nothing to record");
  // This and the later --style all rule run before the loop over the autoplay options, so their
  // messages win even when --autoplay is missing.
  if (recording && o.style == "all")
    return refuse("--record writes one session: --style all plays three (record one style at a time)");
  if (o.autoplay && !o.headless) return refuse("--autoplay needs --headless");
  if (o.autoplay && o.control) return refuse("--autoplay and --control cannot be used together");
  if (o.style == "all" && !o.dataDir.empty())
    return refuse("--style all plays three fresh games, each in a temporary data directory: it takes no --data-dir");
  // Tests the count and not the value, because these options have defaults: "--levels 3" without
  // --autoplay is refused as "--levels needs --autoplay", while an untouched default passes.
  for (const CLI::Option* option : autoplayOptions)
    if (option->count() > 0 && !o.autoplay) return refuse(option->get_name() + " needs --autoplay");
  exitCode = 0;
  return o;
}

// Builds the line from the values held, not from what was typed, so defaults such as the window
// size can appear in it. File and directory options, --quality and --trace are left out.
std::string Options::describe() const {
  std::string s = "checkpoint";
  if (headless) s += " --headless";
  if (control) s += " --control";
  if (autoplay) {
    char mistakesText[32];
    // %g writes the chance briefly, 0.05 as "0.05", where std::to_string would give "0.050000".
    std::snprintf(mistakesText, sizeof mistakesText, "%g", mistakes);
    s += " --autoplay --levels " + std::to_string(levels) + " --runs " + std::to_string(runs) + " --mistakes " +
         mistakesText + " --seed " + std::to_string(seed) + " --style " + style;
  }
  if (!headless) s += " --window-size " + std::to_string(windowWidth) + "x" + std::to_string(windowHeight);
  // Comparing with a fresh Options keeps the default names in one place; they are written only
  // when changed.
  if (identifier != Options{}.identifier) s += " --identifier " + identifier;
  if (productName != Options{}.productName) s += " --product-name " + productName;
  if (offline) s += " --offline";
  if (adMode == platform::AdMode::Manual) s += " --ads manual";
  if (adsTestPanel) s += " --ads-test-panel";
  return s;
}

}  // namespace app
