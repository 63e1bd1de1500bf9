#include "engine/core/log.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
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

void Log::makeRoom() {
  slots_.resize(kKeep);
  text_ = std::make_unique<char[]>(kTextRoom);  // zeroed, so its pages are the log's from the start
  apart_.reserve(kLineCap);
}

namespace {

// Copies the first `room` bytes of the pieces to `out`.
void copyPieces(char* out, std::initializer_list<std::string_view> pieces, size_t room) {
  for (const std::string_view p : pieces) {
    const size_t n = std::min(p.size(), room);
    if (n == 0) continue;
    std::memcpy(out, p.data(), n);
    out += n;
    room -= n;
  }
}

// Ends a line of `total` bytes whose first Log::kLineCap lie at `out` with the mark of a cut line; its new length.
size_t cutLine(char* out, size_t total) {
  constexpr std::string_view kEnd = " bytes in all]";
  char mark[64];
  std::memcpy(mark, Log::kLineCutMark.data(), Log::kLineCutMark.size());
  char* at = std::to_chars(mark + Log::kLineCutMark.size(), mark + sizeof mark - kEnd.size(), total).ptr;
  std::memcpy(at, kEnd.data(), kEnd.size());
  const size_t markLength = size_t(at - mark) + kEnd.size();
  size_t keep = Log::kLineCap - markLength;
  while (keep > 0 && (std::uint8_t(out[keep]) & 0xc0) == 0x80) --keep;  // not inside a character
  std::memcpy(out + keep, mark, markLength);
  return keep + markLength;
}

}  // namespace

void Log::dropOldest() {
  first_ = first_ + 1 == kKeep ? 0 : first_ + 1;
  --count_;
  ++dropped_;
}

void Log::dropOverlapping(size_t start, size_t end) {
  // Lines lie in text_ in the order they came, so the ones the new text would cover are the oldest.
  while (count_ > 0) {
    const Slot& oldest = slots_[first_];
    if (oldest.offset >= end || (oldest.offset < start && oldest.offset + oldest.length <= start)) return;
    dropOldest();
  }
}

void Log::write(LogLevel level, std::initializer_list<std::string_view> pieces) {
  if (slots_.empty()) [[unlikely]]
    makeRoom();
  // A piece may lie in the log's own text (a sink repeating a kept line), where this line may go: then the line
  // is joined apart first.
  const std::less<const char*> before;
  const char* const begin = text_.get();
  const char* const end = begin + kTextRoom;
  size_t total = 0;
  bool ours = false;
  for (const std::string_view p : pieces) {
    total += p.size();
    ours = ours || (!p.empty() && !before(p.data(), begin) && before(p.data(), end));
  }
  const size_t room = std::min(total, kLineCap);
  if (ours) {
    apart_.resize(room);  // within its reserved capacity
    copyPieces(apart_.data(), pieces, room);
  }
  size_t at = head_;
  if (at + room > kTextRoom) {  // the line goes at the start; what lies past the last line's end is given up
    dropOverlapping(at, kTextRoom);
    at = 0;
  }
  dropOverlapping(at, at + room);
  if (count_ == kKeep) dropOldest();
  char* const out = text_.get() + at;
  if (ours)
    std::memcpy(out, apart_.data(), room);
  else
    copyPieces(out, pieces, room);
  const size_t length = total > kLineCap ? cutLine(out, total) : room;
  const size_t slot = first_ + count_;  // both below kKeep
  slots_[slot < kKeep ? slot : slot - kKeep] = {std::uint32_t(at), std::uint32_t(length), level};
  ++count_;
  head_ = at + length;
  if (sinks_.empty()) return;

  if (delivering_.size() == depth_) {
    delivering_.push_back(std::make_unique<LogLine>());
    delivering_.back()->text.reserve(kLineCap);  // the longest line there is: it never grows
  }
  LogLine& line = *delivering_[depth_];
  line.level = level;
  line.text.assign(out, length);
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
  for (const LogLineView line : kept()) out.push_back(line);
  first_ = (first_ + count_) % kKeep;
  count_ = 0;
  return out;
}

size_t Log::reservedBytes() const {
  if (slots_.empty()) return 0;
  size_t bytes = kTextRoom + slots_.capacity() * sizeof(Slot) + apart_.capacity();
  for (const auto& line : delivering_) bytes += sizeof(LogLine) + line->text.capacity();
  return bytes;
}

Log::Sink stderrSink() {
  return [](const LogLine& line) {
    std::fprintf(stderr, "[%s] %.*s\n", logLevelName(line.level).data(), static_cast<int>(line.text.size()),
                 line.text.data());
  };
}

}  // namespace engine
