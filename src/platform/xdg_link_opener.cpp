// The desktop link launcher: validation, then xdg-open spawned with an argument vector (see xdg_link_opener.h).
#include "platform/xdg_link_opener.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "engine/core/log.h"
#include "platform/links.h"
#include "platform/log_text.h"

extern char** environ;

namespace platform {

XdgLinkOpener::~XdgLinkOpener() { reapFinished(); }

std::vector<std::string> XdgLinkOpener::commandFor(const std::string& url) { return {"xdg-open", url}; }

bool XdgLinkOpener::open(const std::string& url) {
  if (!acceptLinkOrWarn(url, *log_)) return false;
  reapFinished();

  std::vector<std::string> command = commandFor(url);
  std::vector<char*> argv;
  argv.reserve(command.size() + 1);
  for (std::string& arg : command) argv.push_back(arg.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    log_->warning("Could not start xdg-open for link \"" + escapedForLog(url) +
                  "\": " + std::generic_category().message(rc));
    return false;
  }
  children_.push_back(pid);
  return true;
}

void XdgLinkOpener::reapFinished() {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    // Ended (r == pid), or no longer ours to wait for (r < 0, e.g. someone else reaped it): forget it either way.
    return r != 0;
  });
}

}  // namespace platform
