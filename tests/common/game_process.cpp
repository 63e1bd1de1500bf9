/*
 * Runs another program as a child and talks to it in lines: requests go to its standard input over
 * a socket, answers come back from its standard output through a pipe, and its standard error goes
 * to a file. Output is gathered in pending_ by readMore, which both send and readLine call, so
 * bytes that arrive during a send wait there for the next readLine. killNow, waitFor and finish
 * reap the child and set pid_ to -1, after which requests are refused and the destructor has no
 * process left to wait for.
 */
#include "common/game_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

extern char** environ;

namespace testing_support {

namespace {
// One minute, applied to each poll in send, to the whole wait for an answer in request, and to the
// exit awaited by the destructor.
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
  // These pointers reach into argStore's strings, so argStore must neither grow nor go away before
  // the spawn.
  std::vector<char*> argv;
  for (auto& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The duplicates on 0 and 1 lose the close-on-exec flag, while the original descriptors close at
  // exec. The child thus holds no copy of our ends, and closing in_ really ends its input.
  posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(toChild[0]);
  // While a write end stayed open here, reading out_ would never report the end of output.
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

// Closing the input first gives the child its cue to leave; out_ stays open until it has been
// reaped, so last output does not hit a broken pipe.
GameProcess::~GameProcess() {
  if (in_ >= 0) close(in_);
  in_ = -1;
  if (pid_ > 0) {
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
  }
  if (out_ >= 0) close(out_);
}

// An empty string means failure, a timeout or an empty answer line alike.
std::string GameProcess::request(const std::string& line) {
  if (pid_ <= 0 || in_ < 0) return "";
  if (!send(line + "\n")) return "";
  return readLine(kPatienceMs).value_or("");
}

bool GameProcess::send(const std::string& bytes) {
  if (pid_ <= 0 || in_ < 0) return false;
  size_t sent = 0;
  while (sent < bytes.size()) {
    pollfd p[2] = {{in_, POLLOUT, 0}, {out_, POLLIN, 0}};
    // An ended pipe would make every poll return at once, so it is left out.
    const int nfds = outputEnded_ ? 1 : 2;
    if (poll(p, nfds, kPatienceMs) <= 0) return false;
    // Draining output while sending keeps a child that is blocked on a full pipe from never
    // reading our request.
    if (nfds == 2 && (p[1].revents & (POLLIN | POLLHUP))) readMore(0);
    if (p[0].revents & (POLLERR | POLLHUP)) return false;
    if (!(p[0].revents & POLLOUT)) continue;
    const ssize_t n = ::send(in_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
    if (n <= 0) return false;
    sent += size_t(n);
  }
  return true;
}

bool GameProcess::readMore(int timeoutMs) {
  if (out_ < 0 || outputEnded_) return false;
  pollfd p{out_, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) return false;
  char buffer[65536];
  const ssize_t n = read(out_, buffer, sizeof buffer);
  if (n <= 0) {
    outputEnded_ = true;
    return false;
  }
  pending_.append(buffer, size_t(n));
  return true;
}

// Takes one line without its newline: with "a\nb" pending it returns "a" and keeps "b". An
// unfinished last line is never returned.
std::optional<std::string> GameProcess::readLine(int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    const auto end = pending_.find('\n');
    if (end != std::string::npos) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return line;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // A failed read with time left, such as an interrupted poll, is tried again; a zero timeout
    // still polls once.
    if (outputEnded_ || (!readMore(int(std::max<long>(0, left.count()))) && (outputEnded_ || left.count() <= 0)))
      return std::nullopt;
  }
}

// Returns the raw wait status, not an exit code. out_ stays open, so lines written before the kill
// can still be read.
int GameProcess::killNow() {
  if (pid_ <= 0) return -1;
  ::kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  if (in_ >= 0) close(in_);
  in_ = -1;
  return status;
}

// On a timeout pid_ is kept, so the caller can wait again or kill.
std::optional<int> GameProcess::waitFor(int timeoutMs) {
  if (pid_ <= 0) return std::nullopt;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int status = 0;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  pid_ = -1;
  if (in_ >= 0) close(in_);
  in_ = -1;
  return status;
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
    // One file is usually mapped in several pieces; it is listed once, at its first place. Names
    // such as [heap] fail the slash test.
    if (!path.empty() && path[0] == '/' && seen.insert(path).second) files.push_back(path);
  }
  return files;
}

std::filesystem::path GameProcess::executable() const {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/" + std::to_string(pid_) + "/exe", ec);
}

// Waits without a time limit; exit code 3 gives 3, death by a signal gives -1.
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
