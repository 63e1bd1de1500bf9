// The real-time pacing rule the headless, desktop and browser runners share: frames that are due run, at most
// kCatchUp at a time, and time that could not be caught up is dropped instead of run in a burst later.
#include "app/frame_pacer.h"

#include <gtest/gtest.h>

#include <thread>

namespace app {
namespace {

TEST(FramePacer, AStallRunsAtMostTheCatchUpAndDropsTheRest) {
  FramePacer pacer;
  // Twelve frames' worth of stall (a slow frame, a tab in the background).
  std::this_thread::sleep_for(12 * FramePacer::kFrame);
  int steps = 0;
  EXPECT_EQ(pacer.runDue([&] { ++steps; }, [] { return false; }), FramePacer::kCatchUp);
  EXPECT_EQ(steps, FramePacer::kCatchUp);
  // The seven frames left over are gone: at most the one now coming due runs next.
  EXPECT_LE(pacer.runDue([&] { ++steps; }, [] { return false; }), 1);
  EXPECT_GT(pacer.next(), FramePacer::Clock::now() - FramePacer::kFrame);
}

TEST(FramePacer, StopEndsTheRunAndKeepsTheFramesStillDue) {
  FramePacer pacer;
  std::this_thread::sleep_for(4 * FramePacer::kFrame);
  int steps = 0;
  EXPECT_EQ(pacer.runDue([&] { ++steps; }, [&] { return steps == 2; }), 2);
  // Stopped below the cap, nothing was dropped: the frames still due run on the next call.
  EXPECT_GE(pacer.runDue([&] { ++steps; }, [] { return false; }), 2);
}

TEST(FramePacer, RestartForgetsTheTimeThatPassed) {
  FramePacer pacer;
  std::this_thread::sleep_for(3 * FramePacer::kFrame);
  pacer.restart();
  int steps = 0;
  EXPECT_LE(pacer.runDue([&] { ++steps; }, [] { return false; }), 1);
}

}  // namespace
}  // namespace app
