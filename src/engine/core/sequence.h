// Timed sequences: the game's "do this, wait, do that" logic as C++20 coroutines.
//
//   engine::Sequence LoadingHandler::LoadingScreen() {
//     GameManager::gameManager->isLoading = true;
//     co_await engine::waitSeconds(3);
//     ...
//   }
//   startSequence("LoadingScreen", LoadingScreen());   // from a behaviour
//
// A sequence belongs to the behaviour that starts it. Starting runs it at once up to its first wait. The
// scheduler resumes waiting sequences once per frame, after the behaviours' onFrame calls, in the order they
// were started:
//   - waitSeconds(s) resumes on the first frame whose time is at or past the due time. A wait never ends in the
//     frame that began it, so waits shorter than a frame (0.001 s) last until the next frame;
//   - nextFrame() resumes in the next frame;
//   - waitUntil(cond) continues at once when cond() already holds, else tests cond() once per frame.
// A sequence stops when its owner's scene object is deactivated or destroyed, or when its owner stops it. A
// sequence that deactivates or destroys its own object (or stops its owner's sequences) runs on to its next wait
// of any kind, an already-true waitUntil included, and stops there: its frame is freed only while suspended. A
// waitUntil condition that does the same while the scheduler tests it ends its sequence there, however it
// answers; nothing a condition or a resumed sequence does makes the scheduler touch a freed sequence.
//
// Waiting allocates nothing: the wait state lives in the coroutine's promise, and a condition is referenced,
// not copied. Starting allocates nothing once warm either: the agents start a fresh sequence every frame, so
// frames come from a pool of size classes (a finished sequence's frame goes to the next one of its size; main
// thread only; the plain heap under the sanitizers), and names are interned (a name seen before costs nothing).
//
// Pitfall (g++ 12): a lambda written inside a `co_await` expression has its by-value captures destroyed twice, so
// waitUntil takes only a named local; and a coroutine takes its inputs as parameters, never as lambda captures (a
// capturing lambda's closure is not part of the coroutine frame).
#pragma once

#include <algorithm>
#include <coroutine>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/assert.h"
#include "engine/core/clock.h"
#include "engine/core/handle.h"

namespace engine {

class Behaviour;
class FrameClock;
class Scheduler;

struct WaitSecondsAwaiter;
struct NextFrameAwaiter;
template <class F>
struct WaitUntilAwaiter;

class [[nodiscard("start a Sequence with Behaviour::startSequence")]] Sequence {
 public:
  struct promise_type {
    // The wait is over from this clock tick on; a new sequence is due at once (its first step runs at start).
    // Kept in the coroutine frame, which the scheduler touches anyway to resume it, so that its own array holds
    // nothing but handles.
    int64_t dueTick = 0;
    bool (*test)(void*) = nullptr;  // waitUntil: the condition, type-erased; tested once the tick is reached
    void* testContext = nullptr;
    const FrameClock* clock = nullptr;  // set when the sequence is started
    bool running = false;               // on the stack, or its waitUntil condition is being tested
    bool stopRequested = false;         // stopped while running: freed at its next wait

    // The frame pool (block_pool.h): a frame freed is reused by the next sequence of its size.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;

    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    // Only the engine's waits may be awaited inside a Sequence.
    WaitSecondsAwaiter await_transform(WaitSecondsAwaiter a);
    NextFrameAwaiter await_transform(NextFrameAwaiter a);
    template <class F>
    WaitUntilAwaiter<F> await_transform(WaitUntilAwaiter<F> a) {
      return a;
    }
    template <class T>
    T await_transform(T&&) {
      static_assert(sizeof(T) == 0,
                    "a Sequence can co_await only engine::waitSeconds, engine::nextFrame or engine::waitUntil; "
                    "to run another sequence, start it with startSequence");
    }

    // Waits until the clock reaches now + ticks (at least one tick, so never within the frame it began).
    void waitTicks(int64_t ticks) {
      test = nullptr;
      dueTick = startedClock().ticks() + (ticks > 1 ? ticks : 1);
    }
    const FrameClock& startedClock() const {
      ENGINE_ASSERT(clock, "a Sequence was resumed without being started: use Behaviour::startSequence");
      return *clock;
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence(Sequence && o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() {
    if (handle_) handle_.destroy();
  }

  Handle release() { return std::exchange(handle_, {}); }

 private:
  explicit Sequence(Handle h) : handle_(h) {}
  Handle handle_;
};

struct WaitSecondsAwaiter {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const {
    // The first tick at or past the due time (ceiling by hand: this runs on every wait of every sequence); the
    // epsilon keeps a wait of exactly 1.1 s from rounding up a tick.
    ENGINE_ASSERT(seconds == seconds && seconds >= 0, "waitSeconds: the wait must be a number of seconds >= 0");
    // Waits longer than a century of game time are capped there, so that the tick arithmetic cannot overflow.
    constexpr double kLongest = 100.0 * 365 * 24 * 3600 * double(FrameClock::kTicksPerSecond);
    const double x = std::min(seconds * double(FrameClock::kTicksPerSecond), kLongest) - 1e-6;
    int64_t ticks = x > 0 ? int64_t(x) : 0;
    if (double(ticks) < x) ++ticks;
    h.promise().waitTicks(ticks);
  }
  void await_resume() const noexcept {}
};

struct NextFrameAwaiter {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const { h.promise().waitTicks(1); }
  void await_resume() const noexcept {}
};

template <class F>
struct WaitUntilAwaiter {
  F* condition;
  // Decided in await_suspend, where the promise is at hand: a sequence told to stop ends at this wait even when
  // the condition holds already (also when the condition itself is what stopped it).
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Sequence::Handle h) const {
    auto& p = h.promise();
    if (!p.stopRequested && static_cast<bool>((*condition)()) && !p.stopRequested) return false;  // go on at once
    p.dueTick = p.startedClock().ticks() + 1;  // tested from the next frame on
    p.test = [](void* c) { return static_cast<bool>((*static_cast<F*>(c))()); };
    p.testContext = condition;
    return true;
  }
  void await_resume() const noexcept {}
};

inline WaitSecondsAwaiter Sequence::promise_type::await_transform(WaitSecondsAwaiter a) { return a; }
inline NextFrameAwaiter Sequence::promise_type::await_transform(NextFrameAwaiter a) { return a; }

// Waits `seconds` of game time (see the rules above).
inline WaitSecondsAwaiter waitSeconds(double seconds) { return {seconds}; }
// Waits until the next frame.
inline NextFrameAwaiter nextFrame() { return {}; }
// Waits until `condition()` holds. The condition must be a named local (or member) that outlives the wait.
template <class F>
WaitUntilAwaiter<F> waitUntil(F& condition) {
  static_assert(std::is_invocable_r_v<bool, F&>, "waitUntil needs a callable returning bool");
  return {&condition};
}
template <class F>
requires(!std::is_lvalue_reference_v<F>) WaitUntilAwaiter<std::remove_cvref_t<F>> waitUntil(F&&) {
  static_assert(sizeof(F) == 0,
                "waitUntil: put the condition in a named local first (auto ready = [&] { ... }; "
                "co_await waitUntil(ready);): g++ 12 mishandles lambdas written inside co_await");
  return {};
}

// Identifies one started sequence; empty when the start was refused.
class SequenceId {
 public:
  SequenceId() = default;
  explicit SequenceId(uint64_t v) : value_(v) {}
  uint64_t value() const { return value_; }
  explicit operator bool() const { return value_ != 0; }
  friend bool operator==(SequenceId, SequenceId) = default;

 private:
  uint64_t value_ = 0;
};

// What the debug overlay and the automation interface show of a live sequence (a copy: this allocates).
struct SequenceInfo {
  SequenceId id;
  std::string name;
  std::string objectName;
  const Behaviour* owner;
};

// Runs the live sequences of one world. Owned by the World; behaviours reach it through startSequence.
class Scheduler {
 public:
  explicit Scheduler(const FrameClock& clock) : clock_(clock) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Runs `seq` up to its first wait and keeps it, owned by `owner`. Returns an empty id when it finished at once.
  // The name is copied into the scheduler's table of names the first time it is seen (names are identifiers such
  // as "waitForNextPoint": each distinct one is kept for the life of the scheduler), so a later start under the
  // same name allocates nothing.
  SequenceId start(Behaviour& owner, std::string_view name, Sequence seq);
  // Resumes every sequence whose wait is over (once per frame).
  void resumeDue();
  void stop(SequenceId id);
  void stopAll(const Behaviour& owner);
  // Frees every sequence without resuming it (world teardown).
  void clear();

  bool isLive(SequenceId id) const;
  size_t liveCount() const;
  std::vector<SequenceInfo> live() const;
  const FrameClock& clock() const { return clock_; }

 private:
  // The resume loop is the hot path of every passenger's per-frame polling, so it walks an array of bare handles
  // (null: freed, compacted away after the pass) and finds the wait in each coroutine's own frame; what only the
  // debug views and stopping need sits in a parallel array. Indices, not references, across a step: a step may
  // start sequences and move the storage.
  struct Info {
    Behaviour* owner;
    SequenceId id;
    const std::string* name;  // in names_
  };
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  void step(size_t index);
  bool conditionHolds(size_t index);
  void release(size_t index);
  void free(size_t index);  // destroys the frame now (it must not be running)
  void compact();
  const std::string* intern(std::string_view name);

  const FrameClock& clock_;
  std::vector<Sequence::Handle> handles_;
  std::vector<Info> info_;
  // Node-based, so a name's address holds while the table grows; found by string_view without a copy.
  std::unordered_set<std::string, NameHash, std::equal_to<>> names_;
  uint64_t nextId_ = 1;
  int passDepth_ = 0;  // > 0 while resumeDue iterates: removals are deferred to compact()
  bool needsCompact_ = false;
};

}  // namespace engine
