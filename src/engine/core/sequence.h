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
// sequence that deactivates or destroys its own object runs on to its next wait and stops there: its frame is
// freed only while suspended.
//
// Waiting allocates nothing: the wait state lives in the coroutine's promise, and a condition is referenced,
// not copied. Pitfall (g++ 12): a lambda written inside a `co_await` expression has its by-value captures
// destroyed twice, so waitUntil takes only a named local; and a coroutine takes its inputs as parameters, never
// as lambda captures (a capturing lambda's closure is not part of the coroutine frame).
#pragma once

#include <coroutine>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/assert.h"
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
    enum class Wait : uint8_t { None, Seconds, Frame, Until };

    Scheduler* scheduler = nullptr;
    Wait wait = Wait::None;
    double due = 0;                    // Seconds: game time at which the wait is over
    uint64_t suspendedFrame = 0;       // the frame in which the current wait began
    bool (*test)(void*) = nullptr;     // Until: the condition, type-erased
    void* testContext = nullptr;

    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    // Only the engine's waits may be awaited inside a Sequence.
    WaitSecondsAwaiter await_transform(WaitSecondsAwaiter a);
    NextFrameAwaiter await_transform(NextFrameAwaiter a);
    template <class F>
    WaitUntilAwaiter<F> await_transform(WaitUntilAwaiter<F> a) { return a; }
    template <class T>
    T await_transform(T&&) {
      static_assert(sizeof(T) == 0,
                    "a Sequence can co_await only engine::waitSeconds, engine::nextFrame or engine::waitUntil; "
                    "to run another sequence, start it with startSequence");
    }

    void beginWait(Wait kind);
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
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
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

struct NextFrameAwaiter {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const { h.promise().beginWait(Sequence::promise_type::Wait::Frame); }
  void await_resume() const noexcept {}
};

template <class F>
struct WaitUntilAwaiter {
  F* condition;
  bool await_ready() const { return static_cast<bool>((*condition)()); }
  void await_suspend(Sequence::Handle h) const {
    auto& p = h.promise();
    p.test = [](void* c) { return static_cast<bool>((*static_cast<F*>(c))()); };
    p.testContext = condition;
    p.beginWait(Sequence::promise_type::Wait::Until);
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
  requires(!std::is_lvalue_reference_v<F>)
WaitUntilAwaiter<std::remove_cvref_t<F>> waitUntil(F&&) {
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

// What the debug overlay and the automation interface show of a live sequence.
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
  SequenceId start(Behaviour& owner, std::string name, Sequence seq);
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
  struct Record {
    SequenceId id;
    Sequence::Handle handle;
    Behaviour* owner;
    std::shared_ptr<LifeToken> ownerLife;
    std::string name;
    bool running = false;
    bool stopRequested = false;
    bool finished = false;  // freed; the slot is compacted away after the current pass
  };
  bool due(const Record& r) const;
  void runStep(Record& r);
  void release(Record& r);
  void compact();

  const FrameClock& clock_;
  std::vector<std::unique_ptr<Record>> records_;
  uint64_t nextId_ = 1;
  int passDepth_ = 0;  // > 0 while resumeDue iterates: removals are deferred to compact()
  bool needsCompact_ = false;
};

}  // namespace engine
