// The headless application service: movies checked and reported played, links recorded, requests counted.
#include "platform/headless/headless_application.h"

#include <fstream>
#include <system_error>
#include <utility>

#include "engine/core/world.h"
#include "platform/links.h"
#include "platform/log_text.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A movie is named by a file inside the movies folder. Absolute names and ".." are refused rather than
// resolved, so level data cannot point playback at an arbitrary file.
bool staysInsideFolder(const fs::path& name) {
  // Joining a rooted name to the movies folder would discard the folder, and an empty name would
  // mean the folder itself.
  if (name.empty() || name.has_root_path()) return false;
  // Compares whole path components: "a..b.mp4" passes, while "x/../y.mp4" is refused even though
  // it would end up inside.
  for (const fs::path& part : name)
    if (part == "..") return false;
  return true;
}

}  // namespace

HeadlessApplication::HeadlessApplication(engine::World& world, std::string identifier, std::string productName,
                                         std::filesystem::path moviesDir, bool reachable)
    : world_(&world),
      identifier_(std::move(identifier)),
      productName_(std::move(productName)),
      moviesDir_(std::move(moviesDir)),
      reachable_(reachable) {}

// The first check that fails supplies the reason. The name is checked before the disk is touched,
// and the player comes last, so it is only handed a file that could be opened.
bool HeadlessApplication::playFullScreenMovie(const std::string& file) {
  std::string problem;
  const fs::path name(file);
  const fs::path path = moviesDir_ / name;
  // With an error code these queries do not throw; a failed lookup reads as false and is reported
  // as a missing file.
  std::error_code ec;
  if (!staysInsideFolder(name)) {
    problem = "it is not a file name inside the movies folder";
  } else if (!fs::exists(path, ec)) {
    problem = "there is no such file";
  } else if (!fs::is_regular_file(path, ec)) {
    problem = "it is not a regular file";
  } else if (std::ifstream probe(path, std::ios::binary); !probe.is_open()) {
    problem = "it cannot be read";
  } else if (std::string why; player_ && !player_->play(path, &why)) {
    problem = "it cannot be decoded (" + why + ")";
  }
  const bool played = problem.empty();
  // Recorded before the warning and for both outcomes, so a refused movie shows up in the list
  // too.
  movies_.push_back({file, played});
  if (!played)
    world_->log().warning("Movie \"" + escapedForLog(file) + "\" cannot be played from \"" +
                          escapedForLog(moviesDir_.string(), 1000) + "\": " + problem);
  return played;
}

bool HeadlessApplication::openLink(const std::string& url) {
  // The helper logs the refusal itself, so a refused link needs nothing more here and is not
  // recorded.
  if (!acceptLinkOrWarn(url, world_->log())) return false;
  links_.push_back(url);
  return true;
}

void HeadlessApplication::quit() {
  ++quitRequests_;
  world_->requestQuit();
}

void HeadlessApplication::setQualityLevel(int level) {
  // Out-of-range levels move to the nearest end: -3 becomes 0, and kQualityLevelCount becomes one
  // less.
  const int clamped = level < 0 ? 0 : (level >= kQualityLevelCount ? kQualityLevelCount - 1 : level);
  if (clamped != level)
    world_->log().warning("Quality level " + std::to_string(level) + " is outside 0.." +
                          std::to_string(kQualityLevelCount - 1) + "; using " + std::to_string(clamped));
  quality_ = clamped;
}

void HeadlessApplication::setScreenSleepTimeout(int seconds) {
  // Unlike the quality level, a bad value is not clamped: the previous timeout stays.
  if (seconds < kSystemSleepSetting) {
    world_->log().warning("Screen sleep timeout " + std::to_string(seconds) +
                          " is neither a number of seconds, -1 (never sleep) nor -2 (the device setting); unchanged");
    return;
  }
  sleepTimeout_ = seconds;
}

std::vector<std::string> HeadlessApplication::drainLinks() {
  // Swapping with an empty vector hands over the links and clears the list in one step, so each is
  // returned once.
  std::vector<std::string> out;
  out.swap(links_);
  return out;
}

}  // namespace platform
