// Debug lines: how many frames a line is drawn in for its lifetime, and the cap on the list.
#include "engine/collision/debug_draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60;

// Frames in which a line added before the first one is still in the list when drawn.
int framesShown(float duration) {
  DebugDraw draw;
  draw.line({0, 0, 0}, {1, 0, 0}, DebugColor::white(), duration);
  int frames = 0;
  while (!draw.lines().empty() && frames < 1000) {
    ++frames;  // drawn
    draw.age(kFrame);
  }
  return frames;
}

TEST(CollisionDebugDraw, LifetimeInFrames) {
  EXPECT_EQ(framesShown(0), 1);
  EXPECT_EQ(framesShown(-1), 1);
  EXPECT_EQ(framesShown(std::nanf("")), 1);
  EXPECT_EQ(framesShown(kFrame), 1);
  EXPECT_EQ(framesShown(0.05f), 3);
  EXPECT_EQ(framesShown(1), 60);  // not 61: frame steps do not add up exactly in float
  EXPECT_EQ(framesShown(INFINITY), 1000);
}

TEST(CollisionDebugDraw, AgingKeepsTheLinesThatHaveTimeLeft) {
  DebugDraw draw;
  draw.line({0, 0, 0}, {1, 0, 0}, DebugColor::red());
  draw.ray({0, 0, 0}, {0, 0, 2}, 5, DebugColor::green(), 1);
  ASSERT_EQ(draw.lines().size(), 2u);
  EXPECT_EQ(draw.lines()[1].to, (Vec3{0, 0, 5}));  // a ray's length is its own, whatever the direction's
  draw.age(kFrame);
  ASSERT_EQ(draw.lines().size(), 1u);
  EXPECT_EQ(draw.lines()[0].color, DebugColor::green());
  draw.clear();
  EXPECT_TRUE(draw.lines().empty());
  EXPECT_THROW(draw.age(-kFrame), std::invalid_argument);
}

TEST(CollisionDebugDraw, ListIsCappedAndDropsAreCounted) {
  DebugDraw draw;
  for (std::size_t i = 0; i < DebugDraw::kMaxLines + 5; ++i) {
    draw.line({float(i), 0, 0}, {float(i), 1, 0}, DebugColor::white());
  }
  EXPECT_EQ(draw.lines().size(), DebugDraw::kMaxLines);
  EXPECT_EQ(draw.dropped(), 5u);
  EXPECT_EQ(draw.lines().back().from.x, float(DebugDraw::kMaxLines - 1));  // the first ones are kept
}

}  // namespace
}  // namespace engine
