#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>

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

void Log::makeSlots() {
  ring_.resize(kKeep);
  for (LogLine& slot : ring_) slot.text.reserve(kLineRoom);
}

namespace {

// Joins the pieces into `out`, keeping its capacity. A piece may lie in `out` itself (a sink repeating the oldest
// line, which this line replaces): then the line is joined apart first, since clearing `out` would change it.
void joinInto(std::string& out, std::initializer_list<std::string_view> pieces) {
  const std::less<const char*> before;
  const char* const begin = out.data();
  const char* const end = begin + out.capacity() + 1;
  size_t length = 0;
  bool fromOut = false;
  for (const std::string_view p : pieces) {
    length += p.size();
    fromOut = fromOut || (!before(p.data(), begin) && before(p.data(), end));
  }
  if (fromOut) {
    std::string joined;
    joined.reserve(length);
    for (const std::string_view p : pieces) joined.append(p);
    out.swap(joined);
    return;
  }
  out.clear();
  out.reserve(length);  // no-op when the capacity is enough already
  for (const std::string_view p : pieces) out.append(p);
}

}  // namespace

void Log::write(LogLevel level, std::initializer_list<std::string_view> pieces) {
  if (ring_.empty()) [[unlikely]]
    makeSlots();
  size_t at = first_ + count_;
  if (count_ == kKeep) {
    at = first_;  // the oldest goes
    first_ = (first_ + 1) % kKeep;
    ++dropped_;
  } else {
    ++count_;
  }
  LogLine& slot = ring_[at % kKeep];
  slot.level = level;
  if (pieces.size() == 1) {
    // assign keeps the slot's capacity, and copes with the text being this very slot's (a sink repeating the
    // oldest line).
    slot.text.assign(pieces.begin()->data(), pieces.begin()->size());
  } else {
    joinInto(slot.text, pieces);
  }
  if (sinks_.empty()) return;

  if (delivering_.size() == depth_) {
    delivering_.push_back(std::make_unique<LogLine>());
    delivering_.back()->text.reserve(kLineRoom);
  }
  LogLine& line = *delivering_[depth_];
  line.level = level;
  line.text.assign(slot.text);
  // By index, up to the sinks there were when the line began: those added meanwhile hear from the next line on,
  // and a sink that adds some may grow sinks_ under this loop. Removals during the line only mark an entry.
  struct Depth {
    size_t& depth;
    explicit Depth(size_t& d) : depth(d) { ++depth; }
    ~Depth() { --depth; }
  };
  {
    const Depth nested(depth_);
    const size_t count = sinks_.size();
    for (size_t i = 0; i < count; ++i) {
      SinkEntry& entry = *sinks_[i];
      if (!entry.removed) entry.sink(line);
    }
  }
  if (depth_ == 0 && sinksRemoved_) freeRemovedSinks();
}

int Log::addSink(Sink sink) {
  sinks_.push_back(std::make_unique<SinkEntry>(SinkEntry{nextSinkId_, std::move(sink)}));
  return nextSinkId_++;
}

void Log::removeSink(int id) {
  for (const auto& entry : sinks_) {
    if (entry->id == id && !entry->removed) {
      entry->removed = true;
      sinksRemoved_ = true;
    }
  }
  if (depth_ == 0 && sinksRemoved_) freeRemovedSinks();
}

void Log::freeRemovedSinks() {
  // The list is put right before any closure is destroyed: a closure's destructor may write to the log.
  const auto kept = std::stable_partition(sinks_.begin(), sinks_.end(), [](const auto& e) { return !e->removed; });
  std::vector<std::unique_ptr<SinkEntry>> gone(std::make_move_iterator(kept), std::make_move_iterator(sinks_.end()));
  sinks_.erase(kept, sinks_.end());
  sinksRemoved_ = false;
}

std::vector<LogLine> Log::drain() {
  std::vector<LogLine> out;
  out.reserve(count_);
  for (const LogLine& line : kept()) out.push_back(line);
  first_ = (first_ + count_) % kKeep;  // slots are used in turn, so each one's capacity fits the lines it gets
  count_ = 0;
  return out;
}

Log::Sink stderrSink() {
  return [](const LogLine& line) {
    std::fprintf(stderr, "[%s] %.*s\n", logLevelName(line.level).data(), static_cast<int>(line.text.size()),
                 line.text.data());
  };
}

}  // namespace engine
