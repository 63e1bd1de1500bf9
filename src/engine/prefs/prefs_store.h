// Stored preferences: the game's only persisted state (settings, progress flags, the coin balance), 32-bit
// integers and floats under case-sensitive string keys, kept in one SQLite file in WAL mode.
//
// Why SQLite rather than rewriting a small key/value file on every change, as phone preference stores do: a
// committed write here is one append to the write-ahead log with no fsync, which already survives the process
// being killed, for a small fraction of the cost of write-temp/fsync/rename (see bench/bench_prefs.cpp); and a
// transaction lands two writes together or not at all, which the first-run coin grant needs. The power-safe
// point is flush(), which the game calls at the moments it chooses (the writes it marks as flushed).
//
// Reads go to the database every time (prepared statements, no cache of our own), so that what the game reads is
// exactly what a restart would find: the wallet reads its balance from here on every query.
//
// The store is used from the main thread only, and holds its file exclusively while open: a second copy of the game
// finds it in use, logs that, and runs on an in-memory store. So does a store on a disk that is full: from the first
// write the disk refuses for want of space, the store goes on in memory from what it held, so that the run stays
// consistent (what the player earns, the player sees), and the file keeps what it held for the next start.
// fallback() says why a store runs on memory, so that the game can tell the player that progress is not saved.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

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
    DiskFull,     // the disk takes no more bytes: at the open, or at a later write
    Locked,       // another program holds the store, most likely another copy of the game
    Unavailable,  // the file could not be had for another reason (permissions, I/O errors, a damaged store that
                  // could not be moved aside)
  };

  // Written into the file header (PRAGMA application_id / user_version) so that a file is recognised as ours.
  static constexpr int32_t kApplicationId = 0x436b5066;  // "CkPf"
  static constexpr int32_t kSchemaVersion = 1;

  // Opens (creating it and its directory if need be) the store at `file`, and always returns a working store, logging
  // exactly one error line naming the paths whenever it is not simply the store found there (or a new one):
  // - A file that is not a usable store by its contents (not a database, damaged, cut short or grown past the size
  //   its header gives, another program's, another schema, not a regular file (a directory, a named pipe, a socket,
  //   a device) or with a log that is not one, a log beside a missing or empty file) is renamed aside to
  //   "<file>.damaged-YYYYMMDD-HHMMSS[-N]" with its -wal/-shm, byte for byte as it was found, never deleted, and a
  //   fresh store is made in its place.
  // - When the store cannot be had for a reason that is not its contents (a full disk, an I/O error, a lock held by
  //   another copy of the game, a file or log this process may not read and write, a directory it may not write),
  //   everything is left as it was and the game runs on an in-memory store (persistent() == false); the file is
  //   used again at the next start.
  // - A store whose log SQLite would cut short of committed transactions (a damaged frame with sound, committed
  //   frames after it, or a log whose header is damaged) is used as SQLite reads it, but a copy of it and of its log
  //   is kept first as "<file>.damaged-...", with one error line. A log that only ends in a torn write (what a
  //   crash leaves) is used as it is, quietly: SQLite drops its unfinished tail by design.
  // Nothing that is not a regular file is ever opened, so a named pipe in the store's place cannot hang the game.
  // An empty file (zero bytes, with no log beside it) is an empty database, and simply becomes the store.
  static std::unique_ptr<PrefsStore> open(const std::filesystem::path& file, Log& log);
  // A store that lives in memory only, for tests and as the last fallback.
  static std::unique_ptr<PrefsStore> openInMemory(Log& log);

  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  // Absent keys, and keys stored with the other type, read as `fallback`.
  int32_t getInt(std::string_view key, int32_t fallback = 0) const;
  float getFloat(std::string_view key, float fallback = 0.0f) const;
  bool hasKey(std::string_view key) const;

  // Each write is committed at once (or joins the open transaction). Writing a key with the other type replaces
  // it. A write (or a commit) that the disk refuses for want of space moves the store to memory (see
  // runOnMemoryForFullDisk), where the write, and the open transaction's earlier writes, then land. Any other write
  // that SQLite refuses (an I/O error) is lost: an error line is logged (once while the same failure repeats) and
  // reads go on returning what the store holds. NaN cannot be stored: it is refused the same way and the key keeps
  // its value.
  void setInt(std::string_view key, int32_t value);
  void setFloat(std::string_view key, float value);

  // Makes everything committed so far survive a power loss (see the .cpp for why this is enough). Returns false,
  // with an error line, when it could not; an in-memory store returns false quietly. Must not be called while a
  // transaction is open.
  bool flush();

  // Opens a transaction: the writes made through this store until it is committed belong to it, reads see them,
  // and if it is destroyed uncommitted none of them happened. Transactions do not nest: opening a second one
  // while one is open aborts with a message.
  [[nodiscard]] Transaction transaction();

  // Every key with its value, sorted by key (byte order).
  std::vector<PrefEntry> entries() const;

  // For a runner that has found the disk full before the store did (its probe of the data directory): the store
  // goes on in memory from what it holds, with one error line naming the file and `reason`; fallback() is then
  // DiskFull and the file, left as it is, is used again at the next start. A store already on memory is left so.
  void runOnMemoryForFullDisk(const std::string& reason);

  // False when running on an in-memory store, i.e. nothing written is being saved.
  bool persistent() const { return persistent_; }
  Fallback fallback() const { return fallback_; }
  // The database file in use; ":memory:" for an in-memory store.
  const std::filesystem::path& path() const { return path_; }

 private:
  // Why a store could not be opened, which decides what happens to the file.
  enum class Refusal {
    Unusable,     // not a usable store by its contents: it is set aside
    Locked,       // held by another program: left alone
    DiskFull,     // the disk takes no more bytes: left alone, used again at the next start
    Unavailable,  // the disk, the system or the permissions failed: left alone, used again at the next start
  };
  // What an attempt at opening found, beyond the store itself.
  struct Attempt {
    std::string whyNot;  // why the file cannot serve as the store
    Refusal refusal = Refusal::Unavailable;
    std::string keptLog;  // why a copy of the store and its log was kept (a log SQLite cuts short), and where
  };
  // A write of the open transaction, kept so that it can land in memory if the disk fills before the commit.
  struct PendingWrite {
    std::string key;
    int type;
    int32_t intValue;
    double realValue;
  };

  PrefsStore(sqlite3* db, std::filesystem::path path, Log& log, bool persistent);
  // Null, with the reason and what it says about the file, when `file` cannot serve as the store.
  static std::unique_ptr<PrefsStore> tryOpen(const std::filesystem::path& file, bool persistent, Log& log,
                                             Attempt& attempt);
  // What has to be known about the files before SQLite may open them (see the .cpp).
  static bool checkFiles(const std::filesystem::path& file, Attempt& attempt);
  // What a failure SQLite reports says about the file.
  static Refusal refusalFor(int rc);
  // SQLITE_OK, or SQLite's code with the reason.
  int prepare(std::string& whyNot);
  // Runs the lookup statement; returns true with it on the row (caller resets) when the key is present.
  bool lookup(std::string_view key) const;
  void write(std::string_view key, int type, int32_t intValue, double realValue);
  // Logs `what` with SQLite's reason, unless the last failure logged was this same one of the same kind (a full
  // disk fails every write alike; one line says it).
  void reportFailure(const char* kind, const std::string& what, int rc) const;
  bool finishTransaction(bool commit);
  // Whether `rc` is the disk refusing bytes for want of space, on a store that saves.
  bool diskFullOn(int rc) const;
  // Goes on in memory from what the file holds (see runOnMemoryForFullDisk); the open transaction goes on there
  // with its writes so far.
  void moveToMemory(const std::string& reason);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* list_ = nullptr;
  std::filesystem::path path_;
  Log& log_;
  bool persistent_ = false;
  Fallback fallback_ = Fallback::None;
  bool directorySynced_ = false;
  bool inTransaction_ = false;
  bool transactionFailed_ = false;
  std::vector<PendingWrite> transactionWrites_;
  // The last failure logged, so that a failure repeating on every write is logged once.
  mutable std::string lastFailure_;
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
