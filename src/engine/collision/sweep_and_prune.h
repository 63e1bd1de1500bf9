// Broad phase of the trigger volumes: sort-and-sweep over one axis, finding the pairs whose bounds overlap.
//
// Sized for a level of a few hundred colliders. The sorted order is kept from step to step, so re-sorting is an
// insertion sort over a nearly sorted list. The sweep axis is the one along which the colliders spread most
// (a hall is long in z and narrow in x); it is looked at again every few steps and only changes when another
// axis spreads clearly more, since a change costs a full sort.
//
// Only pairs with at least one trigger are wanted, so the sweep keeps two open lists: a plain collider is
// checked against the open triggers only, a trigger against everything open. With a handful of volumes among
// hundreds of colliders this is far fewer checks than pairing everything that overlaps on the axis.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/collision/shapes.h"

namespace engine {

class SweepAndPrune {
 public:
  // Per-slot flags the caller passes to findPairs.
  static constexpr std::uint8_t kActive = 1;   // takes part this step (alive and enabled)
  static constexpr std::uint8_t kTrigger = 2;  // pairs with every collider; the others pair only with triggers

  struct SlotPair {
    std::uint32_t a;
    std::uint32_t b;
  };

  void insert(std::uint32_t slot);
  void erase(std::uint32_t slot);  // no-op for a slot not inserted
  std::size_t size() const { return proxies_.size(); }
  int axis() const { return axis_; }

  // Replaces `pairs` with every pair of active slots, at least one a trigger, whose bounds overlap (touching
  // counts). Each pair appears once, in no particular order. `bounds` and `flags` are indexed by slot.
  void findPairs(std::span<const Aabb> bounds, std::span<const std::uint8_t> flags, std::vector<SlotPair>& pairs);

 private:
  struct Proxy {
    float lo = 0;
    float hi = 0;
    std::uint32_t slot = 0;
  };

  void chooseAxis(std::span<const Aabb> bounds, std::span<const std::uint8_t> flags);
  void sortProxies();

  std::vector<Proxy> proxies_;       // every inserted slot, sorted by `lo` on `axis_` after each sweep
  std::vector<Proxy> openTriggers_;  // sweep scratch, kept for its capacity
  std::vector<Proxy> openAll_;
  std::size_t insertedSinceSweep_ = 0;
  int sweepsUntilAxisCheck_ = 0;
  int axis_ = 0;
  bool needsFullSort_ = false;
};

}  // namespace engine
