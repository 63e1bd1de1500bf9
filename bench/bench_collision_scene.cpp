// Collision as the game meets it: colliders on scene objects, the system's physics step (poses pushed, world
// stepped, volume calls delivered to behaviours) and a ray cast through the scene layer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/collision/collision_system.h"
#include "engine/core/world.h"

namespace {

class Listener : public engine::Behaviour {
 public:
  long calls = 0;
  void onVolumeEnter(engine::Collider&) override { ++calls; }
  void onVolumeStay(engine::Collider&) override { ++calls; }
  void onVolumeExit(engine::Collider&) override { ++calls; }
};

// 200 colliders: 20 trigger volumes along a hall, 170 static boxes (walls, desks, props), 10 moving bodies that
// walk in and out of the volumes; one ray cast per step, as the view ray is.
void BM_ScenePhysicsStep200(benchmark::State& state) {
  engine::World w;
  for (int i = 0; i < 20; ++i) {
    auto& v = w.createObject("Volume");
    v.setPosition({float(i % 5) * 8.0f, 1, float(i / 5) * 8.0f});
    v.addComponent<engine::BoxCollider>(engine::Vec3{4, 2, 4}).setTrigger(true);
    v.addComponent<Listener>();
  }
  for (int i = 0; i < 170; ++i) {
    auto& s = w.createObject("Prop");
    s.setPosition({float(i % 17) * 2.3f, 0.5f, float(i / 17) * 3.1f + 0.7f});
    s.addComponent<engine::BoxCollider>(engine::Vec3{0.8f, 1, 0.8f});
  }
  std::vector<engine::SceneObject*> movers;
  for (int i = 0; i < 10; ++i) {
    auto& m = w.createObject("Walker");
    m.addComponent<engine::SphereCollider>(0.4f);
    m.addComponent<Listener>();
    movers.push_back(&m);
  }
  auto& system = w.system<engine::CollisionSystem>();
  double t = 0;
  long hits = 0;
  for (auto _ : state) {
    t += 0.02;
    for (size_t i = 0; i < movers.size(); ++i) {
      const float phase = float(t * 0.7 + double(i) * 0.6);
      movers[i]->setPosition({16 + 18 * std::sin(phase), 1, 12 + 12 * std::cos(phase * 0.8f)});
    }
    system.physicsStep(0.02);
    if (system.raycast({-5, 0.5f, float(std::fmod(t, 30.0))}, {1, 0, 0})) ++hits;
  }
  benchmark::DoNotOptimize(hits);
  state.counters["colliders"] = double(system.colliderCount());
}
BENCHMARK(BM_ScenePhysicsStep200);

}  // namespace
