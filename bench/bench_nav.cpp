// Navigation costs in a checkpoint hall of 60 x 40 m with 50 obstacles (pillars, desks, scanners, queue barriers):
// building its mesh when the level loads (budget 50 ms), and one 1/60 s update of 40 agents walking long paths
// across it (budget 100 us per frame).
//
// Agents that arrive are sent across the hall again inside the timed loop, so the planning they cost is in the
// figure, amortised as it is in the game; BM_Agents40Replan is the worst frame, all 40 planning at once.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/nav/nav_world.h"

namespace {

using engine::NavAgent;
using engine::NavAgentId;
using engine::NavGeometry;
using engine::NavMesh;
using engine::NavWorld;
using engine::Vec3;

constexpr float kDt = 1.0f / 60.0f;

// Fifty obstacles laid out like a security hall: two rows of pillars, a column of desks with a scanner beside each,
// and queue barriers that make lanes in front of them. Some are turned, as level files turn them.
NavGeometry checkpointHall() {
  NavGeometry g = NavGeometry::floorRect(0, 0, 60, 40);
  for (int i = 0; i < 8; ++i) {  // pillars
    g.addBox({7.5f + 15.0f * static_cast<float>(i % 4), 2, i < 4 ? 8.0f : 32.0f}, {0.8f, 4, 0.8f});
  }
  for (int i = 0; i < 9; ++i) {  // inspection desks and their scanners
    const float z = 4.0f + 4.0f * static_cast<float>(i);
    g.addBox({30, 0.4f, z}, {2.0f, 0.8f, 0.9f}, i % 3 == 0 ? 10.0f : 0.0f);
    g.addBox({33, 1, z}, {3.0f, 2, 1.4f});
  }
  for (int i = 0; i < 24; ++i) {  // queue barriers: three groups of eight lanes
    const float x = 14.0f + 4.5f * static_cast<float>(i / 8);
    const float z = 5.0f + 4.0f * static_cast<float>(i % 8);
    g.addBox({x, 0.5f, z}, {3.5f, 1, 0.15f}, i % 2 == 0 ? 0.0f : 20.0f);
  }
  return g;  // 8 + 18 + 24 = 50 boxes
}

std::unique_ptr<NavMesh> buildHall() {
  std::string error;
  std::unique_ptr<NavMesh> mesh = NavMesh::build(checkpointHall(), {}, &error);
  if (!mesh) throw std::runtime_error(error);
  return mesh;
}

void BM_NavmeshBuild(benchmark::State& state) {
  const NavGeometry hall = checkpointHall();
  int polygons = 0;
  for (auto _ : state) {
    std::unique_ptr<NavMesh> mesh = NavMesh::build(hall);
    polygons = mesh ? mesh->polygonCount() : -1;
    benchmark::DoNotOptimize(mesh);
  }
  state.counters["obstacles"] = static_cast<double>(hall.boxes.size());
  state.counters["polygons"] = polygons;
}
BENCHMARK(BM_NavmeshBuild)->Unit(benchmark::kMillisecond);

// Forty agents spread along the hall's short sides, each sent to the far side.
struct Crowd {
  NavWorld world{buildHall()};
  std::vector<NavAgentId> ids;
  std::vector<int> trips;

  Crowd() {
    for (int i = 0; i < 40; ++i) {
      engine::NavAgentParams params;
      params.speed = 1.2f + 0.05f * static_cast<float>(i % 10);  // people walk at different paces
      params.acceleration = 4;
      ids.push_back(world.addAgent(start(i), params));
      trips.push_back(0);
      world.agent(ids.back()).setDestination(goal(i, 0));
    }
  }
  static Vec3 start(int i) { return {i % 2 ? 58.5f : 1.5f, 0, 1.5f + 0.9f * static_cast<float>(i)}; }
  // Alternate sides; a different lane each trip so the paths differ.
  static Vec3 goal(int i, int trip) {
    const bool right = (i + trip) % 2 == 0;
    return {right ? 58.5f : 1.5f, 0, 1.5f + static_cast<float>((i * 7 + trip * 11) % 37)};
  }
  void retargetArrived() {
    for (size_t i = 0; i < ids.size(); ++i) {
      NavAgent& agent = world.agent(ids[i]);
      if (!agent.pathPending() && agent.remainingDistance() <= 0.0f)
        agent.setDestination(goal(static_cast<int>(i), ++trips[i]));
    }
  }
};

void BM_Agents40(benchmark::State& state) {
  Crowd crowd;
  for (int i = 0; i < 600; ++i) crowd.world.update(kDt);  // past the first plans: steady walking
  for (auto _ : state) {
    crowd.retargetArrived();
    crowd.world.update(kDt);
  }
  int plans = 0;
  for (const NavAgentId id : crowd.ids) plans += crowd.world.agent(id).planCount();
  state.counters["agents"] = 40;
  state.counters["plans"] = plans;
}
BENCHMARK(BM_Agents40)->Unit(benchmark::kMicrosecond);

void BM_Agents40Replan(benchmark::State& state) {
  Crowd crowd;
  int trip = 0;
  for (auto _ : state) {
    ++trip;
    for (size_t i = 0; i < crowd.ids.size(); ++i)
      crowd.world.agent(crowd.ids[i]).setDestination(Crowd::goal(static_cast<int>(i), trip));
    crowd.world.update(kDt);
  }
  state.counters["agents"] = 40;
}
BENCHMARK(BM_Agents40Replan)->Unit(benchmark::kMicrosecond);

}  // namespace
