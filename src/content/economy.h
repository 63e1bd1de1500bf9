// The coin economy the wallet is set up with: what each level pays, what each character costs, what a watched
// rewarded video pays. docs/economy.md gives the reasons for these numbers.
#pragma once

#include <vector>

namespace content {

// Coins for winning each level, index = zero-based level (ten levels). A lost level pays a quarter.
inline const std::vector<int> kRewardPerLevel{100, 110, 120, 130, 150, 170, 190, 210, 240, 280};
// Price of each character on the stage, index = character; the first is free.
inline const std::vector<int> kCostOfProduct{0, 400, 700, 1000, 1400, 1800};
// Coins for a watched rewarded video.
constexpr int kVideoReward = 50;

}  // namespace content
