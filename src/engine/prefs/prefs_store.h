// Stored preferences: the game's only persisted state (settings, progress flags, the coin balance), 32-bit
// integers and floats under case-sensitive string keys, with transactions that land several writes together or
// not at all (the first-run coin grant, a purchase).
//
// This is the interface the game uses; each target has one backend behind it, chosen at build time: SQLite on
// the desktop and headless (sqlite_prefs_store.h, the reference every test runs against), IndexedDB in the
// browser (indexeddb_prefs_store.h). Main thread only.
//
// A store that was meant to save but cannot (another copy of the game holds it, the disk or the browser's quota is
// full, the file or the database cannot be had) runs on memory instead, from what it held, so that the run stays
// consistent (what the player earns, the player sees); fallback() says why, so that the game can tell the player
// that progress is not saved.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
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

  // Why a store that was meant to save runs on memory instead. None for a store that saves, and for one opened in
  // memory on purpose (openInMemory).
  enum class Fallback {
    None,
    DiskFull,     // the disk (the browser: the site's storage quota) takes no more bytes: at the open, or at a
                  // later write
    Locked,       // another program holds the store, most likely another copy of the game (another tab)
    Unavailable,  // the store could not be had for another reason (permissions, I/O errors, a damaged store that
                  // could not be moved aside, a browser that refuses storage)
  };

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
  // it. A write (or a commit) that the disk refuses for want of space moves the store to memory (see
  // runOnMemoryForFullDisk), where the write, and the open transaction's earlier writes, then land. Any other write
  // that the backend refuses (an I/O error) is lost: an error line is logged (once while the same failure repeats)
  // and reads go on returning what the store holds. NaN cannot be stored: it is refused the same way and the key
  // keeps its value.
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
  // The same without making a list: `visit` is called with each key (valid for that call only) and its value, in
  // that order. Allocates nothing of its own (a session's recording hashes the store this way every few seconds).
  virtual void forEachEntry(
      const std::function<void(std::string_view key, std::variant<int32_t, float> value)>& visit) const = 0;

  // For a runner that has found the disk full before the store did (its probe of the data directory): the store
  // goes on in memory from what it holds, with one error line naming the store and `reason`; fallback() is then
  // DiskFull and the store, left as it is, is used again at the next start. A store already on memory is left so.
  void runOnMemoryForFullDisk(const std::string& reason);

  // For a store opened in memory on purpose that replays a recorded session: from now on fallback() says `why`, as
  // the recorded store's did, so that the game tells the player what it told them then. Asserts on a store that
  // saves (one that really could not be had says so itself).
  void standInFor(Fallback why);

  // False when running on an in-memory store, i.e. nothing written is being saved.
  bool persistent() const { return persistent_; }
  Fallback fallback() const { return fallback_; }
  // Where the store is: the database file, or the browser database's name; ":memory:" for an in-memory store.
  const std::filesystem::path& path() const { return path_; }

 protected:
  PrefsStore(std::filesystem::path path, bool persistent) : path_(std::move(path)), persistent_(persistent) {}
  bool inTransaction() const { return inTransaction_; }
  // The backend's side of transaction(): the writes from now on belong to one transaction.
  virtual void beginTransaction() = 0;
  // Lands (commit) or drops the open transaction's writes; true only when they all landed.
  virtual bool endTransaction(bool commit) = 0;
  // The backend's side of runOnMemoryForFullDisk, on a store that saves: it goes on in memory from what it holds
  // (and calls nowOnMemory).
  virtual void moveToMemory(const std::string& reason) = 0;
  // Says that the store now runs on memory, and why: not persistent, at ":memory:".
  void nowOnMemory(Fallback why);
  // For a store made on memory because the one meant to save could not be had.
  void setFallback(Fallback why) { fallback_ = why; }

 private:
  bool finishTransaction(bool commit);

  std::filesystem::path path_;
  bool persistent_ = false;
  Fallback fallback_ = Fallback::None;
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
