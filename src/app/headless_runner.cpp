#include "app/headless_runner.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <string>
#include <thread>

#include "app/automation.h"
#include "app/frame_pacer.h"
#include "app/session.h"
#include "platform/data_dir.h"
#include "platform/log_text.h"

namespace app {

namespace {

std::atomic<bool> interrupted{false};

extern "C" void onSignal(int) { interrupted = true; }

// Real-time pacing (frame_pacer.h) until interrupted.
void runPaced(Session& session) {
  engine::World& w = session.world();
  FramePacer pacer;
  const auto step = [&w] { w.stepFrame(); };
  const auto quit = [&w] { return w.quitRequested(); };
  while (!interrupted && !w.quitRequested()) {
    pacer.runDue(step, quit);
    std::this_thread::sleep_until(pacer.next());
  }
}

// Reads one request line into `line`, keeping at most Automation::kMaxRequestBytes of it; the rest of an
// overlong line is read through and dropped, so that no line, however long, can exhaust memory. False at the end
// of input.
bool readRequestLine(std::istream& in, std::string& line, bool& tooLong) {
  line.clear();
  tooLong = false;
  std::streambuf* buffer = in.rdbuf();
  bool readAny = false;
  while (true) {
    const int c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in.setstate(std::ios::eofbit);
      return readAny;
    }
    readAny = true;
    if (c == '\n') return true;
    if (line.size() < Automation::kMaxRequestBytes)
      line.push_back(char(c));
    else
      tooLong = true;
  }
}

// The product name is the data directory's folder when no --data-dir is given, and resolveDataDir insists on
// one folder name either way (an assertion): a bad flag must be told, not asserted on.
bool usableAsFolderName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

void runControlLoop(Session& session, std::istream& in, std::ostream& out) {
  Automation automation(session);
  std::string line;
  bool tooLong = false;
  while (!automation.quitRequested() && !session.world().quitRequested() && readRequestLine(in, line, tooLong)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!tooLong && line.find_first_not_of(" \t") == std::string::npos) continue;  // blank lines are not requests
    out << (tooLong ? Automation::tooLongReply() : automation.handleLine(line)) << '\n';
    out.flush();
    // Nobody reads the replies any more (the driver went away): quit as at the end of input.
    if (!out) break;
  }
  session.quit();
}

std::optional<SessionConfig> sessionConfig(const Options& options, int& exitCode) {
  std::string error;
  if (!usableAsFolderName(options.productName)) {
    std::cerr << "checkpoint: the product name \"" << platform::escapedForLog(options.productName)
              << "\" cannot name the data directory (it is one folder name: not empty, '.' or '..', no '/')\n";
    exitCode = 2;
    return std::nullopt;
  }
  const auto dataDir = platform::resolveDataDir(options.dataDir, options.productName, &error);
  bool diskFull = false;
  if (dataDir.empty() || (!platform::ensureWritable(dataDir, &error, &diskFull) && !diskFull)) {
    std::cerr << "checkpoint: " << error << "\n";
    exitCode = 1;
    return std::nullopt;
  }
  SessionConfig config;
  config.dataDir = dataDir;
  // A full disk still starts the game: the session's store says so in its one line, and the game tells the player.
  if (diskFull) config.diskFull = error;
  config.identifier = options.identifier;
  config.productName = options.productName;
  config.networkReachable = !options.offline;
  config.adMode = options.adMode;
  config.adsTestPanel = options.adsTestPanel;
  config.recordFile = options.recordFile;
  if (options.hashEvery > 0) config.hashEvery = options.hashEvery;
  config.recordedBy = options.describe();
  exitCode = 0;
  return config;
}

bool recordingStarted(const Session& session) {
  if (session.recordingError().empty()) return true;
  std::cerr << "checkpoint: " << session.recordingError() << "\n";
  return false;
}

int runHeadless(const Options& options) {
  int exitCode = 0;
  const auto config = sessionConfig(options, exitCode);
  if (!config) return exitCode;
  Session session(*config);
  if (!recordingStarted(session)) return 1;
  session.start();
  if (options.control) {
    // A driver that closes its end of the pipe must not kill the game mid-write: the write fails instead, and
    // the loop quits cleanly (onQuit, store flushed) as at the end of input.
    std::signal(SIGPIPE, SIG_IGN);
    runControlLoop(session, std::cin, std::cout);
    return 0;
  }
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  runPaced(session);
  session.quit();
  return 0;
}

}  // namespace app
