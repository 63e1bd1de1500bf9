// Timed sequences: when waits end, what stops them, and how they behave when they change their own object.
#include <gtest/gtest.h>

#include <limits>

#include "common/allocation_counter.h"
#include "common/probe.h"

using engine::SceneObject;
using engine::Sequence;
using engine::World;
using testing_support::Journal;

namespace {

// A behaviour whose sequences note the frame and game time of each step.
class Timer : public engine::Behaviour {
 public:
  explicit Timer(Journal& j) : j_(j) {}

  Sequence waitThenNote(double seconds, std::string label) {
    note(label + ".start");
    co_await engine::waitSeconds(seconds);
    note(label + ".end");
  }
  Sequence frames(int count) {
    for (int i = 0; i < count; ++i) {
      note("tick");
      co_await engine::nextFrame();
    }
  }
  Sequence until(bool* flag) {
    auto ready = [flag] { return *flag; };
    co_await engine::waitUntil(ready);
    note("until.end");
  }
  Sequence deactivateSelfThenWait() {
    note("before");
    object().setActive(false);
    note("after-deactivate");  // runs on to the next wait
    co_await engine::waitSeconds(1);
    note("never");
  }
  Sequence destroySelfThenWait() {
    object().destroy();
    note("after-destroy");
    co_await engine::nextFrame();
    note("never");
  }
  Sequence chain(int remaining) {
    note("chain" + std::to_string(remaining));
    co_await engine::waitSeconds(0.0001);
    if (remaining > 0) startSequence("chain", chain(remaining - 1));
  }

  void note(const std::string& s) { j_.push_back(s + "@" + std::to_string(world().frame())); }

 private:
  Journal& j_;
};

struct SequenceTest : ::testing::Test {
  World w;
  Journal j;
  SceneObject& obj = w.createObject("Obj");
  Timer& t = obj.addComponent<Timer>(j);
};

TEST_F(SequenceTest, StartRunsToFirstWaitAtOnce) {
  t.startSequence("s", t.waitThenNote(1, "s"));
  EXPECT_EQ(j, (Journal{"s.start@0"}));
  EXPECT_EQ(w.scheduler().liveCount(), 1u);
}

struct WaitCase {
  double startAfterSeconds;  // frames stepped before the start, as seconds
  double wait;
  uint64_t expectedFrame;  // frame in which the step after the wait runs
};
void PrintTo(const WaitCase& c, std::ostream* os) { *os << "wait " << c.wait << " s from " << c.startAfterSeconds; }

class WaitSecondsTiming : public SequenceTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitSecondsTiming, ResumesOnFirstFrameAtOrPastDueTime) {
  const WaitCase c = GetParam();
  w.stepFrames(int(c.startAfterSeconds * 60 + 0.5));
  t.startSequence("s", t.waitThenNote(c.wait, "s"));
  w.stepFrames(400);
  ASSERT_EQ(j.size(), 2u);
  EXPECT_EQ(j[1], "s.end@" + std::to_string(c.expectedFrame));
}

INSTANTIATE_TEST_SUITE_P(Table, WaitSecondsTiming,
                         ::testing::Values(WaitCase{0, 1.0, 60},          // due exactly on a frame
                                           WaitCase{0, 3.0, 180},         // the loading screen's 3 s
                                           WaitCase{1.0 / 60, 3.0, 181},  // started at frame 1: 1/60 + 3 s
                                           WaitCase{0, 0.001, 1},         // shorter than a frame: next frame
                                           WaitCase{0, 0.0001, 1}, WaitCase{0, 0.0, 1},
                                           WaitCase{0, 0.02, 2},  // between frames: the later one
                                           WaitCase{0.5, 1.1, 96}));

TEST_F(SequenceTest, NextFrameResumesEveryFrame) {
  t.startSequence("f", t.frames(3));
  w.stepFrames(5);
  EXPECT_EQ(j, (Journal{"tick@0", "tick@1", "tick@2"}));
  EXPECT_EQ(w.scheduler().liveCount(), 0u);
}

TEST_F(SequenceTest, WaitUntilChecksOncePerFrameAndPassesAtOnceWhenTrue) {
  bool flag = false;
  t.startSequence("u", t.until(&flag));
  w.stepFrames(3);
  EXPECT_TRUE(j.empty());
  flag = true;
  w.stepFrame();
  EXPECT_EQ(j, (Journal{"until.end@4"}));
  j.clear();
  t.startSequence("u2", t.until(&flag));  // already true: no frame is lost
  EXPECT_EQ(j, (Journal{"until.end@4"}));
}

TEST_F(SequenceTest, DeactivatingTheObjectStopsItsSequences) {
  t.startSequence("s", t.waitThenNote(1, "s"));
  w.stepFrames(10);
  obj.setActive(false);
  EXPECT_EQ(w.scheduler().liveCount(), 0u);
  obj.setActive(true);
  w.stepFrames(100);
  EXPECT_EQ(j, (Journal{"s.start@0"}));
}

TEST_F(SequenceTest, DisablingOnlyTheBehaviourKeepsItsSequences) {
  t.startSequence("s", t.waitThenNote(1, "s"));
  t.setEnabled(false);
  w.stepFrames(60);
  EXPECT_EQ(j, (Journal{"s.start@0", "s.end@60"}));
}

TEST_F(SequenceTest, SequenceThatDeactivatesItsObjectRunsOnToItsNextWaitAndStops) {
  t.startSequence("self", t.deactivateSelfThenWait());
  EXPECT_EQ(j, (Journal{"before@0", "after-deactivate@0"}));
  EXPECT_EQ(w.scheduler().liveCount(), 0u);
  obj.setActive(true);
  w.stepFrames(120);
  EXPECT_EQ(j.size(), 2u);
}

TEST_F(SequenceTest, SequenceThatDestroysItsObjectStopsAndTheObjectIsFreed) {
  engine::Ref<SceneObject> ref = obj;
  t.startSequence("self", t.destroySelfThenWait());
  w.stepFrames(3);
  EXPECT_EQ(j, (Journal{"after-destroy@0"}));
  EXPECT_FALSE(ref.alive());
  EXPECT_EQ(w.scheduler().liveCount(), 0u);
}

TEST_F(SequenceTest, StartOnInactiveObjectIsRefusedWithAWarning) {
  obj.setActive(false);
  w.log().drain();
  EXPECT_FALSE(t.startSequence("s", t.waitThenNote(1, "s")));
  EXPECT_TRUE(j.empty());
  auto lines = w.log().drain();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, engine::LogLevel::Warning);
}

TEST_F(SequenceTest, StopOneOrAllAndListLiveWithNames) {
  auto a = t.startSequence("A", t.waitThenNote(1, "a"));
  t.startSequence("B", t.waitThenNote(2, "b"));
  auto live = w.scheduler().live();
  ASSERT_EQ(live.size(), 2u);
  EXPECT_EQ(live[0].name, "A");
  EXPECT_EQ(live[1].objectName, "Obj");
  t.stopSequence(a);
  EXPECT_FALSE(w.scheduler().isLive(a));
  w.stepFrames(130);
  EXPECT_EQ(j, (Journal{"a.start@0", "b.start@0", "b.end@120"}));
  t.startSequence("C", t.waitThenNote(1, "c"));
  t.stopAllSequences();
  EXPECT_EQ(w.scheduler().liveCount(), 0u);
}

TEST_F(SequenceTest, AnEndlessWaitNeverResumesAndANegativeOneIsRefused) {
  t.startSequence("forever", t.waitThenNote(std::numeric_limits<double>::infinity(), "forever"));
  t.startSequence("huge", t.waitThenNote(1e300, "huge"));
  w.stepFrames(600);
  EXPECT_EQ(j, (Journal{"forever.start@0", "huge.start@0"}));
  EXPECT_EQ(w.scheduler().liveCount(), 2u);
  EXPECT_DEATH(t.startSequence("back", t.waitThenNote(-1, "back")), "waitSeconds");
}

TEST_F(SequenceTest, ChainsOfShortWaitsStepOncePerFrame) {
  t.startSequence("chain", t.chain(3));
  w.stepFrames(10);
  EXPECT_EQ(j, (Journal{"chain3@0", "chain2@1", "chain1@2", "chain0@3"}));
}

TEST_F(SequenceTest, SequencesEndWithTheirWorld) {
  auto other = std::make_unique<World>();
  auto& o = other->createObject("X").addComponent<Timer>(j);
  o.startSequence("s", o.waitThenNote(5, "s"));
  other.reset();  // frees the suspended frame; AddressSanitizer checks nothing leaks or dangles
  EXPECT_EQ(j, (Journal{"s.start@0"}));
}

}  // namespace

namespace {

class Waiter : public engine::Behaviour {
 public:
  int steps = 0;
  engine::Sequence poll() {
    for (;;) {
      ++steps;
      co_await engine::waitSeconds(0.0001);
    }
  }
  engine::Sequence timed() {
    for (;;) {
      ++steps;
      co_await engine::waitSeconds(0.5);
      co_await engine::nextFrame();
    }
  }
};

// The passengers poll once per frame for as long as they walk: neither a wait nor the frame loop around it may
// allocate once running.
TEST(SequenceAllocation, WaitingAndResumingAllocateNothing) {
  World w;
  auto& b = w.createObject("W").addComponent<Waiter>();
  b.startSequence("poll", b.poll());
  b.startSequence("timed", b.timed());
  w.stepFrames(10);  // any first-use growth happens here
  testing_support::AllocationCounter counter;
  w.stepFrames(300);  // the whole frame loop, physics steps and dispatch included
  EXPECT_EQ(counter.count(), 0u);
  EXPECT_GT(b.steps, 300);
}

}  // namespace
