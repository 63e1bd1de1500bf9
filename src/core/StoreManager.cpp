#include "core/StoreManager.h"

#include "core/GameConstants.h"
#include "engine/prefs/prefs_store.h"

namespace game {

namespace {
// Editor tables indexed by level or character number; an index outside them is a fault in the scene data,
// reported (with what it costs the caller) rather than read past the end. Null then.
const int* findEntry(const std::vector<int>& table, int index, const char* tableName, const char* consequence,
                     engine::Log& log) {
  if (index < 0 || size_t(index) >= table.size()) {
    log.error(std::string("StoreManager: ") + tableName + " has no entry " + std::to_string(index) + "; " +
              consequence);
    return nullptr;
  }
  return &table[size_t(index)];
}

int entryOf(const std::vector<int>& table, int index, const char* tableName, engine::Log& log) {
  const int* entry = findEntry(table, index, tableName, "reading it as 0", log);
  return entry != nullptr ? *entry : 0;
}
}  // namespace

void StoreManager::onCreated() {
  if (!storeManager.alive()) storeManager = this;
}

int StoreManager::GetRewardOfLevel(int temp) const {
  return entryOf(RewardPerLevel, temp, "RewardPerLevel", world().log());
}

int StoreManager::GetTotalEarnedCoins() {
  TotalCoinsEarned = GameConstants::ReturnIntPrefsData(TotalCoinsKey, 0);
  return TotalCoinsEarned;
}

void StoreManager::SetTotalEarnedCoins(int temp) {
  TotalCoinsEarned = temp;
  GameConstants::Store().setInt(TotalCoinsKey, temp);
}

// A character missing from the price table has no price, not a price of 0: it can never be given away.
bool StoreManager::BuyCurrentProduct(int temp) {
  const int balance = GetTotalEarnedCoins();
  const int* cost = findEntry(CostOfProduct, temp, "CostOfProduct", "the purchase is refused", world().log());
  return cost != nullptr && balance >= *cost;
}

int StoreManager::ReturnCostOfProduct(int temp) const {
  return entryOf(CostOfProduct, temp, "CostOfProduct", world().log());
}

void StoreManager::onFirstFrame() {
  if (GameConstants::ReturnIntPrefsData(GameConstants::FirstTimeEntry, 0) != 0) return;
  // The flag and the granted balance land together: a crash between them could otherwise lose the coins (flag
  // written, balance not) or pay them twice (balance written, flag not).
  const bool granted = GameConstants::SaveTogether([this] {
    GameConstants::Store().setInt(GameConstants::FirstTimeEntry, 1);
    SetTotalEarnedCoins(GetTotalEarnedCoins() + GameConstants::FirstTimeEntryCoins);
  });
  if (!granted) GetTotalEarnedCoins();  // nothing landed: the copy follows the store again
}

}  // namespace game
