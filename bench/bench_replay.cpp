// What recording and replaying cost (budgets in docs/performance.md): a menu frame with and without the recording;
// a hash of the whole state as the recording stores it every 1200 frames, on the busiest shipped level; the bot's campaign with its recording on and off, and
// the recording's size per ten minutes of play; the same campaign replayed from its recording (budget: under a
// second).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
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
// hash of every 1200th frame spread over them.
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
  std::chrono::nanoseconds hashTime{0};
  std::uint64_t frames = 0;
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
    c.frames = session.world().frame();
    session.quit();
    if (record) {
      c.recording = session.recorder()->snapshot().bytes;
      c.hashTime = session.recorder()->hashTime();
    }
  }
  std::filesystem::remove_all(dir);
  return c;
}

void BM_AutoplayCampaignRecording(benchmark::State& state) {
  const bool record = state.range(0) != 0;
  Campaign last;
  double gameSeconds = 0;
  std::chrono::nanoseconds hashing{0};
  for (auto _ : state) {
    last = playCampaign(&state, record);
    gameSeconds += last.gameSeconds;
    hashing += last.hashTime;
  }
  if (!last.completed) state.SkipWithError("the bot did not complete the campaign");
  state.counters["x_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
  if (record) {
    // The stored hashes' share of the campaign's wall time, and their cost spread over its frames.
    state.counters["hash_ns_per_frame"] =
        double(hashing.count()) / double(last.frames) / double(state.iterations());
    state.counters["hash_ms"] = double(hashing.count()) / 1e6 / double(state.iterations());
    state.counters["recording_bytes"] = double(last.recording.size());
    state.counters["bytes_per_10_min"] = double(last.recording.size()) * 600.0 / last.gameSeconds;
  }
}
BENCHMARK(BM_AutoplayCampaignRecording)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A hand's drag as a 125 Hz mouse reports it, a model (not a measured mouse): the pointer heads for a point in the
// window, a new one every 0.3 to 1.2 seconds, speeding up and slowing down as a critically damped spring does (up
// to about 3,000 pixels a second across the window); the mouse reports every 8 ms in which it moved by a pixel, and
// the window gives each frame the reports that came in it (two, now and then three, fewer when the hand is slow).
class Hand {
 public:
  // The reports of the frame that ends at `frameEnd` seconds.
  template <class Report>
  void frame(double frameEnd, Report&& report) {
    constexpr double kTick = 1.0 / 125, kOmega = 9.0;
    for (; time_ + kTick <= frameEnd; time_ += kTick) {
      if (time_ >= nextTarget_) {
        target_[0] = 40 + uniform() * 1200;
        target_[1] = 40 + uniform() * 640;
        nextTarget_ = time_ + 0.3 + uniform() * 0.9;
      }
      for (int a = 0; a < 2; ++a) {
        velocity_[a] += (kOmega * kOmega * (target_[a] - at_[a]) - 2 * kOmega * velocity_[a]) * kTick;
        at_[a] += velocity_[a] * kTick;
      }
      const engine::Vec2 p{float(std::round(at_[0])), float(std::round(at_[1]))};
      if (p.x != last_.x || p.y != last_.y) report(p);
      last_ = p;
    }
  }
  engine::Vec2 at() const { return last_; }

 private:
  double uniform() {
    random_ = random_ * 1664525u + 1013904223u;
    return double(random_ >> 8) / double(1u << 24);
  }
  std::uint32_t random_ = 12345;
  double time_ = 0, nextTarget_ = 0;
  double at_[2] = {640, 360}, velocity_[2] = {0, 0}, target_[2] = {640, 360};
  engine::Vec2 last_{640, 360};
};

// The size of a mouse's drags, as the window's pointer router tells them: ten minutes of game time in which the
// player drags for `range(0)` seconds of every ten (a press, the moves, the release). The moves are `range(1)`:
// 0, two a frame of random steps of up to 12 pixels each way, 8 bits of chance a move that no code of the steps
// makes smaller (they also wander off the window); 1, a hand's, as above; 2, the same hand on a browser page, which
// gives one move a frame (the last) in page pixels that are 1.3717 of the game area's, placed on whole pixels
// as the browser build places them (web_canvas.cpp). On the main menu, whose state changes little, so that the
// bytes are the drags'; the campaign's figure above is the rest of a recording.
void BM_RecordingSizeOfDrags(benchmark::State& state) {
  const int dragSeconds = int(state.range(0));
  const bool hand = state.range(1) >= 1, page = state.range(1) == 2;
  std::size_t bytes = 0, idle = 0, moves = 0;
  for (auto _ : state) {
    app::SessionConfig config = freshUntimed(std::filesystem::temp_directory_path() / "checkpoint-bench-drags");
    for (const bool drags : {false, true}) {
      app::Session session(config);
      session.start();
      engine::InputObserver* pointer = session.world().input().observer();
      std::uint32_t random = 12345;
      engine::Vec2 at{640, 360};
      Hand h;
      moves = 0;
      for (int frame = 0; frame < 10 * 60 * 60; ++frame) {
        const int inCycle = frame % 600;
        const auto move = [&](engine::Vec2 p) {
          pointer->pointerGesture(engine::PointerGesture::Move, p);
          ++moves;
        };
        if (drags && inCycle < dragSeconds * 60) {
          if (inCycle == 0) pointer->pointerGesture(engine::PointerGesture::Down, hand ? h.at() : at);
          if (page) {
            std::optional<engine::Vec2> last;
            h.frame(double(frame + 1) / 60, [&last](engine::Vec2 p) { last = p; });
            if (last) move({float(std::round(double(last->x) * 1.3717)), float(std::round(double(last->y) * 1.3717))});
          } else if (hand) {
            h.frame(double(frame + 1) / 60, move);
          } else {
            for (int k = 0; k < 2; ++k) {
              random = random * 1664525u + 1013904223u;
              at.x += float(int(random >> 28) - 8) * 1.5f;
              at.y += float(int((random >> 24) & 15) - 8);
              at = {std::round(at.x), std::round(at.y)};
              move(at);
            }
          }
          if (inCycle == dragSeconds * 60 - 1) pointer->pointerGesture(engine::PointerGesture::Up, hand ? h.at() : at);
        } else if (hand) {
          h.frame(double(frame + 1) / 60, [](engine::Vec2) {});  // the hand goes on between drags, unheard
        }
        session.world().stepFrame();
      }
      (drags ? bytes : idle) = session.recorder()->bytesWritten();
    }
    std::filesystem::remove_all(config.dataDir);
  }
  state.counters["drag_bytes_per_10_min"] = double(bytes - idle);
  state.counters["bytes_per_10_min"] = double(bytes);
  state.counters["moves"] = double(moves);
  state.counters["bits_per_move"] = 8.0 * double(bytes - idle) / double(moves);
}
BENCHMARK(BM_RecordingSizeOfDrags)
    ->ArgsProduct({{2, 10}, {0, 1, 2}})
    ->ArgNames({"seconds", "hand"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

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
