// The F3 overlay's text: the live sequences by object, behaviour and name, and the log's last lines, including
// those written before the overlay was made.
#include "platform/gles/debug_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/game_fixture.h"

namespace {

bool has(const std::vector<std::string>& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

class DebugOverlayText : public testing_support::GameFixture {};

TEST_F(DebugOverlayText, ListsTheLiveSequencesAndTheLastLogLines) {
  world().log().info("before the overlay");
  platform::DebugOverlay overlay(world().log());
  runSeconds(1.5);  // the main scene's loading cover is up, its sequence waiting
  auto lines = overlay.lines(world(), {});
  EXPECT_TRUE(has(lines, "Loading-Screen / LoadingHandler / LoadingScreen"));
  EXPECT_TRUE(has(lines, "[info] before the overlay"));
  for (int i = 0; i < 10; ++i) world().log().warning("line " + std::to_string(i));
  lines = overlay.lines(world(), {});
  EXPECT_FALSE(has(lines, "before the overlay")) << "only the last lines are kept";
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "  [warning] line 1"), 0);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("  [", 0) == 0; }),
            long(platform::DebugOverlay::kLogLines));
  EXPECT_TRUE(has(lines, "[warning] line 2"));
  EXPECT_TRUE(has(lines, "[warning] line 9"));
  runSeconds(2);
  EXPECT_FALSE(has(overlay.lines(world(), {}), "Loading-Screen / LoadingHandler")) << "the cover is gone";
}

}  // namespace
