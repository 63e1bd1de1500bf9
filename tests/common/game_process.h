// A game binary running as a child process with pipes on its standard input and output, for tests that look at
// the running process itself (what /proc says of it) between requests of the automation interface.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

class GameProcess {
 public:
  // Starts `binary` with `args` (argv[0] is the binary), standard error into `stderrFile`, the environment as
  // this process has it. started() says whether it could be started.
  GameProcess(const std::string& binary, const std::vector<std::string>& args, const std::filesystem::path& stderrFile);
  // Ends a process the test left running: input closed, then killed when it has not quit within a minute.
  ~GameProcess();
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // Writes one request line and reads one reply line; "" when the process ended or said nothing for a minute.
  std::string request(const std::string& line);
  // Writes `bytes` as they are (the caller frames its lines), reading what the process writes meanwhile, so that a
  // long request and a long reply cannot block each other on full pipes. False when the process has gone.
  bool send(const std::string& bytes);
  // The next line the process writes, without its newline; nothing when it wrote no whole line within
  // `timeoutMs`, or its output has ended (outputEnded() then says so). Lines written before the process died are
  // still read.
  std::optional<std::string> readLine(int timeoutMs = 60000);
  bool outputEnded() const { return outputEnded_; }
  // Ends it with SIGKILL at once and waits for it; the wait status (as waitpid gives it).
  int killNow();
  // Waits up to `timeoutMs` for it to end by itself; the wait status, or nothing while it still runs.
  std::optional<int> waitFor(int timeoutMs);
  // The files the process has mapped now (/proc/PID/maps), each path once.
  std::vector<std::string> mappedFiles() const;
  // The executable the process runs now (/proc/PID/exe).
  std::filesystem::path executable() const;
  // Closes its input and waits for it: the exit code, or -1 when a signal ended it.
  int finish();

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  // Reads what is there within `timeoutMs` into pending_; false when nothing came (time-out, or the output ended).
  bool readMore(int timeoutMs);

  std::string pending_;  // read past the last reply line
  bool outputEnded_ = false;
};

}  // namespace testing_support
