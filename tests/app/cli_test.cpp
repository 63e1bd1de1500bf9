// The checkpoint binary as a user or a driver runs it: flags, exit codes, and a whole headless launch.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "common/temp_dir.h"

using nlohmann::json;

namespace {

struct Outcome {
  int exitCode;
  std::string out, err;
};

std::string slurp(const std::filesystem::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Runs the binary with `args`, feeding `input` on stdin; paths here are the test's own, so a shell is fine.
Outcome runBinary(const testing_support::TempDir& dir, const std::string& args, const std::string& input = "") {
  const auto in = dir.path() / "stdin.txt", out = dir.path() / "stdout.txt", err = dir.path() / "stderr.txt";
  std::ofstream(in) << input;
  const std::string cmd = std::string("'") + CHECKPOINT_BINARY + "' " + args + " < '" + in.string() + "' > '" +
                          out.string() + "' 2> '" + err.string() + "'";
  const int status = std::system(cmd.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
}

std::vector<json> replies(const std::string& out) {
  std::vector<json> r;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) r.push_back(json::parse(line));  // every stdout line is one JSON reply
  return r;
}

TEST(Cli, UnknownFlagPrintsUsageAndExitsTwo) {
  testing_support::TempDir dir;
  Outcome r = runBinary(dir, "--headless --fly");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("--fly"), std::string::npos);
  EXPECT_NE(r.err.find("--data-dir"), std::string::npos);  // the usage
  EXPECT_TRUE(r.out.empty());
}

TEST(Cli, HelpGoesToStdoutAndExitsZero) {
  testing_support::TempDir dir;
  Outcome r = runBinary(dir, "--help");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("--headless"), std::string::npos);
}

TEST(Cli, UnwritableDataDirectoryIsNamedAndExitsOne) {
  testing_support::TempDir dir;
  const auto blocked = dir.path() / "file-not-dir";
  std::ofstream(blocked) << "x";
  Outcome r = runBinary(dir, "--headless --control --data-dir '" + (blocked / "data").string() + "'");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find((blocked / "data").string()), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty());
}

TEST(Cli, HeadlessLaunchReachesTheMainMenuWithTheFirstRunCoinsAndKeepsThem) {
  testing_support::TempDir dir;
  const auto data = dir.path() / "data";
  const std::string script =
      "{\"op\":\"waitfor\",\"active\":\"MainMenuCanvas\",\"timeout\":5}\n"
      "{\"op\":\"wait\",\"seconds\":3.5}\n"
      "{\"op\":\"state\"}\n";
  for (int launch = 0; launch < 2; ++launch) {
    Outcome r = runBinary(dir, "--headless --control --data-dir '" + data.string() + "'", script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto rs = replies(r.out);
    ASSERT_EQ(rs.size(), 3u) << r.out;
    EXPECT_EQ(rs[2]["state"], "MainMenu");
    EXPECT_EQ(rs[2]["isLoading"], false);
    EXPECT_EQ(rs[2]["coins"], 100) << "launch " << launch;
  }
  EXPECT_TRUE(std::filesystem::exists(data / "preferences.db"));
}

// The process itself, not only the handler: requests that once ended it with an uncaught exception.
TEST(Cli, RequestsThatOnceKilledTheGameEachGetOneReply) {
  testing_support::TempDir dir;
  const std::string script =
      "{\"op\":\"wait\",\"seconds\":1e400}\n"
      "{\"op\":\"click\",\"target\":\"\xff\"}\n"
      "{\"op\":\"step\",\"frames\":3}\n";
  Outcome r = runBinary(dir, "--headless --control --data-dir '" + (dir.path() / "data").string() + "'", script);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  auto rs = replies(r.out);
  ASSERT_EQ(rs.size(), 3u) << r.out;
  EXPECT_EQ(rs[0]["ok"], false);
  EXPECT_EQ(rs[1]["ok"], false);
  EXPECT_EQ(rs[2]["frame"], 3);
}

// The product name is the data directory's folder name (when no --data-dir is given); one that cannot be gets a
// message, not an assertion.
TEST(Cli, AProductNameThatCannotNameTheDataDirectoryIsRefused) {
  for (const char* name : {"''", "'a/b'", "'..'", "'.'"}) {
    testing_support::TempDir dir;
    Outcome r = runBinary(dir, std::string("--headless --control --product-name ") + name);
    EXPECT_EQ(r.exitCode, 2) << name << ": " << r.err;
    EXPECT_NE(r.err.find("cannot name the data directory"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("assertion"), std::string::npos) << r.err;
  }
}

// A driver that goes away while the game writes a reply: the game quits as at the end of input, with the store
// flushed, instead of being killed by SIGPIPE.
TEST(Cli, ADriverThatClosesItsEndOfThePipeLetsTheGameQuitCleanly) {
  testing_support::TempDir dir;
  const auto in = dir.path() / "stdin.txt";
  std::ofstream(in) << "{\"op\":\"step\",\"frames\":1}\n{\"op\":\"step\",\"frames\":1}\n";
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);  // nobody will ever read the replies
  const std::string binary = CHECKPOINT_BINARY, data = (dir.path() / "data").string();
  std::vector<std::string> args{binary, "--headless", "--control", "--data-dir", data};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, (dir.path() / "stderr.txt").c_str(), O_WRONLY | O_CREAT, 0644);
  // The child starts with SIGPIPE at its default (killing), whatever this test process does with it.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t pipeOnly;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &pipeOnly);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, binary.c_str(), &actions, &attr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  close(fds[1]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

struct SignalCase {
  int signal;
  const char* name;
};
void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class CliSignals : public ::testing::TestWithParam<SignalCase> {};

// Without --control the game runs paced to real time until interrupted; the signal quits it as the game's own
// quit does, so the first-run grant (paid in the first frames) is in the store afterwards.
TEST_P(CliSignals, QuitCleanlyAndKeepWhatWasWritten) {
  testing_support::TempDir dir;
  const std::string data = (dir.path() / "data").string();
  const std::string binary = CHECKPOINT_BINARY;
  std::vector<std::string> args{binary, "--headless", "--data-dir", data};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, (dir.path() / "stderr.txt").c_str(), O_WRONLY | O_CREAT, 0644);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // Wait (in real time: this mode is paced) until the store exists, then a little for the first frames.
  for (int i = 0; i < 200 && !std::filesystem::exists(dir.path() / "data" / "preferences.db"); ++i) usleep(10000);
  usleep(300000);
  ASSERT_EQ(kill(pid, GetParam().signal), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by the signal instead of quitting";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  Outcome r = runBinary(dir, "--headless --control --data-dir '" + data + "'", "{\"op\":\"prefs\"}\n");
  auto rs = replies(r.out);
  ASSERT_EQ(rs.size(), 1u) << r.err;
  EXPECT_EQ(rs[0]["prefs"]["TotalCoinsEarned"], (json{{"int", 100}}));
}

INSTANTIATE_TEST_SUITE_P(Table, CliSignals,
                         ::testing::Values(SignalCase{SIGINT, "SIGINT"}, SignalCase{SIGTERM, "SIGTERM"}));

}  // namespace
