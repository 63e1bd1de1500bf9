// Real-time pacing of the engine's fixed logic step, the one rule every runner that plays in real time follows
// (headless, the desktop window, the browser's animation frames): as many logic frames as the wall clock asks
// for, at most kCatchUp per wake-up, so that a stalled machine (or a browser tab brought back from the
// background) slows the game down instead of running it in a burst.
#pragma once

#include <chrono>

namespace app {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kCatchUp = 5;
  static constexpr auto kFrame = std::chrono::microseconds(16667);  // the engine's 60 logic frames a second

  FramePacer() : next_(Clock::now()) {}

  // Calls step() once for each logic frame that is due, reading the clock again after each, until none is due,
  // kCatchUp have run, or stop() says so; returns how many ran. After kCatchUp the time not caught up is dropped.
  template <class Step, class Stop>
  int runDue(Step&& step, Stop&& stop) {
    int ran = 0;
    while (Clock::now() >= next_ && ran < kCatchUp && !stop()) {
      step();
      next_ += kFrame;
      ++ran;
    }
    if (ran == kCatchUp) next_ = Clock::now();
    return ran;
  }

  // When the next logic frame is due (a runner that can sleep waits until then).
  Clock::time_point next() const { return next_; }
  // Forgets the time that has passed: the game was held (a movie played) and goes on from now.
  void restart() { next_ = Clock::now(); }

 private:
  Clock::time_point next_;
};

}  // namespace app
