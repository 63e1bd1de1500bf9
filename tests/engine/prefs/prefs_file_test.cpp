// The stored preferences against the file system: what survives a killed process, what flush puts in the main
// database file, writes the disk refuses, and recovery from every kind of unusable store (moved aside intact, one
// error line, a working store either way). Crashes and lost privileges are real: they happen in forked children.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "common/log_lines.h"
#include "common/temp_dir.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

using testing_support::errorLines;

fs::path withSuffix(const fs::path& path, const char* suffix) {
  fs::path out = path;
  out += suffix;
  return out;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Bytes that are no database: no SQLite header, and long enough to be taken for pages.
std::string garbage(const std::string& seed) {
  std::string out;
  while (out.size() < 5000) out += seed + " is not a database; ";
  return out;
}

void execRaw(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) ADD_FAILURE() << sql << ": " << message;
  sqlite3_free(message);
}

// The value stored under `key` as text, read by a connection of our own that knows nothing of PrefsStore; nullopt
// when absent or when the file holds no prefs table at all.
std::optional<std::string> rawValue(const fs::path& file, const std::string& key) {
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

// Size and hash of a file's bytes: compared like the bytes, printed short.
std::string digest(const fs::path& path) {
  const std::string bytes = readFile(path);
  return std::to_string(bytes.size()) + " bytes #" + std::to_string(std::hash<std::string>{}(bytes));
}

// A file and its -wal, or a directory's files, as suffix -> digest: what "kept intact" is compared on. The -shm is
// only SQLite's index of the log, rebuilt from it and reset whenever SQLite opens a store, so only its being kept
// counts.
std::map<std::string, std::string> snapshot(const fs::path& path) {
  std::map<std::string, std::string> out;
  if (fs::is_directory(path)) {
    for (const auto& entry : fs::recursive_directory_iterator(path)) {
      out["/" + fs::relative(entry.path(), path).string()] = entry.is_regular_file() ? digest(entry.path()) : "dir";
    }
    return out;
  }
  for (const char* suffix : {"", "-wal"}) {
    const fs::path part = withSuffix(path, suffix);
    if (fs::exists(part)) out[suffix] = digest(part);
  }
  if (fs::exists(withSuffix(path, "-shm"))) out["-shm"] = "kept";
  return out;
}

// A real store holding `count` keys, flushed and closed: several pages, and no -wal left beside it.
void makeStore(const fs::path& file, int count) {
  Log log;
  auto store = PrefsStore::open(file, log);
  for (int i = 0; i < count; ++i) store->setInt("a_rather_long_key_to_fill_pages_" + std::to_string(i), i);
  ASSERT_TRUE(store->flush());
}

// What a forked child reported through its pipe, and how it ended.
struct ChildEnd {
  std::string report;
  int status = 0;
};

void report(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// Runs `body` in a forked child that reports by writing to the descriptor it is given, then ends with _exit(0)
// unless the body ends it first. The child runs no gtest assertion: the parent checks the report.
ChildEnd inChild(const std::function<void(int)>& body) {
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

constexpr const char* kNoPrivilegeDrop = "cannot drop root privileges";

// As inChild, but without root's power to read and write anything: as root (the CI machines run as root) the
// child becomes the unprivileged user "nobody" first.
ChildEnd inUnprivilegedChild(const std::function<void(int)>& body) {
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

  // The files the store moved aside from `file`: "<name>.damaged-..." without the -wal/-shm companions.
  std::vector<fs::path> asideFiles(const fs::path& file) const {
    std::vector<fs::path> out;
    const std::string prefix = file.filename().string() + ".damaged-";
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(prefix, 0) != 0) continue;
      if (name.ends_with("-wal") || name.ends_with("-shm")) continue;
      out.push_back(entry.path());
    }
    return out;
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

// ---- Durability ----------------------------------------------------------------------------------------------------

TEST_F(PrefsFileTest, KillKeepsEveryCommittedWriteAndNoPendingOne) {
  const ChildEnd end = inChild([&](int fd) {
    Log log;
    auto store = PrefsStore::open(file_, log);
    store->setInt("coins", 250);
    store->setFloat("musicVolume", 0.25f);
    auto transaction = store->transaction();
    store->setInt("firstRunGranted", 1);
    store->setInt("coins", 500);
    report(fd, "written");
    ::raise(SIGKILL);  // no flush, no close, no commit
  });
  ASSERT_EQ(end.report, "written");
  ASSERT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == SIGKILL);
  // The committed writes are only in the log, which is what this checks survives.
  EXPECT_GT(fs::file_size(withSuffix(file_, "-wal")), 0u);
  EXPECT_EQ(valueInMainFileAlone("coins"), std::nullopt);

  auto store = PrefsStore::open(file_, log_);
  EXPECT_EQ(store->entries(), (std::vector<PrefEntry>{{"coins", int32_t{250}}, {"musicVolume", 0.25f}}));
  EXPECT_THAT(errorLines(log_), testing::IsEmpty());
}

TEST_F(PrefsFileTest, FlushPutsEverythingInTheMainFileAndEmptiesTheLog) {
  auto store = PrefsStore::open(file_, log_);
  store->setInt("coins", 250);
  store->setFloat("musicVolume", 0.5f);
  EXPECT_EQ(valueInMainFileAlone("coins"), std::nullopt) << "before a flush the write lives in the log";

  ASSERT_TRUE(store->flush());
  EXPECT_EQ(fs::file_size(withSuffix(file_, "-wal")), 0u);
  EXPECT_EQ(valueInMainFileAlone("coins"), "250");
  EXPECT_EQ(valueInMainFileAlone("musicVolume"), "0.5");

  // The log starts afresh after a flush, and the next flush carries the next write.
  store->setInt("coins", 251);
  ASSERT_TRUE(store->flush());
  EXPECT_EQ(valueInMainFileAlone("coins"), "251");
  EXPECT_THAT(errorLines(log_), testing::IsEmpty());
}

// The file size limit makes every write that would grow a file fail (EFBIG), as a full disk does.
TEST_F(PrefsFileTest, WritesTheDiskRefusesAreLostLoggedOnceAndReadsGoOn) {
  const ChildEnd end = inChild([&](int fd) {
    Log log;
    auto store = PrefsStore::open(file_, log);
    store->setInt("coins", 5);
    store->flush();  // the log is now empty, so the next write must grow it
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit before = limit;
    limit.rlim_cur = 0;
    ::setrlimit(RLIMIT_FSIZE, &limit);

    store->setInt("coins", 6);
    store->setInt("gems", 1);
    const size_t errorsAfterWrites = errorLines(log).size();
    const int coins = store->getInt("coins", -1);
    const bool gems = store->hasKey("gems");
    bool committed;
    {
      auto transaction = store->transaction();
      store->setInt("coins", 7);
      store->setInt("firstRunGranted", 1);
      committed = transaction.commit();
    }
    const int coinsAfterCommit = store->getInt("coins", -1);
    const bool granted = store->hasKey("firstRunGranted");

    ::setrlimit(RLIMIT_FSIZE, &before);
    store->setInt("coins", 9);
    const auto errors = errorLines(log);
    report(fd, "writeErrors=" + std::to_string(errorsAfterWrites) + " coins=" + std::to_string(coins) +
                   " gems=" + std::to_string(gems) + " committed=" + std::to_string(committed) +
                   " coinsAfterCommit=" + std::to_string(coinsAfterCommit) + " granted=" + std::to_string(granted) +
                   " errors=" + std::to_string(errors.size()) + " recovered=" + std::to_string(store->getInt("coins")) +
                   "\n" + (errors.empty() ? "" : errors[0]));
  });
  const std::string summary = end.report.substr(0, end.report.find('\n'));
  EXPECT_EQ(summary, "writeErrors=1 coins=5 gems=0 committed=0 coinsAfterCommit=5 granted=0 errors=2 recovered=9");
  EXPECT_THAT(end.report, HasSubstr("could not save \"coins\""));

  auto store = PrefsStore::open(file_, log_);
  EXPECT_EQ(store->entries(), (std::vector<PrefEntry>{{"coins", int32_t{9}}}));
}

// ---- Recovery ------------------------------------------------------------------------------------------------------

struct DamageCase {
  const char* name;
  std::function<void(const fs::path&)> make;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const DamageCase& damage, std::ostream* out) { *out << damage.name; }

class PrefsRecoveryTest : public PrefsFileTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(PrefsRecoveryTest, UnusableStoreIsMovedAsideIntactAndAFreshOneOpens) {
  GetParam().make(file_);
  const auto before = snapshot(file_);
  ASSERT_FALSE(before.empty());

  auto store = PrefsStore::open(file_, log_);
  const auto aside = asideFiles(file_);
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(snapshot(aside[0]), before) << "kept exactly as it was, companions beside it";
  const auto errors = errorLines(log_);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("\"" + file_.string() + "\""));
  EXPECT_THAT(errors[0], HasSubstr("\"" + aside[0].string() + "\""));

  EXPECT_TRUE(store->persistent());
  EXPECT_EQ(store->path(), file_);
  EXPECT_THAT(store->entries(), testing::IsEmpty());
  store->setInt("coins", 3);
  store.reset();
  store = PrefsStore::open(file_, log_);
  EXPECT_EQ(store->getInt("coins"), 3);
  EXPECT_EQ(errorLines(log_).size(), 1u) << "the fresh store opens without complaint";
}

const DamageCase kDamageCases[] = {
    {"GarbageBytes", [](const fs::path& file) { writeFile(file, garbage("main")); }},
    {"GarbageWithItsLogAndSharedMemory",
     [](const fs::path& file) {
       writeFile(file, garbage("main"));
       writeFile(withSuffix(file, "-wal"), garbage("wal"));
       writeFile(withSuffix(file, "-shm"), garbage("shm"));
     }},
    {"TruncatedStore",
     [](const fs::path& file) {
       makeStore(file, 400);
       fs::resize_file(file, 8192);
     }},
    {"DamagedPages",
     [](const fs::path& file) {
       makeStore(file, 400);
       std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
       out.seekp(12000);
       out << std::string(200, 'x');
     }},
    {"DamagedPagesWithALog",
     [](const fs::path& file) {
       makeStore(file, 400);
       // A later write left in the log only, by a game that was killed before it could checkpoint.
       inChild([&](int) {
         Log log;
         auto store = PrefsStore::open(file, log);
         store->setInt("coins", 77);
         ::raise(SIGKILL);
       });
       ASSERT_GT(fs::file_size(withSuffix(file, "-wal")), 0u);
       std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
       out.seekp(9000);  // a page of the early keys, which the write above did not touch
       out << std::string(200, 'x');
     }},
    {"AnotherProgramsDatabase",
     [](const fs::path& file) {
       sqlite3* db = nullptr;
       sqlite3_open(file.c_str(), &db);
       execRaw(db, "CREATE TABLE settings (name TEXT, setting TEXT); INSERT INTO settings VALUES ('theme', 'dark');");
       sqlite3_close(db);
     }},
    {"NewerSchemaVersion",
     [](const fs::path& file) {
       makeStore(file, 3);
       sqlite3* db = nullptr;
       sqlite3_open(file.c_str(), &db);
       execRaw(db, "PRAGMA journal_mode = DELETE; PRAGMA user_version = 2;");
       sqlite3_close(db);
     }},
    {"DirectoryInTheWay",
     [](const fs::path& file) {
       fs::create_directory(file);
       writeFile(file / "notes.txt", "someone's notes");
     }},
};

INSTANTIATE_TEST_SUITE_P(Damage, PrefsRecoveryTest, testing::ValuesIn(kDamageCases),
                         [](const testing::TestParamInfo<DamageCase>& tested) { return tested.param.name; });

TEST_F(PrefsFileTest, ZeroLengthFileIsAnEmptyDatabaseAndBecomesTheStore) {
  writeFile(file_, "");
  auto store = PrefsStore::open(file_, log_);
  EXPECT_THAT(errorLines(log_), testing::IsEmpty());
  EXPECT_THAT(asideFiles(file_), testing::IsEmpty());
  EXPECT_TRUE(store->persistent());
  store->setInt("coins", 3);
  store.reset();
  EXPECT_EQ(PrefsStore::open(file_, log_)->getInt("coins"), 3);
}

TEST_F(PrefsFileTest, DamageAgainKeepsEveryEarlierCopy) {
  std::set<std::string> expected;
  for (int round = 0; round < 3; ++round) {
    const std::string bytes = garbage("round " + std::to_string(round));
    expected.insert(bytes);
    writeFile(file_, bytes);
    writeFile(withSuffix(file_, "-wal"), "log of round " + std::to_string(round));
    PrefsStore::open(file_, log_);
  }
  // Rounds within one second share a time stamp and must be told apart by a counter, never overwritten.
  std::set<std::string> kept;
  std::set<std::string> keptLogs;
  for (const fs::path& aside : asideFiles(file_)) {
    kept.insert(readFile(aside));
    keptLogs.insert(readFile(withSuffix(aside, "-wal")));
  }
  EXPECT_EQ(kept, expected);
  EXPECT_EQ(keptLogs, (std::set<std::string>{"log of round 0", "log of round 1", "log of round 2"}));
  EXPECT_EQ(errorLines(log_).size(), 3u);
}

TEST_F(PrefsFileTest, UnreadableStoreIsMovedAside) {
  makeStore(file_, 3);
  const std::string before = readFile(file_);
  fs::permissions(dir_.path(), fs::perms::all);  // the unprivileged child may rename and create here
  fs::permissions(file_, fs::perms::none);

  const ChildEnd end = inUnprivilegedChild([&](int fd) {
    Log log;
    auto store = PrefsStore::open(file_, log);
    store->setInt("coins", 8);
    report(fd, "persistent=" + std::to_string(store->persistent()) + " errors=" +
                   std::to_string(errorLines(log).size()) + " coins=" + std::to_string(store->getInt("coins")));
  });
  if (end.report == kNoPrivilegeDrop) GTEST_SKIP() << kNoPrivilegeDrop;
  EXPECT_EQ(end.report, "persistent=1 errors=1 coins=8");
  const auto aside = asideFiles(file_);
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(readFile(aside[0]), before);
  EXPECT_EQ(rawValue(aside[0], "a_rather_long_key_to_fill_pages_2"), "2") << "the kept copy still opens";
  EXPECT_EQ(rawValue(file_, "coins"), "8");
}

TEST_F(PrefsFileTest, UnwritableDirectoryRunsInMemory) {
  const fs::path locked = dir_.path() / "locked";
  fs::create_directory(locked);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const fs::path file = locked / "preferences.db";

  const ChildEnd end = inUnprivilegedChild([&](int fd) {
    Log log;
    auto store = PrefsStore::open(file, log);
    store->setInt("coins", 8);
    const auto errors = errorLines(log);
    report(fd, "persistent=" + std::to_string(store->persistent()) + " path=" + store->path().string() +
                   " errors=" + std::to_string(errors.size()) + " coins=" + std::to_string(store->getInt("coins")) +
                   " flushed=" + std::to_string(store->flush()) + "\n" + (errors.empty() ? "" : errors[0]));
  });
  if (end.report == kNoPrivilegeDrop) GTEST_SKIP() << kNoPrivilegeDrop;
  EXPECT_EQ(end.report.substr(0, end.report.find('\n')), "persistent=0 path=:memory: errors=1 coins=8 flushed=0");
  EXPECT_THAT(end.report, HasSubstr("\"" + file.string() + "\""));
  EXPECT_TRUE(fs::is_empty(locked));
}

TEST_F(PrefsFileTest, DamagedStoreThatCannotBeMovedIsLeftAloneAndTheGameRunsInMemory) {
  const fs::path locked = dir_.path() / "locked";
  fs::create_directory(locked);
  const fs::path file = locked / "preferences.db";
  writeFile(file, garbage("main"));
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);

  const ChildEnd end = inUnprivilegedChild([&](int fd) {
    Log log;
    auto store = PrefsStore::open(file, log);
    store->setInt("coins", 8);
    report(fd, "persistent=" + std::to_string(store->persistent()) + " errors=" +
                   std::to_string(errorLines(log).size()) + " coins=" + std::to_string(store->getInt("coins")));
  });
  if (end.report == kNoPrivilegeDrop) GTEST_SKIP() << kNoPrivilegeDrop;
  EXPECT_EQ(end.report, "persistent=0 errors=1 coins=8");
  EXPECT_EQ(readFile(file), garbage("main"));
  EXPECT_EQ(std::distance(fs::directory_iterator(locked), fs::directory_iterator()), 1);
}

TEST_F(PrefsFileTest, StoreInUseByAnotherCopyIsLeftAloneAndThatCopyRunsInMemory) {
  auto first = PrefsStore::open(file_, log_);
  first->setInt("coins", 250);

  Log secondLog;
  auto second = PrefsStore::open(file_, secondLog);
  EXPECT_FALSE(second->persistent());
  const auto errors = errorLines(secondLog);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("\"" + file_.string() + "\""));
  EXPECT_THAT(errors[0], HasSubstr("locked by another program"));
  EXPECT_THAT(asideFiles(file_), testing::IsEmpty()) << "a store in use is not damaged";
  second->setInt("coins", 1);

  EXPECT_EQ(first->getInt("coins"), 250);
  first->setInt("coins", 260);
  first.reset();
  EXPECT_EQ(PrefsStore::open(file_, log_)->getInt("coins"), 260);
  EXPECT_THAT(errorLines(log_), testing::IsEmpty());
}

// Root may write anywhere, but not below a regular file: the same fallback without dropping privileges.
TEST_F(PrefsFileTest, StoreUnderARegularFileRunsInMemory) {
  const fs::path notADirectory = dir_.path() / "data";
  writeFile(notADirectory, "a file, not the data directory");
  const fs::path file = notADirectory / "preferences.db";

  auto store = PrefsStore::open(file, log_);
  EXPECT_FALSE(store->persistent());
  const auto errors = errorLines(log_);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("\"" + file.string() + "\""));
  store->setInt("coins", 8);
  EXPECT_EQ(store->getInt("coins"), 8);
  EXPECT_EQ(readFile(notADirectory), "a file, not the data directory");
}

}  // namespace
}  // namespace engine
