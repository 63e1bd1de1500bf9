// The desktop's and headless game's stored preferences, and the reference for every other backend: one SQLite
// file in WAL mode.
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
#pragma once

#include "engine/prefs/prefs_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqlitePrefsStore final : public PrefsStore {
 public:
  // Written into the file header (PRAGMA application_id / user_version) so that a file is recognised as ours.
  static constexpr int32_t kApplicationId = 0x436b5066;  // "CkPf"
  static constexpr int32_t kSchemaVersion = 1;

  // PrefsStore::open on the desktop and headless. What happens to the file, case by case:
  // - A file that is not a usable store by its contents (not a database, damaged, cut short or grown past the size
  //   its header gives, another program's, another schema, not a regular file (a directory, a named pipe, a socket,
  //   a device) or with a log that is not one, a log beside a missing or empty file) is renamed aside to
  //   "<file>.damaged-YYYYMMDD-HHMMSS[-N]" with its -wal/-shm, byte for byte as it was found, never deleted, and a
  //   fresh store is made in its place.
  // - When the store cannot be had for a reason that is not its contents (a full disk, an I/O error, a lock held by
  //   another copy of the game, a file or log this process may not read and write, a directory it may not write),
  //   everything is left as it was and the game runs on an in-memory store (persistent() == false); the file is
  //   used again at the next start. fallback() says which of these it was.
  // - A store whose log SQLite would cut short of committed transactions (a damaged frame with sound, committed
  //   frames after it, or a log whose header is damaged) is used as SQLite reads it, but a copy of it and of its log
  //   is kept first as "<file>.damaged-...", with one error line. A log that only ends in a torn write (what a
  //   crash leaves) is used as it is, quietly: SQLite drops its unfinished tail by design.
  // Nothing that is not a regular file is ever opened, so a named pipe in the store's place cannot hang the game.
  // An empty file (zero bytes, with no log beside it) is an empty database, and simply becomes the store.
  static std::unique_ptr<PrefsStore> open(const std::filesystem::path& file, Log& log);
  static std::unique_ptr<PrefsStore> openInMemory(Log& log);

  ~SqlitePrefsStore() override;

  int32_t getInt(std::string_view key, int32_t fallback = 0) const override;
  float getFloat(std::string_view key, float fallback = 0.0f) const override;
  bool hasKey(std::string_view key) const override;
  void setInt(std::string_view key, int32_t value) override;
  void setFloat(std::string_view key, float value) override;
  // See the .cpp for why this is enough to survive a power loss.
  bool flush() override;
  std::vector<PrefEntry> entries() const override;
  void forEachEntry(
      const std::function<void(std::string_view key, std::variant<int32_t, float> value)>& visit) const override;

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

  SqlitePrefsStore(sqlite3* db, std::filesystem::path path, Log& log, bool persistent);
  // Null, with the reason and what it says about the file, when `file` cannot serve as the store.
  static std::unique_ptr<SqlitePrefsStore> tryOpen(const std::filesystem::path& file, bool persistent, Log& log,
                                                   Attempt& attempt);
  // openInMemory, as this class.
  static std::unique_ptr<SqlitePrefsStore> memoryStore(Log& log);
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
  void beginTransaction() override;
  bool endTransaction(bool commit) override;
  // Whether `rc` is the disk refusing bytes for want of space, on a store that saves.
  bool diskFullOn(int rc) const;
  // Goes on in memory from what the file holds (see runOnMemoryForFullDisk); an open transaction (`inTransaction`)
  // goes on there with its writes so far.
  void moveToMemory(const std::string& reason) override;
  void moveToMemory(const std::string& reason, bool inTransaction);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* list_ = nullptr;
  Log& log_;
  bool directorySynced_ = false;
  bool transactionFailed_ = false;
  std::vector<PendingWrite> transactionWrites_;
  // While the file's contents are written into memory: those writes belong to no transaction.
  bool replaying_ = false;
  // The last failure logged, so that a failure repeating on every write is logged once.
  mutable std::string lastFailure_;
};

}  // namespace engine
