// Baselines that the engine's own figures are judged against: the cost of calling a std::function once, and of
// calling each of 10,000 of them in turn.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

namespace {

void BM_FunctionCall(benchmark::State& state) {
  int counter = 0;
  std::function<void()> fn = [&counter] { ++counter; };
  for (auto _ : state) {
    fn();
    benchmark::DoNotOptimize(counter);
  }
}
BENCHMARK(BM_FunctionCall);

// Per call, over a vector of 10,000 functions: the figure behaviour dispatch is held against.
void BM_FunctionLoop(benchmark::State& state) {
  constexpr int kCount = 10000;
  std::vector<int> counters(kCount);
  std::vector<std::function<void()>> fns;
  fns.reserve(kCount);
  for (int i = 0; i < kCount; ++i) fns.emplace_back([&counters, i] { ++counters[static_cast<size_t>(i)]; });
  for (auto _ : state) {
    for (auto& fn : fns) fn();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_FunctionLoop);

}  // namespace
