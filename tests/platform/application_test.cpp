// The headless application service: movies found or not in the movies folder, links recorded or refused, and
// the settings it clamps or refuses, with the warnings the game's developers would look for.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/log_lines.h"
#include "common/temp_dir.h"
#include "engine/core/world.h"
#include "platform/headless/headless_application.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using Movie = HeadlessApplication::MovieRecord;

using testing_support::warningLines;

// A world and an application whose movies folder holds "tarnwick.mp4", a folder "folder.mp4", and a movie
// just outside it ("outside.mp4").
class HeadlessApplicationTest : public testing::Test {
 protected:
  // The body runs after the members are built, so app_ is given the videos folder before it
  // exists. The tests therefore rely on the folder being looked into when a movie is played, not
  // at construction.
  HeadlessApplicationTest() {
    fs::create_directories(root_.path() / "videos" / "folder.mp4");
    std::ofstream(root_.path() / "videos" / "tarnwick.mp4") << "movie";
    std::ofstream(root_.path() / "outside.mp4") << "movie";
  }

  testing_support::TempDir root_;  // before app_, which is given a folder inside it
  engine::World world_;
  // The last argument is the network reachability the application starts with.
  HeadlessApplication app_{world_, "com.tarnwick.checkpoint", "Checkpoint", root_.path() / "videos", true};
};

TEST_F(HeadlessApplicationTest, IdentityAndReachabilityAreWhatTheRunnerSet) {
  EXPECT_EQ(app_.identifier(), "com.tarnwick.checkpoint");
  EXPECT_EQ(app_.productName(), "Checkpoint");
  EXPECT_TRUE(app_.networkReachable());
  app_.setNetworkReachable(false);
  EXPECT_FALSE(app_.networkReachable());
  // A second application started with false shows that the initial reachability comes from the
  // argument and is not a fixed default.
  HeadlessApplication offline(world_, "com.quorvel.checkpoint", "Checkpoint", root_.path(), false);
  EXPECT_FALSE(offline.networkReachable());
}

TEST_F(HeadlessApplicationTest, PresentMoviePlaysAtOnceAndIsRecorded) {
  EXPECT_TRUE(app_.playFullScreenMovie("tarnwick.mp4"));
  EXPECT_EQ(app_.movies(), (std::vector<Movie>{{"tarnwick.mp4", true}}));
  EXPECT_TRUE(warningLines(world_.log()).empty());
}

TEST_F(HeadlessApplicationTest, MovieThatCannotBePlayedReturnsFalseWithTheReason) {
  struct Case {
    std::string file;
    std::string reason;
  };
  // The absolute path matters because joining one to a folder with the path operator / discards
  // the folder, so a plain join would find outside.mp4 and play it.
  const std::vector<Case> cases{
      {"fennic.mp4", "no such file"},
      {"folder.mp4", "not a regular file"},
      {"", "not a file name inside the movies folder"},
      // Exists, but outside the folder: refused rather than resolved.
      {"../outside.mp4", "not a file name inside the movies folder"},
      {(root_.path() / "outside.mp4").string(), "not a file name inside the movies folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Empties the log so that the count below covers this case's warning alone.
    world_.log().drain();
    EXPECT_FALSE(app_.playFullScreenMovie(c.file));
    // A movie that could not be played is recorded too, marked false, with the name exactly as it
    // was asked for.
    EXPECT_EQ(app_.movies().back(), (Movie{c.file, false}));
    const std::vector<std::string> lines = warningLines(world_.log());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], HasSubstr("\"" + c.file + "\""));
    EXPECT_THAT(lines[0], HasSubstr(c.reason));
  }
  EXPECT_EQ(app_.movies().size(), cases.size());
}

TEST_F(HeadlessApplicationTest, AcceptedLinksAreRecordedInOrderUntilDrained) {
  EXPECT_TRUE(app_.openLink("https://store.example/app"));
  // A refused link between two accepted ones must leave no trace in the list. The next one shows
  // that the scheme is matched without regard to case and that the link is recorded as given.
  EXPECT_FALSE(app_.openLink("file:///etc/passwd"));
  EXPECT_TRUE(app_.openLink("HTTP://privacy.example"));
  EXPECT_EQ(app_.drainLinks(), (std::vector<std::string>{"https://store.example/app", "HTTP://privacy.example"}));
  EXPECT_TRUE(app_.pendingLinks().empty());
  EXPECT_TRUE(app_.drainLinks().empty());
  // Draining empties the list but does not end the recording: a later link starts a new list.
  EXPECT_TRUE(app_.openLink("https://more.example"));
  EXPECT_EQ(app_.pendingLinks(), (std::vector<std::string>{"https://more.example"}));
}

TEST_F(HeadlessApplicationTest, RefusedLinksAreLoggedAtWarningAndNotRecorded) {
  // The leading spaces make the last one invalid; they are not trimmed to rescue the link. The
  // loop variable is a std::string so that the expected message can be built with +.
  for (const std::string url : {"javascript:alert(1)", "", "  https://example.com"}) {
    SCOPED_TRACE(url);
    world_.log().drain();
    EXPECT_FALSE(app_.openLink(url));
    const std::vector<std::string> lines = warningLines(world_.log());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], HasSubstr("Refused to open link \"" + url + "\""));
  }
  EXPECT_TRUE(app_.pendingLinks().empty());
}

TEST_F(HeadlessApplicationTest, QuitAsksTheWorldAndUnloadsAreCounted) {
  EXPECT_FALSE(world_.quitRequested());
  // Quitting only leaves a request with the world; the application stays usable, as the calls
  // after it show.
  app_.quit();
  EXPECT_TRUE(world_.quitRequested());
  EXPECT_EQ(app_.quitRequests(), 1);
  app_.unloadUnusedAssets();
  app_.unloadUnusedAssets();
  EXPECT_EQ(app_.unloadRequests(), 2);
}

TEST_F(HeadlessApplicationTest, QualityLevelIsClampedWithAWarningWhenOutOfRange) {
  ASSERT_EQ(app_.qualityNames(), (std::vector<std::string>{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"}));
  EXPECT_EQ(app_.qualityLevel(), HeadlessApplication::kDefaultQualityLevel);
  struct Case {
    int asked, got;
  };
  // Six names make 0 to 5 the valid range, so 6 becomes 5 and -1 becomes 0. The int extremes would
  // expose arithmetic that overflows before clamping.
  for (const Case c :
       {Case{0, 0}, Case{3, 3}, Case{5, 5}, Case{6, 5}, Case{-1, 0}, Case{INT_MAX, 5}, Case{INT_MIN, 0}}) {
    SCOPED_TRACE(c.asked);
    world_.log().drain();
    app_.setQualityLevel(c.asked);
    EXPECT_EQ(app_.qualityLevel(), c.got);
    // A warning is due exactly when the level was changed by clamping; 5 is the highest level that
    // passes silently.
    EXPECT_EQ(warningLines(world_.log()).size(), c.asked == c.got ? 0u : 1u);
  }
}

TEST_F(HeadlessApplicationTest, ScreenSleepTimeoutTakesSecondsOrTheTwoSpecialValues) {
  EXPECT_EQ(app_.screenSleepTimeout(), Application::kSystemSleepSetting);
  // Ends on kSystemSleepSetting, the initial value, so each accepted value has been seen replacing
  // another.
  for (const int seconds : {Application::kNeverSleep, 0, 30, Application::kSystemSleepSetting}) {
    app_.setScreenSleepTimeout(seconds);
    EXPECT_EQ(app_.screenSleepTimeout(), seconds);
  }
  EXPECT_TRUE(warningLines(world_.log()).empty());
  // Sets a value other than the initial one first, so that the refusal of -3 can be told apart
  // from a reset: the earlier setting must stay.
  app_.setScreenSleepTimeout(Application::kNeverSleep);
  app_.setScreenSleepTimeout(-3);
  EXPECT_EQ(app_.screenSleepTimeout(), Application::kNeverSleep);
  EXPECT_EQ(warningLines(world_.log()).size(), 1u);
}

}  // namespace
}  // namespace platform
