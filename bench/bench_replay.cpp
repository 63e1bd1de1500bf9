// What recording and replaying cost (budgets in docs/performance.md): a menu frame with and without the recording;
// a hash of the whole state as the recording stores it every 600 frames, on the busiest shipped level; the bot's campaign with its recording on and off, and
// the recording's size per ten minutes of play; the same campaign replayed from its recording (budget: under a
// second).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "app/autoplay.h"
#include "app/replayer.h"
#include "app/session.h"
#include "app/session_recorder.h"
#include "app/state_hash.h"
#include "bench_session.h"
#include "core/GameConstants.h"
#include "core/MenuHandler.h"

namespace {

// A fresh data directory for set-up outside the timed loop.
app::SessionConfig freshUntimed(const std::filesystem::path& dir) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  app::SessionConfig config;
  config.dataDir = dir;
  config.logToStderr = false;
  return config;
}

// A frame of the main menu, with the session's recording off and on: what recording costs every frame, the state
// hash of every 600th frame spread over them.
void BM_MenuFrameRecording(benchmark::State& state) {
  app::SessionConfig config = freshUntimed(std::filesystem::temp_directory_path() / "checkpoint-bench-menu-frame");
  config.record = state.range(0) != 0;
  {
    app::Session session(config);
    session.start();
    session.world().stepFrames(240);
    for (auto _ : state) session.world().stepFrame();
  }
  std::filesystem::remove_all(config.dataDir);
}
BENCHMARK(BM_MenuFrameRecording)->Arg(0)->Arg(1);

void BM_StateHashBusiestLevel(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "checkpoint-bench-hash";
  app::Session session(freshUntimed(dir));
  session.start();
  session.world().stepFrames(int(3.5 * 60));
  game::GameConstants::CurrentLevel = game::GameConstants::TotalLevelsInGame - 1;
  game::MenuHandler::menuHandler->StartGameplay();
  session.world().stepFrames(int(20 * 60));  // the level's opening, agents on their way
  app::StateHash hash;
  for (auto _ : state) {
    app::hashState(session, hash);
    benchmark::DoNotOptimize(hash.total);
  }
  state.counters["entries"] = double(hash.entries.size());
  session.quit();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StateHashBusiestLevel)->Unit(benchmark::kMicrosecond);

// The shipped campaign as the bot plays it with deliberate mistakes and the ads answering by themselves; the
// recording's bytes when one was asked for.
struct Campaign {
  double gameSeconds = 0;
  std::string recording;
  bool completed = false;
};

Campaign playCampaign(benchmark::State* timed, bool record) {
  const auto dir = std::filesystem::temp_directory_path() / "checkpoint-bench-replay";
  app::SessionConfig config = timed ? bench::freshSession(*timed, dir) : freshUntimed(dir);
  config.record = record;
  Campaign c;
  {
    app::Session session(config);
    session.start();
    app::AutoplayOptions options;
    options.mistakes = 0.2;
    options.seed = 11;
    app::Autoplay bot(session, options);
    std::ostringstream report;
    c.completed = bot.playCampaign(report);
    c.gameSeconds = session.world().time();
    session.quit();
    if (record) c.recording = session.recorder()->snapshot().bytes;
  }
  std::filesystem::remove_all(dir);
  return c;
}

void BM_AutoplayCampaignRecording(benchmark::State& state) {
  const bool record = state.range(0) != 0;
  Campaign last;
  double gameSeconds = 0;
  for (auto _ : state) {
    last = playCampaign(&state, record);
    gameSeconds += last.gameSeconds;
  }
  if (!last.completed) state.SkipWithError("the bot did not complete the campaign");
  state.counters["x_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
  if (record) {
    state.counters["recording_bytes"] = double(last.recording.size());
    state.counters["bytes_per_10_min"] = double(last.recording.size()) * 600.0 / last.gameSeconds;
  }
}
BENCHMARK(BM_AutoplayCampaignRecording)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The size of a mouse's drags, as the window's pointer router tells them: ten minutes of game time in which the
// player drags for `range(0)` seconds of every ten (a press, then two moves a frame, as a 125 Hz mouse gives them,
// of up to 12 pixels, then the release). On the main menu, whose state changes little, so that the bytes are the
// drags'; the campaign's figure above is the rest of a recording.
void BM_RecordingSizeOfDrags(benchmark::State& state) {
  const int dragSeconds = int(state.range(0));
  std::size_t bytes = 0, idle = 0;
  for (auto _ : state) {
    app::SessionConfig config = freshUntimed(std::filesystem::temp_directory_path() / "checkpoint-bench-drags");
    for (const bool drags : {false, true}) {
      app::Session session(config);
      session.start();
      engine::InputObserver* pointer = session.world().input().observer();
      std::uint32_t random = 12345;
      engine::Vec2 at{640, 360};
      for (int frame = 0; frame < 10 * 60 * 60; ++frame) {
        const int inCycle = frame % 600;
        if (drags && inCycle < dragSeconds * 60) {
          if (inCycle == 0) pointer->pointerGesture(engine::PointerGesture::Down, at);
          for (int k = 0; k < 2; ++k) {
            random = random * 1664525u + 1013904223u;
            at.x += float(int(random >> 28) - 8) * 1.5f;
            at.y += float(int((random >> 24) & 15) - 8);
            at = {std::round(at.x), std::round(at.y)};
            pointer->pointerGesture(engine::PointerGesture::Move, at);
          }
          if (inCycle == dragSeconds * 60 - 1) pointer->pointerGesture(engine::PointerGesture::Up, at);
        }
        session.world().stepFrame();
      }
      (drags ? bytes : idle) = session.recorder()->bytesWritten();
    }
    std::filesystem::remove_all(config.dataDir);
  }
  state.counters["drag_bytes_per_10_min"] = double(bytes - idle);
  state.counters["bytes_per_10_min"] = double(bytes);
}
BENCHMARK(BM_RecordingSizeOfDrags)->Arg(2)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ReplayCampaign(benchmark::State& state) {
  const Campaign campaign = playCampaign(nullptr, true);
  const auto dir = std::filesystem::temp_directory_path() / "checkpoint-bench-replayed";
  bool equal = campaign.completed;
  std::uint64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string why;
    auto reader = app::openRecordingBytes(campaign.recording, &why);
    state.ResumeTiming();
    app::Replayer replayer(std::move(*reader), dir);
    std::ostringstream out;
    equal = replayer.run(out, 0, std::nullopt) && !replayer.result().desync && equal;
    frames = replayer.result().frames;
  }
  std::filesystem::remove_all(dir);
  if (!equal) state.SkipWithError("the replay did not meet the recording's hashes");
  state.counters["frames"] = double(frames);
  state.counters["game_seconds"] = campaign.gameSeconds;
}
BENCHMARK(BM_ReplayCampaign)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
