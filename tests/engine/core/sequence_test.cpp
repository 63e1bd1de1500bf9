// Timed sequences: when waits end, what stops them, and how they behave when they change their own object.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <tuple>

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
  Sequence untilCondition(std::function<bool()>* condition, std::string label) {
    co_await engine::waitUntil(*condition);
    note(label + ".end");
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

// --- sequences that stop themselves, their object or others

// The ways game code stops a sequence from inside itself (or its waitUntil condition): each must leave the
// sequence to end at its next wait, and the scheduler must never touch its frame again.
enum class Stop { DeactivateOwnObject, DestroyOwnObject, DeactivateParent, DestroyParent, StopOwnerSequences };
std::string stopName(Stop s) {
  const char* names[] = {"DeactivateOwnObject", "DestroyOwnObject", "DeactivateParent", "DestroyParent",
                         "StopOwnerSequences"};
  return names[int(s)];
}
const auto kStops = ::testing::Values(Stop::DeactivateOwnObject, Stop::DestroyOwnObject, Stop::DeactivateParent,
                                      Stop::DestroyParent, Stop::StopOwnerSequences);

enum class Wait { UntilAlreadyTrue, ZeroSeconds, NextFrame };
std::string waitName(Wait w) {
  const char* names[] = {"UntilAlreadyTrue", "ZeroSeconds", "NextFrame"};
  return names[int(w)];
}

// A behaviour on "Parent/Obj" whose sequences stop themselves in one of the ways above.
class Stopper : public Timer {
 public:
  using Timer::Timer;

  void stop(Stop how) {
    switch (how) {
      case Stop::DeactivateOwnObject:
        object().setActive(false);
        break;
      case Stop::DestroyOwnObject:
        object().destroy();
        break;
      case Stop::DeactivateParent:
        object().parent()->setActive(false);
        break;
      case Stop::DestroyParent:
        object().parent()->destroy();
        break;
      case Stop::StopOwnerSequences:
        stopAllSequences();
        break;
    }
  }

  // From frame 2 on the condition stops the sequence, then reads its own captures (which live in the frame
  // being tested) and gives `answer`: either way the sequence must never get past the wait.
  Sequence conditionThatStops(Stop how, bool answer, bool* fired) {
    auto ready = [this, how, answer, fired] {
      if (world().frame() < 2) return false;  // tested by the scheduler, not at the start
      stop(how);
      *fired = true;
      return answer;
    };
    co_await engine::waitUntil(ready);
    note("past-the-wait");
  }

  Sequence stopThenWait(Stop how, Wait wait) {
    co_await engine::nextFrame();  // the stop happens in a step the scheduler resumed
    stop(how);
    note("runs-on");
    auto holds = [] { return true; };
    switch (wait) {
      case Wait::UntilAlreadyTrue:
        co_await engine::waitUntil(holds);
        break;
      case Wait::ZeroSeconds:
        co_await engine::waitSeconds(0);
        break;
      case Wait::NextFrame:
        co_await engine::nextFrame();
        break;
    }
    note("past-the-wait");
  }
};

struct StopFixture {
  World w;
  Journal j;
  SceneObject& parent = w.createObject("Parent");
  SceneObject& obj = parent.addChild("Obj");
  Stopper& t = obj.addComponent<Stopper>(j);
  engine::Ref<SceneObject> objRef = obj;

  // Brings a deactivated object back, so that a sequence that should have ended would be seen running.
  void reactivate() {
    if (!objRef.alive()) return;
    objRef->setActive(true);
    objRef->parent()->setActive(true);
  }
};

class ConditionThatStops : public ::testing::TestWithParam<std::tuple<Stop, bool>>, public StopFixture {};

TEST_P(ConditionThatStops, ItsOwnSequenceEndsAndIsNeverResumed) {
  const auto [how, answer] = GetParam();
  bool fired = false;
  ASSERT_TRUE(t.startSequence("cond", t.conditionThatStops(how, answer, &fired)));
  w.stepFrames(2);
  EXPECT_TRUE(fired);
  EXPECT_EQ(w.scheduler().liveCount(), 0u);
  reactivate();
  w.stepFrames(3);
  EXPECT_EQ(j, Journal{});
}

INSTANTIATE_TEST_SUITE_P(Table, ConditionThatStops, ::testing::Combine(kStops, ::testing::Bool()), [](const auto& p) {
  return stopName(std::get<0>(p.param)) + (std::get<1>(p.param) ? "_Holds" : "_DoesNotHold");
});

class StopThenWait : public ::testing::TestWithParam<std::tuple<Stop, Wait>>, public StopFixture {};

TEST_P(StopThenWait, RunsOnToItsNextWaitOfAnyKindAndEndsThere) {
  const auto [how, wait] = GetParam();
  ASSERT_TRUE(t.startSequence("s", t.stopThenWait(how, wait)));
  w.stepFrame();
  EXPECT_EQ(j, (Journal{"runs-on@1"}));
  EXPECT_EQ(w.scheduler().liveCount(), 0u);
  reactivate();
  w.stepFrames(3);
  EXPECT_EQ(j, (Journal{"runs-on@1"}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, StopThenWait,
    ::testing::Combine(kStops, ::testing::Values(Wait::UntilAlreadyTrue, Wait::ZeroSeconds, Wait::NextFrame)),
    [](const auto& p) { return stopName(std::get<0>(p.param)) + "_" + waitName(std::get<1>(p.param)); });

// A condition tested by the scheduler that destroys another object, stops a sequence before it in the pass and
// one after it, and starts a new one: the pass goes on over what is left, and the new one waits for next frame.
TEST_F(SequenceTest, ConditionThatChangesOtherSequencesLeavesThePassSafe) {
  SceneObject& other = w.createObject("Other");
  Timer& o = other.addComponent<Timer>(j);
  const auto earlier = t.startSequence("earlier", t.frames(100));
  bool done = false;
  auto act = [&] {
    if (w.frame() < 2 || done) return false;
    done = true;
    t.stopSequence(earlier);
    other.destroy();
    t.startSequence("new", t.waitThenNote(0, "new"));
    return true;
  };
  std::function<bool()> condition = act;
  t.startSequence("cond", t.untilCondition(&condition, "cond"));
  o.startSequence("later", o.frames(100));
  w.stepFrames(3);
  EXPECT_EQ(j, (Journal{"tick@0", "tick@0", "tick@1", "tick@1", "tick@2", "new.start@2", "cond.end@2", "new.end@3"}));
  EXPECT_EQ(w.scheduler().liveCount(), 0u);
}

// Deactivating an object stops the sequences of every behaviour in the subtree, also of one that was disabled
// first (disabling alone keeps them, which DisablingOnlyTheBehaviourKeepsItsSequences pins).
enum class Off { DeactivateOwnObject, DeactivateParent, ReparentUnderInactive };
std::string offName(Off o) {
  const char* names[] = {"DeactivateOwnObject", "DeactivateParent", "ReparentUnderInactive"};
  return names[int(o)];
}

class DisabledThenDeactivated : public ::testing::TestWithParam<Off>, public StopFixture {};

TEST_P(DisabledThenDeactivated, StopsTheDisabledBehavioursSequences) {
  SceneObject& shelf = w.createObject("Shelf");
  shelf.setActive(false);
  t.startSequence("f", t.frames(100));
  t.setEnabled(false);
  w.stepFrame();
  EXPECT_EQ(j, (Journal{"tick@0", "tick@1"}));
  switch (GetParam()) {
    case Off::DeactivateOwnObject:
      obj.setActive(false);
      break;
    case Off::DeactivateParent:
      parent.setActive(false);
      break;
    case Off::ReparentUnderInactive:
      obj.setParent(&shelf);
      break;
  }
  EXPECT_EQ(w.scheduler().liveCount(), 0u);
  w.stepFrames(2);
  obj.setParent(&parent);
  parent.setActive(true);
  obj.setActive(true);
  t.setEnabled(true);
  w.stepFrames(2);
  EXPECT_EQ(j, (Journal{"tick@0", "tick@1"}));
}

INSTANTIATE_TEST_SUITE_P(Table, DisabledThenDeactivated,
                         ::testing::Values(Off::DeactivateOwnObject, Off::DeactivateParent, Off::ReparentUnderInactive),
                         [](const auto& p) { return offName(p.param); });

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
