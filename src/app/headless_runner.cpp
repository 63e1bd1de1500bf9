#include "app/headless_runner.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <string>
#include <thread>

#include "app/automation.h"
#include "app/session.h"
#include "platform/data_dir.h"

namespace app {

namespace {

std::atomic<bool> interrupted{false};

extern "C" void onSignal(int) { interrupted = true; }

// Real-time pacing: as many logic frames as the wall clock asks for, at most kCatchUp per wake-up so that a
// stalled machine slows the game down instead of running it in bursts.
void runPaced(Session& session) {
  using clock = std::chrono::steady_clock;
  constexpr auto kFrame = std::chrono::microseconds(16667);
  constexpr int kCatchUp = 5;
  engine::World& w = session.world();
  auto next = clock::now();
  while (!interrupted && !w.quitRequested()) {
    int ran = 0;
    while (clock::now() >= next && ran < kCatchUp && !w.quitRequested()) {
      w.stepFrame();
      next += kFrame;
      ++ran;
    }
    if (ran == kCatchUp) next = clock::now();  // drop what could not be caught up
    std::this_thread::sleep_until(next);
  }
}

}  // namespace

void runControlLoop(Session& session, std::istream& in, std::ostream& out) {
  Automation automation(session);
  std::string line;
  while (!automation.quitRequested() && !session.world().quitRequested() && std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;  // blank lines are not requests
    out << automation.handleLine(line) << '\n';
    out.flush();
  }
  session.quit();
}

int runHeadless(const Options& options) {
  std::string error;
  const auto dataDir = platform::resolveDataDir(options.dataDir, options.productName, &error);
  if (dataDir.empty() || !platform::ensureWritable(dataDir, &error)) {
    std::cerr << "checkpoint: " << error << "\n";
    return 1;
  }
  SessionConfig config;
  config.dataDir = dataDir;
  config.identifier = options.identifier;
  config.productName = options.productName;
  config.networkReachable = !options.offline;
  Session session(config);
  session.start();
  if (options.control) {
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
