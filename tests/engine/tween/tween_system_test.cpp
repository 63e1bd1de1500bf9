// Tweens: the eased values against closed forms, exact ends, replacement of a running tween (the button pulse),
// tweens of destroyed and deactivated objects, and that running tweens allocate nothing per frame.
#include "engine/tween/tween_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <numbers>
#include <vector>

#include "common/allocation_counter.h"

using engine::Ease;
using engine::SceneObject;
using engine::TweenId;
using engine::TweenSystem;
using engine::Vec3;
using engine::World;

namespace engine {
// Names the ease in test output instead of its bytes.
void PrintTo(Ease ease, std::ostream* os) { *os << easeName(ease); }
}  // namespace engine

namespace {

// For the test that calls frameUpdate directly. The frame counts elsewhere assume that stepFrame
// advances by the same sixtieth of a second.
constexpr double kFrame = 1.0 / 60.0;

// The textbook curves, written out here independently of the engine's, as fractions of the way at t.
double bounceOut(double t) {
  // 7.5625 is 2.75 squared, so the first parabola reaches exactly 1 at t = 1 / d, where the next
  // arc takes over.
  const double n = 7.5625, d = 2.75;
  if (t < 1 / d) return n * t * t;
  // A parabola whose lowest point is `floor` at `centre`. The floors are chosen so that the arcs
  // meet at 1: at t = 2 / d the second gives 7.5625 * (0.5 / 2.75)^2 + 0.75 = 0.25 + 0.75, and the
  // third starts from 0.0625 + 0.9375.
  auto arc = [&](double centre, double floor) { return n * (t - centre) * (t - centre) + floor; };
  if (t < 2 / d) return arc(1.5 / d, 0.75);
  if (t < 2.5 / d) return arc(2.25 / d, 0.9375);
  return arc(2.625 / d, 0.984375);
}

// clang-format off
double closedForm(Ease e, double t) {
  using std::pow;
  const double pi = std::numbers::pi;
  // c3 is c1 + 1 so that BackIn ends on c3 - c1 = 1. c4 and c5 turn the elastic curves' shifted
  // time into radians.
  const double c1 = 1.70158, c2 = c1 * 1.525, c3 = c1 + 1, c4 = 2 * pi / 3, c5 = 2 * pi / 4.5;
  // The InOut curves switch formula at the middle. At exactly 0.5 the second branch applies, and
  // frame 30 of the sampled tweens lands there.
  const bool first = t < 0.5;
  switch (e) {
    case Ease::Linear: return t;
    case Ease::QuadIn: return t * t;
    case Ease::QuadOut: return 1 - pow(1 - t, 2);
    case Ease::QuadInOut: return first ? 2 * t * t : 1 - pow(-2 * t + 2, 2) / 2;
    case Ease::CubicIn: return pow(t, 3);
    case Ease::CubicOut: return 1 - pow(1 - t, 3);
    case Ease::CubicInOut: return first ? 4 * pow(t, 3) : 1 - pow(-2 * t + 2, 3) / 2;
    case Ease::QuartIn: return pow(t, 4);
    case Ease::QuartOut: return 1 - pow(1 - t, 4);
    case Ease::QuartInOut: return first ? 8 * pow(t, 4) : 1 - pow(-2 * t + 2, 4) / 2;
    case Ease::QuintIn: return pow(t, 5);
    case Ease::QuintOut: return 1 - pow(1 - t, 5);
    case Ease::QuintInOut: return first ? 16 * pow(t, 5) : 1 - pow(-2 * t + 2, 5) / 2;
    case Ease::SineIn: return 1 - std::cos(t * pi / 2);
    case Ease::SineOut: return std::sin(t * pi / 2);
    case Ease::SineInOut: return -(std::cos(pi * t) - 1) / 2;
    // The plain exponentials miss their ends by 2^-10: this one gives about 0.001 at t = 0, and
    // ExpoOut stops the same distance short of 1. They serve for samples along the way, while the
    // test checks the final value against the target itself.
    case Ease::ExpoIn: return pow(2, 10 * t - 10);
    case Ease::ExpoOut: return 1 - pow(2, -10 * t);
    case Ease::ExpoInOut: return first ? pow(2, 20 * t - 10) / 2 : (2 - pow(2, -20 * t + 10)) / 2;
    case Ease::CircIn: return 1 - std::sqrt(1 - t * t);
    case Ease::CircOut: return std::sqrt(1 - pow(t - 1, 2));
    case Ease::CircInOut:
      return first ? (1 - std::sqrt(1 - pow(2 * t, 2))) / 2 : (std::sqrt(1 - pow(-2 * t + 2, 2)) + 1) / 2;
    case Ease::BackIn: return c3 * pow(t, 3) - c1 * t * t;
    case Ease::BackOut: return 1 + c3 * pow(t - 1, 3) + c1 * pow(t - 1, 2);
    case Ease::BackInOut:
      return first ? pow(2 * t, 2) * ((c2 + 1) * 2 * t - c2) / 2
                   : (pow(2 * t - 2, 2) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    // At t = 1 the sine's argument is -0.75 * 2 pi / 3 = -pi / 2, so its value of -1 and the
    // leading minus give 1.
    case Ease::ElasticIn: return -pow(2, 10 * t - 10) * std::sin((t * 10 - 10.75) * c4);
    case Ease::ElasticOut: return pow(2, -10 * t) * std::sin((t * 10 - 0.75) * c4) + 1;
    case Ease::ElasticInOut:
      // At t = 0.5 the argument is -1.125 * 2 pi / 4.5 = -pi / 2 in both branches, so the first
      // would give 1/2 and the second -1/2 + 1. The halves meet.
      return first ? -(pow(2, 20 * t - 10) * std::sin((20 * t - 11.125) * c5)) / 2
                   : (pow(2, -20 * t + 10) * std::sin((20 * t - 11.125) * c5)) / 2 + 1;
    // The bounce curves all come from bounceOut: In is it reversed in time and flipped, and InOut
    // squeezes one of each into the two halves.
    case Ease::BounceIn: return 1 - bounceOut(1 - t);
    case Ease::BounceOut: return bounceOut(t);
    case Ease::BounceInOut: return first ? (1 - bounceOut(1 - 2 * t)) / 2 : (1 + bounceOut(2 * t - 1)) / 2;
  }
  // Reached by a value that has no case above. A comparison with NaN fails, so an ease added to
  // kAllEases without a formula here cannot pass unnoticed.
  return NAN;
}
// clang-format on

class TweenTest : public ::testing::Test {
 protected:
  // Declared first because the two references below are initialised from it, in declaration order.
  World world;
  TweenSystem& tweens = world.system<TweenSystem>();
  SceneObject& button = world.createObject("Button");
};

TEST_F(TweenTest, QuartOutFollowsItsCurveEveryFrameAndLandsExactlyOnTheTargetAtItsDuration) {
  // Half a second is 30 frames; the midpoint falls on frame 15.
  const TweenId id = tweens.scaleTo(button, {1.25f, 1.25f, 1.25f}, 0.5, Ease::QuartOut);
  for (int frame = 1; frame < 30; ++frame) {
    world.stepFrame();
    const double t = frame / 30.0;
    ASSERT_NEAR(button.localScale().x, 1 + 0.25 * (1 - std::pow(1 - t, 4)), 1e-5) << "frame " << frame;
    ASSERT_TRUE(tweens.isRunning(id));
  }
  world.stepFrame();
  // Exact equality on purpose: a last step computed as start plus a fraction of the difference
  // could miss the target by a rounding error.
  EXPECT_EQ(button.localScale(), (Vec3{1.25f, 1.25f, 1.25f}));
  EXPECT_FALSE(tweens.isRunning(id));
  EXPECT_EQ(tweens.runningCount(), 0u);
}

TEST_F(TweenTest, MidpointOfQuartOutIsFifteenSixteenthsOfTheWay) {
  tweens.scaleTo(button, {3, 1, 1}, 0.5, Ease::QuartOut);
  world.stepFrames(15);
  // 1 - 0.5^4 is 15/16, so x stands at 2.875 on its way from 1 to 3. The y target equals its start
  // and must not drift.
  EXPECT_NEAR(button.localScale().x, 1 + 2 * (1 - std::pow(0.5, 4)), 1e-5);
  EXPECT_FLOAT_EQ(button.localScale().y, 1.0f);
}

class TweenEase : public ::testing::TestWithParam<Ease> {};

TEST_P(TweenEase, MatchesItsClosedFormAlongTheWayAndEndsOnTheTarget) {
  // From 1 rather than 0, so a curve that only works from zero is caught; one second, so frame n is t = n / 60.
  World world;
  SceneObject& o = world.createObject("O");
  TweenSystem& tweens = world.system<TweenSystem>();
  const Ease ease = GetParam();
  tweens.scaleTo(o, {3, 3, 3}, 1.0, ease);
  // The frame reached so far. stepFrames takes a count, so the loop steps 12, 18, 12 and 15
  // frames, and the last 3 follow after it.
  int at = 0;
  for (int frame : {12, 30, 42, 57}) {
    world.stepFrames(frame - at);
    at = frame;
    const double t = frame / 60.0;
    EXPECT_NEAR(o.localScale().x, 1 + 2 * closedForm(ease, t), 2e-3) << "t = " << t;
  }
  world.stepFrames(60 - at);
  EXPECT_EQ(o.localScale(), (Vec3{3, 3, 3}));
  EXPECT_EQ(tweens.runningCount(), 0u);
}

// Each ease becomes a test named after it. GoogleTest needs these names to be unique and free of
// spaces and punctuation, which therefore holds for easeName too.
INSTANTIATE_TEST_SUITE_P(AllEases, TweenEase, ::testing::ValuesIn(engine::kAllEases),
                         [](const auto& param) { return std::string(engine::easeName(param.param)); });

TEST_F(TweenTest, ASecondScaleTweenReplacesTheRunningOneFromThePartlyScaledValue) {
  // The button pulse: scale up to 1.25 over 0.25 s, and 0.1 s in, back down to 1 over 0.25 s.
  const TweenId up = tweens.scaleTo(button, {1.25f, 1.25f, 1.25f}, 0.25, Ease::QuartOut);
  world.stepFrames(6);
  const float reached = button.localScale().x;
  // Six frames are 0.1 s of 0.25, so t is 0.4 and the scale is 1 + 0.25 * (1 - 0.6^4), about
  // 1.218.
  ASSERT_NEAR(reached, 1 + 0.25 * (1 - std::pow(1 - 0.4, 4)), 1e-5);

  const TweenId down = tweens.scaleTo(button, {1, 1, 1}, 0.25, Ease::QuartOut);
  EXPECT_FALSE(tweens.isRunning(up));
  EXPECT_TRUE(tweens.isRunning(down));
  EXPECT_EQ(tweens.runningCount(), 1u);
  EXPECT_EQ(button.localScale().x, reached) << "starting a tween must not move the value";

  world.stepFrame();
  // A quarter of a second is 15 frames. The new tween counts from its own start, and from the
  // value reached rather than from 1.25.
  const double t = 1.0 / 15;
  EXPECT_NEAR(button.localScale().x, reached + (1 - reached) * (1 - std::pow(1 - t, 4)), 1e-5);
  // Past the end the old scale-up would have had (0.15 s more), nothing drags the button back up to 1.25.
  world.stepFrames(14);
  EXPECT_EQ(button.localScale(), Vec3::one());
  world.stepFrames(10);
  EXPECT_EQ(button.localScale(), Vec3::one());
  EXPECT_EQ(tweens.runningCount(), 0u);
}

TEST_F(TweenTest, ScaleAndPositionOfOneObjectAndTweensOfOtherObjectsRunSideBySide) {
  SceneObject& other = world.createObject("Other");
  const TweenId scale = tweens.scaleTo(button, {2, 2, 2}, 0.5, Ease::Linear);
  const TweenId move = tweens.moveTo(button, {0, 3, 0}, 0.5, Ease::Linear);
  // Shrinks from 1 to 0 while the button grows, so a value written to the wrong object would show.
  const TweenId otherScale = tweens.scaleTo(other, {0, 0, 0}, 0.5, Ease::Linear);
  EXPECT_EQ(tweens.runningCount(), 3u);
  world.stepFrames(15);
  EXPECT_NEAR(button.localScale().x, 1.5, 1e-5);
  EXPECT_NEAR(button.localPosition().y, 1.5, 1e-5);
  EXPECT_NEAR(other.localScale().x, 0.5, 1e-5);
  world.stepFrames(15);
  EXPECT_EQ(button.localScale(), (Vec3{2, 2, 2}));
  EXPECT_EQ(button.localPosition(), (Vec3{0, 3, 0}));
  EXPECT_EQ(other.localScale(), Vec3::zero());
  EXPECT_FALSE(tweens.isRunning(scale) || tweens.isRunning(move) || tweens.isRunning(otherScale));
}

TEST_F(TweenTest, ADestroyedObjectEndsItsTweenQuietly) {
  SceneObject& other = world.createObject("Other");
  const TweenId doomed = tweens.scaleTo(button, {2, 2, 2}, 0.5, Ease::QuadOut);
  const TweenId survivor = tweens.scaleTo(other, {2, 2, 2}, 0.5, Ease::Linear);
  world.stepFrames(3);
  // Destroyed with 27 frames of its tween still to run. The survivor must go on unaffected: 6 of
  // its 30 frames bring it to 1.2.
  button.destroy();
  world.stepFrames(3);
  EXPECT_FALSE(tweens.isRunning(doomed));
  EXPECT_TRUE(tweens.isRunning(survivor));
  EXPECT_EQ(tweens.runningCount(), 1u);
  EXPECT_NEAR(other.localScale().x, 1.2, 1e-5);
  // Ending quietly includes the log: each line the world kept is reported as a failure.
  for (const auto& line : world.log().kept()) ADD_FAILURE() << "unexpected log line: " << line.text;
}

TEST_F(TweenTest, AnInactiveObjectPausesItsTweenUntilActiveAgain) {
  SceneObject& menu = world.createObject("Menu");
  SceneObject& pulse = menu.addChild("PulseButton");
  const TweenId id = tweens.scaleTo(pulse, {2, 2, 2}, 0.5, Ease::Linear);
  world.stepFrames(6);
  menu.setActive(false);  // hidden through its parent: what counts is being active in the hierarchy
  world.stepFrames(60);
  EXPECT_NEAR(pulse.localScale().x, 1.2, 1e-5);
  EXPECT_TRUE(tweens.isRunning(id));
  menu.setActive(true);
  // 6 frames before the pause and 23 after it make 29 of 30, so the tween is still running, and
  // the next frame ends it. The 60 hidden frames count for nothing.
  world.stepFrames(23);
  EXPECT_TRUE(tweens.isRunning(id));
  world.stepFrame();
  EXPECT_EQ(pulse.localScale(), (Vec3{2, 2, 2}));
  EXPECT_FALSE(tweens.isRunning(id));
}

TEST_F(TweenTest, ZeroSecondsSetsTheTargetAtOnceAndReplacesARunningTween) {
  const TweenId running = tweens.scaleTo(button, {2, 2, 2}, 0.5, Ease::Linear);
  world.stepFrames(3);
  const TweenId instant = tweens.scaleTo(button, {0.5f, 0.5f, 0.5f}, 0.0, Ease::BackOut);
  // Nothing is left running that an id could name. The target is already set before a frame is
  // stepped, whatever the ease.
  EXPECT_FALSE(instant.valid());
  EXPECT_EQ(button.localScale(), (Vec3{0.5f, 0.5f, 0.5f}));
  EXPECT_FALSE(tweens.isRunning(running));
  // Longer than the 27 frames the replaced tween had left, so it would show if it were still
  // writing.
  world.stepFrames(40);
  EXPECT_EQ(button.localScale(), (Vec3{0.5f, 0.5f, 0.5f}));
}

TEST_F(TweenTest, KillStopsWhereItIsAndOldIdsNeverNameALaterTween) {
  const TweenId first = tweens.scaleTo(button, {2, 2, 2}, 0.5, Ease::Linear);
  world.stepFrames(15);
  tweens.kill(first);
  // Twice the time the killed tween had left; the scale stays at the halfway value.
  world.stepFrames(30);
  EXPECT_NEAR(button.localScale().x, 1.5, 1e-5);
  EXPECT_FALSE(tweens.isRunning(first));

  const TweenId second = tweens.scaleTo(button, {1, 1, 1}, 0.5, Ease::Linear);
  EXPECT_NE(first, second);  // the same slot is reused under a new generation
  tweens.kill(first);        // stale: must not touch the new tween
  // A default id names no tween, and killing it is accepted without effect.
  tweens.kill(TweenId{});
  EXPECT_TRUE(tweens.isRunning(second));
  EXPECT_FALSE(tweens.isRunning(first));

  SceneObject& other = world.createObject("Other");
  tweens.moveTo(button, {1, 1, 1}, 1, Ease::Linear);
  const TweenId others = tweens.scaleTo(other, {2, 2, 2}, 1, Ease::Linear);
  // The button has two tweens here, the scale from above and the move just started. Both end,
  // which leaves the other object's as the one still counted.
  tweens.killAll(button);
  EXPECT_EQ(tweens.runningCount(), 1u);
  EXPECT_TRUE(tweens.isRunning(others));
}

TEST_F(TweenTest, RunningTweensAllocateNothingPerFrame) {
  // More tweens than the initial capacity, of several lengths, so slots grow before measuring and tweens end
  // (and free their slots) while measuring.
  std::vector<SceneObject*> objects;
  for (int i = 0; i < 200; ++i) {
    SceneObject& o = world.createObject("O");
    // Scale tweens last 0.05 to 0.24 s, about 3 to 15 frames, so they all end within the 21 frames
    // run below. The moves last 60 frames and keep running throughout.
    tweens.scaleTo(o, {2, 2, 2}, 0.05 + 0.01 * (i % 20), engine::kAllEases[i % std::size(engine::kAllEases)]);
    tweens.moveTo(o, {1, 2, 3}, 1.0, Ease::SineInOut);
    objects.push_back(&o);
  }
  // One update before measuring, so that work done once on the first update after the tweens start
  // is not counted as a cost per frame.
  tweens.frameUpdate(kFrame);
  const std::size_t runningBefore = tweens.runningCount();
  {
    testing_support::AllocationCounter counter;
    for (int i = 0; i < 20; ++i) tweens.frameUpdate(kFrame);
    EXPECT_EQ(counter.count(), 0u);
  }
  EXPECT_LT(tweens.runningCount(), runningBefore) << "no tween ended while measuring";
  EXPECT_GT(tweens.runningCount(), 0u) << "no tween was still running while measuring";
  {
    testing_support::AllocationCounter counter;  // the counter itself must see an allocation
    auto p = std::make_unique<std::vector<int>>(8);
    EXPECT_GE(counter.count(), 1u);
  }
}

TEST(TweenDeathTest, ANegativeOrNonFiniteDurationIsRefused) {
  // In this style GoogleTest runs the test binary afresh for each death test instead of continuing
  // in a forked copy, which matters once a process has threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  World world;
  SceneObject& o = world.createObject("O");
  EXPECT_DEATH(world.system<TweenSystem>().scaleTo(o, {2, 2, 2}, -0.1, Ease::Linear), "finite number of seconds");
  // NaN is a case of its own: a check such as `seconds < 0` is false for it and would let it
  // through.
  EXPECT_DEATH(world.system<TweenSystem>().scaleTo(o, {2, 2, 2}, NAN, Ease::Linear), "finite number of seconds");
}

}  // namespace
