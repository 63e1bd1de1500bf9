// The coin wallet and the stored-preference helpers of the game constants.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <string>

#include "common/game_fixture.h"
#include "common/log_lines.h"
#include "core/GameConstants.h"
#include "core/StoreManager.h"
#include "engine/prefs/prefs_store.h"

using game::GameConstants;
using game::StoreManager;
using testing::HasSubstr;

namespace {

// Checks that coins and saved settings are held by the preference store, with the wallet's
// TotalCoinsEarned only a copy of it. The wallet tests run to the main menu, by which time the
// first-run grant of 100 coins is paid, then write to the store directly to see which value the
// wallet trusts. The constants tests run no frames: they call the GameConstants helpers and open a
// copy of the database file to see what each save has put on disk.
class WalletTest : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    runToMainMenu();
  }
  StoreManager& wallet() { return *StoreManager::storeManager; }
};

struct BuyCase {
  int balance;
  int price;
  bool affordable;
};
void PrintTo(const BuyCase& c, std::ostream* os) { *os << c.balance << " for " << c.price; }

class WalletBuy : public WalletTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(WalletBuy, BuyCurrentProductComparesTheStoredBalanceAndDeductsNothing) {
  // Entry 0 is a free product, so the case's price sits at index 1, the one bought below.
  wallet().CostOfProduct = {0, GetParam().price};
  session().prefs().setInt("TotalCoinsEarned", GetParam().balance);  // written behind the wallet's back
  // The comparison includes equality: 300 coins buy at 300, 299 do not, and 0 coins buy at 0.
  EXPECT_EQ(wallet().BuyCurrentProduct(1), GetParam().affordable);
  EXPECT_EQ(wallet().TotalCoinsEarned, GetParam().balance);  // the copy was refreshed from the store
  // A true result means affordable, not paid: the stored balance is the same afterwards.
  EXPECT_EQ(session().prefs().getInt("TotalCoinsEarned"), GetParam().balance);
}

INSTANTIATE_TEST_SUITE_P(Table, WalletBuy,
                         ::testing::Values(BuyCase{300, 300, true}, BuyCase{299, 300, false}, BuyCase{301, 300, true},
                                           BuyCase{0, 0, true}));

// A character missing from the price table must never be free, whatever the balance.
class WalletBuyOutsideThePriceTable : public WalletTest, public ::testing::WithParamInterface<int> {};

TEST_P(WalletBuyOutsideThePriceTable, IsRefusedWithAnErrorNamingTheIndex) {
  wallet().CostOfProduct = {0, 300};
  // Far more than either price in the table, so a refusal can only come from the index.
  session().prefs().setInt("TotalCoinsEarned", 1000000);
  EXPECT_FALSE(wallet().BuyCurrentProduct(GetParam()));
  const auto errors = testing_support::errorLines(world().log());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("CostOfProduct has no entry " + std::to_string(GetParam())));
  EXPECT_EQ(session().prefs().getInt("TotalCoinsEarned"), 1000000);
}

// The table has entries 0 and 1, so 2 is the first index past its end and -1 the first before its
// start.
INSTANTIATE_TEST_SUITE_P(Indexes, WalletBuyOutsideThePriceTable,
                         ::testing::Values(2, 3, 1000, -1, std::numeric_limits<int>::min()));

TEST_F(WalletTest, EveryReadGoesToTheStoreSoOneWriterIsSeenByTheNext) {
  // The wallet starts at the granted 100, and a quarter of level 0's reward adds 25, giving 125.
  wallet().SetTotalEarnedCoins(wallet().GetTotalEarnedCoins() + wallet().GetRewardOfLevel(0) / 4);
  EXPECT_EQ(session().prefs().getInt("TotalCoinsEarned"), 125);
  session().prefs().setInt("TotalCoinsEarned", 40);
  EXPECT_EQ(wallet().GetTotalEarnedCoins(), 40);
}

TEST_F(WalletTest, ATableIndexOutsideTheSceneDataIsReportedAndReadsZero) {
  EXPECT_EQ(wallet().GetRewardOfLevel(10), 0);
  // An unknown product reads as costing 0, which any balance would cover; this is why
  // BuyCurrentProduct has to refuse such an index itself and not rely on the price.
  EXPECT_EQ(wallet().ReturnCostOfProduct(-1), 0);
  const auto errors = testing_support::errorLines(world().log());
  ASSERT_EQ(errors.size(), 2u);
  for (const auto& e : errors) EXPECT_NE(e.find("StoreManager"), std::string::npos) << e;
}

class ConstantsTest : public testing_support::GameFixture {};

// What a copy of the database file alone, without its write-ahead log, holds: what a power loss now would leave.
std::unique_ptr<engine::PrefsStore> mainFileAlone(const std::filesystem::path& dataDir, engine::Log& log) {
  const auto copy = dataDir / "copy" / "preferences.db";
  // Clears the previous copy first: copy_file fails if its target exists, and side files left by
  // an earlier opening must not mix with the new copy.
  std::filesystem::remove_all(copy.parent_path());
  std::filesystem::create_directories(copy.parent_path());
  std::filesystem::copy_file(dataDir / "preferences.db", copy);
  return engine::PrefsStore::open(copy, log);
}

// Each save is checked right after it, before any other save could flush it along.
TEST_F(ConstantsTest, EachSaveFlushesByItselfAndReadsGiveTheCallersDefault) {
  // Nothing is stored yet, so the result is the default passed in, here the starting
  // TotalLevelsUnlocked of 1.
  EXPECT_EQ(GameConstants::ReturnIntPrefsData(GameConstants::LevelsUnlockedPrefs, GameConstants::TotalLevelsUnlocked),
            1);
  EXPECT_FLOAT_EQ(GameConstants::ReturnFloatPrefsData(GameConstants::MusicPrefs, 1.0f), 1.0f);
  // A log of its own for the copies, so that a complaint while opening one shows up in the check
  // below.
  engine::Log log;
  GameConstants::SavePrefsData(GameConstants::LevelsUnlockedPrefs, 11);
  // The store returned here is a temporary that closes at the end of the statement, before the
  // next call deletes its folder.
  EXPECT_EQ(mainFileAlone(dir_.path(), log)->getInt("UnlockedLevel"), 11);
  GameConstants::SavePrefsData(GameConstants::SoundPrefs, 0.25f);
  EXPECT_FLOAT_EQ(mainFileAlone(dir_.path(), log)->getFloat("SoundLevel"), 0.25f);
  EXPECT_TRUE(log.kept().empty());
  EXPECT_EQ(GameConstants::ReturnIntPrefsData("UnlockedLevel", 1), 11);
  EXPECT_EQ(GameConstants::ReturnIntPrefsData("unlockedlevel", 7), 7);  // keys are case-sensitive
}

TEST_F(ConstantsTest, GlobalsStartAsAFreshLaunchInEverySession) {
  // These are globals that outlive a session in the same process, so restart has to put them back:
  // 4 to 0, and true to false.
  GameConstants::CurrentLevel = 4;
  GameConstants::isInGameplay = true;
  restart();
  EXPECT_EQ(GameConstants::CurrentLevel, 0);
  EXPECT_EQ(GameConstants::TotalLevelsUnlocked, 1);
  EXPECT_EQ(GameConstants::TotalLevelsInGame, 10);
  EXPECT_EQ(GameConstants::FirstTimeEntryCoins, 100);
  EXPECT_FALSE(GameConstants::isInGameplay);
}

}  // namespace
