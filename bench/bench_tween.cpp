// Cost of the tween system: advancing running tweens by one frame (the per-frame price of the interface's pulses
// and popups), and starting a tween (which builds its interpolation curve).
#include <benchmark/benchmark.h>

#include <iterator>
#include <vector>

#include "engine/core/world.h"
#include "engine/tween/tween_system.h"

namespace {

// Per frame, `range(0)` tweens in flight. They are long enough never to end while measured, so every iteration
// does the same work.
void BM_TweenFrameUpdate(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::World world;
  auto& tweens = world.system<engine::TweenSystem>();
  for (int i = 0; i < count; ++i) {
    engine::SceneObject& o = world.createObject("O");
    tweens.scaleTo(o, {2, 2, 2}, 1e9, engine::kAllEases[i % std::size(engine::kAllEases)]);
  }
  for (auto _ : state) {
    tweens.frameUpdate(1.0 / 60.0);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TweenFrameUpdate)->Arg(16)->Arg(256)->Arg(4096);

// Starting a tween that replaces the running one on the same object: the button pulse's pattern.
void BM_TweenStartReplacing(benchmark::State& state) {
  engine::World world;
  auto& tweens = world.system<engine::TweenSystem>();
  engine::SceneObject& button = world.createObject("Button");
  bool up = false;
  for (auto _ : state) {
    up = !up;
    const float s = up ? 1.25f : 1.0f;
    benchmark::DoNotOptimize(tweens.scaleTo(button, {s, s, s}, 0.25, engine::Ease::QuartOut));
  }
}
BENCHMARK(BM_TweenStartReplacing);

}  // namespace
