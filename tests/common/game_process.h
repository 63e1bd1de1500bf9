// A game binary running as a child process with pipes on its standard input and output, for tests that look at
// the running process itself (what /proc says of it) between requests of the automation interface.
#pragma once

#include <sys/types.h>

#include <filesystem>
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
  // The files the process has mapped now (/proc/PID/maps), each path once.
  std::vector<std::string> mappedFiles() const;
  // The executable the process runs now (/proc/PID/exe).
  std::filesystem::path executable() const;
  // Closes its input and waits for it: the exit code, or -1 when a signal ended it.
  int finish();

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  std::string pending_;  // read past the last reply line
};

}  // namespace testing_support
