#include "engine/core/sequence.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include "engine/core/block_pool.h"
#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace engine {

namespace {

// Frames of up to 2 KiB from 16 KiB slabs; bigger ones use the heap. A frame holds the coroutine's parameters,
// locals and awaiters: the game's are 100 to 220 bytes.
BlockPool& framePool() {
  static BlockPool& instance = *new BlockPool(2048, 16 * 1024);
  return instance;
}

}  // namespace

void* Sequence::promise_type::operator new(std::size_t size) { return framePool().allocate(size); }
void Sequence::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  framePool().release(frame, size);
}

void Sequence::promise_type::unhandled_exception() {
  // The game handles no exceptions; one escaping a sequence is a bug to stop at, not to hide.
  std::fprintf(stderr, "engine: an exception escaped a timed sequence\n");
  std::terminate();
}

Scheduler::~Scheduler() { clear(); }

[[gnu::always_inline]] inline void Scheduler::step(size_t index) {
  const Sequence::Handle h = handles_[index];
  auto& p = h.promise();
  p.running = true;
  h.resume();
  p.running = false;
  if (h.done() || p.stopRequested) free(index);  // re-indexed: the step may have started sequences
}

// Out of line: only sequences in a waitUntil come here, and the resume loop stays small for the rest.
[[gnu::noinline]] bool Scheduler::conditionHolds(size_t index) {
  auto& p = handles_[index].promise();
  // The condition lives in the sequence's frame and may stop the sequence (deactivate or destroy its object):
  // marked running, the sequence is only flagged then, and freed here once the condition has returned.
  p.running = true;
  const bool holds = p.test(p.testContext);
  p.running = false;
  if (!p.stopRequested) return holds;
  free(index);
  return false;
}

void Scheduler::free(size_t index) {
  // Taken out of the list before the frame goes: its locals' destructors run here and may stop sequences too.
  const Sequence::Handle h = std::exchange(handles_[index], nullptr);
  --info_[index].owner->liveSequences_;
  needsCompact_ = true;
  h.destroy();
}

const std::string* Scheduler::intern(std::string_view name) {
  auto it = names_.find(name);
  if (it == names_.end()) it = names_.emplace(name).first;
  return &*it;
}

SequenceId Scheduler::start(Behaviour& owner, std::string_view name, Sequence seq) {
  Sequence::Handle h = seq.release();
  ENGINE_ASSERT(h, "startSequence was given an empty Sequence (moved from?)");
  if (!owner.object().activeInHierarchy()) {
    // As in the mobile engines: an inactive object runs no sequences (Behaviour::startSequence says so).
    h.destroy();
    return {};
  }
  h.promise().clock = &clock_;
  const SequenceId id(nextId_++);
  handles_.push_back(h);
  info_.push_back(Info{&owner, id, intern(name)});
  ++owner.liveSequences_;
  const size_t index = handles_.size() - 1;
  step(index);
  return handles_[index] ? id : SequenceId();
}

void Scheduler::resumeDue() {
  ++passDepth_;
  // Sequences started during the pass are appended after `count` and wait for the next frame (their due tick is
  // past this one anyway). An owner that is deactivated or destroyed has stopped its sequences already, so no
  // owner check is needed here. Whatever a step or a condition does, a sequence freed meanwhile reads null here
  // (slots are only closed up after the pass), and the one being stepped or tested is freed only when it is
  // back from the call.
  const int64_t now = clock_.ticks();
  const size_t count = handles_.size();
  for (size_t i = 0; i < count; ++i) {
    const Sequence::Handle h = handles_[i];
    if (!h) continue;  // freed earlier in this pass
    const auto& p = h.promise();
    if (now < p.dueTick || (p.test && !conditionHolds(i))) continue;
    step(i);
  }
  --passDepth_;
  if (passDepth_ == 0 && needsCompact_) compact();
}

void Scheduler::release(size_t index) {
  const Sequence::Handle h = handles_[index];
  if (!h) return;
  if (h.promise().running) {
    // The sequence is on the stack (it stopped itself, e.g. by deactivating its own object): it runs on to its
    // next wait, and step() frees it there.
    h.promise().stopRequested = true;
    return;
  }
  free(index);
}

void Scheduler::compact() {
  size_t out = 0;
  for (size_t i = 0; i < handles_.size(); ++i) {
    if (!handles_[i]) continue;
    handles_[out] = handles_[i];
    info_[out] = info_[i];
    ++out;
  }
  handles_.resize(out);
  info_.resize(out);
  needsCompact_ = false;
}

void Scheduler::stop(SequenceId id) {
  for (size_t i = 0; i < info_.size(); ++i)
    if (info_[i].id == id) release(i);
}

void Scheduler::stopAll(const Behaviour& owner) {
  if (owner.liveSequences_ == 0) return;
  for (size_t i = 0; i < info_.size(); ++i)
    if (info_[i].owner == &owner) release(i);
}

void Scheduler::clear() {
  for (size_t i = 0; i < handles_.size(); ++i)
    if (handles_[i]) free(i);
  handles_.clear();
  info_.clear();
  needsCompact_ = false;
}

bool Scheduler::isLive(SequenceId id) const {
  for (size_t i = 0; i < info_.size(); ++i)
    if (info_[i].id == id) return handles_[i] && !handles_[i].promise().stopRequested;
  return false;
}

size_t Scheduler::liveCount() const {
  return size_t(std::count_if(handles_.begin(), handles_.end(),
                              [](const Sequence::Handle& h) { return h && !h.promise().stopRequested; }));
}

std::vector<SequenceInfo> Scheduler::live() const {
  std::vector<SequenceInfo> out;
  for (size_t i = 0; i < handles_.size(); ++i) {
    if (!handles_[i] || handles_[i].promise().stopRequested) continue;
    out.push_back({info_[i].id, *info_[i].name, info_[i].owner->object().name(), info_[i].owner});
  }
  return out;
}

}  // namespace engine
