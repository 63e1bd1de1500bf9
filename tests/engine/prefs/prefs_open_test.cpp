// Opening a good store when the moment is bad: a full disk, I/O errors, files this process may not write. None of
// these says anything against the store, so it must be neither set aside nor changed: the game runs on memory for
// this run with one error line and finds the player's progress again at the next start. Faults come from a real
// nearly full disk (a small tmpfs, where the test may mount one) and from SQLite's file layer failing on cue.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "common/faulty_files.h"
#include "common/full_disk.h"
#include "common/log_lines.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_files.h"
#include "engine/prefs/prefs_store.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace prefs_files;
using testing::HasSubstr;
using testing_support::errorLines;
using testing_support::FileCall;
using testing_support::FileFault;
using testing_support::FileKind;
using testing_support::InjectedFault;

constexpr const char* kCoins = "TotalCoinsEarned";

// A player's store, closed cleanly: 2500 coins in the database file, no log beside it.
void storeWithCoins(const fs::path& file) {
  Log log;
  auto store = PrefsStore::open(file, log);
  store->setInt("FirstTimeEntry", 1);
  store->setInt(kCoins, 2500);
  store->flush();
}

// As above, then a game that earned 100 more and was killed: the 2600 are in the log only.
void killedWithCoinsInItsLog(const fs::path& file) {
  storeWithCoins(file);
  inChild([&](int) {
    Log log;
    auto store = PrefsStore::open(file, log);
    store->setInt(kCoins, 2600);
    ::raise(SIGKILL);
  });
}

// As storeWithCoins, left in rollback-journal mode by a tool, so that opening it must write its header.
void inRollbackJournalMode(const fs::path& file) {
  storeWithCoins(file);
  runSql(file, "PRAGMA journal_mode = DELETE");
}

void noStore(const fs::path&) {}

struct OpenFaultCase {
  const char* name;
  std::function<void(const fs::path&)> make;
  FileFault fault;
  int coins;  // what the next start reads; -1: there was no store
  PrefsStore::Fallback fallback = PrefsStore::Fallback::Unavailable;
};

void PrintTo(const OpenFaultCase& c, std::ostream* out) { *out << c.name; }

class PrefsOpenFaultTest : public PrefsFileTest, public testing::WithParamInterface<OpenFaultCase> {};

TEST_P(PrefsOpenFaultTest, StoreIsLeftAsItIsAndUsedAgainAtTheNextStart) {
  GetParam().make(file_);
  const auto before = snapshot(dir_.path());
  {
    InjectedFault fault(GetParam().fault);
    auto store = PrefsStore::open(file_, log_);
    EXPECT_GT(fault.hits(), 0) << "the fault was armed where the open never goes";
    EXPECT_FALSE(store->persistent());
    EXPECT_EQ(store->fallback(), GetParam().fallback);
    const auto errors = errorLines(log_);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("\"" + file_.string() + "\""));
    EXPECT_THAT(errors[0], HasSubstr(GetParam().coins < 0 ? "could not create" : "used again at the next start"));
    // This run's progress lives in memory.
    store->setInt(kCoins, 7);
    EXPECT_EQ(store->getInt(kCoins), 7);
  }
  EXPECT_EQ(snapshot(dir_.path()), before) << "nothing was moved, made or changed";

  auto store = PrefsStore::open(file_, log_);
  EXPECT_TRUE(store->persistent());
  EXPECT_EQ(store->getInt(kCoins, -1), GetParam().coins);
  EXPECT_EQ(errorLines(log_).size(), 1u) << "the next start opens without complaint";
}

const OpenFaultCase kOpenFaultCases[] = {
    {"ReadingTheFileFails", storeWithCoins, {FileCall::Read, FileKind::Database, SQLITE_IOERR_READ}, 2500},
    {"ReadingTheLogFails", killedWithCoinsInItsLog, {FileCall::Read, FileKind::Log, SQLITE_IOERR_READ}, 2600},
    {"TheLogCannotBeCreated", storeWithCoins, {FileCall::Open, FileKind::Log, SQLITE_CANTOPEN}, 2500},
    {"LockingFails", storeWithCoins, {FileCall::Lock, FileKind::Database, SQLITE_IOERR_LOCK}, 2500},
    {"ItsSizeCannotBeRead", storeWithCoins, {FileCall::FileSize, FileKind::Database, SQLITE_IOERR_FSTAT}, 2500},
    {"SwitchingToTheLogFindsTheDiskFull",
     inRollbackJournalMode,
     {FileCall::Write, FileKind::Any, SQLITE_FULL},
     2500,
     PrefsStore::Fallback::DiskFull},
    {"ANewStoreFindsTheDiskFull",
     noStore,
     {FileCall::Write, FileKind::Any, SQLITE_FULL},
     -1,
     PrefsStore::Fallback::DiskFull},
};

INSTANTIATE_TEST_SUITE_P(Faults, PrefsOpenFaultTest, testing::ValuesIn(kOpenFaultCases),
                         [](const testing::TestParamInfo<OpenFaultCase>& tested) { return tested.param.name; });

// A log's shared-memory index (-shm) must grow to 32 KiB on disk as a store opens, which is what fails first on a
// nearly full disk. The store keeps that index in memory instead, so the failure cannot happen at all.
TEST_F(PrefsFileTest, OpeningNeedsNoSharedMemoryFile) {
  killedWithCoinsInItsLog(file_);
  InjectedFault fault({FileCall::ShmMap, FileKind::Any, SQLITE_IOERR_SHMSIZE});
  auto store = PrefsStore::open(file_, log_);
  EXPECT_TRUE(store->persistent());
  EXPECT_EQ(store->getInt(kCoins), 2600);
  store->setInt(kCoins, 2700);
  EXPECT_EQ(fault.hits(), 0);
  EXPECT_FALSE(fs::exists(withSuffix(file_, "-shm")));
  EXPECT_THAT(errorLines(log_), testing::IsEmpty());
}

// ---- A full disk ---------------------------------------------------------------------------------------------------
//
// A store opens on a full disk as it is (opening writes nothing), and the first write the disk refuses for want of
// space moves the run to memory, from what the store held: the player's coins and what the run earns stay
// consistent on screen, and the file keeps its last saved state for the next start. The disk is made full for real
// (every write to a regular file fails with ENOSPC, see full_disk.h), in a forked child.

struct FullDiskCase {
  const char* name;
  bool inTransaction;  // the write is a transaction's (refused at its commit) or a write of its own
};

void PrintTo(const FullDiskCase& c, std::ostream* out) { *out << c.name; }

class PrefsFullDiskTest : public PrefsFileTest, public testing::WithParamInterface<FullDiskCase> {};

TEST_P(PrefsFullDiskTest, ARefusedWriteMovesTheRunToMemoryAndTheFileKeepsWhatItHeld) {
  storeWithCoins(file_);
  const auto before = snapshot(dir_.path());
  const ChildEnd end = inChild([&](int fd) {
    Log log;
    auto store = PrefsStore::open(file_, log);
    if (const std::string why = testing_support::fillEveryDisk(); !why.empty()) {
      report(fd, "skip: " + why);
      return;
    }
    bool committed = true;
    if (GetParam().inTransaction) {
      auto purchase = store->transaction();
      store->setInt(kCoins, 2000);
      store->setInt("UnlockedCharacter1", 1);
      committed = purchase.commit();
    } else {
      store->setInt(kCoins, 2000);
      store->setInt("UnlockedCharacter1", 1);
    }
    store->setFloat("MusicLevel", 0.5f);
    const auto errors = errorLines(log);
    report(fd, "persistent=" + std::to_string(store->persistent()) +
                   " diskFull=" + std::to_string(store->fallback() == PrefsStore::Fallback::DiskFull) +
                   " committed=" + std::to_string(committed) + " coins=" + std::to_string(store->getInt(kCoins)) +
                   " character=" + std::to_string(store->getInt("UnlockedCharacter1")) +
                   " first=" + std::to_string(store->getInt("FirstTimeEntry")) + " music=" +
                   std::to_string(store->getFloat("MusicLevel")) + " flushed=" + std::to_string(store->flush()) +
                   " errors=" + std::to_string(errors.size()) + "\n" + (errors.empty() ? "" : errors[0]));
  });
  if (end.report.starts_with("skip: ")) GTEST_SKIP() << end.report;
  EXPECT_EQ(end.report.substr(0, end.report.find('\n')),
            "persistent=0 diskFull=1 committed=1 coins=2000 character=1 first=1 music=0.500000 flushed=0 errors=1")
      << end.report;
  EXPECT_THAT(end.report, HasSubstr("\"" + file_.string() + "\" is full"));
  EXPECT_THAT(end.report, HasSubstr("will not be saved this session"));
  EXPECT_EQ(snapshot(dir_.path()), before) << "the file keeps what it held";

  auto store = PrefsStore::open(file_, log_);
  EXPECT_TRUE(store->persistent());
  EXPECT_EQ(store->getInt(kCoins), 2500);
  EXPECT_FALSE(store->hasKey("UnlockedCharacter1"));
  EXPECT_THAT(errorLines(log_), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Writes, PrefsFullDiskTest,
                         testing::Values(FullDiskCase{"OnItsOwn", false}, FullDiskCase{"InATransaction", true}),
                         [](const testing::TestParamInfo<FullDiskCase>& tested) { return tested.param.name; });

// What a runner does when its probe of the data directory finds the disk full before the store has written anything.
TEST_F(PrefsFileTest, ARunnerThatFindsTheDiskFullMovesTheRunToMemoryFromWhatTheStoreHolds) {
  storeWithCoins(file_);
  const auto before = snapshot(dir_.path());
  {
    auto store = PrefsStore::open(file_, log_);
    store->runOnMemoryForFullDisk("the data directory cannot be written to: No space left on device");
    EXPECT_FALSE(store->persistent());
    EXPECT_EQ(store->fallback(), PrefsStore::Fallback::DiskFull);
    EXPECT_EQ(store->path(), ":memory:");
    EXPECT_EQ(store->getInt(kCoins), 2500);
    store->setInt(kCoins, 2600);
    EXPECT_EQ(store->getInt(kCoins), 2600);
    store->runOnMemoryForFullDisk("said twice");
    const auto errors = errorLines(log_);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("No space left on device"));
    EXPECT_THAT(errors[0], HasSubstr("\"" + file_.string() + "\""));
  }
  EXPECT_EQ(snapshot(dir_.path()), before);
  EXPECT_EQ(PrefsStore::open(file_, log_)->getInt(kCoins), 2500);
  EXPECT_EQ(errorLines(log_).size(), 1u);
}

// ---- A real nearly full disk ---------------------------------------------------------------------------------------

constexpr const char* kNoMount = "cannot mount a small tmpfs here";

// Makes this process's mounts its own, so that what it mounts vanishes with it. Root may do that directly; any other
// user may where the system allows user namespaces, keeping its own identity inside (so files stay its own).
bool privateMounts() {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (::unshare(CLONE_NEWNS) != 0) {
    if (errno != EPERM || ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    const auto writeProc = [](const char* path, const std::string& text) {
      const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
      const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
      if (fd >= 0) ::close(fd);
      return ok;
    };
    if (!writeProc("/proc/self/setgroups", "deny") ||
        !writeProc("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
        !writeProc("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1")) {
      return false;
    }
  }
  return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Fills the disk holding `directory` until `leaveBytes` are free.
void fillDisk(const fs::path& directory, unsigned long leaveBytes) {
  struct statvfs disk {};
  ::statvfs(directory.c_str(), &disk);
  const unsigned long freeBytes = disk.f_bavail * disk.f_frsize;
  const int fd = ::open((directory / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const std::string block(4096, '\0');
  for (unsigned long left = freeBytes > leaveBytes ? freeBytes - leaveBytes : 0; left >= block.size();
       left -= block.size()) {
    if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) break;
  }
  ::close(fd);
}

class PrefsNearlyFullDiskTest : public PrefsFileTest, public testing::WithParamInterface<int> {};

// The disk is a tmpfs of its own, mounted in a private mount namespace of a forked child, so that it vanishes with
// the child whatever happens. Where no such mount is allowed, the injected faults above still cover the open.
TEST_P(PrefsNearlyFullDiskTest, TheStoreKeepsThePlayersCoinsAcrossAStart) {
  const fs::path disk = dir_.path() / "disk";
  fs::create_directory(disk);
  const ChildEnd end = inChild([&](int fd) {
    if (!privateMounts() || ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0) {
      report(fd, std::string(kNoMount) + " (" + std::strerror(errno) + ")");
      return;
    }
    const fs::path file = disk / "preferences.db";
    storeWithCoins(file);
    fillDisk(disk, static_cast<unsigned long>(GetParam()) * 1024);

    Log log;
    int atStart;
    int afterWrite;
    size_t errorsAtStart;
    bool savedWrite;
    {
      auto store = PrefsStore::open(file, log);
      atStart = store->getInt(kCoins, -1);
      errorsAtStart = errorLines(log).size();
      // The disk may refuse it; then the run goes on in memory, where it lands all the same.
      store->setInt(kCoins, 2600);
      afterWrite = store->getInt(kCoins, -1);
      savedWrite = store->persistent();
      if (!savedWrite && (store->fallback() != PrefsStore::Fallback::DiskFull || errorLines(log).size() != 1)) {
        afterWrite = -2;  // on memory for another reason, or without its one line
      }
    }
    const auto aside = std::count_if(fs::directory_iterator(disk), fs::directory_iterator(), [](const auto& entry) {
      return entry.path().filename().string().find(".damaged-") != std::string::npos;
    });
    fs::remove(disk / "filler");
    Log nextLog;
    auto next = PrefsStore::open(file, nextLog);
    report(fd,
           "atStart=" + std::to_string(atStart) + " errorsAtStart=" + std::to_string(errorsAtStart) +
               " aside=" + std::to_string(aside) + " afterWrite=" + std::to_string(afterWrite) +
               " nextStartReadsWhatWasSaved=" + std::to_string(next->getInt(kCoins, -1) == (savedWrite ? 2600 : 2500)) +
               " nextStartErrors=" + std::to_string(errorLines(nextLog).size()) + "\n" +
               (log.kept().empty() ? std::string() : std::string(log.kept().front().text)));
  });
  if (end.report.starts_with(kNoMount)) GTEST_SKIP() << end.report;
  EXPECT_EQ(end.report.substr(0, end.report.find('\n')),
            "atStart=2500 errorsAtStart=0 aside=0 afterWrite=2600 nextStartReadsWhatWasSaved=1 nextStartErrors=0")
      << end.report;
}

INSTANTIATE_TEST_SUITE_P(KiBFree, PrefsNearlyFullDiskTest, testing::Values(0, 4, 8, 16, 24));

// ---- Files this process may not write ------------------------------------------------------------------------------

struct AccessCase {
  const char* name;
  const char* suffix;  // which file: "" the store, "-wal" its log
  fs::perms perms;
  const char* why;
};

void PrintTo(const AccessCase& c, std::ostream* out) { *out << c.name; }

class PrefsAccessTest : public PrefsFileTest, public testing::WithParamInterface<AccessCase> {
 protected:
  // A killed game's store and log, writable by the unprivileged child, in a directory it may write too (so that
  // setting anything aside would have been possible).
  void SetUp() override {
    killedWithCoinsInItsLog(file_);
    fs::permissions(dir_.path(), fs::perms::all);
    for (const char* suffix : {"", "-wal"}) {
      fs::permissions(withSuffix(file_, suffix), fs::perms::owner_read | fs::perms::owner_write |
                                                     fs::perms::group_read | fs::perms::group_write |
                                                     fs::perms::others_read | fs::perms::others_write);
    }
  }
};

TEST_P(PrefsAccessTest, StoreIsLeftAsItIsAndTheGameRunsInMemory) {
  const fs::path target = withSuffix(file_, GetParam().suffix);
  fs::permissions(target, GetParam().perms);
  const auto before = snapshot(dir_.path());

  const ChildEnd end = inUnprivilegedChild([&](int fd) {
    Log log;
    auto store = PrefsStore::open(file_, log);
    store->setInt(kCoins, 1);
    const auto errors = errorLines(log);
    report(fd, "persistent=" + std::to_string(store->persistent()) + " errors=" + std::to_string(errors.size()) +
                   " coins=" + std::to_string(store->getInt(kCoins)) +
                   " unavailable=" + std::to_string(store->fallback() == PrefsStore::Fallback::Unavailable) + "\n" +
                   (errors.empty() ? "" : errors[0]));
  });
  if (end.report == kNoPrivilegeDrop) GTEST_SKIP() << kNoPrivilegeDrop;
  EXPECT_EQ(end.report.substr(0, end.report.find('\n')), "persistent=0 errors=1 coins=1 unavailable=1");
  EXPECT_THAT(end.report, HasSubstr("\"" + file_.string() + "\""));
  EXPECT_THAT(end.report, HasSubstr(GetParam().why));
  EXPECT_THAT(end.report, HasSubstr("used again at the next start"));
  EXPECT_EQ(snapshot(dir_.path()), before) << "nothing was moved, made or changed";

  // Once it may be written again, the store is there with the killed game's last write.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(PrefsStore::open(file_, log_)->getInt(kCoins), 2600);
  EXPECT_THAT(errorLines(log_), testing::IsEmpty());
}

const AccessCase kAccessCases[] = {
    {"ReadOnlyStore", "", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, "is read-only"},
    {"UnreadableStore", "", fs::perms::none, "cannot be read"},
    {"ReadOnlyLog", "-wal", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, "write-ahead log"},
    {"UnreadableLog", "-wal", fs::perms::none, "write-ahead log"},
};

INSTANTIATE_TEST_SUITE_P(Permissions, PrefsAccessTest, testing::ValuesIn(kAccessCases),
                         [](const testing::TestParamInfo<AccessCase>& tested) { return tested.param.name; });

// The store never uses a -shm (see OpeningNeedsNoSharedMemoryFile), so one that a tool left read-only is no reason
// to stop saving.
TEST_F(PrefsFileTest, ReadOnlySharedMemoryFileIsNoObstacle) {
  killedWithCoinsInItsLog(file_);
  const fs::path shm = withSuffix(file_, "-shm");
  writeFile(shm, std::string(32768, '\0'));  // as a tool reading the store leaves it
  fs::permissions(dir_.path(), fs::perms::all);
  fs::permissions(file_, fs::perms::all);
  fs::permissions(withSuffix(file_, "-wal"), fs::perms::all);
  fs::permissions(shm, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

  const ChildEnd end = inUnprivilegedChild([&](int fd) {
    Log log;
    auto store = PrefsStore::open(file_, log);
    const int atStart = store->getInt(kCoins);
    store->setInt(kCoins, 2700);
    report(fd, "persistent=" + std::to_string(store->persistent()) + " atStart=" + std::to_string(atStart) +
                   " errors=" + std::to_string(errorLines(log).size()));
  });
  if (end.report == kNoPrivilegeDrop) GTEST_SKIP() << kNoPrivilegeDrop;
  EXPECT_EQ(end.report, "persistent=1 atStart=2600 errors=0");
  EXPECT_EQ(readFile(shm), std::string(32768, '\0'));
  EXPECT_EQ(PrefsStore::open(file_, log_)->getInt(kCoins), 2700);
}

}  // namespace
}  // namespace engine
