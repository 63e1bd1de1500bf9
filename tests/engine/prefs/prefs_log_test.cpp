// The store's write-ahead log when it is damaged. SQLite reads a log only up to its first bad frame and writes over
// (or at close removes) the rest: that is how it undoes a write torn by a crash, which is always the log's last.
// A log with sound, committed frames after a bad one, or with a damaged header, is no torn write: a copy of the
// store and its log is kept before SQLite drops what it cannot read, with one error line. A torn last write is
// undone quietly, as SQLite means it to be.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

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

constexpr const char* kCoins = "TotalCoinsEarned";
constexpr std::streamoff kLogHeader = 32;
constexpr std::streamoff kFrameHeader = 24;

// A player's store with 2500 coins in its file, and a game killed after earning three times 100 more: the log holds
// three frames, each the commit of one balance (2600, 2700, 2800).
void logOfThreeCommits(const fs::path& file) {
  makeGameStore(file);
  inChild([&](int) {
    Log log;
    auto store = PrefsStore::open(file, log);
    for (int coins : {2600, 2700, 2800}) store->setInt(kCoins, coins);
    ::raise(SIGKILL);
  });
}

// Where frame `frame` (counted from 1) starts in the log `wal`: after the log's header, frames of a header and a
// page each, the page size being in the log's header.
std::streamoff frameAt(const fs::path& wal, int frame) {
  const std::string header = readFile(wal);
  EXPECT_GE(header.size(), size_t(kLogHeader));
  if (header.size() < size_t(kLogHeader)) return 0;
  const auto byte = [&](int i) { return std::streamoff(static_cast<unsigned char>(header[size_t(i)])); };
  const std::streamoff pageSize = byte(8) << 24 | byte(9) << 16 | byte(10) << 8 | byte(11);
  return kLogHeader + (frame - 1) * (kFrameHeader + pageSize);
}

void flipBit(const fs::path& path, std::streamoff at) {
  std::fstream io(path, std::ios::binary | std::ios::in | std::ios::out);
  io.seekg(at);
  char byte = 0;
  io.get(byte);
  io.seekp(at);
  io.put(char(byte ^ 0x10));
}

void overwrite(const fs::path& path, std::streamoff at, const std::string& bytes) {
  std::fstream io(path, std::ios::binary | std::ios::in | std::ios::out);
  io.seekp(at);
  io << bytes;
}

struct LogCase {
  const char* name;
  std::function<void(const fs::path&)> damage;  // done to the log of logOfThreeCommits
  int coins;                                    // what SQLite reads back from it
  const char* says;                             // in the error line; nullptr: a torn write, undone quietly
};

void PrintTo(const LogCase& c, std::ostream* out) { *out << c.name; }

class PrefsLogTest : public PrefsFileTest, public testing::WithParamInterface<LogCase> {};

TEST_P(PrefsLogTest, ALogCutShortOfCommitsIsKeptAsideAndATornWriteIsUndoneQuietly) {
  logOfThreeCommits(file_);
  const fs::path wal = withSuffix(file_, "-wal");
  GetParam().damage(wal);
  const auto before = snapshot(file_);
  ASSERT_EQ(before.count("-wal"), 1u);

  auto store = PrefsStore::open(file_, log_);
  EXPECT_TRUE(store->persistent());
  EXPECT_EQ(store->fallback(), PrefsStore::Fallback::None);
  EXPECT_EQ(store->getInt(kCoins), GetParam().coins) << "the store reads as SQLite reads it";
  const auto errors = errorLines(log_);
  const auto aside = asideFiles(file_);
  if (GetParam().says == nullptr) {
    EXPECT_THAT(errors, testing::IsEmpty());
    EXPECT_THAT(aside, testing::IsEmpty());
  } else {
    ASSERT_EQ(errors.size(), 1u);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr(GetParam().says));
    EXPECT_THAT(errors[0], HasSubstr("\"" + wal.string() + "\""));
    EXPECT_THAT(errors[0], HasSubstr("\"" + aside[0].string() + "\""));
    EXPECT_THAT(errors[0], HasSubstr("\"" + withSuffix(aside[0], "-wal").string() + "\""));
    EXPECT_EQ(snapshot(aside[0]), before) << "the copies are the store and its log byte for byte, as found";
  }

  // The store goes on as SQLite reads it, and the next start finds nothing more to say.
  store->setInt(kCoins, 3000);
  store.reset();
  EXPECT_EQ(PrefsStore::open(file_, log_)->getInt(kCoins), 3000);
  EXPECT_EQ(errorLines(log_).size(), errors.size());
  EXPECT_EQ(asideFiles(file_).size(), aside.size());
}

const LogCase kLogCases[] = {
    // A bit flipped in a frame's page: SQLite stops there, and the sound commits after it are lost to it.
    {"BitFlippedInTheFirstFrame", [](const fs::path& wal) { flipBit(wal, frameAt(wal, 1) + kFrameHeader + 100); }, 2500,
     "damaged at frame 1, and the 2 transaction(s) committed after"},
    {"BitFlippedInTheSecondFrame", [](const fs::path& wal) { flipBit(wal, frameAt(wal, 2) + kFrameHeader + 100); },
     2600, "damaged at frame 2, and the 1 transaction(s) committed after"},
    // A flipped checksum hides the frame after it (whose checksum runs on from the true one), not the one after that.
    {"BitFlippedInTheFirstFramesChecksum", [](const fs::path& wal) { flipBit(wal, frameAt(wal, 1) + 17); }, 2500,
     "damaged at frame 1, and the 1 transaction(s) committed after"},
    {"GarbageInItsHeader", [](const fs::path& wal) { overwrite(wal, 0, "not the header of a log, 32 bytes"); }, 2500,
     "the header of its write-ahead log"},
    {"AllGarbage", [](const fs::path& wal) { writeFile(wal, garbage("log")); }, 2500,
     "the header of its write-ahead log"},
    // What a crash leaves: the last frame torn, cut short or never written (zeros).
    {"LastFrameCutShort", [](const fs::path& wal) { fs::resize_file(wal, fs::file_size(wal) - 1000); }, 2700, nullptr},
    {"LastFrameTorn",
     [](const fs::path& wal) { overwrite(wal, frameAt(wal, 3) + kFrameHeader + 2048, std::string(2048, '\0')); }, 2700,
     nullptr},
    {"GarbageAfterTheLastFrame",
     [](const fs::path& wal) { std::ofstream(wal, std::ios::binary | std::ios::app) << garbage("tail"); }, 2800,
     nullptr},
};

INSTANTIATE_TEST_SUITE_P(Damage, PrefsLogTest, testing::ValuesIn(kLogCases),
                         [](const testing::TestParamInfo<LogCase>& tested) { return tested.param.name; });

// The copy comes before anything that could lose the log, and a copy that cannot be made (here the disk is full)
// leaves the store unused this run: the log stays as it is, and the next start keeps its copy.
TEST_F(PrefsFileTest, ALogThatCannotBeCopiedIsLeftAsItIsAndTheRunGoesOnInMemory) {
  logOfThreeCommits(file_);
  const fs::path wal = withSuffix(file_, "-wal");
  flipBit(wal, frameAt(wal, 1) + kFrameHeader + 100);
  const auto before = snapshot(dir_.path());

  const ChildEnd end = inChild([&](int fd) {
    if (const std::string why = testing_support::fillEveryDisk(); !why.empty()) {
      report(fd, "skip: " + why);
      return;
    }
    Log log;
    auto store = PrefsStore::open(file_, log);
    store->setInt(kCoins, 1);
    const auto errors = errorLines(log);
    report(fd, "persistent=" + std::to_string(store->persistent()) +
                   " diskFull=" + std::to_string(store->fallback() == PrefsStore::Fallback::DiskFull) +
                   " errors=" + std::to_string(errors.size()) + "\n" + (errors.empty() ? "" : errors[0]));
  });
  if (end.report.starts_with("skip: ")) GTEST_SKIP() << end.report;
  EXPECT_EQ(end.report.substr(0, end.report.find('\n')), "persistent=0 diskFull=1 errors=1") << end.report;
  EXPECT_THAT(end.report, HasSubstr("no copy of it could be kept"));
  EXPECT_EQ(snapshot(dir_.path()), before) << "nothing was moved, made or changed";

  auto store = PrefsStore::open(file_, log_);
  EXPECT_EQ(asideFiles(file_).size(), 1u);
  EXPECT_EQ(errorLines(log_).size(), 1u);
}

}  // namespace
}  // namespace engine
