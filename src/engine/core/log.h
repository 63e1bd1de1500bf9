// The engine log: info, warning and error lines, kept in order.
//
// The game writes its own progress lines at the levels it chose ("Next One" at error level is ordinary); the log
// keeps them exactly as given. Sinks receive every line as it is written: stderr in the runners, an in-memory
// buffer that the automation interface drains, test probes. The view ray writes lines on every physics step, so a
// line costs no allocation once the log has made its room (at its first line): the kept lines' text lies in one
// block of bytes made then, used as a ring, so that the log's memory is the same after an hour of play as after its
// first line, whatever lines came. A line longer than kLineCap is kept, and heard, cut, with a mark saying so.
#pragma once

#include <cstddef>
#include <cstdint>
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

// A kept line as the log holds it, its text in the log's own bytes: valid until the next line or drain. Where an
// owning LogLine is wanted it converts to one (a copy).
struct LogLineView {
  LogLevel level;
  std::string_view text;
  operator LogLine() const { return {level, std::string(text)}; }
};

class Log {
 public:
  using Sink = std::function<void(const LogLine&)>;

  void info(std::string_view text) { write(LogLevel::Info, {text}); }
  void warning(std::string_view text) { write(LogLevel::Warning, {text}); }
  void error(std::string_view text) { write(LogLevel::Error, {text}); }
  // A line made of pieces, joined in the log's own bytes: `log.info({seen.name(), " Did Hit"})` builds no string of its
  // own, where `seen.name() + " Did Hit"` allocates whenever the line is longer than a string's inline room.
  void info(std::initializer_list<std::string_view> pieces) { write(LogLevel::Info, pieces); }
  void warning(std::initializer_list<std::string_view> pieces) { write(LogLevel::Warning, pieces); }
  void error(std::initializer_list<std::string_view> pieces) { write(LogLevel::Error, pieces); }
  // Allocates nothing in steady state: the line is copied into the log's ring of bytes (the oldest lines making
  // room for it), and the sinks are called from their own list, not a copy of it.
  void write(LogLevel level, std::string_view text) { write(level, {text}); }
  void write(LogLevel level, std::initializer_list<std::string_view> pieces);

  // Returns an id for removeSink. Sinks are called in the order they were added. A sink may add and remove sinks
  // (itself included) and write lines while it hears one: a sink removed then hears nothing more, not even the
  // rest of that line; one added hears from the next line on.
  int addSink(Sink sink);
  void removeSink(int id);  // an id already removed, or never given, is ignored

  // The kept lines, oldest first: a view of the log's own bytes, valid until the next line or drain.
  class Lines {
   public:
    // Refers to the log itself, not to this view, so it may outlive the view it came from.
    class iterator {
     public:
      struct Arrow {
        LogLineView line;
        const LogLineView* operator->() const { return &line; }
      };
      using iterator_category = std::input_iterator_tag;
      using value_type = LogLineView;
      using difference_type = std::ptrdiff_t;
      using pointer = Arrow;
      using reference = LogLineView;
      iterator() = default;
      reference operator*() const { return log_->line(index_); }
      pointer operator->() const { return {log_->line(index_)}; }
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
    LogLineView operator[](size_t i) const { return log_->line(i); }
    LogLineView front() const { return (*this)[0]; }
    LogLineView back() const { return (*this)[size() - 1]; }
    iterator begin() const { return {log_, 0}; }
    iterator end() const { return {log_, size()}; }

   private:
    friend class Log;
    explicit Lines(const Log* log) : log_(log) {}
    const Log* log_;
  };

  // Lines kept since the last drain (bounded: past `kKeep` lines, or when their text fills kTextRoom, the oldest
  // are dropped for each new one, counted in dropped()). Draining copies the lines out (it may allocate: the
  // automation interface drains per request, not per frame).
  std::vector<LogLine> drain();
  Lines kept() const { return Lines(this); }
  size_t dropped() const { return dropped_; }
  // The bytes the log holds for lines (their text, their slots, the line joined apart, the copies its sinks hear):
  // all made at the first line, and no more however long the game runs. 0 before the first line.
  size_t reservedBytes() const;

  static constexpr size_t kKeep = 10000;
  static constexpr size_t kTextRoom = size_t(1) << 20;  // room for 10,000 lines of 104 bytes
  // The longest line kept whole; a longer one keeps as much of its start as fits (to a whole UTF-8 character),
  // then kLineCutMark and its length in bytes: "<its start> [line cut: 5000 bytes in all]".
  static constexpr size_t kLineCap = 4096;
  static constexpr std::string_view kLineCutMark = " [line cut: ";

 private:
  struct SinkEntry {
    int id;
    Sink sink;
    bool removed = false;
  };
  void freeRemovedSinks();
  LogLineView line(size_t i) const {  // the i-th kept line
    const Slot& s = slots_[(first_ + i) % kKeep];
    return {s.level, {text_.get() + s.offset, s.length}};
  }

  // Where a kept line's text lies in text_.
  struct Slot {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    LogLevel level = LogLevel::Info;
  };
  // The slots, the ring of text and the room for a line joined apart are made, and their pages touched, at the
  // first line: about 1.2 MB once per World, so that a game writing lines every physics step allocates nothing
  // from then on, while a World that never logs (the level validator's) pays nothing.
  void makeRoom();
  // Drops the oldest lines while the oldest has text in [start, end).
  void dropOverlapping(size_t start, size_t end);
  void dropOldest();
  std::vector<Slot> slots_;
  std::unique_ptr<char[]> text_;
  size_t head_ = 0;   // where the next line's text goes in text_
  std::string apart_;  // a line joined apart from text_ (a piece of it may lie where the line goes)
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
