// The analytics file sink: what the file holds after a session (one valid JSON object per line, in order, time
// from the game clock), appending across sessions, and a disk that refuses to open or to write (one warning, the
// game goes on, the events stay in memory).
#include "platform/analytics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/log_lines.h"
#include "common/temp_dir.h"
#include "engine/core/world.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// Opens the file afresh on each call, and a file that cannot be opened gives an empty list, so a
// missing file shows up as a wrong line count.
std::vector<std::string> lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

using testing_support::warningLines;

class AnalyticsSinkTest : public testing::Test {
 protected:
  // Declared before the world, so it is destroyed after it: the directory outlives the world and
  // each sink that a test creates in its own body.
  testing_support::TempDir dir_;
  engine::World world_;
};

TEST_F(AnalyticsSinkTest, EventsBecomeJsonLinesInOrderWithGameTime) {
  AnalyticsSink sink(world_, dir_.path());
  sink.customEvent("GameStarted");
  world_.stepFrames(30);  // half a game second
  sink.customEvent("LevelComplete", 3);
  // The 31st frame: 31/60 of a second is 0.51666..., which is expected below as 0.517, rounded to
  // milliseconds.
  world_.stepFrames(1);
  sink.customEvent("CoinsSpent", -250);

  // Read while the sink is still alive, so each event has to be in the file once customEvent
  // returns, not only after the sink closes.
  const std::vector<std::string> got = lines(dir_.path() / "analytics.jsonl");
  ASSERT_EQ(got.size(), 3u);
  std::vector<nlohmann::json> parsed;
  for (const std::string& line : got) {
    ASSERT_TRUE(nlohmann::json::accept(line)) << line;
    parsed.push_back(nlohmann::json::parse(line));
  }
  // Comparing parsed objects ignores key order, but an extra key fails: an event posted without a
  // number must have no "value" at all.
  EXPECT_EQ(parsed[0], (nlohmann::json{{"time", 0.0}, {"event", "GameStarted"}}));
  EXPECT_EQ(parsed[1], (nlohmann::json{{"time", 0.5}, {"event", "LevelComplete"}, {"value", 3}}));
  EXPECT_EQ(parsed[2], (nlohmann::json{{"time", 0.517}, {"event", "CoinsSpent"}, {"value", -250}}));
  // The raw text pins what the parsed comparison cannot see: the order of the keys and the lack of
  // spaces.
  EXPECT_EQ(got[1], R"({"time":0.5,"event":"LevelComplete","value":3})");

  EXPECT_EQ(sink.recent(), (std::deque<AnalyticsEvent>{{0.0, "GameStarted", std::nullopt, ""},
                                                       {0.5, "LevelComplete", 3, ""},
                                                       {0.517, "CoinsSpent", -250, ""}}));
  EXPECT_TRUE(sink.writing());
  EXPECT_TRUE(warningLines(world_.log()).empty());
}

TEST_F(AnalyticsSinkTest, NextSessionAppends) {
  { AnalyticsSink(world_, dir_.path()).customEvent("First"); }
  { AnalyticsSink(world_, dir_.path()).customEvent("Second"); }
  // Each sink above is a temporary that dies at its semicolon, so the second one opens a file that
  // already holds a line and must not truncate it.
  const std::vector<std::string> got = lines(dir_.path() / "analytics.jsonl");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_THAT(got[0], HasSubstr("\"First\""));
  EXPECT_THAT(got[1], HasSubstr("\"Second\""));
}

TEST_F(AnalyticsSinkTest, NamesThatNeedEscapingStayOneValidLine) {
  AnalyticsSink sink(world_, dir_.path());
  const std::string name = "quote\" back\\slash\nnewline bad-utf8 \xff";
  sink.customEvent(name, 1);
  const std::vector<std::string> got = lines(dir_.path() / "analytics.jsonl");
  ASSERT_EQ(got.size(), 1u);
  ASSERT_TRUE(nlohmann::json::accept(got[0])) << got[0];
  // The byte 0xff can never occur in UTF-8; the file gets the replacement character U+FFFD (ef bf
  // bd) for it, while the event in memory keeps the original bytes.
  EXPECT_EQ(nlohmann::json::parse(got[0])["event"], "quote\" back\\slash\nnewline bad-utf8 \xef\xbf\xbd");
  EXPECT_EQ(sink.recent().back().name, name);
}

TEST_F(AnalyticsSinkTest, UnopenableFileGivesOneWarningAndTheGameGoesOn) {
  // The data directory is a regular file, so nothing can be created in it (whoever runs the test).
  const fs::path notADir = dir_.path() / "plain-file";
  std::ofstream(notADir) << "x";
  AnalyticsSink sink(world_, notADir);
  sink.customEvent("A");
  sink.customEvent("B", 2);

  const std::vector<std::string> got = warningLines(world_.log());
  // Two events but one warning: the failed open is reported once, not again for each event.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_THAT(got[0], HasSubstr((notADir / "analytics.jsonl").string()));
  EXPECT_THAT(got[0], HasSubstr("Not a directory"));
  EXPECT_FALSE(sink.writing());
  EXPECT_EQ(sink.recent().size(), 2u);
}

TEST_F(AnalyticsSinkTest, FailedWriteGivesOneWarningAndStopsWriting) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to make writes fail";
  // /dev/full opens normally and fails each write with ENOSPC, so the sink starts out writing and
  // meets the error only when an event goes out.
  fs::create_symlink("/dev/full", dir_.path() / "analytics.jsonl");
  AnalyticsSink sink(world_, dir_.path());
  ASSERT_TRUE(sink.writing());
  sink.customEvent("A");
  sink.customEvent("B");
  sink.customEvent("C");

  const std::vector<std::string> got = warningLines(world_.log());
  ASSERT_EQ(got.size(), 1u);
  EXPECT_THAT(got[0], HasSubstr("No space left on device"));
  EXPECT_FALSE(sink.writing());
  EXPECT_EQ(sink.recent().size(), 3u);
}

// A named pipe that nobody reads, in the file's place, once held the game's start for ever; an alarm ends the child
// that opens it should that happen again.
TEST_F(AnalyticsSinkTest, ANamedPipeInPlaceOfTheFileGivesOneWarningInsteadOfWaiting) {
  ASSERT_EQ(::mkfifo((dir_.path() / "analytics.jsonl").c_str(), 0600), 0);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  // The child reports through the pipe, since its test failures would not reach the parent, and
  // leaves by _exit so that no destructor removes the directory the parent still uses.
  if (pid == 0) {
    ::close(fds[0]);
    ::alarm(10);
    AnalyticsSink sink(world_, dir_.path());
    sink.customEvent("A");
    const std::vector<std::string> got = warningLines(world_.log());
    const std::string report =
        std::to_string(sink.writing()) + " " + std::to_string(got.size()) + " " + (got.empty() ? "" : got[0]);
    (void)!::write(fds[1], report.data(), report.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string report;
  char buffer[512];
  // Reads until end of file, which comes only once every write end is closed, hence the parent's
  // own close above.
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, size_t(n));
  ::close(fds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "the open waited until the alarm ended it";
  // The report starts with writing() as 0 or 1, then the number of warnings: "0 1 " is a sink that
  // gave up after one warning.
  EXPECT_EQ(report.substr(0, 4), "0 1 ") << report;
  EXPECT_THAT(report, HasSubstr("analytics.jsonl"));
}

TEST_F(AnalyticsSinkTest, MemoryKeepsOnlyTheLastEvents) {
  AnalyticsSink sink(world_, dir_.path());
  for (int i = 0; i < int(AnalyticsSink::kKeep) + 10; ++i) sink.customEvent("Tick", i);
  // Values run from 0 to kKeep + 9, so the ten oldest, 0 to 9, are dropped and 10 is at the front.
  ASSERT_EQ(sink.recent().size(), AnalyticsSink::kKeep);
  EXPECT_EQ(sink.recent().front().value, 10);
  EXPECT_EQ(sink.recent().back().value, int(AnalyticsSink::kKeep) + 9);
  EXPECT_EQ(lines(sink.file()).size(), AnalyticsSink::kKeep + 10);  // the file keeps them all
}

}  // namespace
}  // namespace platform
