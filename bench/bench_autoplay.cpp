// The autoplay bot on the shipped campaign, in-process: how many times faster than real time the ten levels play
// (budget: at least 1000 times, the figure `checkpoint --headless --autoplay` prints in its last line).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>

#include "app/autoplay.h"
#include "app/session.h"
#include "bench_session.h"

namespace {

void BM_AutoplayCampaign(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "checkpoint-bench-autoplay";
  double gameSeconds = 0;
  bool completed = true;
  for (auto _ : state) {
    app::Session session(bench::freshSession(state, dir));
    session.start();
    app::Autoplay bot(session, {});
    std::ostringstream report;
    completed = bot.playCampaign(report) && completed;
    gameSeconds += session.world().time();
  }
  std::filesystem::remove_all(dir);
  if (!completed) state.SkipWithError("the bot did not complete the campaign");
  // Game seconds per second of wall time: the campaign's speed against real time.
  state.counters["x_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AutoplayCampaign)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
