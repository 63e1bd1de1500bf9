#include "common/game_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

extern char** environ;

namespace testing_support {

namespace {
constexpr int kPatienceMs = 60000;
}

GameProcess::GameProcess(const std::string& binary, const std::vector<std::string>& args,
                         const std::filesystem::path& stderrFile) {
  // The requests go through a socket, so that writing to a process that has gone fails (MSG_NOSIGNAL) instead of
  // raising SIGPIPE in the test binary, whose other children would inherit an ignored SIGPIPE.
  int toChild[2], fromChild[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, toChild) != 0) return;
  if (pipe2(fromChild, O_CLOEXEC) != 0) {
    close(toChild[0]);
    close(toChild[1]);
    return;
  }
  std::vector<std::string> argStore{binary};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(toChild[0]);
  close(fromChild[1]);
  if (spawned != 0) {
    close(toChild[1]);
    close(fromChild[0]);
    return;
  }
  pid_ = pid;
  in_ = toChild[1];
  out_ = fromChild[0];
}

GameProcess::~GameProcess() {
  if (pid_ <= 0) return;
  if (in_ >= 0) close(in_);
  in_ = -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
  int status = 0;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (out_ >= 0) close(out_);
}

std::string GameProcess::request(const std::string& line) {
  if (pid_ <= 0 || in_ < 0) return "";
  const std::string framed = line + "\n";
  if (send(in_, framed.data(), framed.size(), MSG_NOSIGNAL) != ssize_t(framed.size())) return "";
  while (true) {
    const auto end = pending_.find('\n');
    if (end != std::string::npos) {
      std::string reply = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return reply;
    }
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, kPatienceMs) <= 0) return "";
    char buffer[4096];
    const ssize_t n = read(out_, buffer, sizeof buffer);
    if (n <= 0) return "";
    pending_.append(buffer, size_t(n));
  }
}

std::vector<std::string> GameProcess::mappedFiles() const {
  std::ifstream maps("/proc/" + std::to_string(pid_) + "/maps");
  std::set<std::string> seen;
  std::vector<std::string> files;
  std::string line;
  while (std::getline(maps, line)) {
    // address perms offset dev inode path: the path is what follows the fifth field, when there is one.
    std::istringstream fields(line);
    std::string address, perms, offset, device, inode, path;
    fields >> address >> perms >> offset >> device >> inode;
    std::getline(fields >> std::ws, path);
    if (!path.empty() && path[0] == '/' && seen.insert(path).second) files.push_back(path);
  }
  return files;
}

std::filesystem::path GameProcess::executable() const {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/" + std::to_string(pid_) + "/exe", ec);
}

int GameProcess::finish() {
  if (pid_ <= 0) return -1;
  if (in_ >= 0) close(in_);
  in_ = -1;
  int status = 0;
  if (waitpid(pid_, &status, 0) != pid_) return -1;
  pid_ = -1;
  if (out_ >= 0) close(out_);
  out_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testing_support
