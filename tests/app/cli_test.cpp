// The checkpoint binary as a user or a driver runs it: flags, exit codes, and a whole headless launch.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "app/options.h"
#include "common/full_disk.h"
#include "common/temp_dir.h"
#include "content/levels.h"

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
Outcome runBinary(const testing_support::TempDir& dir, const std::string& args, const std::string& input = "",
                  const std::string& environment = "") {
  const auto in = dir.path() / "stdin.txt", out = dir.path() / "stdout.txt", err = dir.path() / "stderr.txt";
  std::ofstream(in) << input;
  const std::string cmd = environment + "'" + CHECKPOINT_BINARY + "' " + args + " < '" + in.string() + "' > '" +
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

// --- the data directory when something is wrong with it: the game starts all the same

std::vector<std::string> errorLinesIn(const std::string& err) {
  std::vector<std::string> out;
  std::istringstream lines(err);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("[error] ", 0) == 0) out.push_back(line);
  return out;
}

const char* const kToTheMenu =
    "{\"op\":\"waitfor\",\"active\":\"MainMenuCanvas\",\"timeout\":5}\n"
    "{\"op\":\"wait\",\"seconds\":3.5}\n"
    "{\"op\":\"state\"}\n";

struct InPlaceCase {
  const char* name;
  std::function<void(const std::filesystem::path& data, const testing_support::TempDir& dir)> make;
};
void PrintTo(const InPlaceCase& c, std::ostream* os) { *os << c.name; }

class CliDamagedStore : public ::testing::TestWithParam<InPlaceCase> {};

// A named pipe where the store should be once hung the start for ever (the time-out ends such a run); a store cut
// short by a byte was taken as it was and paid the first-run coins again. Either is set aside with one error line,
// and the game starts with a fresh store.
TEST_P(CliDamagedStore, IsSetAsideAndTheGameStartsAFreshOne) {
  testing_support::TempDir dir;
  const auto data = dir.path() / "data";
  std::filesystem::create_directories(data);
  GetParam().make(data, dir);
  Outcome r = runBinary(dir, "--headless --control --data-dir '" + data.string() + "'", kToTheMenu, "timeout 60 ");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto rs = replies(r.out);
  ASSERT_EQ(rs.size(), 3u) << r.out;
  EXPECT_EQ(rs[2]["state"], "MainMenu");
  EXPECT_EQ(rs[2]["coins"], 100) << "the first-run grant, once, in the fresh store";
  EXPECT_EQ(rs[2]["popups"], json::array()) << "the fresh store saves";
  const auto errors = errorLinesIn(r.err);
  ASSERT_EQ(errors.size(), 1u) << r.err;
  EXPECT_NE(errors[0].find("moved it aside to"), std::string::npos) << errors[0];
  int aside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(data))
    aside += entry.path().filename().string().starts_with("preferences.db.damaged-");
  EXPECT_EQ(aside, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliDamagedStore,
    ::testing::Values(
        InPlaceCase{"NamedPipe",
                    [](const std::filesystem::path& data, const testing_support::TempDir&) {
                      ASSERT_EQ(mkfifo((data / "preferences.db").c_str(), 0600), 0);
                    }},
        InPlaceCase{
            "CutShortByOneByte",
            [](const std::filesystem::path& data, const testing_support::TempDir& dir) {
              // A first launch makes the store, pays the grant and quits cleanly.
              ASSERT_EQ(runBinary(dir, "--headless --control --data-dir '" + data.string() + "'", kToTheMenu).exitCode,
                        0);
              const auto file = data / "preferences.db";
              std::filesystem::resize_file(file, std::filesystem::file_size(file) - 1);
            }}),
    [](const ::testing::TestParamInfo<InPlaceCase>& tested) { return std::string(tested.param.name); });

// The binary on a disk that is full for real (every write to a file fails with ENOSPC; the replies and the log go
// to pipes, which a full disk does not stop): it starts with the player's progress, in memory, tells the player in a
// popup, and leaves the store as it was.
TEST(Cli, AFullDiskStartsTheGameInMemoryAndTellsThePlayer) {
  testing_support::TempDir dir;
  const auto data = dir.path() / "data";
  ASSERT_EQ(runBinary(dir, "--headless --control --data-dir '" + data.string() + "'", kToTheMenu).exitCode, 0);
  const std::string storeBefore = slurp(data / "preferences.db");

  const auto in = dir.path() / "stdin.txt";
  std::ofstream(in) << kToTheMenu;
  int out[2], err[2];
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(pipe(err), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(open(in.c_str(), O_RDONLY), 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
    if (!testing_support::fillEveryDisk().empty()) _exit(77);
    execl(CHECKPOINT_BINARY, CHECKPOINT_BINARY, "--headless", "--control", "--data-dir", data.c_str(), nullptr);
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  std::string outText, errText;
  // Both pipes at once, so that neither fills while the other is read.
  for (pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}}; fds[0].fd >= 0 || fds[1].fd >= 0;) {
    if (poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        (i == 0 ? outText : errText).append(buffer, size_t(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
      }
    }
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no full disk here (seccomp)";
  ASSERT_EQ(WEXITSTATUS(status), 0) << errText;
  auto rs = replies(outText);
  ASSERT_EQ(rs.size(), 3u) << errText;
  EXPECT_EQ(rs[2]["state"], "MainMenu");
  EXPECT_EQ(rs[2]["coins"], 100) << "the player's coins, read from the store";
  ASSERT_EQ(rs[2]["popups"].size(), 1u) << rs[2]["popups"].dump();
  EXPECT_EQ(rs[2]["popups"][0]["heading"], "Progress Not Saved");
  EXPECT_NE(rs[2]["popups"][0]["message"].get<std::string>().find("storage of this device is full"), std::string::npos);
  const auto errors = errorLinesIn(errText);
  ASSERT_EQ(errors.size(), 1u) << errText;
  EXPECT_NE(errors[0].find("No space left on device"), std::string::npos) << errors[0];
  EXPECT_EQ(slurp(data / "preferences.db"), storeBefore);
}

TEST(Cli, AdsTakesAutoOrManualOnly) {
  testing_support::TempDir dir;
  Outcome r = runBinary(dir, "--headless --control --ads sometimes");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("--ads"), std::string::npos) << r.err;
}

// The test panel starts on its own screen; with manual ads the networks wait to be told, with auto ones the
// game's ads come by themselves.
TEST(Cli, TheAdsTestPanelStartsOnItsScreenInEitherAdMode) {
  const std::string script =
      "{\"op\":\"step\",\"frames\":1}\n"
      "{\"op\":\"state\"}\n"
      "{\"op\":\"wait\",\"seconds\":5}\n"
      "{\"op\":\"state\"}\n";
  for (const char* mode : {"manual", "auto"}) {
    testing_support::TempDir dir;
    Outcome r = runBinary(dir,
                          std::string("--headless --control --ads-test-panel --ads ") + mode + " --data-dir '" +
                              (dir.path() / "d").string() + "'",
                          script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto rs = replies(r.out);
    ASSERT_EQ(rs.size(), 4u) << r.out;
    EXPECT_NE(std::find(rs[1]["buttons"].begin(), rs[1]["buttons"].end(), "GameOverAdBtn"), rs[1]["buttons"].end());
    EXPECT_EQ(rs[1]["labels"]["DemoRewardText"], "Rewarded = 0");
    EXPECT_TRUE(rs[1]["state"].is_null()) << "no game manager in the panel's scene";
    EXPECT_EQ(rs[1]["adRequests"].size(), 5u) << mode;
    EXPECT_EQ(rs[3]["ads"].empty(), std::string(mode) == "manual") << mode << ": " << rs[3]["ads"].dump();
  }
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
  // The window takes the same checks before it opens (the second set of runs is without --headless).
  for (const char* run : {"--headless --control", "--control"})
    for (const char* name : {"''", "'a/b'", "'..'", "'.'"}) {
      testing_support::TempDir dir;
      Outcome r = runBinary(dir, std::string(run) + " --product-name " + name);
      EXPECT_EQ(r.exitCode, 2) << run << " " << name << ": " << r.err;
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

// --- autoplay

struct FlagCase {
  const char* args;
  const char* says;  // a piece of the error
};
void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.args; }

class CliAutoplayFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(CliAutoplayFlags, AreRefusedWithTheUsageAndExitTwo) {
  testing_support::TempDir dir;
  Outcome r = runBinary(dir, GetParam().args);
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--data-dir"), std::string::npos) << "the usage follows: " << r.err;
  EXPECT_TRUE(r.out.empty()) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Table, CliAutoplayFlags,
                         ::testing::Values(FlagCase{"--autoplay", "--autoplay needs --headless"},
                                           FlagCase{"--headless --autoplay --control", "cannot be used together"},
                                           FlagCase{"--headless --levels 3", "--levels needs --autoplay"},
                                           FlagCase{"--headless --control --mistakes 0.5",
                                                    "--mistakes needs --autoplay"},
                                           FlagCase{"--headless --trace", "--trace needs --autoplay"},
                                           FlagCase{"--headless --autoplay --levels 0", "--levels"},
                                           FlagCase{"--headless --autoplay --levels 11", "--levels"},
                                           FlagCase{"--headless --autoplay --runs 0", "--runs"},
                                           FlagCase{"--headless --autoplay --mistakes 1.5", "--mistakes"},
                                           FlagCase{"--headless --autoplay --mistakes -0.1", "--mistakes"},
                                           FlagCase{"--headless --autoplay --seed x", "--seed"},
                                           FlagCase{"--headless --style home", "--style needs --autoplay"},
                                           FlagCase{"--headless --autoplay --style sometimes", "--style"},
                                           FlagCase{"--headless --autoplay --style all --data-dir /tmp/x",
                                                    "--style all plays three fresh games"},
                                           FlagCase{"--headless --quality 6", "--quality"},
                                           FlagCase{"--headless --quality -1", "--quality"}));

TEST(Cli, AutoplayFlagsReachTheOptions) {
  std::vector<std::string> args{"checkpoint", "--headless", "--autoplay", "--levels", "3", "--runs",
                                "4",          "--mistakes", "0.25",       "--seed",   "9", "--trace",
                                "--style",    "pause"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  int exitCode = -1;
  const auto o = app::parseOptions(int(argv.size()), argv.data(), exitCode);
  ASSERT_TRUE(o);
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(o->autoplay);
  EXPECT_EQ(o->levels, 3);
  EXPECT_EQ(o->runs, 4);
  EXPECT_DOUBLE_EQ(o->mistakes, 0.25);
  EXPECT_EQ(o->seed, 9u);
  EXPECT_TRUE(o->trace);
  EXPECT_EQ(o->style, "pause");
}

TEST(Cli, AQualityLevelReachesTheOptionsAndTheDevicesIsTheDefault) {
  for (const auto& [given, expected] : std::vector<std::pair<std::vector<std::string>, int>>{
           {{"checkpoint"}, -1}, {{"checkpoint", "--quality", "0"}, 0}, {{"checkpoint", "--quality", "5"}, 5}}) {
    std::vector<std::string> args = given;
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    int exitCode = -1;
    const auto o = app::parseOptions(int(argv.size()), argv.data(), exitCode);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->quality, expected);
  }
}

// The whole binary on the shipped levels: the report on stdout, the exit code, and a player's own data left alone.
TEST(Cli, AutoplayPlaysLevelOneAndLeavesThePlayersDataAlone) {
  if (content::levelTemplates().size() < 10) GTEST_SKIP() << "needs the ten shipped levels (assets/levels)";
  testing_support::TempDir dir;
  const auto home = dir.path() / "home";
  Outcome r = runBinary(dir, "--headless --autoplay --levels 2 --trace", "",
                        "HOME='" + home.string() + "' XDG_DATA_HOME='" + (home / "data").string() + "' ");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  std::istringstream lines(r.out);
  std::string first, second, coins, ads, last, extra;
  std::getline(lines, first);
  std::getline(lines, second);
  std::getline(lines, coins);
  std::getline(lines, ads);
  std::getline(lines, last);
  EXPECT_FALSE(std::getline(lines, extra)) << r.out;
  EXPECT_EQ(first.rfind("level 1: completed  decisions ", 0), 0u) << r.out;
  EXPECT_EQ(second.rfind("level 2: completed  decisions ", 0), 0u) << r.out;
  // --ads auto unless told otherwise: each level's end brings its ad (the first level's win is stored before its
  // end asks for one), and the load is reported over the game time.
  EXPECT_TRUE(std::regex_search(first, std::regex(R"(  ads 1$)"))) << first;
  EXPECT_TRUE(std::regex_search(second, std::regex(R"(  ads 1$)"))) << second;
  EXPECT_TRUE(std::regex_match(coins, std::regex(R"(coins: [0-9]+ earned in [0-9]+\.[0-9] s of play = )"
                                                 R"([0-9]+\.[0-9]{2} per second)")))
      << coins;
  EXPECT_TRUE(std::regex_match(ads, std::regex(R"(ads, always Next: 2 shown of 2 asked for in [0-9]+\.[0-9] s of )"
                                               R"(play = [0-9]+\.[0-9] per hour; banner on screen [0-9]+% of the time)")))
      << ads;
  EXPECT_EQ(ads.substr(ads.find(" in ") + 4, ads.find(" s of") - ads.find(" in ") - 4),
            last.substr(10, last.find(" s of") - 10))
      << "the same game time in both lines";
  EXPECT_TRUE(std::regex_match(last, std::regex(R"(simulated [0-9]+\.[0-9] s of game time in [0-9]+\.[0-9]{2} s)")))
      << last;
  EXPECT_NE(r.err.find("call next"), std::string::npos) << "the trace goes to stderr: " << r.err;
  EXPECT_FALSE(std::filesystem::exists(home)) << "a temporary data directory, not the player's";

  // With --ads manual nothing answers the networks: no ad is ever shown.
  r = runBinary(dir, "--headless --autoplay --levels 1 --ads manual");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("  ads 0\ncoins: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nads, always Next: 0 shown of 1 asked for in "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("banner on screen 0% of the time"), std::string::npos) << r.out;

  // With --data-dir the progress is kept there.
  const auto data = dir.path() / "data";
  r = runBinary(dir, "--headless --autoplay --levels 1 --data-dir '" + data.string() + "'");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  r = runBinary(dir, "--headless --control --data-dir '" + data.string() + "'", "{\"op\":\"prefs\"}\n");
  auto rs = replies(r.out);
  ASSERT_EQ(rs.size(), 1u) << r.err;
  EXPECT_EQ(rs[0]["prefs"]["UnlockedLevel"], (json{{"int", 2}})) << rs[0].dump();
}

}  // namespace
