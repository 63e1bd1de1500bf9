// The coin wallet: the player's balance and the game's coin prices and rewards. The balance lives in the stored
// preferences under "TotalCoinsEarned" and is read from there on every query, so the store is the one source
// of truth; TotalCoinsEarned here is only a copy of the last value read or written.
#pragma once

#include <vector>

#include "engine/core/world.h"

namespace game {

class StoreManager : public engine::Behaviour {
 public:
  int TotalCoinsEarned = 0;
  std::vector<int> RewardPerLevel;  // scene: coins for winning each level, index = zero-based level
  std::vector<int> CostOfProduct;   // scene: price of each playable character
  int VideoReward = 0;              // scene: coins for a watched rewarded video

  static inline engine::Ref<StoreManager> storeManager;
  static inline const std::string TotalCoinsKey = "TotalCoinsEarned";

  int GetRewardOfLevel(int temp) const;
  int GetTotalEarnedCoins();
  // Writes the balance without flushing the store.
  void SetTotalEarnedCoins(int temp);
  // Whether the stored balance covers the price of character `temp`; deducts nothing. A character with no entry
  // in CostOfProduct cannot be bought: false, with an error naming the index.
  bool BuyCurrentProduct(int temp);
  int ReturnCostOfProduct(int temp) const;

  void onCreated() override;
  void onFirstFrame() override;  // the first-run coin grant
};

}  // namespace game
