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
};

// Parses argv. On --help prints usage to stdout and sets exitCode 0; on a bad flag prints the reason and usage to
// stderr and sets exitCode 2. Returns the options when the game should run.
std::optional<Options> parseOptions(int argc, char** argv, int& exitCode);

}  // namespace app
