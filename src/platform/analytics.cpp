// The analytics file sink (see analytics.h for the line format and what happens when the disk refuses).
#include "platform/analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "engine/core/assert.h"
#include "engine/core/world.h"
#include "platform/log_text.h"

namespace platform {

AnalyticsSink::AnalyticsSink(engine::World& world, const std::filesystem::path& dataDir)
    : AnalyticsSink(dataDir / kFileName, world.log(), world.clock()) {}

AnalyticsSink::AnalyticsSink(std::filesystem::path file, engine::Log& log, const engine::FrameClock& clock)
    : log_(&log), clock_(&clock), path_(std::move(file)) {
  // O_CLOEXEC: the descriptor is not inherited by the children the game starts (the link launcher). O_NONBLOCK:
  // a named pipe in the file's place, which nobody reads, refuses the open (ENXIO) instead of holding the game's
  // start until a reader comes; writes are blocking again once it is open.
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd >= 0) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file_ = ::fdopen(fd, "a");
  }
  if (!file_) {
    const int openErrno = errno;
    if (fd >= 0) ::close(fd);
    stopWriting("open", openErrno);
  }
}

AnalyticsSink::~AnalyticsSink() {
  if (file_) std::fclose(file_);
}

void AnalyticsSink::customEvent(std::string_view name) { record(name, std::nullopt); }

void AnalyticsSink::customEvent(std::string_view name, int value) { record(name, value); }

void AnalyticsSink::customEvent(std::string_view name, std::string_view parameter, int value) {
  ENGINE_ASSERT(!parameter.empty(), "AnalyticsSink::customEvent: give the parameter a name (or use the form without)");
  record(name, value, parameter);
}

void AnalyticsSink::record(std::string_view name, std::optional<int> value, std::string_view parameter) {
  ENGINE_ASSERT(!name.empty(), "AnalyticsSink::customEvent: give the event a name");
  const double time = std::round(clock_->time() * 1000.0) / 1000.0;
  if (recent_.size() == kKeep) recent_.pop_front();
  recent_.push_back({time, std::string(name), value, std::string(parameter)});
  if (!file_) return;

  // Ordered, so that every line reads time, event, parameter, value; invalid UTF-8 in a name is replaced rather
  // than thrown on, since the name comes from game data.
  nlohmann::ordered_json line{{"time", time}, {"event", std::string(name)}};
  if (!parameter.empty()) line["parameter"] = std::string(parameter);
  if (value) line["value"] = *value;
  const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0)
    stopWriting("write to", errno);
}

void AnalyticsSink::stopWriting(std::string_view what, int errorNumber) {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  const std::string reason = errorNumber ? std::generic_category().message(errorNumber) : "unknown error";
  log_->warning("Analytics: cannot " + std::string(what) + " \"" + escapedForLog(path_.string(), 1000) + "\" (" +
                reason + "); events from now on are kept in memory only");
}

}  // namespace platform
