// Stored preferences: the game's only persisted state (settings, progress flags, the coin balance), 32-bit
// integers and floats under case-sensitive string keys, with transactions that land several writes together or
// not at all (the first-run coin grant, a purchase).
//
// This is the interface the game uses; each target has one backend behind it, chosen at build time: SQLite on
// the desktop and headless (sqlite_prefs_store.h, the reference every test runs against), IndexedDB in the
// browser (indexeddb_prefs_store.h). Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Log;

// One stored key, as entries() lists it: an int32_t or a float, as it was written.
struct PrefEntry {
  std::string key;
  std::variant<int32_t, float> value;

  bool operator==(const PrefEntry&) const = default;
};

class PrefsStore {
 public:
  class Transaction;

  // The target's own store (sqlite_prefs_store.h on the desktop and headless, the reference;
  // indexeddb_prefs_store.h in the browser). Opens (creating it if need be) the store at `file`, and always
  // returns a working store, logging exactly one error line whenever it is not simply the store found there (or a
  // new one): what is not a usable store by its contents is set aside, kept, never deleted, and the game starts
  // with defaults; a store that cannot be had for another reason is left as it was and the game runs on an
  // in-memory store (persistent() == false). The SQLite store's header says what each case means for its file.
  static std::unique_ptr<PrefsStore> open(const std::filesystem::path& file, Log& log);
  // A store that lives in memory only, for tests and as the last fallback.
  static std::unique_ptr<PrefsStore> openInMemory(Log& log);

  virtual ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  // Absent keys, and keys stored with the other type, read as `fallback`.
  virtual int32_t getInt(std::string_view key, int32_t fallback = 0) const = 0;
  virtual float getFloat(std::string_view key, float fallback = 0.0f) const = 0;
  virtual bool hasKey(std::string_view key) const = 0;

  // Each write is committed at once (or joins the open transaction). Writing a key with the other type replaces
  // it. A write the backend refuses (disk full, I/O error) is lost: an error line is logged (once while the same
  // failure repeats) and reads go on returning what the store holds. NaN cannot be stored: it is refused the
  // same way and the key keeps its value.
  virtual void setInt(std::string_view key, int32_t value) = 0;
  virtual void setFloat(std::string_view key, float value) = 0;

  // Makes everything committed so far survive a power loss. Returns false, with an error line, when it could
  // not; an in-memory store returns false quietly. Must not be called while a transaction is open.
  virtual bool flush() = 0;

  // Opens a transaction: the writes made through this store until it is committed belong to it, reads see them,
  // and if it is destroyed uncommitted none of them happened. Transactions do not nest: opening a second one
  // while one is open aborts with a message.
  [[nodiscard]] Transaction transaction();

  // Every key with its value, sorted by key (byte order).
  virtual std::vector<PrefEntry> entries() const = 0;

  // False when running on an in-memory store, i.e. nothing written is being saved.
  bool persistent() const { return persistent_; }
  // Where the store is: the database file, or the browser database's name; ":memory:" for an in-memory store.
  const std::filesystem::path& path() const { return path_; }

 protected:
  PrefsStore(std::filesystem::path path, bool persistent) : path_(std::move(path)), persistent_(persistent) {}
  bool inTransaction() const { return inTransaction_; }
  // The backend's side of transaction(): the writes from now on belong to one transaction.
  virtual void beginTransaction() = 0;
  // Lands (commit) or drops the open transaction's writes; true only when they all landed.
  virtual bool endTransaction(bool commit) = 0;

 private:
  bool finishTransaction(bool commit);

  std::filesystem::path path_;
  bool persistent_ = false;
  bool inTransaction_ = false;
};

// RAII transaction. Movable, so that a function can open one and hand it back; destroyed uncommitted, it rolls
// back. The store must outlive it (destroying the store first aborts with a message).
class PrefsStore::Transaction {
 public:
  Transaction(Transaction&& other) noexcept;
  Transaction& operator=(Transaction&&) = delete;
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();

  // Lands every write of the transaction together. Returns false, with an error line, when it could not, or when
  // any write in it failed: then none of them landed. Calling it twice aborts with a message.
  bool commit();

 private:
  friend class PrefsStore;
  explicit Transaction(PrefsStore* store) : store_(store) {}

  PrefsStore* store_;
  bool done_ = false;
};

}  // namespace engine
