#include "engine/core/log.h"

#include <cstdio>

namespace engine {

std::string_view logLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

void Log::write(LogLevel level, std::string_view text) {
  if (kept_.size() >= kKeep) {
    // Dropping the oldest half at once keeps this amortised O(1) for a log nobody drains.
    const size_t drop = kKeep / 2;
    kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(drop));
    dropped_ += drop;
  }
  kept_.push_back({level, std::string(text)});
  if (sinks_.empty()) return;
  // Sinks get a copy and are called from a snapshot: a sink that writes a line may move kept_, and one that adds
  // or removes sinks changes sinks_ under this loop.
  const LogLine line = kept_.back();
  const auto snapshot = sinks_;
  for (const auto& entry : snapshot)
    if (!entry->removed) entry->sink(line);
}

int Log::addSink(Sink sink) {
  sinks_.push_back(std::make_shared<SinkEntry>(SinkEntry{nextSinkId_, std::move(sink)}));
  return nextSinkId_++;
}

void Log::removeSink(int id) {
  std::erase_if(sinks_, [id](const auto& s) {
    if (s->id != id) return false;
    s->removed = true;
    return true;
  });
}

std::vector<LogLine> Log::drain() {
  std::vector<LogLine> out;
  out.swap(kept_);
  return out;
}

Log::Sink stderrSink() {
  return [](const LogLine& line) {
    std::fprintf(stderr, "[%s] %.*s\n", logLevelName(line.level).data(), static_cast<int>(line.text.size()),
                 line.text.data());
  };
}

}  // namespace engine
