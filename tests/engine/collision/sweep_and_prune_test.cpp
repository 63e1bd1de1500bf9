// Broad phase: the sweep must find exactly the pairs a brute-force bounds check finds (those with a trigger),
// step after step as colliders move, leave and are switched off, and on whichever axis it sweeps.
#include "engine/collision/sweep_and_prune.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "engine/collision/overlap.h"

namespace engine {
namespace {

using PairSet = std::set<std::pair<std::uint32_t, std::uint32_t>>;

// Puts the smaller slot first, so the order within a reported pair doesn't matter. A set would
// silently swallow repeats, so the result of insert() is checked to catch a pair reported twice.
PairSet normalised(const std::vector<SweepAndPrune::SlotPair>& pairs) {
  PairSet out;
  for (const auto& p : pairs) {
    EXPECT_NE(p.a, p.b);
    EXPECT_TRUE(out.insert(std::minmax(p.a, p.b)).second) << "pair " << p.a << "," << p.b << " found twice";
  }
  return out;
}

// The reference answer: tests every pair of inserted slots with no sweep at all. Slots index
// `bounds` and `flags` directly.
PairSet bruteForce(const std::vector<Aabb>& bounds, const std::vector<std::uint8_t>& flags,
                   const std::set<std::uint32_t>& inserted) {
  PairSet out;
  for (std::uint32_t a : inserted) {
    for (std::uint32_t b : inserted) {
      // Takes each pair once, smaller slot first, to match the order normalised() gives.
      if (a >= b) continue;
      if (!(flags[a] & SweepAndPrune::kActive) || !(flags[b] & SweepAndPrune::kActive)) continue;
      // One trigger in the pair is enough, hence the OR of both flags.
      if (!((flags[a] | flags[b]) & SweepAndPrune::kTrigger)) continue;
      if (boundsOverlap(bounds[a], bounds[b])) out.insert({a, b});
    }
  }
  return out;
}

// A hall long in `longAxis`: boxes of 0.2 to 4 m, a tenth of them triggers, one floor under everything.
struct Layout {
  // Parallel to `flags`: the index in both is the slot number.
  std::vector<Aabb> bounds;
  std::vector<std::uint8_t> flags;
};

Layout makeHall(std::mt19937& rng, int count, int longAxis) {
  std::uniform_real_distribution<float> across(-5, 5);
  std::uniform_real_distribution<float> along(-40, 40);
  std::uniform_real_distribution<float> size(0.1f, 2.0f);
  Layout l;
  for (int i = 0; i < count; ++i) {
    Vec3 c{across(rng), across(rng), across(rng)};
    // Replaces one coordinate, so centres spread over 80 m on this axis and 10 m on the others.
    c[longAxis] = along(rng);
    const Vec3 h{size(rng), size(rng), size(rng)};
    l.bounds.push_back({c - h, c + h});
    l.flags.push_back(SweepAndPrune::kActive | (i % 10 == 0 ? SweepAndPrune::kTrigger : 0));
  }
  l.bounds[0] = {{-50, -6, -50}, {50, -5, 50}};  // the floor: a plain collider as wide as the level
  // Slot 0 was made a trigger by the loop, since 0 % 10 is 0; this makes it plain.
  l.flags[0] = SweepAndPrune::kActive;
  return l;
}

TEST(CollisionBroadPhase, FindsTheBruteForcePairsStepAfterStep) {
  for (int longAxis = 0; longAxis < 3; ++longAxis) {
    // Fixed seeds make a failure repeatable, with a different hall for each axis.
    std::mt19937 rng(7 + longAxis);
    Layout l = makeHall(rng, 300, longAxis);
    SweepAndPrune sap;
    std::set<std::uint32_t> inserted;
    for (std::uint32_t i = 0; i < l.bounds.size(); ++i) {
      sap.insert(i);
      inserted.insert(i);
    }
    std::uniform_real_distribution<float> nudge(-0.5f, 0.5f);
    // Starts at 1, so the floor in slot 0 is never switched off or erased.
    std::uniform_int_distribution<std::uint32_t> pick(1, 299);
    std::vector<SweepAndPrune::SlotPair> pairs;
    std::size_t total = 0;
    for (int step = 0; step < 20; ++step) {
      for (std::uint32_t i = 1; i < l.bounds.size(); ++i) {
        const Vec3 d{nudge(rng), nudge(rng), nudge(rng)};
        // Adding the same step to both corners moves the box without resizing it, so min stays
        // below max.
        l.bounds[i].min += d;
        l.bounds[i].max += d;
      }
      l.flags[pick(rng)] ^= SweepAndPrune::kActive;
      const std::uint32_t slot = pick(rng);
      // `sap` and `inserted` must change together, or the reference would describe a different set
      // of colliders.
      if (inserted.count(slot)) {
        sap.erase(slot);
        inserted.erase(slot);
      } else {
        sap.insert(slot);
        inserted.insert(slot);
      }
      // `pairs` is reused, so any left from the step before would show up as repeats or extras.
      sap.findPairs(l.bounds, l.flags, pairs);
      const PairSet found = normalised(pairs);
      ASSERT_EQ(found, bruteForce(l.bounds, l.flags, inserted)) << "axis " << longAxis << ", step " << step;
      total += found.size();
    }
    EXPECT_EQ(sap.axis(), longAxis) << "sweeps along the hall";
    // Guards against a layout where both sides are empty and agree trivially: at least 30 pairs a
    // step on average.
    EXPECT_GT(total, 20u * 30u) << "the layout must make pairs to compare";
  }
}

// Touching counts here, although the exact tests call touching shapes apart: this phase may pass
// too many pairs, but must not drop one.
TEST(CollisionBroadPhase, TouchingBoundsArePassedOnAndTriggerlessPairsAreNot) {
  const std::vector<Aabb> bounds = {{{0, 0, 0}, {1, 1, 1}}, {{1, 0, 0}, {2, 1, 1}}, {{0.5f, 0, 0}, {1.5f, 1, 1}}};
  const std::uint8_t plain = SweepAndPrune::kActive;
  const std::vector<std::uint8_t> flags = {plain | SweepAndPrune::kTrigger, plain, plain};
  SweepAndPrune sap;
  for (std::uint32_t i = 0; i < 3; ++i) sap.insert(i);
  std::vector<SweepAndPrune::SlotPair> pairs;
  sap.findPairs(bounds, flags, pairs);
  // 0-1 touch at x = 1, 0-2 overlap; 1-2 overlap but neither is a trigger.
  EXPECT_EQ(normalised(pairs), (PairSet{{0, 1}, {0, 2}}));
}

}  // namespace
}  // namespace engine
