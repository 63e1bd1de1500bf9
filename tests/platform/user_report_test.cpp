// The user-report service: a report file with the recent log and nothing of the player's own, and what it does
// when it cannot write.
#include "platform/user_report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "common/log_lines.h"
#include "common/temp_dir.h"
#include "engine/core/world.h"
#include "platform/headless/headless_application.h"

namespace platform {
namespace {

// Each test starts with an empty folder, a new world and a service that has no client until
// configure is called. The members are built in the order written, because the application needs
// the world and the folder, and the service needs all three. They are destroyed in reverse, so
// here the service goes before the log it listens to.
class UserReportTest : public ::testing::Test {
 protected:
  // Parsing throws when the file is missing, empty or malformed, so a bad report ends the test
  // instead of yielding a null value.
  nlohmann::json read(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
  }
  testing_support::TempDir dir_;
  engine::World world_;
  HeadlessApplication app_{world_, "com.tarnwick.checkpoint", "Checkpoint", dir_.path(), true};
  FileUserReports reports_{world_, dir_.path(), app_};
};

TEST_F(UserReportTest, AReportHoldsTheNewestLogLinesSinceTheClientWasConfigured) {
  world_.log().info("before the client");
  UserReportSettings settings;
  settings.recentLogLines = 3;
  reports_.configure(settings);
  for (int i = 1; i <= 5; ++i) world_.log().error("line " + std::to_string(i));
  // Thirty frames at a sixtieth of a second each give the 0.5 expected as the report's time.
  world_.stepFrames(30);
  const std::filesystem::path file = reports_.send("the desk froze");
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(file.parent_path(), dir_.path() / "user-reports");
  const nlohmann::json report = read(file);
  EXPECT_EQ(report["product"], "Checkpoint");
  EXPECT_EQ(report["identifier"], "com.tarnwick.checkpoint");
  EXPECT_DOUBLE_EQ(report["time"].get<double>(), 0.5);
  EXPECT_EQ(report["summary"], "the desk froze");
  EXPECT_EQ(report["log"], (nlohmann::json{{{"level", "error"}, {"text", "line 3"}},
                                           {{"level", "error"}, {"text", "line 4"}},
                                           {{"level", "error"}, {"text", "line 5"}}}));
}

TEST_F(UserReportTest, TheHomeDirectoryNeverReachesAReport) {
  const char* home = std::getenv("HOME");
  // A home of "/" would be found in every path, which would make the search below meaningless, so
  // at least two characters are required.
  ASSERT_TRUE(home && std::string(home).size() > 1) << "the test needs a home directory";
  reports_.configure(UserReports::defaults());
  // The path enters by both routes, a log line here and the summary below, and each must come out
  // shortened.
  world_.log().warning(std::string("cannot open \"") + home + "/.local/share/Checkpoint/preferences.db\"");
  const std::filesystem::path file = reports_.send(std::string("see ") + home + "/notes");
  // The raw text is searched rather than chosen JSON fields, so the home path is caught wherever
  // it stands.
  std::ifstream in(file);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find(home), std::string::npos);
  // These two checks show that the paths were rewritten with a tilde, not that the text was simply
  // dropped.
  EXPECT_NE(text.find("~/.local/share/Checkpoint/preferences.db"), std::string::npos);
  EXPECT_NE(text.find("see ~/notes"), std::string::npos);
}

TEST_F(UserReportTest, EachReportIsANewFile) {
  reports_.configure(UserReports::defaults());
  // No frame runs between the two calls, so both reports carry the same world time and still need
  // different names.
  const auto first = reports_.send("one"), second = reports_.send("two");
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second);
  EXPECT_EQ(read(first)["summary"], "one");
  EXPECT_EQ(read(second)["summary"], "two");
}

TEST_F(UserReportTest, WithoutAClientNothingIsWritten) {
  EXPECT_FALSE(reports_.hasClient());
  EXPECT_TRUE(reports_.send("nobody listens").empty());
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "user-reports"));
  EXPECT_EQ(testing_support::warningLines(world_.log()).size(), 1u);
}

TEST_F(UserReportTest, AFolderThatCannotBeMadeGivesAWarningAndTheGameGoesOn) {
  // A plain file holding the folder's name makes creating the folder fail. The temporary stream
  // closes at the end of the statement, so the file is in place before send.
  std::ofstream(dir_.path() / "user-reports") << "a file where the folder goes";
  reports_.configure(UserReports::defaults());
  EXPECT_TRUE(reports_.send("lost").empty());
  const auto warnings = testing_support::warningLines(world_.log());
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("the report is not written"), std::string::npos);
}

// The sink that gathers the log stays with the log when the service goes first (AddressSanitizer would see a
// write into the freed service); a later service gathers only its own lines.
TEST(UserReportLifetime, TheLogMayOutliveTheService) {
  testing_support::TempDir dir;
  engine::World world;
  HeadlessApplication app(world, "id", "Product", dir.path(), true);
  {
    FileUserReports first(world, dir.path(), app);
    first.configure(UserReports::defaults());
    world.log().info("heard by the first");
  }
  FileUserReports second(world, dir.path(), app);
  // The first service is gone and the second has no client yet, so this line belongs in no report.
  world.log().info("before the second");
  second.configure(UserReports::defaults());
  world.log().info("heard by the second");
  std::ifstream in(second.send("after"));
  const nlohmann::json report = nlohmann::json::parse(in);
  ASSERT_EQ(report["log"].size(), 1u);
  EXPECT_EQ(report["log"][0]["text"], "heard by the second");
}

}  // namespace
}  // namespace platform
