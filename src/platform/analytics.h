// The analytics sink: the game's custom events (a name, or a name and one integer), appended as JSON lines to
// "<data dir>/analytics.jsonl", headless and on the desktop alike:
//   {"time":12.5,"event":"LevelComplete","value":3}
//   {"time":14.0,"event":"AdWatched","parameter":"level","value":3}
// "time" is game seconds since start (rounded to milliseconds), so a headless run writes the same file every
// time; "value" is left out for events without one, "parameter" for events whose value has no name. Each line is
// flushed as it is written, so a killed game loses none of them.
//
// Analytics never stops the game: when the file cannot be opened or written, one warning says why and the
// events from then on are only kept in memory. The last kKeep events are kept in memory either way, for tests
// and the automation interface.
#pragma once

#include <cstddef>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class FrameClock;
class Log;
class World;
}  // namespace engine

namespace platform {

struct AnalyticsEvent {
  double time = 0;  // game seconds
  std::string name;
  std::optional<int> value;
  std::string parameter;  // the value's name, when it has one
  bool operator==(const AnalyticsEvent&) const = default;
};

class AnalyticsSink {
 public:
  static constexpr std::string_view kFileName = "analytics.jsonl";
  static constexpr std::size_t kKeep = 256;

  // Appends to `file`; "time" is read from `clock`, warnings go to `log` (both must outlive the sink).
  AnalyticsSink(std::filesystem::path file, engine::Log& log, const engine::FrameClock& clock);
  // The usual form: kFileName in `dataDir`, which the runner has made sure of (data_dir.h), on the world's clock
  // and log.
  AnalyticsSink(engine::World& world, const std::filesystem::path& dataDir);
  ~AnalyticsSink();
  AnalyticsSink(const AnalyticsSink&) = delete;
  AnalyticsSink& operator=(const AnalyticsSink&) = delete;

  // `name` must not be empty (an event nobody can tell apart is a bug in the caller; it stops the program).
  void customEvent(std::string_view name);
  void customEvent(std::string_view name, int value);
  // An event with one named integer parameter; `parameter` must not be empty either.
  void customEvent(std::string_view name, std::string_view parameter, int value);

  // The last kKeep events, oldest first, whether or not they reached the file.
  const std::deque<AnalyticsEvent>& recent() const { return recent_; }
  const std::filesystem::path& file() const { return path_; }
  // False once the file could not be opened or written.
  bool writing() const { return file_ != nullptr; }

 private:
  void record(std::string_view name, std::optional<int> value, std::string_view parameter = {});
  void stopWriting(std::string_view what, int errorNumber);

  engine::Log* log_;
  const engine::FrameClock* clock_;
  std::filesystem::path path_;
  std::FILE* file_ = nullptr;
  std::deque<AnalyticsEvent> recent_;
};

}  // namespace platform
