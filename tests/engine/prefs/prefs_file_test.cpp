// The stored preferences against the file system: what survives a killed process, what flush puts in the main
// database file, writes the disk refuses, and recovery from every kind of unusable store (moved aside intact, one
// error line, a working store either way). Crashes and lost privileges are real: they happen in forked children.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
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

#include "common/faulty_files.h"
#include "common/log_lines.h"
#include "common/temp_dir.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_files.h"
#include "engine/prefs/sqlite_prefs_store.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

using testing_support::errorLines;
using namespace prefs_files;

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

// A flush killed as it copies the log into the file leaves the file's first page saying the store has grown while
// the file has not yet: every page is still in the log, which the next start copies in again. The size check must
// take that for the store it is, not for a file cut short.
TEST_F(PrefsFileTest, AFlushKilledHalfwayLeavesAStoreThatOpensWithEverything) {
  makeStore(file_, 400);
  const ChildEnd end = inChild([&](int) {
    testing_support::installFaultyFiles();
    Log log;
    auto store = PrefsStore::open(file_, log);
    {
      auto more = store->transaction();
      for (int i = 400; i < 800; ++i) store->setInt("a_rather_long_key_to_fill_pages_" + std::to_string(i), i);
      more.commit();
    }
    testing_support::killAfterWrites(testing_support::FileKind::Database, 1);
    store->flush();
  });
  ASSERT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == SIGKILL) << "the flush did not write the file";
  const std::string header = readFile(file_).substr(0, 100);
  const auto byte = [&](size_t i) { return uintmax_t(static_cast<unsigned char>(header.at(i))); };
  const uintmax_t pages = byte(28) << 24 | byte(29) << 16 | byte(30) << 8 | byte(31);
  ASSERT_LT(fs::file_size(file_), pages * (byte(16) << 8 | byte(17))) << "the file holds what its header says";

  auto store = PrefsStore::open(file_, log_);
  EXPECT_TRUE(store->persistent());
  EXPECT_THAT(errorLines(log_), testing::IsEmpty());
  EXPECT_THAT(asideFiles(file_), testing::IsEmpty());
  EXPECT_EQ(store->entries().size(), 800u);
  EXPECT_EQ(store->getInt("a_rather_long_key_to_fill_pages_799"), 799);
}

// The file size limit makes every write that would grow a file fail (EFBIG), which SQLite reports as an I/O error:
// unlike a full disk (see prefs_open_test.cpp), it leaves the store on its file and the refused writes lost.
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

// A real store, then a later write left in its log only, by a game that was killed before it could checkpoint.
void makeStoreWithALog(const fs::path& file) {
  ASSERT_NO_FATAL_FAILURE(makeStore(file, 400));
  inChild([&](int) {
    Log log;
    auto store = PrefsStore::open(file, log);
    store->setInt("coins", 77);
    ::raise(SIGKILL);
  });
  ASSERT_GT(fs::file_size(withSuffix(file, "-wal")), 0u);
}

// Whether `line` is one line of printable ASCII: what escaping outside text guarantees.
bool printableLine(const std::string& line) {
  return std::all_of(line.begin(), line.end(), [](unsigned char c) { return c >= 0x20 && c < 0x7f; });
}

// A player's store (makeGameStore) with its last `bytes` cut off.
void cutShort(const fs::path& file, uintmax_t bytes) {
  makeGameStore(file);
  fs::resize_file(file, fs::file_size(file) - bytes);
}

// A player's store with `bytes` after its end.
void append(const fs::path& file, const std::string& bytes) {
  makeGameStore(file);
  std::ofstream(file, std::ios::binary | std::ios::app) << bytes;
}

struct DamageCase {
  const char* name;
  std::function<void(const fs::path&)> make;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const DamageCase& damage, std::ostream* out) { *out << damage.name; }

class PrefsRecoveryTest : public PrefsFileTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(PrefsRecoveryTest, UnusableStoreIsMovedAsideIntactAndAFreshOneOpens) {
  ASSERT_NO_FATAL_FAILURE(GetParam().make(file_));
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
  EXPECT_TRUE(printableLine(errors[0])) << errors[0];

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
       ASSERT_NO_FATAL_FAILURE(makeStore(file, 400));
       fs::resize_file(file, 8192);
     }},
    // SQLite reads a page cut short as if the missing bytes were zeros, and its integrity check finds nothing
    // wrong: the last key's last letters read as zeros ("FirstTimeEntr\0", so the first-run grant is paid again).
    {"CutShortBy1Byte", [](const fs::path& file) { cutShort(file, 1); }},
    {"CutShortBy7Bytes", [](const fs::path& file) { cutShort(file, 7); }},
    {"CutShortBy14Bytes", [](const fs::path& file) { cutShort(file, 14); }},
    {"CutShortByAPage", [](const fs::path& file) { cutShort(file, 4096); }},
    // With a log, a page may be missing from the file only where the log holds it; the write in this log goes to
    // the first keys' page, not to the file's last one.
    {"CutShortBesideItsLog",
     [](const fs::path& file) {
       makeStore(file, 400);
       inChild([&](int) {
         Log log;
         PrefsStore::open(file, log)->setInt("0_sorts_first", 1);
         ::raise(SIGKILL);
       });
       fs::resize_file(file, fs::file_size(file) - 1);
     }},
    // Bytes past the end that SQLite never wrote there: something else has written into the file.
    {"APageOfZerosAppended", [](const fs::path& file) { append(file, std::string(4096, '\0')); }},
    {"GarbageAppended", [](const fs::path& file) { append(file, "not a page of a database"); }},
    {"DamagedPages",
     [](const fs::path& file) {
       ASSERT_NO_FATAL_FAILURE(makeStore(file, 400));
       std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
       out.seekp(12000);
       out << std::string(200, 'x');
     }},
    {"DamagedPagesWithALog",
     [](const fs::path& file) {
       ASSERT_NO_FATAL_FAILURE(makeStoreWithALog(file));
       std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
       out.seekp(9000);  // a page of the early keys, which the write above did not touch
       out << std::string(200, 'x');
     }},
    {"AnotherProgramsDatabase",
     [](const fs::path& file) {
       runSql(file, "CREATE TABLE settings (name TEXT, setting TEXT); INSERT INTO settings VALUES ('theme', 'dark');");
     }},
    {"NewerSchemaVersion",
     [](const fs::path& file) {
       ASSERT_NO_FATAL_FAILURE(makeStore(file, 3));
       runSql(file, "PRAGMA journal_mode = DELETE; PRAGMA user_version = 2;");
     }},
    // SQLite would take an empty (or missing) file for a new database and delete the log unread.
    {"EmptyFileBesideItsLog",
     [](const fs::path& file) {
       ASSERT_NO_FATAL_FAILURE(makeStoreWithALog(file));
       fs::resize_file(file, 0);
     }},
    {"LogWithoutItsFile",
     [](const fs::path& file) {
       ASSERT_NO_FATAL_FAILURE(makeStoreWithALog(file));
       fs::remove(file);
     }},
    // Ours by its header, in rollback-journal mode: switching it to write-ahead logging would rewrite that header.
    {"OurHeaderAnotherTableLayout",
     [](const fs::path& file) {
       runSql(file, "PRAGMA application_id = " + std::to_string(SqlitePrefsStore::kApplicationId) +
                        "; PRAGMA user_version = 1; CREATE TABLE prefs (key TEXT PRIMARY KEY, amount);"
                        " INSERT INTO prefs VALUES ('coins', 5);");
     }},
    // SQLite's message for a malformed schema quotes the object's name, which is bytes of the file: here a newline
    // that would forge a log line, and a byte that is no UTF-8.
    {"SchemaNameThatWouldForgeALogLine",
     [](const fs::path& file) {
       ASSERT_NO_FATAL_FAILURE(makeStore(file, 3));
       runSql(file,
              "PRAGMA journal_mode = DELETE; PRAGMA writable_schema = ON;"
              " INSERT INTO sqlite_schema VALUES ('table', 'notes' || char(10) || '[error] forged line ' ||"
              " CAST(X'FF' AS TEXT), 'notes', 0, 'CREATE TABLE (((');");
     }},
    {"DirectoryInTheWay",
     [](const fs::path& file) {
       fs::create_directory(file);
       writeFile(file / "notes.txt", "someone's notes");
     }},
};

INSTANTIATE_TEST_SUITE_P(Damage, PrefsRecoveryTest, testing::ValuesIn(kDamageCases),
                         [](const testing::TestParamInfo<DamageCase>& tested) { return tested.param.name; });

// ---- Not a regular file ---------------------------------------------------------------------------------------------

struct InTheWayCase {
  const char* name;
  std::function<void(const fs::path&)> make;
  const char* says;  // what the error line calls it
};

void PrintTo(const InTheWayCase& c, std::ostream* out) { *out << c.name; }

class PrefsInTheWayTest : public PrefsFileTest, public testing::WithParamInterface<InTheWayCase> {};

// Opening a named pipe to read it waits for a writer for ever, so the open runs in a child that an alarm ends should
// it wait: a game that hangs at start fails here in seconds, not at the test's time-out.
TEST_P(PrefsInTheWayTest, IsSetAsideWithoutBeingOpenedAndAFreshStoreOpens) {
  GetParam().make(file_);
  const auto before = snapshot(file_);
  ASSERT_FALSE(before.empty());

  const ChildEnd end = inChild([&](int fd) {
    ::alarm(10);
    Log log;
    bool reopened = false;
    {
      auto store = PrefsStore::open(file_, log);
      store->setInt("coins", 3);
      reopened = store->persistent();
    }
    auto again = PrefsStore::open(file_, log);
    const auto errors = errorLines(log);
    report(fd, "persistent=" + std::to_string(reopened && again->persistent()) +
                   " coins=" + std::to_string(again->getInt("coins")) + " errors=" + std::to_string(errors.size()) +
                   "\n" + (errors.empty() ? "" : errors[0]));
  });
  ASSERT_FALSE(WIFSIGNALED(end.status)) << "the open waited until the alarm ended it (signal " << WTERMSIG(end.status)
                                        << ")";
  EXPECT_EQ(end.report.substr(0, end.report.find('\n')), "persistent=1 coins=3 errors=1") << end.report;
  EXPECT_THAT(end.report, HasSubstr(GetParam().says));
  EXPECT_THAT(end.report, HasSubstr("\"" + file_.string() + "\""));
  const auto aside = asideFiles(file_);
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(snapshot(aside[0]), before) << "kept as it was, what it is included";
}

// A socket file, left behind as a server leaves it when it stops.
void socketAt(const fs::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.native().size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
  ::close(fd);
}

const InTheWayCase kInTheWayCases[] = {
    {"NamedPipe", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "a named pipe"},
    {"Socket", socketAt, "a socket"},
    {"LinkToADevice", [](const fs::path& file) { fs::create_symlink("/dev/null", file); }, "a character device"},
    {"NamedPipeAsItsLog",
     [](const fs::path& file) {
       makeGameStore(file);
       ASSERT_EQ(::mkfifo(withSuffix(file, "-wal").c_str(), 0600), 0);
     },
     "is a named pipe"},
};

INSTANTIATE_TEST_SUITE_P(NotAFile, PrefsInTheWayTest, testing::ValuesIn(kInTheWayCases),
                         [](const testing::TestParamInfo<InTheWayCase>& tested) { return tested.param.name; });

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
  EXPECT_EQ(second->fallback(), PrefsStore::Fallback::Locked);
  EXPECT_EQ(first->fallback(), PrefsStore::Fallback::None);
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
