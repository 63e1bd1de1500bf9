// The data directory: which place wins for each combination of --data-dir, XDG_DATA_HOME and HOME, and what
// ensureWritable says about directories it cannot create or write. The environment is restored after each test;
// the read-only case runs in a forked child that has given up root, which would otherwise write anywhere.
#include "platform/data_dir.h"

#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "common/full_disk.h"
#include "common/temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

std::optional<std::string> envValue(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::optional<std::string>(v) : std::nullopt;
}

void setEnv(const char* name, const std::optional<std::string>& value) {
  if (value) {
    ::setenv(name, value->c_str(), 1);
  } else {
    ::unsetenv(name);
  }
}

class DataDirTest : public testing::Test {
 protected:
  ~DataDirTest() override {
    setEnv("XDG_DATA_HOME", savedXdg_);
    setEnv("HOME", savedHome_);
  }

  const std::optional<std::string> savedXdg_ = envValue("XDG_DATA_HOME");
  const std::optional<std::string> savedHome_ = envValue("HOME");
  // Given back its owner's permissions before removal: the read-only case takes write access away.
  testing_support::TempDir scratch_;
};

TEST_F(DataDirTest, ResolvesExplicitThenXdgThenHome) {
  struct Case {
    const char* what;
    fs::path explicitDir;
    std::optional<std::string> xdg, home;
    fs::path expected;
  };
  const std::optional<std::string> unset;
  const Case cases[] = {
      {"explicit wins", "/srv/game-data", "/xdg", "/home/p", "/srv/game-data"},
      {"explicit relative is kept as given", "data", unset, unset, "data"},
      {"XDG_DATA_HOME", "", "/xdg", "/home/p", "/xdg/Checkpoint"},
      {"XDG_DATA_HOME without HOME", "", "/xdg", unset, "/xdg/Checkpoint"},
      {"HOME when XDG_DATA_HOME is unset", "", unset, "/home/p", "/home/p/.local/share/Checkpoint"},
      {"empty XDG_DATA_HOME is ignored", "", "", "/home/p", "/home/p/.local/share/Checkpoint"},
      {"relative XDG_DATA_HOME is ignored", "", "relative/share", "/home/p", "/home/p/.local/share/Checkpoint"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setEnv("XDG_DATA_HOME", c.xdg);
    setEnv("HOME", c.home);
    std::string error = "untouched";
    EXPECT_EQ(resolveDataDir(c.explicitDir, "Checkpoint", &error), c.expected);
    EXPECT_EQ(error, "untouched");
  }
}

TEST_F(DataDirTest, NothingToResolveFromSaysWhatToPass) {
  for (const std::optional<std::string>& home : {std::optional<std::string>(), std::optional<std::string>("")}) {
    setEnv("XDG_DATA_HOME", std::nullopt);
    setEnv("HOME", home);
    std::string error;
    EXPECT_EQ(resolveDataDir("", "Checkpoint", &error), fs::path());
    EXPECT_THAT(error, HasSubstr("--data-dir"));
  }
}

TEST_F(DataDirTest, EnsureWritableCreatesParentsAndLeavesNoProbeBehind) {
  const fs::path dir = scratch_.path() / "a" / "b" / "Checkpoint";
  std::string error;
  ASSERT_TRUE(ensureWritable(dir, &error)) << error;
  EXPECT_TRUE(fs::is_directory(dir));
  EXPECT_TRUE(fs::is_empty(dir));
  // An existing directory with the player's files in it is fine, and its files are left alone.
  std::ofstream(dir / "prefs.db") << "kept";
  ASSERT_TRUE(ensureWritable(dir, &error)) << error;
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(DataDirTest, PathThroughAFileCannotBeCreatedAndTheErrorNamesIt) {
  std::ofstream(scratch_.path() / "file") << "x";
  struct Case {
    fs::path dir;
    std::string reason;
  };
  for (const Case& c : {Case{scratch_.path() / "file" / "Checkpoint", "cannot create"},
                        Case{scratch_.path() / "file", "is a file, not a directory"}, Case{"", "no data directory"}}) {
    SCOPED_TRACE(c.dir.string());
    std::string error;
    EXPECT_FALSE(ensureWritable(c.dir, &error));
    EXPECT_THAT(error, HasSubstr(c.reason));
    if (!c.dir.empty()) {
      EXPECT_THAT(error, HasSubstr("\"" + c.dir.string() + "\""));
    }
  }
  EXPECT_FALSE(ensureWritable(scratch_.path() / "file", nullptr));  // the error text is optional
}

// ensureWritable's verdict on `dir` in a forked child, after `setUp` (which returns why it could not, or nothing),
// with " (disk full)" when it says the disk is full.
std::string verdictInChild(const fs::path& dir, const std::function<std::string(int reportFd)>& setUp) {
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    std::string report = setUp(fds[1]);
    if (report.empty()) {
      std::string error;
      bool diskFull = false;
      report = ensureWritable(dir, &error, &diskFull) ? "writable" : error + (diskFull ? " (disk full)" : "");
    }
    const ssize_t ignored = ::write(fds[1], report.data(), report.size());
    (void)ignored;
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string out;
  char buffer[512];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, size_t(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return out;
}

// In a child that is not root (root may write into any directory).
std::string verdictWithoutRoot(const fs::path& dir) {
  return verdictInChild(dir, [](int) -> std::string {
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
      return "could not drop root";
    return {};
  });
}

// A full disk is the one fault the game starts with (it runs without saving): it is told apart from the others.
TEST_F(DataDirTest, AFullDiskIsReportedAsSuch) {
  const fs::path dir = scratch_.path() / "Checkpoint";
  fs::create_directory(dir);
  const std::string verdict = verdictInChild(dir, [](int) {
    const std::string why = testing_support::fillEveryDisk();
    return why.empty() ? why : "skip: " + why;
  });
  if (verdict.starts_with("skip: ")) GTEST_SKIP() << verdict;
  EXPECT_EQ(verdict,
            "the data directory \"" + dir.string() + "\" cannot be written to: No space left on device (disk full)");
  EXPECT_TRUE(fs::is_empty(dir)) << "the probe is removed";
}

TEST_F(DataDirTest, ReadOnlyDirectoryIsReportedWithItsNameAndReason) {
  const fs::path dir = scratch_.path() / "Checkpoint";
  fs::create_directory(dir);
  // Others may reach the directory but not write into it.
  fs::permissions(scratch_.path(), fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec |
                           fs::perms::group_read | fs::perms::group_exec);
  const std::string verdict = verdictWithoutRoot(dir);
  if (verdict == "could not drop root") GTEST_SKIP() << verdict;
  EXPECT_EQ(verdict, "the data directory \"" + dir.string() + "\" is not writable: Permission denied");
  EXPECT_TRUE(fs::is_empty(dir));
}

}  // namespace
}  // namespace platform
