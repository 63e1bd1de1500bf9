// The engine log: info, warning and error lines, kept in order.
//
// The game writes its own progress lines at the levels it chose ("Next One" at error level is ordinary); the log
// keeps them exactly as given. Sinks receive every line as it is written: stderr in the runners, an in-memory
// buffer that the automation interface drains, test probes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

std::string_view logLevelName(LogLevel level);  // "info", "warning", "error"

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  using Sink = std::function<void(const LogLine&)>;

  void info(std::string_view text) { write(LogLevel::Info, text); }
  void warning(std::string_view text) { write(LogLevel::Warning, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }
  void write(LogLevel level, std::string_view text);

  // Returns an id for removeSink. Sinks are called in the order they were added. A sink may add and remove sinks
  // (itself included) and write lines while it hears one: a sink removed then hears nothing more, not even the
  // rest of that line; one added hears from the next line on.
  int addSink(Sink sink);
  void removeSink(int id);  // an id already removed, or never given, is ignored

  // Lines kept since the last drain (bounded: the oldest are dropped past `kKeep`, counted in dropped()).
  std::vector<LogLine> drain();
  const std::vector<LogLine>& kept() const { return kept_; }
  size_t dropped() const { return dropped_; }

  static constexpr size_t kKeep = 10000;

 private:
  struct SinkEntry {
    int id;
    Sink sink;
    bool removed = false;
  };
  // Shared so that a line being written holds the sinks it calls: one removed by a sink stays alive until its
  // own call has returned.
  std::vector<std::shared_ptr<SinkEntry>> sinks_;
  std::vector<LogLine> kept_;
  size_t dropped_ = 0;
  int nextSinkId_ = 1;
};

// A sink that writes "[level] text" lines to stderr.
Log::Sink stderrSink();

}  // namespace engine
