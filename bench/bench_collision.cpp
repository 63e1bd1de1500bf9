// Collision world figures on a level-sized layout: one physics step (poses pushed, trigger events, one view ray)
// with 200 colliders, 20 trigger volumes and 10 moving bodies; and the ray cast alone.
//
// The layout is a hall 12 m across and 60 m long, as the levels are: a floor under everything, volumes along the
// lanes, props of both shapes (some turned) and bodies driving up and down through the volumes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/collision/collision_world.h"

namespace {

using namespace engine;

constexpr int kColliders = 200;
constexpr int kVolumes = 20;
constexpr int kMovers = 10;
constexpr float kStepSeconds = 0.02f;

struct Hall {
  CollisionWorld world;
  std::vector<ColliderId> movers;
  float time = 0;

  Hall() {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> across(-5.5f, 5.5f);
    std::uniform_real_distribution<float> along(-29, 29);
    std::uniform_real_distribution<float> size(0.3f, 2.5f);
    std::uniform_real_distribution<float> yaw(-180, 180);
    std::uniform_real_distribution<float> unit(0, 1);
    std::uint64_t user = 1;

    ColliderDesc floor;
    floor.shape = ColliderShape::box({12, 0.2f, 60});
    floor.pose.position = {0, -0.1f, 0};
    floor.user = UserHandle{user++};
    world.add(floor);

    // Volumes in two lanes, sunk a little into the floor as level volumes are.
    for (int i = 0; i < kVolumes; ++i) {
      ColliderDesc v;
      v.shape = ColliderShape::box({3, 2, 3});
      v.pose.position = {i % 2 == 0 ? -3.0f : 3.0f, 0.95f, -28.5f + 3.0f * float(i)};
      v.isTrigger = true;
      v.user = UserHandle{user++};
      world.add(v);
    }
    for (int i = 0; i < kMovers; ++i) {
      ColliderDesc m;
      m.shape = i % 2 == 0 ? ColliderShape::box({1.8f, 1.4f, 4}) : ColliderShape::sphere(0.4f);
      m.pose.position = {i % 2 == 0 ? -3.0f : 3.0f, 0.8f, 0};
      m.user = UserHandle{user++};
      m.body = m.user;
      movers.push_back(world.add(m));
    }
    for (int i = 1 + kVolumes + kMovers; i < kColliders; ++i) {
      ColliderDesc p;
      p.shape = unit(rng) < 0.6f ? ColliderShape::box({size(rng), size(rng), size(rng)})
                                 : ColliderShape::sphere(size(rng) * 0.4f);
      p.pose = {{across(rng), size(rng) * 0.5f, along(rng)}, Quat::axisAngle(Vec3::up(), yaw(rng)), Vec3::one()};
      p.user = UserHandle{user++};
      world.add(p);
    }
    // Run a full cycle of the movers' paths so that every list has grown to its high-water mark.
    for (int i = 0; i < 2000; ++i) step();
  }

  // Bodies drive along the hall at different speeds, turning as they go, in and out of every volume in a lane.
  void movePoses() {
    time += kStepSeconds;
    for (int i = 0; i < kMovers; ++i) {
      const float phase = time * (0.15f + 0.03f * float(i)) + float(i);
      const Vec3 at{(i % 2 == 0 ? -3.0f : 3.0f) + 0.5f * std::sin(phase * 3), 0.8f, 27 * std::sin(phase)};
      world.setPose(movers[static_cast<std::size_t>(i)], at, Quat::axisAngle(Vec3::up(), phase * 20), Vec3::one());
    }
  }

  std::size_t step() {
    movePoses();
    const std::size_t events = world.step().size();
    // The player's view ray, sweeping across the hall.
    const Vec3 eye{0, 1.6f, -30};
    const Vec3 look{std::sin(time * 0.7f) * 0.3f, -0.05f, 1};
    benchmark::DoNotOptimize(world.raycast(eye, look, 40));
    return events;
  }
};

void BM_PhysicsStep200(benchmark::State& state) {
  Hall hall;
  std::size_t events = 0;
  for (auto _ : state) events += hall.step();
  state.counters["events/step"] = benchmark::Counter(double(events) / double(state.iterations()));
  state.counters["colliders"] = double(hall.world.size());
}
BENCHMARK(BM_PhysicsStep200);

void BM_PhysicsRaycast200(benchmark::State& state) {
  Hall hall;
  int hits = 0;
  float t = 0;
  for (auto _ : state) {
    t += kStepSeconds;
    const auto hit = hall.world.raycast({0, 1.6f, -30}, {std::sin(t) * 0.3f, -0.05f, 1}, 40);
    hits += hit ? 1 : 0;
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit rate"] = benchmark::Counter(double(hits) / double(state.iterations()));
}
BENCHMARK(BM_PhysicsRaycast200);

}  // namespace
