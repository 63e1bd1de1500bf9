// One logic frame of the busiest shipped level at its busiest: every agent on the move, and the view ray cast on
// every physics step. In play the agents take turns (each waits on its queue point until the one ahead has gone), so
// the frame is made busier than play ever makes it: every agent is sent on its onward route at once, from the desk,
// as a pass decision sends it (a passenger along the aircraft route, a vehicle through the barrier and down the
// road), each polling by a fresh sequence every frame. The level is started from the main menu as level selection
// starts it; when the first agent nears the end of its route, a fresh instance is spawned as Restart spawns it and
// everyone sent off again (untimed), so that every timed frame has every agent moving.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "app/session.h"
#include "core/GameConstants.h"
#include "core/MenuHandler.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "gameplay/AIPatrol.h"
#include "gameplay/CarController.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PassengerHandler.h"

namespace {

class BusiestLevel {
 public:
  // `record`: the session keeps its recording, as the game always does (off only to measure what it costs).
  explicit BusiestLevel(bool record = true) {
    std::filesystem::create_directories(dir_);
    app::SessionConfig config;
    config.dataDir = dir_;
    config.logToStderr = false;
    config.record = record;
    session_ = std::make_unique<app::Session>(config);
    session_->start();
    world().stepFrames(int(3.5 * 60));  // splash, main scene, loading screen
    game::GameConstants::CurrentLevel = game::GameConstants::TotalLevelsInGame - 1;
    game::MenuHandler::menuHandler->StartGameplay();
    world().stepFrames(int(3.5 * 60));  // the gameplay screen's loading screen closes
  }
  ~BusiestLevel() {
    session_.reset();
    std::filesystem::remove_all(dir_);
  }

  engine::World& world() { return session_->world(); }
  size_t agentCount() { return desk().Ai.size(); }

  // A fresh instance of the level (the old one is freed at the end of the frame, as Restart frees it), every agent
  // sent on its onward route, and frames run until every one is under way (a vehicle waits a second at the
  // barrier). Returns false if the level is gone or its agents never all move.
  bool restartAndSendEveryone() {
    game::GameplayHandler* controller = game::GameplayHandler::Running();
    if (!controller) return false;
    if (game::LevelManager* level = controller->CurrentSpawnedLevel()) level->object().destroy();
    controller->SpawnLevel();
    world().stepFrame();
    if (!game::GameplayHandler::RunningLevel()) return false;
    game::PassengerHandler& d = desk();
    for (const auto& agent : d.Ai) {
      if (!agent) continue;
      if (auto* passenger = agent->getComponent<game::AIPatrol>())
        d.startSequence("waitForNextPlanePoint", passenger->waitForNextPlanePoint());
      if (auto* car = agent->getComponent<game::CarController>())
        d.startSequence("waitForNextPlanePoint", car->waitForNextPlanePoint());
    }
    remember();
    for (int i = 0; i < 3 * 60; ++i)
      if (stepAndCheckAllMoved()) return true;
    return false;
  }

  // One frame; whether every agent moved in it.
  bool stepAndCheckAllMoved() {
    world().stepFrame();
    bool all = true;
    const auto& agents = desk().Ai;
    for (size_t i = 0; i < agents.size(); ++i) {
      const engine::Vec3 now = agents[i] ? agents[i]->position() : engine::Vec3{};
      all = all && engine::distance(now, last_[i]) > 1e-4f;
      last_[i] = now;
    }
    return all;
  }

 private:
  game::PassengerHandler& desk() { return *game::GameplayHandler::RunningLevel()->table; }
  void remember() {
    last_.clear();
    for (const auto& a : desk().Ai) last_.push_back(a ? a->position() : engine::Vec3{});
  }

  std::filesystem::path dir_ = std::filesystem::temp_directory_path() / "checkpoint-bench-busiest";
  std::unique_ptr<app::Session> session_;
  std::vector<engine::Vec3> last_;
};

void busiestLevelFrames(benchmark::State& state, bool record) {
  BusiestLevel level(record);
  if (!level.restartAndSendEveryone()) {
    state.SkipWithError("the busiest level did not start, or its agents did not all set off");
    return;
  }
  // How many frames every agent keeps moving after that: the game is deterministic, so every fresh instance gives
  // the same count (checked on two), and the timed frames are exactly those.
  const auto countMoving = [&level] {
    int frames = 0;
    while (frames < 60 * 60 && level.stepAndCheckAllMoved()) ++frames;
    return frames;
  };
  const int moving = countMoving();
  if (!level.restartAndSendEveryone() || countMoving() != moving || moving < 10) {
    state.SkipWithError("the agents do not move alike in every fresh instance");
    return;
  }
  level.restartAndSendEveryone();
  int left = moving;
  for (auto _ : state) {
    if (left == 0) {
      state.PauseTiming();
      level.restartAndSendEveryone();
      left = moving;
      state.ResumeTiming();
    }
    level.world().stepFrame();
    --left;
  }
  state.counters["agents"] = double(level.agentCount());
  state.counters["frames_all_moving"] = moving;
}
void BM_BusiestLevelFrame(benchmark::State& state) { busiestLevelFrames(state, true); }
BENCHMARK(BM_BusiestLevelFrame)->Unit(benchmark::kMicrosecond);

// The same frames with the session's recording off: the difference is what recording costs a frame (its hash of
// the whole state every 600 frames included, spread over them).
void BM_BusiestLevelFrameUnrecorded(benchmark::State& state) { busiestLevelFrames(state, false); }
BENCHMARK(BM_BusiestLevelFrameUnrecorded)->Unit(benchmark::kMicrosecond);

}  // namespace
