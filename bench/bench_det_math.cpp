// Cost of the engine's elementary functions (engine/core/det_math.h) against the C library's they replace, per
// call over 1,024 inputs in the range the game calls them with (angles of a few turns, directions of a few metres,
// easing exponents): float forms as the game calls them, and double forms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/det_math.h"

namespace {

// Times each function by summing its results over one prepared list of inputs, so a figure covers
// a whole pass and not a single call. The inputs are drawn once, before the timed loop, and
// narrowed to the type under test, which keeps generation and conversion out of the figure. The
// engine and C library versions of a function go through the same helper with the same range, so
// they see identical values and differ only in the call itself.
constexpr int kInputs = 1024;

// Restarts from the same fixed seed on every call, so equal bounds give an equal list in every
// benchmark and every run.
std::vector<double> inputs(double lo, double hi) {
  std::vector<double> v(kInputs);
  std::uint64_t s = 12345;
  for (double& x : v) {
    // The multiplication is meant to overflow: unsigned arithmetic wraps modulo 2^64, which is
    // well defined.
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    // The top 53 bits fit a double exactly, and scaling by 2^-53 puts them in [0, 1). For bounds
    // -12 and 12, a shifted value of 2^52 becomes 0.5 and x is 0.
    x = lo + (hi - lo) * (double(s >> 11) * 0x1p-53);
  }
  return v;
}

// F is the lambda's own type, so the compiler can inline the call, which a std::function would
// hinder.
template <class T, class F>
void unary(benchmark::State& state, F f, double lo, double hi) {
  std::vector<T> in;
  for (double x : inputs(lo, hi)) in.push_back(T(x));
  for (auto _ : state) {
    T sum = 0;
    for (T x : in) sum += f(x);
    // Without a use of the sum the compiler could drop the calls. The additions are in the figure,
    // alike for both versions.
    benchmark::DoNotOptimize(sum);
  }
  // One iteration is 1,024 calls, so the reported time is per pass while items per second counts
  // calls.
  state.SetItemsProcessed(state.iterations() * kInputs);
}

template <class T, class F>
void binary(benchmark::State& state, F f) {
  std::vector<T> a, b;
  for (double x : inputs(-20, 20)) a.push_back(T(x));
  // Same seed and same width of 40 as the first list, so b[i] is a[i] less 10, apart from
  // rounding: a draw of 0.5 gives the pair (0, -10).
  for (double x : inputs(-30, 10)) b.push_back(T(x));
  for (auto _ : state) {
    T sum = 0;
    for (int i = 0; i < kInputs; ++i) sum += f(a[i], b[i]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kInputs);
}

// clang-format off
#define CHECKPOINT_BENCH_UNARY(fn, lo, hi)                                                                  \
  void BM_Det_##fn##_float(benchmark::State& s) {                                                         \
    unary<float>(s, [](float x) { return engine::det::fn(x); }, lo, hi);                                  \
  }                                                                                                       \
  void BM_Std_##fn##_float(benchmark::State& s) { unary<float>(s, [](float x) { return std::fn(x); }, lo, hi); } \
  void BM_Det_##fn##_double(benchmark::State& s) {                                                        \
    unary<double>(s, [](double x) { return engine::det::fn(x); }, lo, hi);                                \
  }                                                                                                       \
  void BM_Std_##fn##_double(benchmark::State& s) {                                                        \
    unary<double>(s, [](double x) { return std::fn(x); }, lo, hi);                                        \
  }                                                                                                       \
  BENCHMARK(BM_Det_##fn##_float);                                                                         \
  BENCHMARK(BM_Std_##fn##_float);                                                                         \
  BENCHMARK(BM_Det_##fn##_double);                                                                        \
  BENCHMARK(BM_Std_##fn##_double);
// clang-format on

CHECKPOINT_BENCH_UNARY(sin, -12.0, 12.0)
CHECKPOINT_BENCH_UNARY(cos, -12.0, 12.0)
CHECKPOINT_BENCH_UNARY(tan, -1.5, 1.5)
CHECKPOINT_BENCH_UNARY(asin, -1.0, 1.0)
CHECKPOINT_BENCH_UNARY(exp2, -10.0, 10.0)
CHECKPOINT_BENCH_UNARY(log2, 0.25, 4.0)

void BM_Det_atan2_float(benchmark::State& s) {
  binary<float>(s, [](float y, float x) { return engine::det::atan2(y, x); });
}
void BM_Std_atan2_float(benchmark::State& s) {
  // The lambda picks the float overload; the bare overloaded name could not be deduced as F.
  binary<float>(s, [](float y, float x) { return std::atan2(y, x); });
}
void BM_Det_atan2_double(benchmark::State& s) {
  binary<double>(s, [](double y, double x) { return engine::det::atan2(y, x); });
}
void BM_Std_atan2_double(benchmark::State& s) {
  binary<double>(s, [](double y, double x) { return std::atan2(y, x); });
}
void BM_Det_hypot_float(benchmark::State& s) {
  binary<float>(s, [](float x, float y) { return engine::det::hypot(x, y); });
}
void BM_Std_hypot_float(benchmark::State& s) {
  binary<float>(s, [](float x, float y) { return std::hypot(x, y); });
}
// A rotation's half angle, as Quat::axisAngle takes it: both from one reduction against the C library's two calls.
void BM_Det_sincos_float(benchmark::State& s) {
  unary<float>(
      s,
      [](float x) {
        float sn, cs;
        engine::det::sincos(x, sn, cs);
        // Adding both outputs keeps either half of the work from being discarded.
        return sn + cs;
      },
      -3.2, 3.2);
}
void BM_Std_sincos_float(benchmark::State& s) {
  unary<float>(
      s, [](float x) { return std::sin(x) + std::cos(x); }, -3.2, 3.2);
}
BENCHMARK(BM_Det_sincos_float);
BENCHMARK(BM_Std_sincos_float);
BENCHMARK(BM_Det_atan2_float);
BENCHMARK(BM_Std_atan2_float);
BENCHMARK(BM_Det_atan2_double);
BENCHMARK(BM_Std_atan2_double);
BENCHMARK(BM_Det_hypot_float);
BENCHMARK(BM_Std_hypot_float);

}  // namespace
