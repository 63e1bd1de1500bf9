// The engine's elementary functions: within a bounded distance of the C library's over tens of thousands of
// inputs per function (the game's ranges and far beyond), the same special values, the golden bits, and the
// properties the game leans on (exact powers of two, odd and even symmetry, the quadrant edges).
#include "engine/core/det_math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <regex>
#include <string>
#include <type_traits>
#include <vector>

#include "../tools/det_math_inputs.h"

namespace {

// How many representable numbers lie between a and b (0 when equal; both NaN counts as equal).
template <class T>
std::uint64_t ulps(T a, T b) {
  if (std::isnan(a) && std::isnan(b)) return 0;
  if (std::isnan(a) || std::isnan(b)) return ~std::uint64_t(0);
  if (a == b) return 0;
  // The bits as a signed integer, negative numbers mirrored, so that neighbours differ by one across zero too.
  using Bits = std::conditional_t<sizeof(T) == 8, std::int64_t, std::int32_t>;
  const auto key = [](T v) {
    Bits i;
    std::memcpy(&i, &v, sizeof i);
    return i < 0 ? std::int64_t(std::numeric_limits<Bits>::min()) - std::int64_t(i) : std::int64_t(i);
  };
  const std::int64_t d = key(a) - key(b);
  return std::uint64_t(d < 0 ? -d : d);
}

bool sameBits(double a, double b) { return std::isnan(a) ? std::isnan(b) : std::memcmp(&a, &b, sizeof a) == 0; }
bool sameBits(float a, float b) { return std::isnan(a) ? std::isnan(b) : std::memcmp(&a, &b, sizeof a) == 0; }

constexpr int kInputs = 100000;

// The worst distance from the C library over a function's inputs; special results (NaN, infinities, zeros) must
// be the library's exactly, sign included.
struct Worst {
  std::uint64_t ulps = 0;
  double a = 0, b = 0;
  int specialMismatches = 0;
  std::string firstMismatch;
};

template <class T, class F, class R>
Worst compare(const det_inputs::Function& f, F det, R reference) {
  Worst w;
  for (const auto& [a, b] : f.inputs(kInputs)) {
    const T x = T(a), y = T(b);
    const T got = det(x, y), want = reference(x, y);
    const bool special = !std::isfinite(want) || want == 0 || !std::isfinite(got) || got == 0;
    if (special) {
      if (!sameBits(got, want)) {
        if (w.specialMismatches++ == 0)
          w.firstMismatch = std::string(f.name) + "(" + std::to_string(double(x)) + ", " + std::to_string(double(y)) +
                            ") = " + std::to_string(double(got)) + ", the library's " + std::to_string(double(want));
      }
      continue;
    }
    const std::uint64_t u = ulps(got, want);
    if (u > w.ulps) {
      w.ulps = u;
      w.a = double(x);
      w.b = double(y);
    }
  }
  return w;
}

// Against glibc, itself within an ulp of the truth for these: the double forms within their bound of it (the
// ones the header states), the float forms within 1 ulp of glibc's float function.
TEST(DetMath, EveryFunctionStaysWithinItsBoundOfTheCLibraryAndMatchesItsSpecialValues) {
  const std::map<std::string, std::uint64_t> doubleBound{{"sin", 1},  {"cos", 1},  {"tan", 2},   {"asin", 2},
                                                         {"acos", 2}, {"atan", 1}, {"atan2", 1}, {"exp", 1},
                                                         {"exp2", 1}, {"log", 2},  {"log2", 3}};
  for (const det_inputs::Function& f : det_inputs::functions()) {
    SCOPED_TRACE(f.name);
    if (f.det) {
      const Worst d = compare<double>(f, f.det, f.reference);
      EXPECT_LE(d.ulps, doubleBound.at(f.name)) << "double at (" << d.a << ", " << d.b << ")";
      EXPECT_EQ(d.specialMismatches, 0) << d.firstMismatch;
    }
    const Worst s = compare<float>(f, f.detFloat, f.referenceFloat);
    EXPECT_LE(s.ulps, 1u) << "float at (" << s.a << ", " << s.b << ")";
    EXPECT_EQ(s.specialMismatches, 0) << s.firstMismatch;
  }
}

// The float forms are the double result rounded once, so they are glibc's double result rounded to float: the
// correctly rounded float but where the true value lies within a hair of a midpoint between two floats.
TEST(DetMath, TheFloatFormsAreTheDoubleResultRoundedToFloat) {
  for (const det_inputs::Function& f : det_inputs::functions()) {
    SCOPED_TRACE(f.name);
    int inputs = 0, differ = 0;
    for (const auto& [a, b] : f.inputs(kInputs)) {
      const float x = float(a), y = float(b);
      const float want = f.reference ? float(f.reference(double(x), double(y))) : f.referenceFloat(x, y);
      if (std::isnan(want)) continue;
      ++inputs;
      differ += !sameBits(f.detFloat(x, y), want);
    }
    EXPECT_LE(differ, inputs / 10000) << differ << " of " << inputs;
  }
}

TEST(DetMath, GoldenValuesComeOutBitForBitAndWithinAnUlpOfTheCorrectlyRoundedResult) {
  for (const det_inputs::Golden& g : det_inputs::golden()) {
    SCOPED_TRACE(std::string(g.name) + (g.isFloat ? " float" : " double") + " at " + std::to_string(g.a));
    EXPECT_EQ(det_inputs::evaluate(g), g.bits);
    if (g.isFloat) {
      float pinned, correct;
      const auto p = std::uint32_t(g.bits), c = std::uint32_t(g.correct);
      std::memcpy(&pinned, &p, sizeof p);
      std::memcpy(&correct, &c, sizeof c);
      EXPECT_LE(ulps(pinned, correct), 1u);
    } else {
      double pinned, correct;
      std::memcpy(&pinned, &g.bits, sizeof pinned);
      std::memcpy(&correct, &g.correct, sizeof correct);
      EXPECT_LE(ulps(pinned, correct), 1u);
    }
  }
}

// What callers lean on: exp2 and log2 of powers of two are exact (the canvas's scale at the reference size is
// exactly 1), sin and atan are odd and cos is even bit for bit (a mirrored level mirrors exactly), and the edges
// of the quadrants and octants land on the right side.
TEST(DetMath, PowersOfTwoSymmetriesAndQuadrantEdgesComeOutExactly) {
  using namespace engine;
  for (int k = -1074; k <= 1023; ++k) {
    ASSERT_EQ(det::exp2(double(k)), std::ldexp(1.0, k)) << k;
    ASSERT_EQ(det::log2(std::ldexp(1.0, k)), double(k)) << k;
  }
  for (int k = -149; k <= 127; ++k) ASSERT_EQ(det::log2(std::ldexp(1.0f, k)), float(k)) << k;
  EXPECT_EQ(det::exp2(0.0f), 1.0f);
  EXPECT_EQ(det::exp(0.0), 1.0);
  EXPECT_EQ(det::log(1.0), 0.0);
  det_inputs::Stream s(9);
  for (int i = 0; i < 20000; ++i) {
    const double x = s.uniform(0.0, 50.0);
    ASSERT_TRUE(sameBits(det::sin(-x), -det::sin(x))) << x;
    ASSERT_TRUE(sameBits(det::cos(-x), det::cos(x))) << x;
    ASSERT_TRUE(sameBits(det::atan(-x), -det::atan(x))) << x;
    ASSERT_TRUE(sameBits(det::atan2(-x, 1.5), -det::atan2(x, 1.5))) << x;
  }
  // Exact quarter turns and eighths, and the values either side of a table edge of atan.
  EXPECT_EQ(det::atan2(1.0f, 1.0f), 0.785398185f);
  EXPECT_EQ(det::atan2(0.0f, -1.0f), 3.14159274f);
  EXPECT_EQ(det::atan2(-0.0f, -1.0f), -3.14159274f);
  EXPECT_EQ(det::atan2(1.0f, 0.0f), 1.57079637f);
  EXPECT_EQ(det::cos(0.0f), 1.0f);
  EXPECT_EQ(det::sin(3.14159274f), -8.74227766e-08f);  // pi's float is a hair above pi
  EXPECT_EQ(det::asin(1.0f), 1.57079637f);
  EXPECT_EQ(det::acos(-1.0f), 3.14159274f);
  const double edge = 0.0625 * 3;  // between the eighths 1/8 and 2/8
  EXPECT_LE(ulps(det::atan(std::nextafter(edge, 0.0)), std::atan(std::nextafter(edge, 0.0))), 1u);
  EXPECT_LE(ulps(det::atan(edge), std::atan(edge)), 1u);
}

// Quat::axisAngle takes both from one reduction: they must be the bits sin and cos give alone, or a rotation
// would differ by how it was made.
TEST(DetMath, SincosGivesTheBitsOfSinAndCos) {
  for (const auto& [a, b] : det_inputs::angles(kInputs)) {
    double s, c;
    engine::det::sincos(a, s, c);
    ASSERT_TRUE(sameBits(s, engine::det::sin(a)) && sameBits(c, engine::det::cos(a))) << a;
    float sf, cf;
    engine::det::sincos(float(a), sf, cf);
    ASSERT_TRUE(sameBits(sf, engine::det::sin(float(a))) && sameBits(cf, engine::det::cos(float(a)))) << a;
  }
  for (double tiny : {0x1p-26 * 0.75, -0x1p-27, 0x1p-30, -0.0, 0x1p-1074}) {
    double s, c;
    engine::det::sincos(tiny, s, c);
    EXPECT_TRUE(sameBits(s, engine::det::sin(tiny)) && sameBits(c, engine::det::cos(tiny))) << tiny;
  }
}

// Beyond 2^20 pi/2, where the angle is reduced through the digits of 2/pi: still within a few ulp of glibc (which
// reduces exactly), up to the largest double.
TEST(DetMath, HugeAnglesAreReducedAccurately) {
  det_inputs::Stream s(10);
  std::uint64_t worst = 0;
  for (int i = 0; i < 20000; ++i) {
    const double x = s.magnitude(20, 1024);
    worst = std::max({worst, ulps(engine::det::sin(x), std::sin(x)), ulps(engine::det::cos(x), std::cos(x)),
                      ulps(engine::det::tan(x), std::tan(x))});
  }
  EXPECT_LE(worst, 4u);
  const double largest = std::numeric_limits<double>::max();
  EXPECT_LE(ulps(engine::det::sin(largest), std::sin(largest)), 3u);
}

// The C library's transcendental functions differ between targets, so nothing the state hash reads may call them:
// only the drawing (the GL renderer, the browser's and the desktop's platform code, the meshes, the collision
// world's debug lines) and the synthesized sounds may. A new std::sin in a behaviour fails here, naming the line.
TEST(DetMath, TheGamesStateCallsNoCLibraryTranscendental) {
  namespace fs = std::filesystem;
  const fs::path src = fs::path(CHECKPOINT_SOURCE_DIR) / "src";
  const std::vector<std::string> drawingOrSound{"platform/gles/",
                                                "platform/web/",
                                                "platform/desktop/",
                                                "engine/render/mesh_builder.cpp",
                                                "engine/audio/clip_synth.cpp",
                                                "engine/core/det_math."};
  const std::regex call(
      R"((std::|\b)(sin|cos|tan|asin|acos|atan|atan2|sinh|cosh|tanh|exp|exp2|expm1|log|log2|log10|log1p|pow|hypot|cbrt)(f|l)?\s*\()");
  std::vector<std::string> found;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    const std::string relative = fs::relative(entry.path(), src).generic_string();
    if (std::any_of(drawingOrSound.begin(), drawingOrSound.end(),
                    [&](const std::string& p) { return relative.rfind(p, 0) == 0; }))
      continue;
    ++files;
    std::ifstream in(entry.path());
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      ++number;
      const std::string code = line.substr(0, line.find("//"));
      for (auto it = std::sregex_iterator(code.begin(), code.end(), call); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        const std::size_t at = std::size_t(m.position(0));
        const bool qualified = m[1].str() == "std::";
        // An unqualified name counts when it is a C call (sinf, or sin on its own), not a member (log().info)
        // nor the engine's (det::sin).
        const char before = at > 0 ? code[at - 1] : ' ';
        if (!qualified && (before == '.' || before == '>' || before == ':' || before == '_' || std::isalnum(before)))
          continue;
        if (!qualified && m[3].str().empty() && m[2].str() == "log") continue;  // the world's log(), a member call
        found.push_back(relative + ":" + std::to_string(number) + ": " + line);
      }
    }
  }
  EXPECT_GT(files, 100) << "the sources were not found at " << src;
  for (const std::string& f : found) ADD_FAILURE() << f;
}

}  // namespace
