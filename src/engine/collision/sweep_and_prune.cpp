// Sort-and-sweep broad phase (see sweep_and_prune.h for the choices).
#include "engine/collision/sweep_and_prune.h"

#include <algorithm>

#include "engine/collision/overlap.h"

namespace engine {

namespace {

// Another axis must spread this much more than the current one before the sweep moves to it; without the margin
// colliders spread about equally on two axes would make it flip, and pay a full sort, every few steps.
constexpr float kAxisSwitchRatio = 1.25f;

// Past this many insertions since the last sweep a full sort beats insertion sort (a level loading at once).
constexpr std::size_t kInsertionsForFullSort = 8;

// How the colliders spread changes slowly (the bodies are few and the props stay put), so the axis is looked at
// only every so many sweeps, and whenever a batch of colliders has come in.
constexpr int kAxisCheckInterval = 16;

}  // namespace

void SweepAndPrune::insert(std::uint32_t slot) {
  proxies_.push_back({0, 0, slot});
  ++insertedSinceSweep_;
}

void SweepAndPrune::erase(std::uint32_t slot) {
  // Order-preserving, so the list stays sorted for the next sweep.
  std::erase_if(proxies_, [slot](const Proxy& p) { return p.slot == slot; });
}

void SweepAndPrune::chooseAxis(std::span<const Aabb> bounds, std::span<const std::uint8_t> flags) {
  float sum[3] = {0, 0, 0};
  float sumSq[3] = {0, 0, 0};
  int count = 0;
  for (const Proxy& p : proxies_) {
    if (!(flags[p.slot] & kActive)) continue;
    const Aabb& b = bounds[p.slot];
    for (int k = 0; k < 3; ++k) {
      const float c = (b.min[k] + b.max[k]) * 0.5f;
      sum[k] += c;
      sumSq[k] += c * c;
    }
    ++count;
  }
  if (count < 2) return;
  float spread[3];
  for (int k = 0; k < 3; ++k) {
    const float mean = sum[k] / float(count);
    spread[k] = sumSq[k] / float(count) - mean * mean;
  }
  int best = 0;
  for (int k = 1; k < 3; ++k) {
    if (spread[k] > spread[best]) best = k;
  }
  if (best != axis_ && spread[best] > kAxisSwitchRatio * spread[axis_]) {
    axis_ = best;
    needsFullSort_ = true;
  }
}

void SweepAndPrune::sortProxies() {
  if (needsFullSort_ || insertedSinceSweep_ > kInsertionsForFullSort) {
    std::sort(proxies_.begin(), proxies_.end(), [](const Proxy& a, const Proxy& b) { return a.lo < b.lo; });
  } else {
    // Colliders move little between steps, so this is close to one pass.
    for (std::size_t i = 1; i < proxies_.size(); ++i) {
      const Proxy p = proxies_[i];
      std::size_t j = i;
      for (; j > 0 && proxies_[j - 1].lo > p.lo; --j) proxies_[j] = proxies_[j - 1];
      proxies_[j] = p;
    }
  }
  needsFullSort_ = false;
  insertedSinceSweep_ = 0;
}

void SweepAndPrune::findPairs(std::span<const Aabb> bounds, std::span<const std::uint8_t> flags,
                              std::vector<SlotPair>& pairs) {
  pairs.clear();
  if (--sweepsUntilAxisCheck_ <= 0 || insertedSinceSweep_ > kInsertionsForFullSort) {
    chooseAxis(bounds, flags);
    sweepsUntilAxisCheck_ = kAxisCheckInterval;
  }
  for (Proxy& p : proxies_) {
    p.lo = bounds[p.slot].min[axis_];
    p.hi = bounds[p.slot].max[axis_];
  }
  sortProxies();

  openTriggers_.clear();
  openAll_.clear();
  for (const Proxy& p : proxies_) {
    const std::uint8_t f = flags[p.slot];
    if (!(f & kActive)) continue;
    const auto closed = [&p](const Proxy& q) { return q.hi < p.lo; };
    const Aabb& pb = bounds[p.slot];
    std::erase_if(openTriggers_, closed);
    if (f & kTrigger) {
      // openAll_ is only pruned here: plain colliders never look at it, so it may hold closed entries until the
      // next trigger comes along.
      std::erase_if(openAll_, closed);
      for (const Proxy& q : openAll_) {
        if (boundsOverlap(bounds[q.slot], pb)) pairs.push_back({q.slot, p.slot});
      }
      openTriggers_.push_back(p);
    } else {
      for (const Proxy& q : openTriggers_) {
        if (boundsOverlap(bounds[q.slot], pb)) pairs.push_back({q.slot, p.slot});
      }
    }
    openAll_.push_back(p);
  }
}

}  // namespace engine
