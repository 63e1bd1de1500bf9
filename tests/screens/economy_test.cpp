// The coin economy the game ships with (docs/economy.md), as the wallet in the main scene holds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <numeric>
#include <optional>
#include <sstream>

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

// The shipped numbers are the ones docs/economy.md gives: its tables, read row by row, against the wallet of the
// running game. A reward, a price or the video's pay changed on one side only fails here.
struct DocRow {
  const char* row;  // the first cell of the row in docs/economy.md
  std::function<std::vector<int>(const game::StoreManager&)> shipped;
};
void PrintTo(const DocRow& r, std::ostream* os) { *os << r.row; }

// The numbers of the table row whose first cell is `name`, or nothing when there is no such row.
std::optional<std::vector<int>> docRow(const std::string& name) {
  std::ifstream doc(std::string(CHECKPOINT_DOCS_DIR) + "/economy.md");
  EXPECT_TRUE(doc) << "cannot read docs/economy.md";
  for (std::string line; std::getline(doc, line);) {
    if (!line.starts_with("| " + name + " |")) continue;
    std::vector<int> numbers;
    std::istringstream cells(line.substr(name.size() + 3));
    for (std::string cell; std::getline(cells, cell, '|');) {
      cell.erase(0, cell.find_first_not_of(' '));
      cell.erase(cell.find_last_not_of(' ') + 1);
      if (cell.empty()) continue;
      size_t used = 0;
      const int value = std::stoi(cell, &used);
      EXPECT_EQ(used, cell.size()) << "'" << cell << "' in the row " << name;
      numbers.push_back(value);
    }
    return numbers;
  }
  return std::nullopt;
}

class EconomyTable : public EconomyTest, public ::testing::WithParamInterface<DocRow> {};

TEST_P(EconomyTable, TheShippedNumbersAreTheDocumentedOnes) {
  const std::optional<std::vector<int>> documented = docRow(GetParam().row);
  ASSERT_TRUE(documented) << "docs/economy.md has no row '" << GetParam().row << "'";
  EXPECT_EQ(GetParam().shipped(wallet()), *documented);
}

INSTANTIATE_TEST_SUITE_P(
    Docs, EconomyTable,
    ::testing::Values(
        DocRow{"reward for a win", [](const game::StoreManager& w) { return w.RewardPerLevel; }},
        DocRow{"consolation for a loss",
               [](const game::StoreManager& w) {
                 std::vector<int> quarter;
                 for (int i = 0; i < GameConstants::TotalLevelsInGame; ++i) quarter.push_back(w.GetRewardOfLevel(i) / 4);
                 return quarter;
               }},
        DocRow{"coins after winning levels 1 to n once (with the grant)",
               [](const game::StoreManager& w) {
                 std::vector<int> after;
                 int coins = GameConstants::FirstTimeEntryCoins;
                 for (int reward : w.RewardPerLevel) after.push_back(coins += reward);
                 return after;
               }},
        DocRow{"price", [](const game::StoreManager& w) { return w.CostOfProduct; }},
        DocRow{"first-run grant", [](const game::StoreManager&) { return std::vector<int>{GameConstants::FirstTimeEntryCoins}; }},
        DocRow{"rewarded video", [](const game::StoreManager& w) { return std::vector<int>{w.VideoReward}; }}),
    [](const auto& p) {
      std::string name;
      for (const char c : std::string(p.param.row)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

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
