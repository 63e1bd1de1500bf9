#include "engine/core/sequence.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace engine {

namespace {
// Guards against a wait that ends a hair early from rounding of game seconds (1/60 is not exact in binary).
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

void Sequence::promise_type::unhandled_exception() {
  // The game handles no exceptions; one escaping a sequence is a bug to stop at, not to hide.
  std::fprintf(stderr, "engine: an exception escaped a timed sequence\n");
  std::terminate();
}

void Sequence::promise_type::beginWait(Wait kind) {
  ENGINE_ASSERT(scheduler, "a Sequence was resumed without being started: use Behaviour::startSequence");
  wait = kind;
  suspendedFrame = scheduler->clock().frame();
}

void WaitSecondsAwaiter::await_suspend(Sequence::Handle h) const {
  auto& p = h.promise();
  ENGINE_ASSERT(p.scheduler, "a Sequence was resumed without being started: use Behaviour::startSequence");
  p.due = p.scheduler->clock().time() + seconds;
  p.beginWait(Sequence::promise_type::Wait::Seconds);
}

Scheduler::~Scheduler() { clear(); }

SequenceId Scheduler::start(Behaviour& owner, std::string name, Sequence seq) {
  Sequence::Handle h = seq.release();
  ENGINE_ASSERT(h, "startSequence was given an empty Sequence (moved from?)");
  if (!owner.object().activeInHierarchy()) {
    // As in the mobile engines: an inactive object runs no sequences. Say so instead of dropping it silently.
    h.destroy();
    return {};
  }
  h.promise().scheduler = this;
  auto rec = std::make_unique<Record>();
  rec->id = SequenceId(nextId_++);
  rec->handle = h;
  rec->owner = &owner;
  rec->ownerLife = owner.lifeToken();
  rec->name = std::move(name);
  Record& r = *rec;
  records_.push_back(std::move(rec));
  runStep(r);
  return r.finished ? SequenceId() : r.id;
}

bool Scheduler::due(const Record& r) const {
  const auto& p = r.handle.promise();
  if (clock_.frame() <= p.suspendedFrame) return false;
  switch (p.wait) {
    case Sequence::promise_type::Wait::Seconds: return clock_.time() + kTimeEpsilon >= p.due;
    case Sequence::promise_type::Wait::Frame: return true;
    case Sequence::promise_type::Wait::Until: return p.test(p.testContext);
    case Sequence::promise_type::Wait::None: return false;
  }
  return false;
}

void Scheduler::runStep(Record& r) {
  r.running = true;
  r.handle.promise().wait = Sequence::promise_type::Wait::None;
  r.handle.resume();
  r.running = false;
  if (r.handle.done() || r.stopRequested || !r.ownerLife->alive) release(r);
}

void Scheduler::resumeDue() {
  ++passDepth_;
  // Index loop: sequences started during the pass are appended and wait for the next frame.
  const size_t count = records_.size();
  for (size_t i = 0; i < count; ++i) {
    Record& r = *records_[i];
    if (r.finished) continue;
    if (!r.ownerLife->alive) {
      release(r);
      continue;
    }
    if (due(r)) runStep(r);
  }
  --passDepth_;
  if (passDepth_ == 0 && needsCompact_) compact();
}

void Scheduler::release(Record& r) {
  if (r.finished) return;
  if (r.running) {
    // The sequence is on the stack (it stopped itself, e.g. by deactivating its own object): it runs on to its
    // next wait, and runStep frees it there.
    r.stopRequested = true;
    return;
  }
  r.handle.destroy();
  r.finished = true;
  needsCompact_ = true;
}

void Scheduler::compact() {
  std::erase_if(records_, [](const auto& r) { return r->finished; });
  needsCompact_ = false;
}

void Scheduler::stop(SequenceId id) {
  for (auto& r : records_)
    if (r->id == id) release(*r);
}

void Scheduler::stopAll(const Behaviour& owner) {
  for (auto& r : records_)
    if (r->owner == &owner && !r->finished) release(*r);
}

void Scheduler::clear() {
  for (auto& r : records_)
    if (!r->finished) {
      r->handle.destroy();
      r->finished = true;
    }
  records_.clear();
  needsCompact_ = false;
}

bool Scheduler::isLive(SequenceId id) const {
  return std::any_of(records_.begin(), records_.end(),
                     [id](const auto& r) { return r->id == id && !r->finished && !r->stopRequested; });
}

size_t Scheduler::liveCount() const {
  return size_t(std::count_if(records_.begin(), records_.end(),
                              [](const auto& r) { return !r->finished && !r->stopRequested; }));
}

std::vector<SequenceInfo> Scheduler::live() const {
  std::vector<SequenceInfo> out;
  for (const auto& r : records_) {
    if (r->finished || r->stopRequested || !r->ownerLife->alive) continue;
    out.push_back({r->id, r->name, r->owner->object().name(), r->owner});
  }
  return out;
}

}  // namespace engine
