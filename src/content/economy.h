// The coin economy the wallet is set up with: what each level pays, what each character costs, what a watched
// rewarded video pays. docs/economy.md gives the reasons for these numbers.
#pragma once

#include <vector>

namespace content {

// Coins for winning each level, index = zero-based level (ten levels). A lost level pays a quarter. Levels 1 to 4
// pay about 2.5 coins a second of flawless play, the vehicle levels 5 to 10 about 3.5: a player who keeps playing
// earns faster.
inline const std::vector<int> kRewardPerLevel{100, 150, 180, 230, 240, 250, 290, 320, 370, 400};
// Price of each character on the stage, index = character; the first is free.
inline const std::vector<int> kCostOfProduct{0, 400, 700, 1000, 1400, 1800};
// Coins for a watched rewarded video: one coin a second of its 20 s, well under what the same time at the desk
// earns, so that playing stays the way to earn.
constexpr int kVideoReward = 20;

}  // namespace content
