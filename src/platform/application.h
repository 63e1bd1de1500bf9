// Application information and services: who the game is, whether the network can be reached, the brand movie,
// links, quitting, the quality level, screen sleep and unloading unused assets. The game reaches them through
// world.service<platform::Application>(); the runner provides the headless or the desktop implementation.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What a runner passes unless told otherwise.
inline constexpr std::string_view kDefaultIdentifier = "com.tarnwick.checkpoint";
inline constexpr std::string_view kDefaultProductName = "Checkpoint";

class Application {
 public:
  // Quality levels run from 0 to kQualityLevelCount - 1 (the names of qualityNames(), lowest first).
  static constexpr int kQualityLevelCount = 6;
  // screenSleepTimeout values besides a number of seconds.
  static constexpr int kNeverSleep = -1;
  static constexpr int kSystemSleepSetting = -2;  // whatever the device's own settings say (the default)

  virtual ~Application();

  // The bundle identifier ("com.tarnwick.checkpoint"); the brand video is chosen from it.
  virtual const std::string& identifier() const = 0;
  virtual const std::string& productName() const = 0;

  virtual bool networkReachable() const = 0;
  virtual void setNetworkReachable(bool reachable) = 0;

  // Plays `file` (a name inside the movies folder) full screen: black background, no controls, not skippable,
  // aspect-fit. Returns once it has played (true), or false at once when it cannot be played (missing or
  // unreadable file), with the reason logged.
  virtual bool playFullScreenMovie(const std::string& file) = 0;

  // Opens an http or https link in the system browser (links.h says which links are openable). A refused link is
  // logged at warning level and returns false.
  virtual bool openLink(const std::string& url) = 0;

  // Asks the runner to quit after this frame (World::requestQuit).
  virtual void quit() = 0;

  // Out-of-range levels are clamped into 0..kQualityLevelCount-1, with a warning.
  virtual int qualityLevel() const = 0;
  virtual void setQualityLevel(int level) = 0;
  virtual const std::vector<std::string>& qualityNames() const = 0;

  // Seconds of inactivity before the screen dims, or kNeverSleep / kSystemSleepSetting. Other negative values
  // are refused with a warning and change nothing.
  virtual int screenSleepTimeout() const = 0;
  virtual void setScreenSleepTimeout(int seconds) = 0;

  // Frees assets nothing refers to any more (the loading screen calls it between scenes).
  virtual void unloadUnusedAssets() = 0;
};

// "Very Low", "Low", "Medium", "High", "Very High", "Ultra": the names both implementations report.
const std::vector<std::string>& defaultQualityNames();

}  // namespace platform
