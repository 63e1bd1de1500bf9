// Game time of the frame loop.
//
// Logic runs at 60 frames per game second and physics every 0.02 s. Time is kept in ticks of 1/300 s, the
// least common multiple of both steps, so that frames and physics steps fall on exact counts and the loop is
// the same on every machine and run; seconds are derived from ticks for the game's waits.
#pragma once

#include <cstdint>

namespace engine {

class FrameClock {
 public:
  static constexpr int64_t kTicksPerSecond = 300;
  static constexpr int64_t kTicksPerFrame = 5;        // 60 frames per second
  static constexpr int64_t kTicksPerPhysicsStep = 6;  // 0.02 s
  static constexpr double kFrameSeconds = double(kTicksPerFrame) / kTicksPerSecond;
  static constexpr double kPhysicsStepSeconds = double(kTicksPerPhysicsStep) / kTicksPerSecond;

  // Frame number: 0 before the first frame, then 1, 2, ... during each frame.
  uint64_t frame() const { return frame_; }
  // Game seconds at the current frame (frame / 60).
  double time() const { return double(ticks_) / kTicksPerSecond; }
  int64_t ticks() const { return ticks_; }
  double deltaTime() const { return kFrameSeconds; }

  // Starts the next frame; returns the number of physics steps that fall due in it.
  int advanceFrame() {
    ++frame_;
    ticks_ += kTicksPerFrame;
    int steps = 0;
    while (physicsTicks_ + kTicksPerPhysicsStep <= ticks_) {
      physicsTicks_ += kTicksPerPhysicsStep;
      ++steps;
    }
    return steps;
  }
  uint64_t physicsSteps() const { return uint64_t(physicsTicks_ / kTicksPerPhysicsStep); }

 private:
  uint64_t frame_ = 0;
  int64_t ticks_ = 0;
  int64_t physicsTicks_ = 0;
};

}  // namespace engine
