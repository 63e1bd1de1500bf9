/*
 * Gives the game one access point to its stored preferences, through a store that is bound from
 * outside. Reads and single saves go straight to that store, while SaveTogether groups several
 * writes into one transaction. BindStore has to run before any of them.
 */
#include "core/GameConstants.h"

#include "engine/core/assert.h"
#include "engine/prefs/prefs_store.h"

namespace game {

namespace {
// Borrowed, not owned: nothing here deletes it, so the store must outlive its use or be unbound by
// passing null.
engine::PrefsStore* boundStore = nullptr;
}

void GameConstants::BindStore(engine::PrefsStore* store) { boundStore = store; }

bool GameConstants::HasStore() { return boundStore != nullptr; }

engine::PrefsStore& GameConstants::Store() {
  ENGINE_ASSERT(boundStore, "GameConstants: no preferences store bound; call GameConstants::BindStore at start-up");
  return *boundStore;
}

void GameConstants::SavePrefsData(const std::string& Prefs, int value) {
  Store().setInt(Prefs, value);
  Store().flush();
}

int GameConstants::ReturnIntPrefsData(const std::string& Prefs, int DefaultValue) {
  return Store().getInt(Prefs, DefaultValue);
}

void GameConstants::SavePrefsData(const std::string& Prefs, float value) {
  Store().setFloat(Prefs, value);
  Store().flush();
}

float GameConstants::ReturnFloatPrefsData(const std::string& Prefs, float DefaultValue) {
  return Store().getFloat(Prefs, DefaultValue);
}

// The inner block ends the transaction object's life before the flush. A failed commit returns
// early and skips the flush.
bool GameConstants::SaveTogether(const std::function<void()>& writes) {
  engine::PrefsStore& store = Store();
  {
    auto together = store.transaction();
    writes();  // an exception leaves the transaction uncommitted: nothing lands
    if (!together.commit()) return false;
  }
  // A failed flush is logged by the store; the writes are committed all the same and survive a crash.
  store.flush();
  return true;
}

// These values repeat the initialisers in the header, so change both together. The bound store and
// the saved preferences are left alone.
void GameConstants::ResetGlobals() {
  CurrentLevel = 0;
  TotalLevelsUnlocked = 1;
  TotalLevelsInGame = 10;
  FirstTimeEntryCoins = 100;
  CurrentSelectedCharacter = 0;
  PostProcessingStatus = false;
  isInGameplay = false;
}

}  // namespace game
