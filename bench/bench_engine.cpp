// The engine core's hot paths: resuming a waiting sequence, starting a fresh one each frame, a log line,
// dispatching onFrame, and one frame of the main menu.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/session.h"
#include "bench_session.h"
#include "engine/core/world.h"

namespace {

class Ticker : public engine::Behaviour {
 public:
  int ticks = 0;
  void onFrame() override { ++ticks; }
  engine::Sequence everyFrame() {
    for (;;) {
      ++ticks;
      co_await engine::nextFrame();
    }
  }
  engine::Sequence everyTick() {
    for (;;) {
      ++ticks;
      co_await engine::waitSeconds(0.0001);
    }
  }
};

// Resuming waiting sequences: each frame the clock moves on and the scheduler resumes every sequence that is
// due. With one sequence the figure is one whole scheduler pass; with 1,000 the pass's fixed cost is shared and
// the time per item is the cost of one resume (what the passengers' per-frame polling pays).
void BM_SequenceResume(benchmark::State& state) {
  const int count = int(state.range(0));
  engine::World w;
  auto& t = w.createObject("T").addComponent<Ticker>();
  for (int i = 0; i < count; ++i) t.startSequence("tick", t.everyTick());
  for (auto _ : state) {
    w.clock().advanceFrame();
    w.scheduler().resumeDue();
  }
  benchmark::DoNotOptimize(t.ticks);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SequenceResume)->Arg(1)->Arg(1000);

// Polls as the agents do: a wait shorter than a frame, then a fresh sequence of the same name, and this one ends.
class Poller : public engine::Behaviour {
 public:
  int polls = 0;
  engine::Sequence waitForNextPoint() {
    co_await engine::waitSeconds(0.0001);
    ++polls;
    startSequence("waitForNextPoint", waitForNextPoint());
  }
};

// One frame in which each of N pollers finishes its sequence and starts a fresh one (a coroutine frame, a name
// and a scheduler slot per start), per poller.
void BM_SequenceRestart(benchmark::State& state) {
  const int count = int(state.range(0));
  engine::World w;
  std::vector<Poller*> pollers;
  for (int i = 0; i < count; ++i) {
    auto& p = w.createObject("P").addComponent<Poller>();
    p.startSequence("waitForNextPoint", p.waitForNextPoint());
    pollers.push_back(&p);
  }
  for (auto _ : state) {
    w.clock().advanceFrame();
    w.scheduler().resumeDue();
  }
  benchmark::DoNotOptimize(pollers.front()->polls);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SequenceRestart)->Arg(1)->Arg(100);

// One log line of the length the view ray writes on every physics step ("<name> Did Hit"), with no sink and with
// one (the automation interface and tests listen; the runners add stderr).
void BM_LogLine(benchmark::State& state) {
  engine::Log log;
  size_t heard = 0;
  for (int i = 0; i < state.range(0); ++i) log.addSink([&heard](const engine::LogLine& l) { heard += l.text.size(); });
  const std::string line = "Passenger (3) Did Hit";
  for (auto _ : state) log.info(line);
  benchmark::DoNotOptimize(heard);
}
BENCHMARK(BM_LogLine)->Arg(0)->Arg(1);

// onFrame on 10,000 behaviours, per behaviour: held against BM_FunctionLoop.
void BM_BehaviourDispatch(benchmark::State& state) {
  constexpr int kCount = 10000;
  engine::World w;
  for (int i = 0; i < kCount; ++i) w.createObject("B").addComponent<Ticker>();
  w.stepFrame();  // first frames done: all are in the dispatch list
  for (auto _ : state) {
    w.runFrameCalls();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_BehaviourDispatch);

// One logic frame of the main menu as a player sees it (loading screen closed).
void BM_EmptyFrame(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "checkpoint-bench-frame";
  std::filesystem::create_directories(dir);
  app::SessionConfig config;
  config.dataDir = dir;
  config.logToStderr = false;
  auto session = std::make_unique<app::Session>(config);
  session->start();
  session->world().stepFrames(240);
  for (auto _ : state) session->world().stepFrame();
  session.reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_EmptyFrame);

// A whole launch in-process, from nothing to the main menu taking clicks: the session and its store, the start-up
// scene, the main scene and the 3 s of game time of the loading screen (run as fast as the machine can).
void BM_LaunchToMainMenu(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "checkpoint-bench-launch";
  for (auto _ : state) {
    app::Session session(bench::freshSession(state, dir));
    session.start();
    while (session.world().find("Loading-Screen") || !session.world().find("MainMenuCanvas"))
      session.world().stepFrame();
    benchmark::DoNotOptimize(session.world().frame());
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LaunchToMainMenu)->Unit(benchmark::kMillisecond);

}  // namespace
