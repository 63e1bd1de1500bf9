// The command line of the checkpoint binary.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ad_simulation.h"

namespace app {

struct Options {
  bool headless = false;
  bool control = false;
  std::string dataDir;  // empty: the user's XDG data directory
  std::string identifier = "com.tarnwick.checkpoint";
  std::string productName = "Checkpoint";
  bool offline = false;
  platform::AdMode adMode = platform::AdMode::Auto;  // --ads auto|manual
  bool adsTestPanel = false;                         // --ads-test-panel
  bool validateLevels = false;  // check the level files and exit
  std::string levelsDir;        // with validateLevels: the folder (empty: the shipped levels)
  // --autoplay: the bot plays the campaign (docs/automation.md).
  bool autoplay = false;
  int levels = 10;
  int runs = 1;
  double mistakes = 0;
  std::string style = "next";  // --style next|home|pause|all
  std::uint64_t seed = 1;
  bool trace = false;
  int windowWidth = 1280;  // the desktop window's size at start (--window-size WxH)
  int windowHeight = 720;
  int quality = -1;  // the renderer's quality level at start (--quality N); -1: the device's
  // Recordings (docs/automation.md, "Recordings").
  std::string recordFile;             // --record FILE: write the session's recording there as it goes
  std::string replayFile;             // --replay FILE: play a recording (or a user report's) back headless
  std::uint32_t hashEvery = 0;        // --hash-every N: with --record, frames between stored hashes (1200); with
                                      // --replay, between printed ones (the recording's own)
  std::optional<std::uint64_t> untilFrame;  // --until-frame N: with --replay, stop there under --control
  // The options that change play, as the recording's header keeps them (no paths).
  std::string describe() const;
};

// Parses argv. On --help prints usage to stdout and sets exitCode 0; on a bad flag prints the reason and usage to
// stderr and sets exitCode 2. Returns the options when the game should run.
std::optional<Options> parseOptions(int argc, char** argv, int& exitCode);

}  // namespace app
