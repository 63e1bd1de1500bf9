// The SQLite side of the stored preferences: recognising our file, moving a damaged one aside, the prepared
// statements behind every read and write, transactions, and the power-safe flush.
#include "engine/prefs/sqlite_prefs_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/text/log_text.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr int kTypeInt = 1;
constexpr int kTypeFloat = 2;
// A tool reading the file may hold a lock for a moment; wait that long. A store held for longer is in use by
// another copy of the game, which holds it for as long as it runs (see locking_mode below).
constexpr int kBusyTimeoutMs = 500;

// The CHECKs make the file itself refuse anything the game could not read back, so a stray tool or a bug of ours
// cannot leave a row that reads as garbage. `value` has no declared type on purpose: with none, SQLite keeps
// each value exactly as bound (a REAL affinity would turn 2.0 into an integer on disk).
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL CHECK (type IN (1, 2)),"
    " value NOT NULL CHECK ((type = 1 AND typeof(value) = 'integer') OR (type = 2 AND typeof(value) = 'real'))"
    ") WITHOUT ROWID";

// Outside text (paths, keys, and SQLite's messages, which can echo the bytes of a damaged file) goes into the log
// escaped, as all outside text does, so that it can neither forge a line nor break the automation interface's JSON.
// Built by appending: g++ 12 warns falsely (-Wrestrict) on "literal" + std::string once this is inlined.
std::string quoted(std::string_view text, size_t maxBytes = 200) {
  std::string out;
  out += '"';
  out += escapedForLog(text, maxBytes);
  out += '"';
  return out;
}

// A player needs the whole path to find the file.
std::string quoted(const fs::path& path) { return quoted(std::string_view(path.native()), 1000); }

// SQLite's own words for a failure, with the extended code for whoever reads the log.
std::string describe(sqlite3* db, int rc) {
  const char* message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return escapedForLog(message) + " (SQLite code " + std::to_string(rc) + ")";
}

// An empty string_view may carry a null pointer, which SQLite would bind as NULL rather than as "".
int bindKey(sqlite3_stmt* statement, std::string_view key) {
  return sqlite3_bind_text64(statement, 1, key.empty() ? "" : key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
}

struct ResetOnExit {
  sqlite3_stmt* statement;
  ~ResetOnExit() { sqlite3_reset(statement); }
};

// The three below return SQLITE_OK, or SQLite's code with the reason in `whyNot`.
int queryInt(sqlite3* db, const char* sql, sqlite3_int64& out, std::string& whyNot) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
      out = sqlite3_column_int64(statement, 0);
      rc = SQLITE_OK;
    }
  }
  if (rc != SQLITE_OK) whyNot = describe(db, rc);
  sqlite3_finalize(statement);
  return rc;
}

// The first row of a one-column pragma as text ("ok", "wal", ...).
int queryText(sqlite3* db, const char* sql, std::string& out, std::string& whyNot) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(statement, 0);
      out = text != nullptr ? reinterpret_cast<const char*>(text) : "";
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      out.clear();
      rc = SQLITE_OK;
    }
  }
  if (rc != SQLITE_OK) whyNot = describe(db, rc);
  sqlite3_finalize(statement);
  return rc;
}

int execute(sqlite3* db, const char* sql, std::string& whyNot) {
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) whyNot = describe(db, rc);
  return rc;
}

bool present(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

fs::path withSuffix(const fs::path& path, const std::string& suffix) {
  fs::path out = path;
  out += suffix;
  return out;
}

constexpr const char* kCompanions[] = {"-wal", "-shm"};

bool anyPresent(const fs::path& file) {
  if (present(file)) return true;
  for (const char* companion : kCompanions) {
    if (present(withSuffix(file, companion))) return true;
  }
  return false;
}

// The first free "<file>.damaged-<local time>[-N]" (free for itself and its -wal and -shm): where a store that
// cannot serve is set aside, or a copy of one is kept.
bool freeAsideName(const fs::path& file, fs::path& aside, std::string& whyNot) {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);

  for (int n = 1;; ++n) {
    std::string suffix = ".damaged-";
    suffix += stamp;
    if (n > 1) suffix += '-' + std::to_string(n);
    const fs::path candidate = withSuffix(file, suffix);
    if (!anyPresent(candidate)) {
      aside = candidate;
      return true;
    }
    if (n == 1000) {
      whyNot = "no free name of the form " + quoted(candidate);
      return false;
    }
  }
}

// Renames `file`, then its -wal and -shm, to a free aside name. The companions keep SQLite's naming beside the new
// name, so opening the kept copy with the sqlite3 shell still sees its log. The main file goes first: if that fails
// nothing has moved. A companion that cannot follow is reported, and the caller must then not create a new store at
// the old path (SQLite would read the stale log into it).
bool moveAside(const fs::path& file, fs::path& aside, std::string& whyNot) {
  if (!freeAsideName(file, aside, whyNot)) return false;

  std::error_code ec;
  bool movedMain = false;
  if (present(file)) {
    fs::rename(file, aside, ec);
    if (ec) {
      whyNot = "renaming it failed: " + ec.message();
      return false;
    }
    movedMain = true;
  }
  for (const char* companion : kCompanions) {
    const fs::path from = withSuffix(file, companion);
    if (!present(from)) continue;
    fs::rename(from, withSuffix(aside, companion), ec);
    if (ec) {
      whyNot = (movedMain ? "moved the file to " + quoted(aside) + " but " : std::string()) + "renaming " +
               quoted(from) + " failed: " + ec.message();
      return false;
    }
  }
  return true;
}

// Whether this process may read and write `path`, as the kernel would decide for its effective user (root may, a
// read-only mount refuses even root). `what` names the file in the reason.
bool mayReadAndWrite(const fs::path& path, const std::string& what, std::string& whyNot) {
  for (const auto& [mode, refused] : {std::pair{R_OK, " cannot be read: "}, std::pair{W_OK, " is read-only: "}}) {
    if (::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) != 0) {
      const char* reason = std::strerror(errno);
      whyNot = what + refused + reason;
      return false;
    }
  }
  return true;
}

bool syncDirectory(const fs::path& directory, std::string& whyNot) {
  const fs::path target = directory.empty() ? fs::path(".") : directory;
  const int fd = ::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) {
    whyNot = "syncing the directory " + quoted(target) + " failed: " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return false;
  }
  ::close(fd);
  return true;
}

// What a file that is not a regular file is, for the reason given ("it is a named pipe").
const char* kindOfFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  return "not a regular file";
}

// ---- What SQLite's own checks leave out --------------------------------------------------------------------------
//
// These read the files through SQLite's own handles, once SQLite holds the store: opening and closing a descriptor
// of our own on the database file would drop every POSIX lock this process holds on it (that is how fcntl locks
// work), and another copy of the game could then take the store while this one writes it. Holding the lock also
// means the bytes cannot change while they are looked at.

uint32_t bigEndian32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

uint32_t littleEndian32(const unsigned char* p) {
  return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[0]);
}

sqlite3_file* fileOf(sqlite3* db, int op) {
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(db, "main", op, &file) != SQLITE_OK) return nullptr;
  return file != nullptr && file->pMethods != nullptr ? file : nullptr;
}

// The log's checksum as SQLite computes it (wal.c): two running sums over pairs of 32-bit words, read in the byte
// order that the log's magic number names.
void logChecksum(bool bigEndianSums, const unsigned char* bytes, size_t size, uint32_t sums[2]) {
  for (size_t i = 0; i + 8 <= size; i += 8) {
    const uint32_t first = bigEndianSums ? bigEndian32(bytes + i) : littleEndian32(bytes + i);
    const uint32_t second = bigEndianSums ? bigEndian32(bytes + i + 4) : littleEndian32(bytes + i + 4);
    sums[0] += first + sums[1];
    sums[1] += second + sums[0];
  }
}

constexpr sqlite3_int64 kLogHeaderBytes = 32;
constexpr size_t kFrameHeaderBytes = 24;

// What SQLite will make of the store's write-ahead log, worked out from its bytes the way SQLite's recovery reads
// them: a header with its own checksum, then frames, each good while it carries the header's salt and the checksum
// that runs on from the frame before. SQLite uses the frames up to the last commit before the first frame that is
// not good, and drops everything from there on; that is how it undoes a write torn by a crash.
struct LogScan {
  sqlite3_int64 bytes = 0;
  bool headerGood = false;
  uint32_t committedFrames = 0;      // the frames SQLite uses
  uint32_t storePages = 0;           // the store's size in pages after the last of them
  std::vector<uint32_t> pagesInLog;  // sorted: the pages a frame among those used holds
  uint32_t firstBadFrame = 0;        // counted from 1; 0 when every whole frame is good
  // Commit frames after the first bad frame that are sound in themselves: the header's salt, and a checksum that
  // runs on from the one the frame before carries. A torn write never leaves one: it is always the log's last.
  uint32_t commitsAfterBadFrame = 0;

  bool cutsCommits() const { return (!headerGood && bytes > kLogHeaderBytes) || commitsAfterBadFrame > 0; }
};

// SQLITE_OK, or the code of a read that failed. No log (none open, or empty) is an empty scan.
int scanLog(sqlite3* db, LogScan& scan) {
  sqlite3_file* log = fileOf(db, SQLITE_FCNTL_JOURNAL_POINTER);
  if (log == nullptr) return SQLITE_OK;
  int rc = log->pMethods->xFileSize(log, &scan.bytes);
  if (rc != SQLITE_OK || scan.bytes < kLogHeaderBytes) return rc;
  unsigned char header[kLogHeaderBytes];
  if ((rc = log->pMethods->xRead(log, header, sizeof header, 0)) != SQLITE_OK) return rc;
  const uint32_t magic = bigEndian32(header);
  const uint32_t pageSize = bigEndian32(header + 8);
  const bool bigEndianSums = (magic & 1) != 0;
  uint32_t sums[2] = {0, 0};
  logChecksum(bigEndianSums, header, 24, sums);
  scan.headerGood = (magic & ~1u) == 0x377f0682 && bigEndian32(header + 4) == 3007000 && pageSize >= 512 &&
                    pageSize <= 65536 && (pageSize & (pageSize - 1)) == 0 && sums[0] == bigEndian32(header + 24) &&
                    sums[1] == bigEndian32(header + 28);
  if (!scan.headerGood) return SQLITE_OK;

  const size_t frameBytes = kFrameHeaderBytes + pageSize;
  const sqlite3_int64 frames = (scan.bytes - kLogHeaderBytes) / sqlite3_int64(frameBytes);
  std::vector<unsigned char> frame(frameBytes);
  std::vector<uint32_t> uncommitted;  // pages of the frames since the last commit
  uint32_t previousStored[2] = {sums[0], sums[1]};
  for (sqlite3_int64 i = 1; i <= frames; ++i) {
    const sqlite3_int64 offset = kLogHeaderBytes + (i - 1) * sqlite3_int64(frameBytes);
    if ((rc = log->pMethods->xRead(log, frame.data(), int(frameBytes), offset)) != SQLITE_OK) return rc;
    const uint32_t page = bigEndian32(frame.data());
    const uint32_t commitPages = bigEndian32(frame.data() + 4);
    const uint32_t stored[2] = {bigEndian32(frame.data() + 16), bigEndian32(frame.data() + 20)};
    // Good or sound, the frame's sums run on from `seed`: for a good frame, what the frames before it summed to.
    const auto soundFrom = [&](const uint32_t seed[2]) {
      if (page == 0 || std::memcmp(frame.data() + 8, header + 16, 8) != 0) return false;
      uint32_t running[2] = {seed[0], seed[1]};
      logChecksum(bigEndianSums, frame.data(), 8, running);
      logChecksum(bigEndianSums, frame.data() + kFrameHeaderBytes, pageSize, running);
      return running[0] == stored[0] && running[1] == stored[1];
    };
    if (scan.firstBadFrame == 0) {
      if (soundFrom(sums)) {
        sums[0] = stored[0];
        sums[1] = stored[1];
        uncommitted.push_back(page);
        if (commitPages != 0) {
          scan.committedFrames = uint32_t(i);
          scan.storePages = commitPages;
          scan.pagesInLog.insert(scan.pagesInLog.end(), uncommitted.begin(), uncommitted.end());
          uncommitted.clear();
        }
      } else {
        scan.firstBadFrame = uint32_t(i);
      }
    } else if (commitPages != 0 && soundFrom(previousStored)) {
      ++scan.commitsAfterBadFrame;
    }
    previousStored[0] = stored[0];
    previousStored[1] = stored[1];
  }
  std::sort(scan.pagesInLog.begin(), scan.pagesInLog.end());
  return SQLITE_OK;
}

// Whether the database file is as long as what it holds, which SQLite does not check: it reads a page cut short as
// if the missing bytes were zeros, so a file short by a few bytes opens, passes SQLite's integrity check and reads
// a key's last letters as zeros. Without a log in use, the header's page count (valid when its change counter
// agrees with its copy at offset 92, as SQLite itself decides) gives the length exactly; a file longer than that
// holds bytes SQLite never wrote there. With a log in use, the pages it holds may be missing from the file (a
// checkpoint cut short by a crash) and the file may be longer (the cut that follows a checkpoint not yet made), so
// then every page of the store must be in the log or whole in the file. Returns SQLITE_OK with `whyNot` empty when
// the size fits, SQLITE_OK with the reason when it does not, or the code of a read that failed.
int checkFileSize(sqlite3* db, const LogScan& log, std::string& whyNot) {
  sqlite3_file* file = fileOf(db, SQLITE_FCNTL_FILE_POINTER);
  if (file == nullptr) return SQLITE_OK;
  sqlite3_int64 bytes = 0;
  int rc = file->pMethods->xFileSize(file, &bytes);
  if (rc != SQLITE_OK) return rc;
  unsigned char header[100];
  rc = file->pMethods->xRead(file, header, sizeof header, 0);
  if (rc == SQLITE_IOERR_SHORT_READ) {
    whyNot = "it is cut short: " + std::to_string(bytes) + " bytes, less than its own header";
    return SQLITE_OK;
  }
  if (rc != SQLITE_OK) return rc;
  const uint32_t rawPageSize = uint32_t(header[16]) << 8 | header[17];
  const sqlite3_int64 pageSize = rawPageSize == 1 ? 65536 : rawPageSize;
  if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) {
    whyNot = "its header gives a page size of " + std::to_string(rawPageSize);
    return SQLITE_OK;
  }
  const auto size = [](sqlite3_int64 n) { return std::to_string(n) + " bytes"; };
  if (log.committedFrames > 0) {
    // The pages past the file's whole ones: each must be in the log (so this stops within the log's page count).
    for (sqlite3_int64 page = bytes / pageSize + 1; page <= log.storePages; ++page) {
      if (!std::binary_search(log.pagesInLog.begin(), log.pagesInLog.end(), uint32_t(page))) {
        whyNot = "it is cut short: " + size(bytes) + ", and page " + std::to_string(page) + " of its " +
                 std::to_string(log.storePages) + " (of " + size(pageSize) + " each) is neither whole in it nor in " +
                 "its write-ahead log";
        return SQLITE_OK;
      }
    }
    return SQLITE_OK;
  }
  const uint32_t headerPages = bigEndian32(header + 28);
  if (headerPages != 0 && std::memcmp(header + 24, header + 92, 4) == 0) {
    const sqlite3_int64 expected = sqlite3_int64(headerPages) * pageSize;
    if (bytes != expected) {
      whyNot = std::string(bytes < expected ? "it is cut short" : "it has bytes past its end") + ": " + size(bytes) +
               ", where its header gives " + std::to_string(headerPages) + " pages of " + size(pageSize) + " (" +
               size(expected) + ")";
    }
  } else if (bytes % pageSize != 0) {
    whyNot = "it is " + size(bytes) + ", not a whole number of its pages of " + size(pageSize);
  }
  return SQLITE_OK;
}

// Writes everything `from` holds to a new file `to` (never over an existing one), and syncs it. On failure the
// partial copy is removed and the reason given; `diskFull` says whether the disk refused it for want of space.
bool copyOut(sqlite3_file* from, const fs::path& to, std::string& whyNot, bool& diskFull) {
  const auto failed = [&](const char* what) {
    const int error = errno;
    diskFull = error == ENOSPC || error == EDQUOT;
    whyNot = std::string(what) + " " + quoted(to) + " failed: " + std::strerror(error);
    return false;
  };
  sqlite3_int64 bytes = 0;
  int rc = from->pMethods->xFileSize(from, &bytes);
  if (rc != SQLITE_OK) {
    whyNot = "reading it failed: " + describe(nullptr, rc);
    return false;
  }
  const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return failed("creating");
  std::vector<unsigned char> chunk(65536);
  bool ok = true;
  for (sqlite3_int64 offset = 0; ok && offset < bytes;) {
    const int n = int(std::min<sqlite3_int64>(sqlite3_int64(chunk.size()), bytes - offset));
    if ((rc = from->pMethods->xRead(from, chunk.data(), n, offset)) != SQLITE_OK) {
      whyNot = "reading it failed: " + describe(nullptr, rc);
      ok = false;
      break;
    }
    for (int done = 0; done < n;) {
      const ssize_t written = ::write(fd, chunk.data() + done, size_t(n - done));
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        ok = failed("writing");
        break;
      }
      done += int(written);
    }
    offset += n;
  }
  if (ok && ::fsync(fd) != 0) ok = failed("syncing");
  ::close(fd);
  if (!ok) ::unlink(to.c_str());
  return ok;
}

// Keeps a copy of the store and of its log, byte for byte, under a free aside name, before SQLite writes over or
// removes what it drops of the log. The copies open together with the sqlite3 shell, as a set-aside store does.
bool keepCopy(sqlite3* db, const fs::path& file, fs::path& aside, std::string& whyNot, bool& diskFull) {
  sqlite3_file* main = fileOf(db, SQLITE_FCNTL_FILE_POINTER);
  sqlite3_file* log = fileOf(db, SQLITE_FCNTL_JOURNAL_POINTER);
  if (main == nullptr || log == nullptr) {
    whyNot = "SQLite gave no handle on the files";
    return false;
  }
  if (!freeAsideName(file, aside, whyNot)) return false;
  if (!copyOut(main, aside, whyNot, diskFull)) return false;
  if (!copyOut(log, withSuffix(aside, "-wal"), whyNot, diskFull)) {
    ::unlink(aside.c_str());
    return false;
  }
  return true;
}

}  // namespace

// ---- Opening -------------------------------------------------------------------------------------------------------

// The SQLite store is the desktop's and the headless game's.
std::unique_ptr<PrefsStore> PrefsStore::open(const fs::path& file, Log& log) { return SqlitePrefsStore::open(file, log); }
std::unique_ptr<PrefsStore> PrefsStore::openInMemory(Log& log) { return SqlitePrefsStore::openInMemory(log); }

SqlitePrefsStore::SqlitePrefsStore(sqlite3* db, fs::path path, Log& log, bool persistent)
    : PrefsStore(std::move(path), persistent), db_(db), log_(log) {}

SqlitePrefsStore::~SqlitePrefsStore() {
  sqlite3_finalize(get_);
  sqlite3_finalize(set_);
  sqlite3_finalize(list_);
  sqlite3_close(db_);
}

SqlitePrefsStore::Refusal SqlitePrefsStore::refusalFor(int rc) {
  // Only SQLite's verdict that the bytes are wrong counts against the file. Everything else it reports (a full disk,
  // an I/O error, no memory, a file it could not open, create or lock) is about the moment and says nothing
  // against the file, which is then kept as it is: on a nearly full disk, opening a good store can fail.
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return Refusal::Unusable;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Refusal::Locked;
    case SQLITE_FULL:
      return Refusal::DiskFull;
    default:
      return Refusal::Unavailable;
  }
}

// What SQLite would not take well, looked at before it opens anything:
// - Anything but a regular file in the store's place or its log's (a directory, a named pipe, a socket, a device):
//   opening a named pipe to read it waits for a writer, for ever, and SQLite cannot keep a store in any of them.
//   The types are looked at before anything is opened, and the file opened here is opened without waiting
//   (O_NONBLOCK) and looked at again once open, for a pipe put in its place in between. SQLite's own opening
//   (read and write) never waits on a pipe, and reading one fails, so a swap after this check is an I/O error.
// - A non-empty file without SQLite's header is no database, and opening it anyway is not harmless: SQLite would
//   take a -wal beside it for its log and delete it on close, and those are files we must keep.
// - A log beside a missing or empty file: SQLite takes the file for a new database and deletes the log unread, with
//   whatever writes it holds. Only a damaged store looks like that (ours is never empty once it has a log), so both
//   are set aside.
// - A file or a log that this process may read but not write: SQLite opens it read-only without a word, and every
//   write then fails. Permissions are not the file's contents: it is left as it is.
// The -shm is not looked at: the store never uses it (see locking_mode in tryOpen).
bool SqlitePrefsStore::checkFiles(const fs::path& file, Attempt& attempt) {
  std::string& whyNot = attempt.whyNot;
  Refusal& refusal = attempt.refusal;
  const fs::path wal = withSuffix(file, "-wal");
  // stat follows a symbolic link, as SQLite does: a link to a regular file is that file.
  struct stat fileStat {};
  struct stat walStat {};
  const bool exists = ::stat(file.c_str(), &fileStat) == 0;
  const bool hasWal = ::stat(wal.c_str(), &walStat) == 0;
  refusal = Refusal::Unusable;
  if (exists && !S_ISREG(fileStat.st_mode)) {
    whyNot = std::string("it is ") + kindOfFile(fileStat.st_mode);
    return false;
  }
  if (hasWal && !S_ISREG(walStat.st_mode)) {
    whyNot = "its write-ahead log " + quoted(wal) + " is " + kindOfFile(walStat.st_mode);
    return false;
  }
  refusal = Refusal::Unavailable;
  if (exists && !mayReadAndWrite(file, "it", whyNot)) return false;
  if (hasWal && !mayReadAndWrite(wal, "its write-ahead log " + quoted(wal), whyNot)) return false;

  ssize_t headerBytes = 0;
  if (exists) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      whyNot = std::string("it cannot be read: ") + std::strerror(errno);
      return false;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
      whyNot = std::string("it cannot be read: ") + std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (!S_ISREG(opened.st_mode)) {
      refusal = Refusal::Unusable;
      whyNot = std::string("it is ") + kindOfFile(opened.st_mode);
      ::close(fd);
      return false;
    }
    char header[16];
    headerBytes = ::read(fd, header, sizeof header);
    const int readErrno = errno;
    ::close(fd);
    if (headerBytes < 0) {
      whyNot = std::string("it cannot be read: ") + std::strerror(readErrno);
      return false;
    }
    if (headerBytes > 0 && (headerBytes < static_cast<ssize_t>(sizeof header) ||
                            std::memcmp(header, "SQLite format 3", sizeof header) != 0)) {
      refusal = Refusal::Unusable;
      whyNot = "it is not a database";
      return false;
    }
  }
  if (headerBytes == 0 && hasWal && walStat.st_size > 0) {
    refusal = Refusal::Unusable;
    whyNot = std::string(exists ? "it is empty" : "it is missing") + " but its write-ahead log " + quoted(wal) +
             " holds " + std::to_string(walStat.st_size) + " bytes, which SQLite would delete unread";
    return false;
  }
  return true;
}

std::unique_ptr<SqlitePrefsStore> SqlitePrefsStore::tryOpen(const fs::path& file, bool persistent, Log& log,
                                                            Attempt& attempt) {
  std::string& whyNot = attempt.whyNot;
  Refusal& refusal = attempt.refusal;
  const std::string name = persistent ? file.string() : std::string(":memory:");
  if (persistent && !checkFiles(file, attempt)) return nullptr;
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
  int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
  // The store owns the handle from here, so every early return below closes it (open may hand one back on
  // failure too).
  std::unique_ptr<SqlitePrefsStore> store(new SqlitePrefsStore(db, name, log, persistent));
  // Every failure from here on is judged by what SQLite's code says about the file.
  const auto refuse = [&refusal](int code) {
    refusal = refusalFor(code);
    return nullptr;
  };
  if (rc != SQLITE_OK) {
    whyNot = describe(db, rc);
    return refuse(rc);
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // Until the file has proved to be our store, closing it must not checkpoint the -wal into it nor delete the -wal:
  // a damaged store is kept exactly as it was found.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // Set before the first read, which takes the lock and holds it until close. Every read and write then runs with no
  // file locking at all (a read costs a quarter of what it does with four fcntl calls around it), a second copy of
  // the game cannot write the same store behind this one's back, and SQLite keeps the index of the log in this
  // process's memory instead of a -shm file: a -shm must grow to 32 KiB on disk as the store opens, which fails
  // on a nearly full disk, and a read-only one would make every write fail. Tools read the file when the game is
  // closed.
  if ((rc = execute(db, "PRAGMA locking_mode = EXCLUSIVE", whyNot)) != SQLITE_OK) return refuse(rc);
  // SQLite quietly falls back to read-only for a file it may not write (checkFiles has said so already, unless the
  // permissions changed in between); every write would then fail.
  if (sqlite3_db_readonly(db, "main") == 1) {
    whyNot = "it is read-only";
    refusal = Refusal::Unavailable;
    return nullptr;
  }

  // Look before changing anything: a file that turns out not to be ours must be moved aside as it was. The first
  // read is where a damaged header fails.
  sqlite3_int64 applicationId = 0;
  sqlite3_int64 version = 0;
  sqlite3_int64 objects = 0;
  rc = queryInt(db, "PRAGMA application_id", applicationId, whyNot);
  if (rc == SQLITE_OK) rc = queryInt(db, "PRAGMA user_version", version, whyNot);
  if (rc == SQLITE_OK) rc = queryInt(db, "SELECT count(*) FROM sqlite_schema", objects, whyNot);
  if (rc != SQLITE_OK) return refuse(rc);
  // The store is held from the first read on (see locking_mode above): its files hold still from here.
  LogScan logScan;
  if (persistent && (rc = scanLog(db, logScan)) != SQLITE_OK) {
    whyNot = "reading its write-ahead log failed: " + describe(nullptr, rc);
    return refuse(rc);
  }
  // A new file, or an empty database (a zero-length file is one): nothing in it to keep, so it becomes the store.
  const bool blank = applicationId == 0 && version == 0 && objects == 0;
  if (!blank) {
    // Every check that can reject the file comes before the switch to write-ahead logging below, which rewrites
    // the header of a file that is not in that mode yet.
    refusal = Refusal::Unusable;
    if (applicationId != kApplicationId) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%08llx", static_cast<unsigned long long>(applicationId & 0xffffffffLL));
      whyNot = std::string("it is not a preferences store of this game (application id ") + hex + ")";
      return nullptr;
    }
    if (version != kSchemaVersion) {
      whyNot = "preferences schema version " + std::to_string(version) + ", this game reads version " +
               std::to_string(kSchemaVersion);
      return nullptr;
    }
    if (persistent) {
      if ((rc = checkFileSize(db, logScan, whyNot)) != SQLITE_OK) {
        whyNot = "reading it failed: " + describe(nullptr, rc);
        return refuse(rc);
      }
      if (!whyNot.empty()) return nullptr;
    }
    // The full check rather than the quick one, which leaves out uniqueness and the match of indexes to their
    // tables: the store is a few pages. For a thousand keys (14 pages) the full check took 0.13 ms and the quick one
    // 0.11 ms here (SQLite 3.40, the average of 200 runs on a warm file).
    std::string check;
    if ((rc = queryText(db, "PRAGMA integrity_check", check, whyNot)) != SQLITE_OK) return refuse(rc);
    if (check != "ok") {
      // SQLite reports each problem on a line of its own, and names the file's tables and indexes in them.
      std::replace(check.begin(), check.end(), '\n', ' ');
      whyNot = "the integrity check failed: " + escapedForLog(check);
      refusal = Refusal::Unusable;
      return nullptr;
    }
    // Preparing against the table checks that it has the columns we read: a missing table or column is
    // SQLITE_ERROR, which here can only mean another layout.
    if ((rc = store->prepare(whyNot)) != SQLITE_OK) {
      refusal = (rc & 0xff) == SQLITE_ERROR ? Refusal::Unusable : refusalFor(rc);
      return nullptr;
    }
  }

  // SQLite will use the log only up to its first bad frame, and write over the rest with the next commit (or delete
  // it at close). When what it leaves out held committed transactions, no torn write explains it: a copy of the
  // store and its log is kept before anything is written. A store whose copy cannot be made is not used this run,
  // so that the log stays as it is.
  if (logScan.cutsCommits()) {
    const fs::path wal = withSuffix(file, "-wal");
    fs::path aside;
    std::string copyWhyNot;
    bool diskFull = false;
    if (!keepCopy(db, file, aside, copyWhyNot, diskFull)) {
      whyNot = "its write-ahead log " + quoted(wal) +
               " holds committed transactions that SQLite would drop, and no copy of it could be kept (" + copyWhyNot +
               ")";
      refusal = diskFull ? Refusal::DiskFull : Refusal::Unavailable;
      return nullptr;
    }
    attempt.keptLog =
        (logScan.headerGood
             ? "its write-ahead log " + quoted(wal) + " is damaged at frame " + std::to_string(logScan.firstBadFrame) +
                   ", and the " + std::to_string(logScan.commitsAfterBadFrame) +
                   " transaction(s) committed after that frame are lost to it, as SQLite reads a log only up to its "
                   "first bad frame"
             : "the header of its write-ahead log " + quoted(wal) + " is damaged, so SQLite reads none of its " +
                   std::to_string(logScan.bytes) + " bytes") +
        "; kept a copy of the store and its log as " + quoted(aside) + " and " + quoted(withSuffix(aside, "-wal"));
  }

  std::string mode;
  if ((rc = queryText(db, "PRAGMA journal_mode = WAL", mode, whyNot)) != SQLITE_OK) return refuse(rc);
  if (persistent && mode != "wal") {
    whyNot = "could not switch to write-ahead logging (journal mode is " + escapedForLog(mode) + ")";
    refusal = Refusal::Unavailable;
    return nullptr;
  }
  if ((rc = execute(db, "PRAGMA synchronous = NORMAL", whyNot)) != SQLITE_OK) return refuse(rc);

  if (blank) {
    char pragmas[128];
    std::snprintf(pragmas, sizeof pragmas, "PRAGMA application_id = %d; PRAGMA user_version = %d;",
                  static_cast<int>(kApplicationId), static_cast<int>(kSchemaVersion));
    // One transaction, so that a crash here leaves either a blank file or a complete store.
    if ((rc = execute(db, "BEGIN IMMEDIATE", whyNot)) != SQLITE_OK) return refuse(rc);
    rc = execute(db, kCreateTable, whyNot);
    if (rc == SQLITE_OK) rc = execute(db, pragmas, whyNot);
    if (rc == SQLITE_OK) rc = execute(db, "COMMIT", whyNot);
    if (rc != SQLITE_OK) {
      if (sqlite3_get_autocommit(db) == 0) {
        std::string ignored;
        execute(db, "ROLLBACK", ignored);
      }
      return refuse(rc);
    }
    if ((rc = store->prepare(whyNot)) != SQLITE_OK) return refuse(rc);
  }
  // Ours: an ordinary close may now fold the log into the file and remove it.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return store;
}

int SqlitePrefsStore::prepare(std::string& whyNot) {
  const auto prepareOne = [&](const char* sql, sqlite3_stmt*& out) {
    const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &out, nullptr);
    if (rc != SQLITE_OK) whyNot = "the prefs table is not as expected: " + describe(db_, rc);
    return rc;
  };
  int rc = prepareOne("SELECT type, value FROM prefs WHERE key = ?1", get_);
  if (rc == SQLITE_OK) {
    rc = prepareOne(
        "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
        set_);
  }
  if (rc == SQLITE_OK) rc = prepareOne("SELECT key, type, value FROM prefs ORDER BY key", list_);
  return rc;
}

std::unique_ptr<PrefsStore> SqlitePrefsStore::openInMemory(Log& log) { return memoryStore(log); }

std::unique_ptr<SqlitePrefsStore> SqlitePrefsStore::memoryStore(Log& log) {
  Attempt attempt;
  auto store = tryOpen({}, false, log, attempt);
  if (!store) {
    // Only running out of memory gets here; there is nothing left to fall back on.
    std::fprintf(stderr, "SqlitePrefsStore: could not open even an in-memory store: %s\n", attempt.whyNot.c_str());
    std::abort();
  }
  return store;
}

namespace {
constexpr const char* kNotSaved = "preferences will not be saved this session";
}  // namespace

// Every way this can go ends with exactly one error line and a working store, so the game always starts.
std::unique_ptr<PrefsStore> SqlitePrefsStore::open(const fs::path& file, Log& log) {
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  const fs::path wal = withSuffix(file, "-wal");
  const fs::path shm = withSuffix(file, "-shm");
  const bool hadFile = present(file);
  const bool hadWal = present(wal);
  const bool hadShm = present(shm);
  Attempt attempt;
  if (auto store = tryOpen(file, true, log, attempt)) {
    if (!attempt.keptLog.empty()) {
      log.error("Preferences: the store " + quoted(file) + " opened, but " + attempt.keptLog +
                "; the store goes on as SQLite reads it");
    }
    return store;
  }
  std::string& whyNot = attempt.whyNot;
  if (ec) whyNot += "; creating its directory failed: " + ec.message();
  if (!attempt.keptLog.empty()) whyNot += "; " + attempt.keptLog;

  const std::string name = quoted(file);
  const auto onMemory = [&log](Fallback why) -> std::unique_ptr<PrefsStore> {
    auto store = memoryStore(log);
    store->setFallback(why);
    return store;
  };
  if (attempt.refusal == Refusal::Locked) {
    // Nothing here is touched, the -wal least of all: the copy that holds the store is writing to it.
    log.error("Preferences: the store " + name +
              " is locked by another program, most likely another copy of the game (" + whyNot +
              "); it is left alone and " + kNotSaved);
    return onMemory(Fallback::Locked);
  }
  // What this attempt made goes, so that what is kept, or used at the next start, is what was found: SQLite makes an
  // empty -wal beside a file in WAL mode as it looks into it, and a new file where there was none (holding at most
  // an unfinished blank store). Nobody else holds the store (that would have been a lock), so these are ours.
  if (!hadWal) fs::remove(wal, ec);
  if (!hadShm) fs::remove(shm, ec);
  if (!hadFile) fs::remove(file, ec);
  if (attempt.refusal == Refusal::Unavailable || attempt.refusal == Refusal::DiskFull) {
    const char* full = attempt.refusal == Refusal::DiskFull ? "the disk is full: " : "";
    if (!hadFile) {
      log.error("Preferences: could not create the store " + name + " (" + full + whyNot + "); " + kNotSaved);
    } else {
      log.error("Preferences: could not open the store " + name + " (" + full + whyNot + "); it is left as it is and " +
                kNotSaved + "; it will be used again at the next start");
    }
    return onMemory(attempt.refusal == Refusal::DiskFull ? Fallback::DiskFull : Fallback::Unavailable);
  }
  fs::path aside;
  std::string moveWhyNot;
  if (!moveAside(file, aside, moveWhyNot)) {
    log.error("Preferences: the store " + name + " is not usable (" + whyNot + ") and could not be moved aside to " +
              quoted(aside) + " (" + moveWhyNot + "); it is left where it is and " + kNotSaved);
    return onMemory(Fallback::Unavailable);
  }
  Attempt fresh;
  if (auto store = tryOpen(file, true, log, fresh)) {
    log.error("Preferences: the store " + name + " is not usable (" + whyNot + "); moved it aside to " + quoted(aside) +
              " and started with default preferences");
    return store;
  }
  log.error("Preferences: the store " + name + " is not usable (" + whyNot + "); moved it aside to " + quoted(aside) +
            ", but no new store could be created there (" + fresh.whyNot + "); " + kNotSaved);
  return onMemory(fresh.refusal == Refusal::DiskFull ? Fallback::DiskFull : Fallback::Unavailable);
}

// ---- Running on memory ---------------------------------------------------------------------------------------------

bool SqlitePrefsStore::diskFullOn(int rc) const { return persistent() && (rc & 0xff) == SQLITE_FULL; }

void SqlitePrefsStore::moveToMemory(const std::string& reason) { moveToMemory(reason, false); }

// The connection to the file is closed once its contents are copied: the store's ordinary close, which folds what
// the log holds into the file if the disk lets it and leaves the log otherwise, so nothing committed is lost either
// way. Another copy of the game may then take the file; this one no longer writes it.
void SqlitePrefsStore::moveToMemory(const std::string& reason, bool inTransaction) {
  // What the file holds as committed: a transaction SQLite left open after the refusal is rolled back first, and its
  // writes are made again in memory below.
  if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  const std::vector<PrefEntry> held = entries();
  log_.error("Preferences: the disk holding the store " + quoted(path()) + " is full (" + escapedForLog(reason, 300) +
             "); from now on " + kNotSaved + ": the game goes on in memory from the " + std::to_string(held.size()) +
             " keys the store holds, and the store keeps them for the next start");

  std::unique_ptr<SqlitePrefsStore> memory = memoryStore(log_);
  std::swap(db_, memory->db_);
  std::swap(get_, memory->get_);
  std::swap(set_, memory->set_);
  std::swap(list_, memory->list_);
  memory.reset();  // now the file's connection: closed
  nowOnMemory(Fallback::DiskFull);
  lastFailure_.clear();

  // What the file held goes in outside any transaction, as it was committed there.
  std::vector<PendingWrite> pending = std::move(transactionWrites_);
  transactionWrites_.clear();
  replaying_ = true;
  for (const PrefEntry& entry : held) {
    if (const auto* integer = std::get_if<int32_t>(&entry.value)) {
      write(entry.key, kTypeInt, *integer, 0.0);
    } else {
      write(entry.key, kTypeFloat, 0, static_cast<double>(std::get<float>(entry.value)));
    }
  }
  replaying_ = false;
  if (!inTransaction) return;
  const int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    transactionFailed_ = true;
    reportFailure("begin", "could not start a transaction in memory (none of its writes will be saved)", rc);
    return;
  }
  for (const PendingWrite& w : pending) write(w.key, w.type, w.intValue, w.realValue);
}

// ---- Reads and writes ----------------------------------------------------------------------------------------------

void SqlitePrefsStore::reportFailure(const char* kind, const std::string& what, int rc) const {
  const std::string failure = describe(db_, rc);
  std::string id = std::string(kind) + ": " + failure;
  if (id == lastFailure_) return;
  log_.error("Preferences: " + what + ": " + failure);
  lastFailure_ = std::move(id);
}

bool SqlitePrefsStore::lookup(std::string_view key) const {
  int rc = bindKey(get_, key);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(get_);
    if (rc == SQLITE_ROW) return true;
  }
  if (rc != SQLITE_DONE) reportFailure("read", "could not read " + quoted(key) + " (reading it as absent)", rc);
  sqlite3_reset(get_);
  return false;
}

int32_t SqlitePrefsStore::getInt(std::string_view key, int32_t fallback) const {
  if (!lookup(key)) return fallback;
  ResetOnExit reset{get_};
  if (sqlite3_column_int(get_, 0) != kTypeInt || sqlite3_column_type(get_, 1) != SQLITE_INTEGER) return fallback;
  const sqlite3_int64 value = sqlite3_column_int64(get_, 1);
  // The table accepts any 64-bit integer; only a hand-edited file holds one that is not an int32.
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return fallback;
  return static_cast<int32_t>(value);
}

float SqlitePrefsStore::getFloat(std::string_view key, float fallback) const {
  if (!lookup(key)) return fallback;
  ResetOnExit reset{get_};
  if (sqlite3_column_int(get_, 0) != kTypeFloat || sqlite3_column_type(get_, 1) != SQLITE_FLOAT) return fallback;
  return static_cast<float>(sqlite3_column_double(get_, 1));
}

bool SqlitePrefsStore::hasKey(std::string_view key) const {
  if (!lookup(key)) return false;
  sqlite3_reset(get_);
  return true;
}

void SqlitePrefsStore::setInt(std::string_view key, int32_t value) { write(key, kTypeInt, value, 0.0); }

// Floats are stored as REAL holding the float's exact value (every float is exactly a double, and the cast back
// gives the same bits, signed zero and infinities included) rather than as the float's bits in an integer: the file
// then reads as what it means in the sqlite3 shell, and the schema can check a float row is a real. The one value a
// REAL cannot hold is NaN (SQLite binds it as NULL), and a NaN preference is a bug upstream anyway, so it is refused.
void SqlitePrefsStore::setFloat(std::string_view key, float value) {
  if (std::isnan(value)) {
    log_.error("Preferences: refused to save NaN under " + quoted(key) + "; the key keeps its value");
    if (inTransaction()) transactionFailed_ = true;
    return;
  }
  write(key, kTypeFloat, 0, static_cast<double>(value));
}

void SqlitePrefsStore::write(std::string_view key, int type, int32_t intValue, double realValue) {
  // Once a write of the open transaction has failed, the transaction can only roll back; SQLite may already have
  // rolled it back itself (disk full, I/O errors), and a write let through now would commit on its own.
  const bool inTransaction = this->inTransaction() && !replaying_;
  if (inTransaction && transactionFailed_) return;
  std::string diskFull;
  {
    ResetOnExit reset{set_};
    int rc = bindKey(set_, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(set_, 2, type);
    if (rc == SQLITE_OK) {
      rc = type == kTypeInt ? sqlite3_bind_int(set_, 3, intValue) : sqlite3_bind_double(set_, 3, realValue);
    }
    if (rc == SQLITE_OK) rc = sqlite3_step(set_);
    if (rc == SQLITE_DONE) {
      if (inTransaction) {
        transactionWrites_.push_back({std::string(key), type, intValue, realValue});
      } else {
        lastFailure_.clear();
      }
      return;
    }
    if (!diskFullOn(rc)) {
      if (inTransaction) {
        transactionFailed_ = true;
        reportFailure("save in transaction",
                      "could not save " + quoted(key) + " (the open transaction will save none of its writes)", rc);
      } else {
        reportFailure("save", "could not save " + quoted(key) + " (the write is lost)", rc);
      }
      return;
    }
    diskFull = describe(db_, rc);
  }
  // The statement is reset before the connection it belongs to goes.
  moveToMemory(diskFull, inTransaction);
  write(key, type, intValue, realValue);
}

std::vector<PrefEntry> SqlitePrefsStore::entries() const {
  std::vector<PrefEntry> out;
  forEachEntry([&out](std::string_view key, std::variant<int32_t, float> value) {
    out.push_back({std::string(key), value});
  });
  return out;
}

void SqlitePrefsStore::forEachEntry(
    const std::function<void(std::string_view key, std::variant<int32_t, float> value)>& visit) const {
  ResetOnExit reset{list_};
  int rc;
  while ((rc = sqlite3_step(list_)) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(list_, 0));
    const std::string_view key(text != nullptr ? text : "", static_cast<size_t>(sqlite3_column_bytes(list_, 0)));
    const int type = sqlite3_column_int(list_, 1);
    if (type == kTypeInt) {
      const sqlite3_int64 value = sqlite3_column_int64(list_, 2);
      if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) continue;
      visit(key, static_cast<int32_t>(value));
    } else {
      visit(key, static_cast<float>(sqlite3_column_double(list_, 2)));
    }
  }
  if (rc != SQLITE_DONE) reportFailure("list", "could not list the stored preferences", rc);
}

// ---- Durability ----------------------------------------------------------------------------------------------------

// Why this is power-safe. With journal_mode=WAL and synchronous=NORMAL a commit appends to the -wal file without
// fsync: the kernel holds it, so it survives the process dying but not the machine losing power. A checkpoint syncs
// at every level but synchronous=OFF: SQLite fsyncs the WAL, copies its pages into the main database file, then
// fsyncs the main file, before it records anything as checkpointed (on Linux: fdatasync of the -wal, the page
// writes, fdatasync of the database). Its syncs are the same under synchronous=FULL, which only adds one to every
// commit; so switching to FULL for the flush would buy nothing. TRUNCATE is the checkpoint mode that insists on a
// complete copy and then cuts the WAL to zero bytes, so when it returns OK every committed write is in the fsynced
// main file and nothing depends on the log any more. A truncation lost to a power cut is harmless: the frames left
// behind are copies of what the database already holds, and the next write starts the log afresh with a new salt
// (and a synced header, which is why the first write after a flush costs an fsync). SQLite fsyncs the directory for
// the -wal file it creates but not for the main file, so the first flush also syncs the directory: that makes the
// file's creation, and any damaged store's rename aside, survive as well.
bool SqlitePrefsStore::flush() {
  ENGINE_ASSERT(!inTransaction(),
                "SqlitePrefsStore::flush() while a transaction is open: commit it (or let it roll back) first, then flush");
  if (!persistent()) return false;
  const int rc = sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    reportFailure("flush", "could not flush to disk (what was written is saved, but may not survive a power loss)", rc);
    return false;
  }
  if (!directorySynced_) {
    std::string whyNot;
    if (!syncDirectory(path().parent_path(), whyNot)) {
      log_.error("Preferences: " + whyNot);
      return false;
    }
    directorySynced_ = true;
  }
  return true;
}

// ---- Transactions --------------------------------------------------------------------------------------------------

void SqlitePrefsStore::beginTransaction() {
  transactionFailed_ = false;
  transactionWrites_.clear();
  // IMMEDIATE takes the write lock now, so that failing to get it shows here rather than at the commit.
  const int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    // The writes of this transaction are then dropped rather than committed one by one (see write()).
    transactionFailed_ = true;
    reportFailure("begin", "could not start a transaction (none of its writes will be saved)", rc);
  }
}

bool SqlitePrefsStore::endTransaction(bool commit) {
  if (commit && !transactionFailed_) {
    int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    // In WAL mode the pages of a transaction reach the disk at its commit, so that is where a full disk shows. The
    // transaction goes on in memory with its writes, and commits there.
    if (diskFullOn(rc)) {
      moveToMemory(describe(db_, rc), true);
      rc = transactionFailed_ ? SQLITE_ERROR : sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    }
    transactionWrites_.clear();
    if (rc == SQLITE_OK) {
      lastFailure_.clear();
      return true;
    }
    if (!transactionFailed_)
      reportFailure("commit", "could not commit a transaction (none of its writes were saved)", rc);
  } else if (commit) {
    log_.error(
        "Preferences: a transaction was rolled back because one of its writes failed; none of its writes were "
        "saved");
  }
  transactionWrites_.clear();
  // SQLite has already rolled back by itself after some failures; rolling back twice is an error of its own.
  if (sqlite3_get_autocommit(db_) == 0) {
    const int rc = sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) reportFailure("rollback", "could not roll back a transaction", rc);
  }
  return false;
}

}  // namespace engine
