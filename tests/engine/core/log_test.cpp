// The engine log: what it keeps when nobody drains it, what it says it lost, and the sinks that hear every line,
// including sinks that come and go while a line is being written.
#include "engine/core/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/temp_dir.h"

namespace engine {
namespace {

std::vector<std::string> texts(const std::vector<LogLine>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(l.text);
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
