// The engine log: what it keeps when nobody drains it, what it says it lost, and the sinks that hear every line,
// including sinks that come and go while a line is being written.
#include "engine/core/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/allocation_counter.h"
#include "common/temp_dir.h"

namespace engine {
namespace {

template <class Lines>
std::vector<std::string> texts(const Lines& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) out.emplace_back(l.text);
  return out;
}

class LogLimit : public ::testing::TestWithParam<size_t> {};

// However many lines were written, the log holds at most kKeep, they are the newest ones in order, at least the
// newest half of the limit survives, and what is gone is counted to the line.
TEST_P(LogLimit, KeepsTheNewestLinesAndCountsEveryOneItDropped) {
  const size_t written = GetParam();
  Log log;
  for (size_t i = 0; i < written; ++i) log.info(std::to_string(i));
  const auto& kept = log.kept();
  EXPECT_LE(kept.size(), Log::kKeep);
  EXPECT_GE(kept.size(), std::min(written, Log::kKeep / 2));
  EXPECT_EQ(kept.size() + log.dropped(), written);
  for (size_t k = 0; k < kept.size(); ++k) {
    ASSERT_EQ(kept[k].text, std::to_string(log.dropped() + k)) << "line " << k << " of " << kept.size();
  }
}

INSTANTIATE_TEST_SUITE_P(Table, LogLimit,
                         ::testing::Values(size_t{0}, Log::kKeep, Log::kKeep + 1, 2 * Log::kKeep + 3,
                                           5 * Log::kKeep + 7));

// Draining empties the log but forgets nothing about what was lost before; lines written after a drain are
// counted against the limit afresh.
TEST(Log, DrainHandsOverTheLinesAndKeepsTheDroppedCount) {
  Log log;
  for (size_t i = 0; i < Log::kKeep + 1; ++i) log.warning("old");
  const size_t droppedBefore = log.dropped();
  ASSERT_GT(droppedBefore, 0u);
  const auto drained = log.drain();
  EXPECT_EQ(drained.size(), Log::kKeep + 1 - droppedBefore);
  EXPECT_TRUE(log.kept().empty());
  log.error("new");
  EXPECT_EQ(log.dropped(), droppedBefore);
  ASSERT_EQ(log.kept().size(), 1u);
  EXPECT_EQ(log.kept()[0].level, LogLevel::Error);
  EXPECT_EQ(log.kept()[0].text, "new");
  for (size_t i = 1; i < Log::kKeep; ++i) log.info("fill");
  EXPECT_EQ(log.dropped(), droppedBefore) << "a drained log has its whole limit again";
}

// Lines are kept exactly as given: the game's own lines carry odd spellings on purpose.
TEST(Log, KeepsLevelsAndTextExactly) {
  Log log;
  log.error("Next One");
  log.info("ho gyaa");
  log.warning(std::string("a\0b", 3));
  const auto& kept = log.kept();
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0].level, LogLevel::Error);
  EXPECT_EQ(kept[1].level, LogLevel::Info);
  EXPECT_EQ(kept[2].level, LogLevel::Warning);
  EXPECT_EQ(texts(kept), (std::vector<std::string>{"Next One", "ho gyaa", std::string("a\0b", 3)}));
}

// A line given in pieces is kept joined, also when a piece is the very line its slot holds: with the log full, the
// oldest line is what the new one replaces, and repeating it (whole or as a piece) must not read the slot while it is
// being overwritten.
TEST(Log, PiecesAreJoinedEvenFromTheLineTheyReplace) {
  Log log;
  log.warning({"Passenger (3)", " Did Hit"});
  EXPECT_EQ(log.kept().back().text, "Passenger (3) Did Hit");
  EXPECT_EQ(log.kept().back().level, LogLevel::Warning);
  for (size_t i = 1; i < Log::kKeep; ++i) log.info("line " + std::to_string(i) + " long enough to sit in the heap");
  ASSERT_EQ(log.kept().size(), Log::kKeep);
  log.error({log.kept().front().text, " again"});
  EXPECT_EQ(log.kept().back().text, "Passenger (3) Did Hit again");
  log.info(log.kept().front().text);
  EXPECT_EQ(log.kept().back().text, "line 1 long enough to sit in the heap");
  EXPECT_EQ(log.kept().front().text, "line 2 long enough to sit in the heap");
  EXPECT_EQ(log.dropped(), 2u);
}

// kept() is a view made for the call; iterators taken from it stay good after it is gone, and walk the lines oldest
// first across the ring's wrap.
TEST(Log, KeptIteratorsOutliveTheViewTheyCameFrom) {
  Log log;
  for (size_t i = 0; i < Log::kKeep + 2; ++i) log.info(std::to_string(i));
  const auto first = log.kept().begin();
  const auto last = log.kept().end();
  std::vector<std::string> seen;
  for (auto it = first; it != last; ++it) seen.emplace_back(it->text);
  ASSERT_EQ(seen.size(), Log::kKeep);
  EXPECT_EQ(seen.front(), "2");
  EXPECT_EQ(seen.back(), std::to_string(Log::kKeep + 1));
  const std::vector<LogLine> copied(log.kept().begin(), log.kept().end());
  EXPECT_EQ(texts(copied), seen);
}

// The log's memory is made at its first line and stays that: a long line, then a great many short ones (a slot
// that kept its longest line's room would have grown), lines past the cap, a long line repeated from the log's own
// text, nested lines heard by sinks that write more, and drains leave the bytes it holds as after the first line.
TEST(LogFootprint, StaysWhatTheFirstLineMadeWhateverLinesCome) {
  Log log;
  EXPECT_EQ(log.reservedBytes(), 0u) << "a log that never had a line holds nothing";
  int echoes = 0;
  log.addSink([&](const LogLine& l) {
    if (l.text == "echo" && echoes++ < 3) log.warning({l.text, " heard"});  // a nested line, as sinks may write
  });
  log.info("first");
  log.info("echo");
  const size_t made = log.reservedBytes();
  EXPECT_GE(made, Log::kTextRoom);
  EXPECT_LE(made, Log::kTextRoom + Log::kKeep * 16 + 4 * Log::kLineCap + 4096);
  log.info(std::string(4000, 'L'));
  for (size_t i = 0; i < 5 * Log::kKeep; ++i) log.info("Did Hit " + std::to_string(i));
  EXPECT_EQ(log.reservedBytes(), made) << "after a long line and many short ones";
  for (size_t i = 0; i < 2000; ++i) log.error(std::string(300 + i % 5000, char('a' + i % 26)));
  log.info({log.kept().back().text, " again"});  // a long line repeated from the log's own text
  log.info("echo");
  EXPECT_EQ(log.reservedBytes(), made) << "after long lines and lines past the cap";
  log.drain();
  log.info("after the drain");
  EXPECT_EQ(log.reservedBytes(), made);
}

// Line i of a test: its number, then letters, `length` bytes in all.
std::string ringLine(size_t i, size_t length) {
  std::string s = std::to_string(i) + ":";
  while (s.size() < length) s.push_back(char('A' + (i + s.size()) % 26));
  s.resize(length);
  return s;
}

// The text is a ring of bytes: lines of every length go round it many times, and whatever is kept is the newest
// lines in order, each exactly as written, with every line gone counted; how many are kept is bounded by the
// count limit for short lines and by the room for long ones.
struct RingCase {
  const char* name;
  std::function<size_t(size_t)> length;  // of line i
  size_t lines;
};

class LogRing : public ::testing::TestWithParam<RingCase> {};

TEST_P(LogRing, WrapsKeepingTheNewestLinesWhole) {
  const RingCase& c = GetParam();
  Log log;
  size_t longest = 0;
  for (size_t i = 0; i < c.lines; ++i) {
    const size_t length = c.length(i);
    longest = std::max(longest, length);
    log.write(LogLevel(i % 3), ringLine(i, length));
  }
  const auto kept = log.kept();
  ASSERT_EQ(kept.size() + log.dropped(), c.lines);
  EXPECT_GE(kept.size(), std::min({c.lines, Log::kKeep, Log::kTextRoom / std::max<size_t>(longest, 1) - 1}));
  for (size_t k = 0; k < kept.size(); ++k) {
    const size_t i = log.dropped() + k;
    ASSERT_EQ(kept[k].text, ringLine(i, c.length(i))) << "line " << i;
    ASSERT_EQ(kept[k].level, LogLevel(i % 3)) << "line " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LogRing,
    ::testing::Values(RingCase{"ShortLinesHeldByTheCount", [](size_t) { return size_t(20); }, 7 * Log::kKeep + 11},
                      RingCase{"LongLinesHeldByTheRoom", [](size_t) { return size_t(1000); }, 5000},
                      RingCase{"LengthsThatNeverFitTheEndExactly",
                               [](size_t i) { return size_t(1 + (i * 7919) % Log::kLineCap); }, 9000},
                      RingCase{"EmptyLinesAmongLongOnes",
                               [](size_t i) { return i % 3 == 0 ? size_t(0) : size_t(2500); }, 4000},
                      RingCase{"OneLongLineThenManyShort",
                               [](size_t i) { return i == 0 ? Log::kLineCap : size_t(30); }, 3 * Log::kKeep}),
    [](const auto& param) { return std::string(param.param.name); });

// A line past the cap is kept, and heard, as its start and a mark with its whole length, never cut inside a
// UTF-8 character; a line of exactly the cap is kept whole.
TEST(Log, ALineOverTheCapIsCutVisiblyAndKeptTheSameForEveryReader) {
  struct Case {
    const char* name;
    std::string line;
  };
  std::vector<Case> cases;
  for (const auto& [name, length] : std::vector<std::pair<const char*, size_t>>{
           {"exactly the cap", Log::kLineCap}, {"one byte over", Log::kLineCap + 1}, {"a megabyte", size_t(1) << 20}})
    cases.push_back({name, ringLine(cases.size(), length)});
  // Characters of three bytes from the start: wherever the cut falls, it must not split one.
  const std::string euro = "\xe2\x82\xac";
  for (size_t shift = 0; shift < 3; ++shift) {
    std::string line(shift, 'x');
    while (line.size() < 2 * Log::kLineCap) line += euro;
    cases.push_back({"three-byte characters", line});
  }
  for (const Case& c : cases) {
    Log log;
    std::vector<std::string> heard;
    log.addSink([&](const LogLine& l) { heard.push_back(l.text); });
    log.warning(c.line);
    log.info("next");
    ASSERT_EQ(log.kept().size(), 2u) << c.name;
    const std::string kept(log.kept()[0].text);
    EXPECT_EQ(log.kept()[1].text, "next") << c.name;
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], kept) << c.name << ": the sinks hear what is kept";
    EXPECT_EQ(log.drain()[0].text, kept) << c.name;
    if (c.line.size() <= Log::kLineCap) {
      EXPECT_EQ(kept, c.line) << c.name;
      continue;
    }
    const std::string mark = std::string(Log::kLineCutMark) + std::to_string(c.line.size()) + " bytes in all]";
    EXPECT_LE(kept.size(), Log::kLineCap) << c.name;
    ASSERT_GT(kept.size(), mark.size() + Log::kLineCap / 2) << c.name;
    EXPECT_EQ(kept.substr(kept.size() - mark.size()), mark) << c.name;
    const std::string start = kept.substr(0, kept.size() - mark.size());
    EXPECT_EQ(c.line.compare(0, start.size(), start), 0) << c.name << ": the line's own start";
    EXPECT_NE(std::uint8_t(c.line[start.size()]) & 0xc0, 0x80) << c.name << ": cut between characters";
    EXPECT_GT(start.size() + 3, Log::kLineCap - mark.size()) << c.name << ": as much of it as fits";
  }
}

// When the room is full the new line's text goes where the oldest lines' text was; a piece taken from the oldest
// line (a sink repeating it) is joined before that text is overwritten.
TEST(Log, APieceOfTheLineWhoseBytesTheNewLineTakesIsJoinedFirst) {
  Log log;
  size_t i = 0;
  while (log.dropped() == 0) log.info(ringLine(i++, 3000));  // the room is full: the next line takes the oldest's bytes
  const std::string oldest(log.kept().front().text);
  const std::string second(log.kept()[1].text.substr(0, 4));
  log.error({log.kept().front().text, " again, ", log.kept()[1].text.substr(0, 4)});
  EXPECT_EQ(log.kept().back().text, oldest + " again, " + second) << "joined before overwritten";
  EXPECT_GT(log.dropped(), 1u) << "the line took the oldest lines' bytes";
  const std::string nowOldest(log.kept().front().text);
  log.info(log.kept().front().text);
  EXPECT_EQ(log.kept().back().text, nowOldest);
}

TEST(LogSinks, HearEveryLineInTheOrderTheyWereAddedUntilRemoved) {
  Log log;
  std::vector<std::string> heard;
  const int a =
      log.addSink([&](const LogLine& l) { heard.push_back("a:" + std::string(logLevelName(l.level)) + ":" + l.text); });
  log.addSink([&](const LogLine& l) { heard.push_back("b:" + l.text); });
  log.error("one");
  log.removeSink(a);
  log.removeSink(a);     // twice: nothing more happens
  log.removeSink(9999);  // never added: nothing happens
  log.info("two");
  EXPECT_EQ(heard, (std::vector<std::string>{"a:error:one", "b:one", "b:two"}));
  EXPECT_EQ(log.kept().size(), 2u) << "sinks are heard besides keeping, not instead";
}

// A sink that removes itself (a probe waiting for one line) while a line is being written: the sinks after it
// still hear that line, and the one removed hears no more.
TEST(LogSinks, ASinkThatRemovesItselfDuringALineLeavesTheOthersHearingIt) {
  Log log;
  std::vector<std::string> heard;
  int self = 0;
  self = log.addSink([&, tag = std::string("first")](const LogLine& l) {
    log.removeSink(self);
    heard.push_back(tag + ":" + l.text);  // the closure is still used after its own removal
  });
  log.addSink([&](const LogLine& l) { heard.push_back("second:" + l.text); });
  log.info("one");
  log.info("two");
  EXPECT_EQ(heard, (std::vector<std::string>{"first:one", "second:one", "second:two"}));
}

// A sink that removes a later one during a line: the removed one does not hear it. A sink added during a line
// hears from the next line on.
TEST(LogSinks, SinksRemovedOrAddedDuringALineTakeEffectAtOnceAndFromTheNextLine) {
  Log log;
  std::vector<std::string> heard;
  int victim = 0;
  bool added = false;
  log.addSink([&](const LogLine& l) {
    heard.push_back("first:" + l.text);
    log.removeSink(victim);
    if (!added) {
      added = true;
      // Enough new sinks that the list must grow while this one runs.
      for (int i = 0; i < 16; ++i)
        log.addSink([&, i](const LogLine& n) { heard.push_back("new" + std::to_string(i) + ":" + n.text); });
    }
  });
  victim = log.addSink([&](const LogLine& l) { heard.push_back("victim:" + l.text); });
  log.info("one");
  EXPECT_EQ(heard, (std::vector<std::string>{"first:one"}));
  heard.clear();
  log.info("two");
  ASSERT_EQ(heard.size(), 17u);
  EXPECT_EQ(heard.front(), "first:two");
  EXPECT_EQ(heard.back(), "new15:two");
}

// A sink may write to the log (a relay that adds a line of its own): the line it adds is kept after the one that
// caused it, and every sink hears both.
TEST(LogSinks, ASinkThatWritesALineSeesItKeptAfterTheLineThatCausedIt) {
  Log log;
  std::vector<std::string> heard;
  log.addSink([&](const LogLine& l) {
    if (l.text == "cause") log.warning("effect");
  });
  log.addSink([&](const LogLine& l) { heard.push_back(l.text); });
  log.error("cause");
  EXPECT_EQ(texts(log.kept()), (std::vector<std::string>{"cause", "effect"}));
  EXPECT_EQ(heard.size(), 2u);
}

// A sink that writes a line while hearing one, and during that line another sink removes a third: the third hears
// neither line, and the sinks after it still hear both, each once. (A removal carried out as soon as the inner line
// ends would shift the list under the outer line's walk.)
TEST(LogSinks, ASinkRemovedDuringANestedLineIsSkippedForTheRestOfTheOuterLine) {
  Log log;
  std::vector<std::string> third;
  std::vector<std::string> fourth;
  int victim = 0;
  log.addSink([&](const LogLine& l) {
    if (l.text == "outer") log.info("inner");
  });
  log.addSink([&](const LogLine& l) {
    if (l.text == "inner") log.removeSink(victim);
  });
  victim = log.addSink([&](const LogLine& l) { third.push_back(l.text); });
  log.addSink([&](const LogLine& l) { fourth.push_back(l.text); });
  log.info("outer");
  log.info("after");
  EXPECT_TRUE(third.empty());
  EXPECT_EQ(fourth, (std::vector<std::string>{"inner", "outer", "after"}));
}

// What a sink was handed stays the line it was called for, whatever an earlier sink does to the log meanwhile:
// write so many lines that every kept slot is overwritten, or drain it.
class LineUnderTheSinks : public ::testing::TestWithParam<const char*> {};

TEST_P(LineUnderTheSinks, StaysTheLineItWasCalledFor) {
  const std::string action = GetParam();
  Log log;
  log.addSink([&](const LogLine& l) {
    if (l.text != "the line") return;
    if (action == "flood")
      for (size_t i = 0; i < Log::kKeep + 1; ++i) log.info("filler");
    if (action == "drain") log.drain();
  });
  std::vector<std::string> heard;
  log.addSink([&](const LogLine& l) {
    if (l.text != "filler") heard.push_back(std::string(logLevelName(l.level)) + ":" + l.text);
  });
  log.error("the line");
  EXPECT_EQ(heard, (std::vector<std::string>{"error:the line"}));
}

INSTANTIATE_TEST_SUITE_P(Table, LineUnderTheSinks, ::testing::Values("flood", "drain"));

// A sink whose closure writes a line as it is freed (it holds something that logs when it goes): the line is kept
// and heard by the sinks that remain, whether the sink was removed from outside or during a line of its own.
TEST(LogSinks, ASinkFreedOnRemovalMayWriteALine) {
  struct Farewell {
    Log& log;
    ~Farewell() { log.info("farewell"); }
  };
  for (const bool duringALine : {false, true}) {
    SCOPED_TRACE(duringALine ? "removed during a line" : "removed from outside");
    Log log;
    std::vector<std::string> heard;
    int leaving = 0;
    leaving = log.addSink([&, farewell = std::make_shared<Farewell>(log)](const LogLine& l) {
      if (l.text == "go") log.removeSink(leaving);
    });
    log.addSink([&](const LogLine& l) { heard.push_back(l.text); });
    if (duringALine)
      log.info("go");
    else
      log.removeSink(leaving);
    log.info("next");
    EXPECT_EQ(texts(log.kept()), duringALine ? (std::vector<std::string>{"go", "farewell", "next"})
                                             : (std::vector<std::string>{"farewell", "next"}));
    EXPECT_EQ(heard, texts(log.kept()));
  }
}

// The view ray writes lines on every physics step: once the log has seen a line, writing more costs no
// allocation, with sinks listening (stderr, as the runners add it, and a probe), past the limit where every new
// line replaces the oldest, and after a drain; long lines and lines past the cap included.
struct QuietCase {
  const char* name;
  std::size_t length;  // of the longest line written
  std::size_t warmUp;  // lines written before counting
};

class LogAllocation : public ::testing::TestWithParam<QuietCase> {};

TEST_P(LogAllocation, LinesAllocateNothingOnceWarm) {
  const QuietCase c = GetParam();
  std::fflush(stderr);
  const int saved = dup(2);
  ASSERT_GE(saved, 0);
  FILE* devNull = std::fopen("/dev/null", "w");
  ASSERT_NE(devNull, nullptr);
  dup2(fileno(devNull), 2);
  Log log;
  log.addSink(stderrSink());
  size_t heard = 0;
  log.addSink([&heard](const LogLine& l) { heard += l.text.size(); });
  const std::vector<std::string> lines = {"Did Hit", "Passenger (12)", "Did not Hit", std::string(c.length, 'x')};
  for (size_t i = 0; i < c.warmUp; ++i) log.info(lines[i % lines.size()]);
  log.drain();
  size_t allocations = 0;
  {
    testing_support::AllocationCounter counter;
    for (size_t i = 0; i < 2 * Log::kKeep + 3; ++i) {
      log.info({lines[1], " Did Hit"});  // a line in pieces, as the view ray writes "<name> Did Hit"
      log.write(LogLevel(i % 3), lines[i % lines.size()]);
    }
    allocations = counter.count();
  }
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::fclose(devNull);
  EXPECT_EQ(allocations, 0u);
  if (c.length <= Log::kLineCap) {
    EXPECT_EQ(log.kept().size(), Log::kKeep);
  } else {  // a quarter of the lines cut to the cap: the room holds fewer
    EXPECT_GT(log.kept().size(), 4 * Log::kTextRoom / Log::kLineCap / 2);
  }
  EXPECT_EQ(log.kept().back().text, lines[(2 * Log::kKeep + 2) % lines.size()]);
  EXPECT_GT(heard, 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, LogAllocation,
                         ::testing::Values(QuietCase{"ShortLinesFromTheFirstLine", 40, 1},
                                           QuietCase{"LongLinesFromTheFirstLine", 300, 1},
                                           QuietCase{"LinesPastTheCapFromTheFirstLine", 3 * Log::kLineCap, 1},
                                           QuietCase{"LongLinesPastManyLapsOfTheRing", 300, 8 * Log::kKeep}),
                         [](const auto& param) { return std::string(param.param.name); });

// What the runners print: one "[level] text" line on standard error per log line.
TEST(LogSinks, StderrSinkWritesOneLevelTaggedLinePerLine) {
  testing_support::TempDir dir;
  const auto file = dir.path() / "stderr.txt";
  std::fflush(stderr);
  const int saved = dup(2);
  ASSERT_GE(saved, 0);
  FILE* capture = std::fopen(file.c_str(), "w");
  ASSERT_NE(capture, nullptr);
  dup2(fileno(capture), 2);
  {
    Log log;
    log.addSink(stderrSink());
    log.info("Scaaning AI");
    log.warning("careful");
    log.error("Next One");
  }
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::fclose(capture);
  std::ifstream in(file);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), "[info] Scaaning AI\n[warning] careful\n[error] Next One\n");
}

}  // namespace
}  // namespace engine
