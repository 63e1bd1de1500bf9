// The engine log: info, warning and error lines, kept in order.
//
// The game writes its own progress lines at the levels it chose ("Next One" at error level is ordinary); the log
// keeps them exactly as given. Sinks receive every line as it is written: stderr in the runners, an in-memory
// buffer that the automation interface drains, test probes. The view ray writes lines on every physics step, so a
// line costs no allocation once the log has made its slots (at its first line).
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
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

  void info(std::string_view text) { write(LogLevel::Info, {text}); }
  void warning(std::string_view text) { write(LogLevel::Warning, {text}); }
  void error(std::string_view text) { write(LogLevel::Error, {text}); }
  // A line made of pieces, joined in the kept slot: `log.info({seen.name(), " Did Hit"})` builds no string of its
  // own, where `seen.name() + " Did Hit"` allocates whenever the line is longer than a string's inline room.
  void info(std::initializer_list<std::string_view> pieces) { write(LogLevel::Info, pieces); }
  void warning(std::initializer_list<std::string_view> pieces) { write(LogLevel::Warning, pieces); }
  void error(std::initializer_list<std::string_view> pieces) { write(LogLevel::Error, pieces); }
  // Allocates nothing in steady state: the line is copied into a kept slot whose string keeps its capacity, and
  // the sinks are called from their own list, not a copy of it.
  void write(LogLevel level, std::string_view text) { write(level, {text}); }
  void write(LogLevel level, std::initializer_list<std::string_view> pieces);

  // Returns an id for removeSink. Sinks are called in the order they were added. A sink may add and remove sinks
  // (itself included) and write lines while it hears one: a sink removed then hears nothing more, not even the
  // rest of that line; one added hears from the next line on.
  int addSink(Sink sink);
  void removeSink(int id);  // an id already removed, or never given, is ignored

  // The kept lines, oldest first: a view of the log's own slots, valid until the next line or drain.
  class Lines {
   public:
    // Refers to the log itself, not to this view, so it may outlive the view it came from.
    class iterator {
     public:
      using iterator_category = std::forward_iterator_tag;
      using value_type = LogLine;
      using difference_type = std::ptrdiff_t;
      using pointer = const LogLine*;
      using reference = const LogLine&;
      iterator() = default;
      reference operator*() const { return log_->slot(index_); }
      pointer operator->() const { return &log_->slot(index_); }
      iterator& operator++() {
        ++index_;
        return *this;
      }
      iterator operator++(int) {
        iterator was = *this;
        ++index_;
        return was;
      }
      friend bool operator==(const iterator& a, const iterator& b) { return a.index_ == b.index_; }

     private:
      friend class Lines;
      iterator(const Log* log, size_t index) : log_(log), index_(index) {}
      const Log* log_ = nullptr;
      size_t index_ = 0;
    };

    size_t size() const { return log_->count_; }
    bool empty() const { return log_->count_ == 0; }
    const LogLine& operator[](size_t i) const { return log_->slot(i); }
    const LogLine& front() const { return (*this)[0]; }
    const LogLine& back() const { return (*this)[size() - 1]; }
    iterator begin() const { return {log_, 0}; }
    iterator end() const { return {log_, size()}; }

   private:
    friend class Log;
    explicit Lines(const Log* log) : log_(log) {}
    const Log* log_;
  };

  // Lines kept since the last drain (bounded: past `kKeep` the oldest is dropped for each new one, counted in
  // dropped()). Draining copies the lines out (it may allocate: the automation interface drains per request, not
  // per frame) and leaves the slots their capacity.
  std::vector<LogLine> drain();
  Lines kept() const { return Lines(this); }
  size_t dropped() const { return dropped_; }

  static constexpr size_t kKeep = 10000;

 private:
  struct SinkEntry {
    int id;
    Sink sink;
    bool removed = false;
  };
  void freeRemovedSinks();
  const LogLine& slot(size_t i) const { return ring_[(first_ + i) % kKeep]; }  // the i-th kept line

  // Every slot is made, with room for a typical line, at the first line: about 1 MB and 10,000 small allocations
  // (0.3 ms here) once per World, so that a game writing lines every physics step allocates nothing from then on
  // (a longer line grows its slot once), while a World that never logs (the level validator's) pays nothing.
  void makeSlots();
  static constexpr size_t kLineRoom = 47;
  std::vector<LogLine> ring_;
  size_t first_ = 0;  // the oldest kept line's slot
  size_t count_ = 0;
  size_t dropped_ = 0;

  // Entries are held by pointer so that a sink that adds sinks while it runs is not moved under its own call;
  // one removed while lines are being written is only marked, and freed once the outermost line is done.
  std::vector<std::unique_ptr<SinkEntry>> sinks_;
  // What the sinks of a line hear: a copy per nesting depth (a sink may write lines of its own), so that neither
  // newer lines nor a drain can change it under the sinks still to come; each keeps its capacity.
  std::vector<std::unique_ptr<LogLine>> delivering_;
  size_t depth_ = 0;  // lines being delivered (nested when a sink writes)
  bool sinksRemoved_ = false;
  int nextSinkId_ = 1;
};

// A sink that writes "[level] text" lines to stderr, allocating nothing.
Log::Sink stderrSink();

}  // namespace engine
