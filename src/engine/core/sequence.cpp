#include "engine/core/sequence.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace engine {

void Sequence::promise_type::unhandled_exception() {
  // The game handles no exceptions; one escaping a sequence is a bug to stop at, not to hide.
  std::fprintf(stderr, "engine: an exception escaped a timed sequence\n");
  std::terminate();
}

Scheduler::~Scheduler() { clear(); }

[[gnu::always_inline]] inline void Scheduler::runStep(size_t index) {
  Sequence::Handle h = records_[index].handle;
  records_[index].running = true;
  h.resume();
  Record& r = records_[index];  // re-fetched: the step may have started sequences
  r.running = false;
  if (h.done() || r.stopRequested) {
    release(r);
    return;
  }
  const auto& p = h.promise();
  r.wait = p.wait;
  r.dueTick = r.wait == Sequence::promise_type::Wait::Until ? p.beganTick : p.dueTick;
}

SequenceId Scheduler::start(Behaviour& owner, std::string name, Sequence seq) {
  Sequence::Handle h = seq.release();
  ENGINE_ASSERT(h, "startSequence was given an empty Sequence (moved from?)");
  if (!owner.object().activeInHierarchy()) {
    // As in the mobile engines: an inactive object runs no sequences (Behaviour::startSequence says so).
    h.destroy();
    return {};
  }
  h.promise().clock = &clock_;
  const SequenceId id(nextId_++);
  records_.push_back(Record{h, Sequence::promise_type::Wait::None, false, false, false, 0, &owner, id, std::move(name)});
  const size_t index = records_.size() - 1;
  runStep(index);
  return records_[index].finished ? SequenceId() : id;
}

void Scheduler::resumeDue() {
  using Wait = Sequence::promise_type::Wait;
  ++passDepth_;
  // Sequences started during the pass are appended after `count` and wait for the next frame. An owner that is
  // deactivated or destroyed has stopped its sequences already, so no owner check is needed here.
  const int64_t now = clock_.ticks();
  const size_t count = records_.size();
  for (size_t i = 0; i < count; ++i) {
    const Record& r = records_[i];
    if (r.finished) continue;
    bool due = false;
    if (r.wait == Wait::Ticks) {
      due = now >= r.dueTick;
    } else if (r.wait == Wait::Until && now > r.dueTick) {
      const auto& p = r.handle.promise();
      due = p.test(p.testContext);
    }
    if (due) runStep(i);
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
  std::erase_if(records_, [](const Record& r) { return r.finished; });
  needsCompact_ = false;
}

void Scheduler::stop(SequenceId id) {
  for (auto& r : records_)
    if (r.id == id) release(r);
}

void Scheduler::stopAll(const Behaviour& owner) {
  for (auto& r : records_)
    if (r.owner == &owner && !r.finished) release(r);
}

void Scheduler::clear() {
  for (auto& r : records_)
    if (!r.finished) {
      r.handle.destroy();
      r.finished = true;
    }
  records_.clear();
  needsCompact_ = false;
}

bool Scheduler::isLive(SequenceId id) const {
  return std::any_of(records_.begin(), records_.end(),
                     [id](const Record& r) { return r.id == id && !r.finished && !r.stopRequested; });
}

size_t Scheduler::liveCount() const {
  return size_t(std::count_if(records_.begin(), records_.end(),
                              [](const Record& r) { return !r.finished && !r.stopRequested; }));
}

std::vector<SequenceInfo> Scheduler::live() const {
  std::vector<SequenceInfo> out;
  for (const auto& r : records_) {
    if (r.finished || r.stopRequested) continue;
    out.push_back({r.id, r.name, r.owner->object().name(), r.owner});
  }
  return out;
}

}  // namespace engine
