// The inputs the engine's elementary functions (engine/core/det_math.h) are checked on, shared by their test
// (against the C library, for accuracy) and by checkpoint-detmath (which prints the results' bits, so that the
// native and the browser builds can be compared line for line). Drawn from a fixed integer stream, so that every
// target draws the same numbers; each function over the range its callers use and a wider one, plus the edges.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/det_math.h"

namespace det_inputs {

// splitmix64: integers only, the same stream everywhere.
class Stream {
 public:
  explicit Stream(std::uint64_t seed) : s_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (s_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // Uniform in [a, b): a 53-bit fraction (exact) scaled once and shifted once.
  double uniform(double a, double b) { return a + (b - a) * (double(next() >> 11) * 0x1p-53); }
  // +-2^e with e uniform in [lo, hi) and a random mantissa: every magnitude alike.
  double magnitude(int lo, int hi) {
    const double m = 1.0 + double(next() >> 12) * 0x1p-52;
    const int e = lo + int(next() % std::uint64_t(hi - lo));
    return ((next() & 1) ? -1.0 : 1.0) * std::ldexp(m, e);
  }

 private:
  std::uint64_t s_;
};

struct Function {
  const char* name;
  int arity;  // 1 or 2
  double (*det)(double, double);
  float (*detFloat)(float, float);
  double (*reference)(double, double);
  float (*referenceFloat)(float, float);
  // The inputs: `count` of them from the stream, then the edges.
  std::vector<std::pair<double, double>> (*inputs)(int count);
};

inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

inline std::vector<std::pair<double, double>> withEdges(std::vector<std::pair<double, double>> in,
                                                        std::vector<double> edges) {
  for (double e : edges) in.push_back({e, 1.0});
  return in;
}

// The trigonometric functions: angles of the game (tens of radians at most, the world clock's turns of up to a day),
// then magnitudes from 2^-30 to 2^20, multiples of pi/2 and the special values.
inline std::vector<std::pair<double, double>> angles(int count) {
  Stream s(1);
  std::vector<std::pair<double, double>> in;
  for (int i = 0; i < count / 2; ++i) in.push_back({s.uniform(-8.0, 8.0), 1.0});
  for (int i = 0; i < count / 4; ++i) in.push_back({s.uniform(-100000.0, 100000.0), 1.0});
  for (int i = 0; i < count / 4; ++i) in.push_back({s.magnitude(-30, 20), 1.0});
  std::vector<double> edges{0.0, -0.0, kInf, -kInf, kNaN, 1e-300, 0x1p-1074};
  for (int k = -8; k <= 8; ++k) edges.push_back(k * 1.5707963267948966);
  return withEdges(in, edges);
}

inline std::vector<std::pair<double, double>> unitInterval(int count) {
  Stream s(2);
  std::vector<std::pair<double, double>> in;
  for (int i = 0; i < count / 2; ++i) in.push_back({s.uniform(-1.0, 1.0), 1.0});
  for (int i = 0; i < count / 4; ++i) in.push_back({s.uniform(0.99, 1.0), 1.0});
  for (int i = 0; i < count / 4; ++i) in.push_back({std::fmod(s.magnitude(-40, 0), 1.0), 1.0});
  return withEdges(in, {0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 1.0000001, -2.0, kNaN, kInf});
}

inline std::vector<std::pair<double, double>> anyMagnitude(int count) {
  Stream s(3);
  std::vector<std::pair<double, double>> in;
  for (int i = 0; i < count / 2; ++i) in.push_back({s.uniform(-4.0, 4.0), 1.0});
  for (int i = 0; i < count / 2; ++i) in.push_back({s.magnitude(-60, 60), 1.0});
  return withEdges(in, {0.0, -0.0, 1.0, -1.0, 0.125, 0.1875, 1e300, kInf, -kInf, kNaN});
}

// Pairs for atan2 and hypot: the game's directions (metres), then any magnitudes, then zeros and infinities.
inline std::vector<std::pair<double, double>> pairs(int count) {
  Stream s(4);
  std::vector<std::pair<double, double>> in;
  for (int i = 0; i < count / 2; ++i) in.push_back({s.uniform(-50.0, 50.0), s.uniform(-50.0, 50.0)});
  for (int i = 0; i < count / 2; ++i) in.push_back({s.magnitude(-30, 30), s.magnitude(-30, 30)});
  for (double y : {0.0, -0.0, 1.0, -1.0, kInf, -kInf, kNaN})
    for (double x : {0.0, -0.0, 1.0, -1.0, kInf, -kInf, kNaN}) in.push_back({y, x});
  return in;
}

inline std::vector<std::pair<double, double>> exponents(int count) {
  Stream s(5);
  std::vector<std::pair<double, double>> in;
  for (int i = 0; i < count / 2; ++i) in.push_back({s.uniform(-12.0, 12.0), 1.0});
  for (int i = 0; i < count / 2; ++i) in.push_back({s.uniform(-700.0, 700.0), 1.0});
  std::vector<double> edges{0.0,    -0.0,   1.0,     -1.0,    0.5,    709.7, 709.79, -708.0, -745.0,
                            -746.0, 1023.5, -1074.0, -1076.0, 1024.0, kInf,  -kInf,  kNaN,   1e-20};
  for (int k = -10; k <= 10; ++k) edges.push_back(double(k));
  return withEdges(in, edges);
}

inline std::vector<std::pair<double, double>> positives(int count) {
  Stream s(6);
  std::vector<std::pair<double, double>> in;
  for (int i = 0; i < count / 2; ++i) in.push_back({s.uniform(0.25, 4.0), 1.0});
  for (int i = 0; i < count / 2; ++i) in.push_back({std::fabs(s.magnitude(-1074, 1024)), 1.0});
  std::vector<double> edges{0.0,
                            -0.0,
                            -1.0,
                            1.0,
                            0x1p-1074,
                            0x1p-1022,
                            1.4142135623730951,
                            0.7071067811865476,
                            std::numeric_limits<double>::max(),
                            kInf,
                            -kInf,
                            kNaN};
  for (int k = -20; k <= 20; ++k) edges.push_back(std::ldexp(1.0, k));
  return withEdges(in, edges);
}

// clang-format off
#define CHECKPOINT_DET_UNARY(fn, range)                                                                    \
  Function{#fn, 1, [](double x, double) { return engine::det::fn(x); },                                    \
           [](float x, float) { return engine::det::fn(x); }, [](double x, double) { return std::fn(x); }, \
           [](float x, float) { return std::fn(x); }, range}
// clang-format on

inline const std::vector<Function>& functions() {
  static const std::vector<Function> all{
      CHECKPOINT_DET_UNARY(sin, angles),
      CHECKPOINT_DET_UNARY(cos, angles),
      CHECKPOINT_DET_UNARY(tan, angles),
      CHECKPOINT_DET_UNARY(asin, unitInterval),
      CHECKPOINT_DET_UNARY(acos, unitInterval),
      CHECKPOINT_DET_UNARY(atan, anyMagnitude),
      Function{"atan2", 2, [](double y, double x) { return engine::det::atan2(y, x); },
               [](float y, float x) { return engine::det::atan2(y, x); },
               [](double y, double x) { return std::atan2(y, x); }, [](float y, float x) { return std::atan2(y, x); },
               pairs},
      CHECKPOINT_DET_UNARY(exp, exponents),
      CHECKPOINT_DET_UNARY(exp2, exponents),
      CHECKPOINT_DET_UNARY(log, positives),
      CHECKPOINT_DET_UNARY(log2, positives),
      Function{"hypot", 2, nullptr, [](float x, float y) { return engine::det::hypot(x, y); }, nullptr,
               [](float x, float y) { return std::hypot(x, y); }, pairs},
  };
  return all;
}

#undef CHECKPOINT_DET_UNARY

// Golden values at inputs like the game's: the bits the functions give, which they must give on every target and
// in every later version (a recording's hashes hang on them), and the correctly rounded result (worked out to 200
// bits), which they may miss by one ulp at most.
struct Golden {
  const char* name;
  bool isFloat;
  double a, b;
  std::uint64_t bits;
  std::uint64_t correct;
};

inline const std::vector<Golden>& golden() {
  static const std::vector<Golden> all{
      {"sin", true, 0x1.0000000000000p-1, 0x1.0000000000000p+0, 0x3ef57744ull, 0x3ef57744ull},
      {"cos", true, 0x1.0000000000000p-1, 0x1.0000000000000p+0, 0x3f60a940ull, 0x3f60a940ull},
      {"sin", true, -0x1.6000000000000p+1, 0x1.0000000000000p+0, 0xbec36912ull, 0xbec36912ull},
      {"cos", true, 0x1.8000000000000p+1, 0x1.0000000000000p+0, 0xbf7d7026ull, 0xbf7d7026ull},
      {"sin", true, 0x1.9100000000000p+6, 0x1.0000000000000p+0, 0xbe8df805ull, 0xbe8df805ull},
      {"cos", true, 0x1.34a0000000000p+10, 0x1.0000000000000p+0, 0xbf7d4796ull, 0xbf7d4796ull},
      {"tan", true, 0x1.921fb60000000p-1, 0x1.0000000000000p+0, 0x3f800000ull, 0x3f800000ull},
      {"tan", true, 0x1.6571840000000p-2, 0x1.0000000000000p+0, 0x3eba5a4eull, 0x3eba5a4eull},
      {"asin", true, 0x1.3333340000000p-2, 0x1.0000000000000p+0, 0x3e9c00adull, 0x3e9c00adull},
      {"asin", true, -0x1.fae1480000000p-1, 0x1.0000000000000p+0, 0xbfb6f1e4ull, 0xbfb6f1e4ull},
      {"acos", true, 0x1.0000000000000p-2, 0x1.0000000000000p+0, 0x3fa8b807ull, 0x3fa8b807ull},
      {"atan", true, 0x1.4000000000000p+1, 0x1.0000000000000p+0, 0x3f985b6cull, 0x3f985b6cull},
      {"atan2", true, 0x1.0000000000000p+0, -0x1.0000000000000p+1, 0x402b6374ull, 0x402b6374ull},
      {"atan2", true, -0x1.8000000000000p+1, 0x1.0000000000000p-1, 0xbfb3ec43ull, 0xbfb3ec43ull},
      {"atan2", true, 0x1.0624de0000000p-10, 0x1.4000000000000p+3, 0x38d1b718ull, 0x38d1b718ull},
      {"atan2", true, -0x1.d000000000000p+2, -0x1.d000000000000p+2, 0xc016cbe4ull, 0xc016cbe4ull},
      {"exp", true, 0x1.0000000000000p+0, 0x1.0000000000000p+0, 0x402df854ull, 0x402df854ull},
      {"exp", true, -0x1.c000000000000p+1, 0x1.0000000000000p+0, 0x3cf76081ull, 0x3cf76081ull},
      {"exp2", true, 0x1.3333340000000p-2, 0x1.0000000000000p+0, 0x3f9d9624ull, 0x3f9d9624ull},
      {"exp2", true, -0x1.4000000000000p+3, 0x1.0000000000000p+0, 0x3a800000ull, 0x3a800000ull},
      {"exp2", true, 0x1.d9999a0000000p+1, 0x1.0000000000000p+0, 0x414fefc6ull, 0x414fefc6ull},
      {"log", true, 0x1.4000000000000p+3, 0x1.0000000000000p+0, 0x40135d8eull, 0x40135d8eull},
      {"log2", true, 0x1.8000000000000p+1, 0x1.0000000000000p+0, 0x3fcae00dull, 0x3fcae00dull},
      {"log2", true, 0x1.8000000000000p-1, 0x1.0000000000000p+0, 0xbed47fccull, 0xbed47fccull},
      {"hypot", true, 0x1.8000000000000p+1, 0x1.0000000000000p+2, 0x40a00000ull, 0x40a00000ull},
      {"hypot", true, 0x1.4484c00000000p-100, 0x1.4484c00000000p-99, 0xe356951ull, 0xe356951ull},
      {"hypot", true, -0x1.9000000000000p+3, 0x1.8000000000000p-1, 0x41485c14ull, 0x41485c14ull},
      {"sin", false, 0x1.0000000000000p+0, 0x1.0000000000000p+0, 0x3feaed548f090ceeull, 0x3feaed548f090ceeull},
      {"cos", false, 0x1.0000000000000p+0, 0x1.0000000000000p+0, 0x3fe14a280fb5068cull, 0x3fe14a280fb5068cull},
      {"sin", false, 0x1.86a0000000000p+16, 0x1.0000000000000p+0, 0x3fa24daa9c527e96ull, 0x3fa24daa9c527e96ull},
      {"tan", false, 0x1.3333333333333p+0, 0x1.0000000000000p+0, 0x400493c43acb164cull, 0x400493c43acb164dull},
      {"asin", false, 0x1.8000000000000p-1, 0x1.0000000000000p+0, 0x3feb235315c680dcull, 0x3feb235315c680dcull},
      {"atan2", false, 0x1.0000000000000p+0, 0x1.8000000000000p+1, 0x3fd4978fa3269ee1ull, 0x3fd4978fa3269ee1ull},
      {"atan2", false, -0x1.0000000000000p+1, -0x1.0000000000000p-1, 0xbffd0d6a1369bd34ull, 0xbffd0d6a1369bd34ull},
      {"exp", false, 0x1.0000000000000p+0, 0x1.0000000000000p+0, 0x4005bf0a8b145769ull, 0x4005bf0a8b145769ull},
      {"exp", false, -0x1.4800000000000p+4, 0x1.0000000000000p+0, 0x3e157a3afeed00abull, 0x3e157a3afeed00abull},
      {"exp2", false, 0x1.0000000000000p-1, 0x1.0000000000000p+0, 0x3ff6a09e667f3bcdull, 0x3ff6a09e667f3bcdull},
      {"log", false, 0x1.0000000000000p+1, 0x1.0000000000000p+0, 0x3fe62e42fefa39efull, 0x3fe62e42fefa39efull},
      {"log", false, 0x1.999999999999ap-4, 0x1.0000000000000p+0, 0xc0026bb1bbb55515ull, 0xc0026bb1bbb55515ull},
      {"log2", false, 0x1.4000000000000p+3, 0x1.0000000000000p+0, 0x400a934f0979a371ull, 0x400a934f0979a371ull},
      {"atan", false, 0x1.3333333333333p-2, 0x1.0000000000000p+0, 0x3fd2a73a661eaf06ull, 0x3fd2a73a661eaf06ull},
  };
  return all;
}

// The bits of the function `g` names at its inputs, in its precision.
inline std::uint64_t evaluate(const Golden& g) {
  for (const Function& f : functions()) {
    if (std::string(f.name) != g.name) continue;
    if (g.isFloat) {
      const float r = f.detFloat(float(g.a), float(g.b));
      std::uint32_t bits;
      std::memcpy(&bits, &r, sizeof bits);
      return bits;
    }
    const double r = f.det(g.a, g.b);
    std::uint64_t bits;
    std::memcpy(&bits, &r, sizeof bits);
    return bits;
  }
  return ~std::uint64_t(0);
}

}  // namespace det_inputs
