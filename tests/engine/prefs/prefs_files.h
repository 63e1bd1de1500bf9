// What the stored-preference tests need from the file system: reading and writing raw bytes, a store's files as
// digests (what "kept intact" is compared on), a real store to damage, a value read by a connection that knows
// nothing of PrefsStore, forked children (crashes and lost privileges are real), and the fixture around them.
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"

namespace engine::prefs_files {

namespace fs = std::filesystem;

inline fs::path withSuffix(const fs::path& path, const char* suffix) {
  fs::path out = path;
  out += suffix;
  return out;
}

inline std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Bytes that are no database: no SQLite header, and long enough to be taken for pages.
inline std::string garbage(const std::string& seed) {
  std::string out;
  while (out.size() < 5000) out += seed + " is not a database; ";
  return out;
}

inline void execRaw(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) ADD_FAILURE() << sql << ": " << message;
  sqlite3_free(message);
}

// Runs `sql` on `file` through a plain connection of its own, as a tool or another program would.
inline void runSql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  execRaw(db, sql.c_str());
  sqlite3_close(db);
}

// The value stored under `key` as text, read by a connection of our own that knows nothing of PrefsStore; nullopt
// when absent or when the file holds no prefs table at all.
inline std::optional<std::string> rawValue(const fs::path& file, const std::string& key) {
  sqlite3* db = nullptr;
  std::optional<std::string> out;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &statement, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(statement) == SQLITE_ROW) {
        out = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
      }
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return out;
}

// Size and hash of a file's bytes: compared like the bytes, printed short. What is not a regular file is named by
// its type, and never opened (a named pipe would wait for a writer).
inline std::string digest(const fs::path& path) {
  const fs::file_status status = fs::symlink_status(path);
  if (fs::is_symlink(status)) return "link to " + fs::read_symlink(path).string();
  if (!fs::is_regular_file(status)) return "not a regular file, type " + std::to_string(int(status.type()));
  const std::string bytes = readFile(path);
  return std::to_string(bytes.size()) + " bytes #" + std::to_string(std::hash<std::string>{}(bytes));
}

// A file and its -wal, or a directory's files, as suffix -> digest: what "kept intact" is compared on. The -shm is
// only SQLite's index of the log, rebuilt from it and reset whenever SQLite opens a store, so only its being kept
// counts.
inline std::map<std::string, std::string> snapshot(const fs::path& path) {
  std::map<std::string, std::string> out;
  if (fs::is_directory(path)) {
    for (const auto& entry : fs::recursive_directory_iterator(path)) {
      out["/" + fs::relative(entry.path(), path).string()] = entry.is_directory() ? "dir" : digest(entry.path());
    }
    return out;
  }
  for (const char* suffix : {"", "-wal"}) {
    const fs::path part = withSuffix(path, suffix);
    if (fs::exists(fs::symlink_status(part))) out[suffix] = digest(part);
  }
  if (fs::exists(withSuffix(path, "-shm"))) out["-shm"] = "kept";
  return out;
}

// A real store holding `count` keys, flushed and closed: several pages, and no -wal left beside it.
inline void makeStore(const fs::path& file, int count) {
  Log log;
  auto store = PrefsStore::open(file, log);
  for (int i = 0; i < count; ++i) store->setInt("a_rather_long_key_to_fill_pages_" + std::to_string(i), i);
  ASSERT_TRUE(store->flush());
}

// A player's store with the game's own keys, closed cleanly (flushed, no log beside it): two pages, the last one
// ending in the bytes of the first key written, "FirstTimeEntry" (an integer 1 takes no bytes in a row).
inline void makeGameStore(const fs::path& file) {
  Log log;
  auto store = PrefsStore::open(file, log);
  store->setInt("FirstTimeEntry", 1);
  store->setInt("TotalCoinsEarned", 2500);
  store->setInt("UnlockedLevel", 3);
  ASSERT_TRUE(store->flush());
}

// What a forked child reported through its pipe, and how it ended.
struct ChildEnd {
  std::string report;
  int status = 0;
};

inline void report(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// Runs `body` in a forked child that reports by writing to the descriptor it is given, then ends with _exit(0)
// unless the body ends it first. The child runs no gtest assertion: the parent checks the report.
inline ChildEnd inChild(const std::function<void(int)>& body) {
  int fds[2];
  if (::pipe(fds) != 0) {
    ADD_FAILURE() << "pipe failed";
    return {};
  }
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    body(fds[1]);
    ::_exit(0);
  }
  ::close(fds[1]);
  ChildEnd end;
  char buffer[512];
  ssize_t n;
  while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) end.report.append(buffer, static_cast<size_t>(n));
  ::close(fds[0]);
  ::waitpid(pid, &end.status, 0);
  return end;
}

inline constexpr const char* kNoPrivilegeDrop = "cannot drop root privileges";

// As inChild, but without root's power to read and write anything: as root (the CI machines run as root) the
// child becomes the unprivileged user "nobody" first.
inline ChildEnd inUnprivilegedChild(const std::function<void(int)>& body) {
  return inChild([&](int fd) {
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      report(fd, kNoPrivilegeDrop);
      return;
    }
    body(fd);
  });
}

class PrefsFileTest : public testing::Test {
 protected:
  PrefsFileTest() {
    // Reachable by the unprivileged children; the directories they must not write are made read-only below it.
    fs::permissions(dir_.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
  }

  // The names the store moved aside from `file` ("<name>.damaged-..."), each once for itself and its -wal/-shm
  // companions, and named even when only a companion was there to be moved.
  std::vector<fs::path> asideFiles(const fs::path& file) const {
    std::set<fs::path> out;
    const std::string prefix = file.filename().string() + ".damaged-";
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
      std::string name = entry.path().filename().string();
      if (name.rfind(prefix, 0) != 0) continue;
      if (name.ends_with("-wal") || name.ends_with("-shm")) name.resize(name.size() - 4);
      out.insert(file.parent_path() / name);
    }
    return {out.begin(), out.end()};
  }

  // The value under `key` as the main database file alone holds it, without its write-ahead log.
  std::optional<std::string> valueInMainFileAlone(const std::string& key) {
    const fs::path copy = dir_.path() / "main-file-only.db";
    fs::copy_file(file_, copy, fs::copy_options::overwrite_existing);
    auto out = rawValue(copy, key);
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(withSuffix(copy, suffix));
    return out;
  }

  testing_support::TempDir dir_;
  const fs::path file_ = dir_.path() / "preferences.db";
  Log log_;
};

}  // namespace engine::prefs_files
