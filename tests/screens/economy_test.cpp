// The coin economy the game ships with (docs/economy.md), as the wallet in the main scene holds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "core/GameConstants.h"
#include "core/StoreManager.h"
#include "screens/SelectedCharacterTraits.h"
#include "screens/screen_fixture.h"

namespace {

using game::GameConstants;

class EconomyTest : public testing_support::ScreenTest {
 protected:
  game::StoreManager& wallet() { return *game::StoreManager::storeManager; }
  // Coins of a new player who has won the first `levels` levels once each.
  int afterWinning(int levels) {
    const auto& r = wallet().RewardPerLevel;
    return GameConstants::FirstTimeEntryCoins + std::accumulate(r.begin(), r.begin() + levels, 0);
  }
  int cheapestToBuy() {
    int cheapest = INT32_MAX;
    for (int price : wallet().CostOfProduct)
      if (price > 0) cheapest = std::min(cheapest, price);
    return cheapest;
  }
};

TEST_F(EconomyTest, EveryLevelPaysAndLaterLevelsPayMore) {
  const auto& r = wallet().RewardPerLevel;
  ASSERT_EQ(int(r.size()), GameConstants::TotalLevelsInGame);
  EXPECT_GT(r.front(), 0);
  EXPECT_TRUE(std::is_sorted(r.begin(), r.end()));
  // A video pays less than any won level: playing stays the way to earn.
  EXPECT_GT(wallet().VideoReward, 0);
  EXPECT_LT(wallet().VideoReward, r.front());
}

TEST_F(EconomyTest, TheFirstCharacterIsFreeAndEveryCharacterHasAPrice) {
  const auto& cost = wallet().CostOfProduct;
  ASSERT_EQ(int(cost.size()), game::SelectedCharacterTraits::CharacterTraits->CharacterCount());
  EXPECT_EQ(cost.front(), 0);
  EXPECT_TRUE(std::is_sorted(cost.begin(), cost.end()));
}

TEST_F(EconomyTest, WinningEveryLevelBuysASecondCharacterAfterAboutThreeLevels) {
  EXPECT_LT(afterWinning(2), cheapestToBuy());
  EXPECT_GE(afterWinning(3), cheapestToBuy());
}

TEST_F(EconomyTest, TheDearestCharacterIsALongTermGoal) {
  const int dearest = *std::max_element(wallet().CostOfProduct.begin(), wallet().CostOfProduct.end());
  EXPECT_GT(dearest, GameConstants::FirstTimeEntryCoins);
  // Not within reach of the first-run grant and a few levels, but of a whole run of wins.
  EXPECT_GT(dearest, afterWinning(GameConstants::TotalLevelsInGame / 2));
  EXPECT_LE(dearest, afterWinning(GameConstants::TotalLevelsInGame));
}

}  // namespace
