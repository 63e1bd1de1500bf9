// parseFloat reads what std::from_chars reads, nothing more: the portable reading the browser build uses is held
// to the library's from_chars here, case by case.
#include "engine/text/parse_number.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace engine {
namespace {

// The reference reading: the whole text must be consumed. "12px" parses as 12 but stops short of
// the end, and "1e39" fails through ec as out of range, so both give nullopt.
std::optional<float> fromChars(std::string_view t) {
  float value = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return value;
}

// Comparing the optionals with == would not do: NaN is unequal to itself, and -0 equals 0, which
// would hide a lost sign.
bool same(std::optional<float> a, std::optional<float> b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  if (std::isnan(*a) || std::isnan(*b)) return std::isnan(*a) && std::isnan(*b);
  return *a == *b && std::signbit(*a) == std::signbit(*b);
}

TEST(ParseFloat, PortableReadingAgreesWithFromChars) {
  const char* cases[] = {
      // taken
      "0", "12", "-3", "1.5", ".5", "5.", "-0", "-.25", "1e3", "1E-3", "2.5e+2", "007", "3.4028234e38",
      "1e-40" /* subnormal */, "inf", "-INF", "Infinity", "nan", "NaN", "nan(123_ab)", "120",
      // refused
      "", "-", ".", "+1", " 1", "1 ", "1e", "1e+", "e3", "0x10", "0x1p3", "1.2.3", "--1", "1f", "%", "1,5",
      "infin", "nan(", "nan(1 2)", "1e39", "-1e39", "1e-50", "12px"};
  for (const char* text : cases) {
    SCOPED_TRACE(std::string("\"") + text + "\"");
    EXPECT_TRUE(same(parseFloatPortable(text), fromChars(text)))
        << "portable: " << (parseFloatPortable(text) ? std::to_string(*parseFloatPortable(text)) : "refused")
        << ", from_chars: " << (fromChars(text) ? std::to_string(*fromChars(text)) : "refused");
    // The reading parseFloat uses in this build must agree on the same table.
    EXPECT_TRUE(same(parseFloat(text), fromChars(text)));
  }
}

// The comparison is exact, so 0.1 has to give the very float the compiler gives for 0.1f. A
// refusal fails here too, because an empty optional never equals a number.
TEST(ParseFloat, ReadsValuesExactly) {
  EXPECT_EQ(parseFloatPortable("150"), 150.0f);
  EXPECT_EQ(parseFloatPortable("0.1"), 0.1f);
  EXPECT_EQ(parseFloatPortable("-2.5e-1"), -0.25f);
}

}  // namespace
}  // namespace engine
