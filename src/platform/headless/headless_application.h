// The reference application service, for tests, the automation interface, the autoplay bot and benchmarks.
// Nothing leaves the process: a movie "plays" at once once its file is found, a link is recorded instead of
// opened, and every request is kept where a test or the automation interface can read it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/movie_player.h"

namespace engine {
class World;
}

namespace platform {

class HeadlessApplication : public Application {
 public:
  // One call of playFullScreenMovie: the file asked for and what the game was told.
  struct MovieRecord {
    std::string file;
    bool played = false;
    bool operator==(const MovieRecord&) const = default;
  };

  // Headless draws nothing, so it starts at the highest quality level, as a desktop build does.
  static constexpr int kDefaultQualityLevel = kQualityLevelCount - 1;

  // `moviesDir` is the folder movie names are looked up in (the runner passes assets/videos); `reachable` is the
  // network state the game starts with. Log lines and quit requests go to `world`.
  HeadlessApplication(engine::World& world, std::string identifier, std::string productName,
                      std::filesystem::path moviesDir, bool reachable);

  const std::string& identifier() const override { return identifier_; }
  const std::string& productName() const override { return productName_; }
  bool networkReachable() const override { return reachable_; }
  void setNetworkReachable(bool reachable) override { reachable_ = reachable; }
  bool playFullScreenMovie(const std::string& file) override;
  bool openLink(const std::string& url) override;
  void quit() override;
  int qualityLevel() const override { return quality_; }
  void setQualityLevel(int level) override;
  const std::vector<std::string>& qualityNames() const override { return defaultQualityNames(); }
  int screenSleepTimeout() const override { return sleepTimeout_; }
  void setScreenSleepTimeout(int seconds) override;
  void unloadUnusedAssets() override { ++unloadRequests_; }

  // A player that shows the movies (the desktop's); without one a movie that checks out counts as played at once.
  // A movie the player cannot decode is skipped like a missing one: false, with the reason logged.
  void setMoviePlayer(MoviePlayer* player) { player_ = player; }

  // --- what was asked for
  const std::filesystem::path& moviesDir() const { return moviesDir_; }
  // Every movie call, in order.
  const std::vector<MovieRecord>& movies() const { return movies_; }
  // Links accepted since the last drain, in order (refused ones are only logged).
  const std::vector<std::string>& pendingLinks() const { return links_; }
  std::vector<std::string> drainLinks();
  int quitRequests() const { return quitRequests_; }
  int unloadRequests() const { return unloadRequests_; }

 private:
  engine::World* world_;
  std::string identifier_;
  std::string productName_;
  std::filesystem::path moviesDir_;
  bool reachable_;
  int quality_ = kDefaultQualityLevel;
  int sleepTimeout_ = kSystemSleepSetting;
  std::vector<MovieRecord> movies_;
  std::vector<std::string> links_;
  int quitRequests_ = 0;
  int unloadRequests_ = 0;
  MoviePlayer* player_ = nullptr;
};

}  // namespace platform
