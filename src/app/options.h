// The command line of the checkpoint binary.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  bool control = false;
  std::string dataDir;  // empty: the user's XDG data directory
  std::string identifier = "com.tarnwick.checkpoint";
  std::string productName = "Checkpoint";
  bool offline = false;
  int windowWidth = 1280;  // the desktop window's size at start (--window-size WxH)
  int windowHeight = 720;
};

// Parses argv. On --help prints usage to stdout and sets exitCode 0; on a bad flag prints the reason and usage to
// stderr and sets exitCode 2. Returns the options when the game should run.
std::optional<Options> parseOptions(int argc, char** argv, int& exitCode);

}  // namespace app
