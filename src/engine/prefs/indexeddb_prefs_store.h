// The browser's stored preferences: the same keys, values and transactions as the SQLite store
// (sqlite_prefs_store.h, the reference), kept in the browser's IndexedDB, which survives reloads and browser
// restarts and is the browser's own transactional store.
//
// IndexedDB is asynchronous and the game reads synchronously, so the database is read whole before main()
// (indexeddb_preload.js) and kept here in memory; reads never leave the module. Every commit, a single write or a
// transaction's writes together, is one IndexedDB transaction, committed at once rather than at the end of the
// event, so that a tab closed right after a purchase has it whole or not at all. A record that is not ours is
// moved aside by the preload and named here in one error line. When the database cannot be had (no IndexedDB,
// as in Node, private modes that refuse it, a newer version of the game's store, another tab of the game holding
// it, as a second copy of the desktop game finds its file locked), the game runs on memory only
// (persistent() == false), with one line saying why, and fallback() says which it was. A write the browser
// refuses for want of quota (QuotaExceededError, learnt when the browser reports it) moves the run to memory, as a
// full disk does the SQLite store's.
//
// Browser build only.
#pragma once

#include <map>
#include <string>
#include <variant>

#include "engine/prefs/prefs_store.h"

namespace engine {

class IndexedDbPrefsStore final : public PrefsStore {
 public:
  // PrefsStore::open in the browser: `name` is the database's name, one the page read before main()
  // (Module.checkpointPrefsDatabases).
  static std::unique_ptr<PrefsStore> open(const std::filesystem::path& name, Log& log);
  static std::unique_ptr<PrefsStore> openInMemory(Log& log);

  ~IndexedDbPrefsStore() override;

  int32_t getInt(std::string_view key, int32_t fallback = 0) const override;
  float getFloat(std::string_view key, float fallback = 0.0f) const override;
  bool hasKey(std::string_view key) const override;
  void setInt(std::string_view key, int32_t value) override;
  void setFloat(std::string_view key, float value) override;
  // Asks the browser to write everything committed so far through to disk (an empty transaction of strict
  // durability after them); true once asked. The browser cannot be waited for: a failure is logged when it is
  // learnt, and how far an empty transaction syncs is the browser's own.
  bool flush() override;
  std::vector<PrefEntry> entries() const override;
  void forEachEntry(
      const std::function<void(std::string_view key, std::variant<int32_t, float> value)>& visit) const override;

 private:
  using Value = std::variant<int32_t, float>;
  IndexedDbPrefsStore(std::filesystem::path name, Log& log, bool persistent);
  static std::unique_ptr<IndexedDbPrefsStore> memoryStore(Log& log, Fallback why = Fallback::None);
  void write(std::string_view key, Value value);
  // Sends these writes to the database as one transaction; false when it could not even be started.
  bool send(const std::vector<PrefEntry>& writes, bool strict);
  // Logs what the browser has reported lost since the last call (once while the same failure repeats).
  void reportFailures();
  void beginTransaction() override;
  bool endTransaction(bool commit) override;
  void moveToMemory(const std::string& reason) override;

  std::map<std::string, Value, std::less<>> values_;
  std::map<std::string, Value, std::less<>> before_;  // the values when the open transaction began
  std::vector<PrefEntry> pending_;                    // the open transaction's writes, in order
  Log& log_;
  std::string lastFailure_;
};

}  // namespace engine
