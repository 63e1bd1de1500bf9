// Opens links in the player's browser on a Linux desktop through xdg-open. The link goes to xdg-open as one
// element of its argument vector, started with posix_spawnp: no shell ever sees it, so no quoting can go wrong,
// and the shared link rules (links.h) have already refused everything but plain http and https addresses.
//
// xdg-open may keep running for as long as the browser it starts does, so the opener never waits for it; it
// reaps the children that have ended each time it opens a link and when it is destroyed (those still running
// then are left to the system).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace engine {
class Log;
}

namespace platform {

class XdgLinkOpener {
 public:
  explicit XdgLinkOpener(engine::Log& log) : log_(&log) {}
  ~XdgLinkOpener();
  XdgLinkOpener(const XdgLinkOpener&) = delete;
  XdgLinkOpener& operator=(const XdgLinkOpener&) = delete;

  // The argument vector open() starts: {"xdg-open", url}.
  static std::vector<std::string> commandFor(const std::string& url);

  // Starts xdg-open for an openable link and returns true; a refused link, or a launcher that cannot be started,
  // is logged at warning level and returns false. Whether the browser then shows the page is not known here.
  bool open(const std::string& url);

  // Collects the launchers that have ended (without waiting for the others).
  void reapFinished();
  std::size_t running() const { return children_.size(); }

 private:
  engine::Log* log_;
  std::vector<pid_t> children_;
};

}  // namespace platform
