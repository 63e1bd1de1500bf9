// from_chars where the library has it for floats; a strict grammar check before strtof where it does not.
#include "engine/text/parse_number.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace engine {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != b[i]) return false;
  return true;
}

// inf, infinity, nan, or nan( letters, digits and '_' ) after the optional sign.
bool isSpecial(std::string_view t) {
  if (equalsIgnoringCase(t, "inf") || equalsIgnoringCase(t, "infinity") || equalsIgnoringCase(t, "nan")) return true;
  if (t.size() < 5 || !equalsIgnoringCase(t.substr(0, 4), "nan(") || t.back() != ')') return false;
  for (char c : t.substr(4, t.size() - 5))
    if (!(isDigit(c) || (lower(c) >= 'a' && lower(c) <= 'z') || c == '_')) return false;
  return true;
}

// digits [. digits] | . digits, then an optional exponent with at least one digit.
bool isDecimal(std::string_view t) {
  size_t i = 0, mantissaDigits = 0;
  while (i < t.size() && isDigit(t[i])) ++i, ++mantissaDigits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && isDigit(t[i])) ++i, ++mantissaDigits;
  }
  if (mantissaDigits == 0) return false;
  if (i == t.size()) return true;
  if (lower(t[i]) != 'e') return false;
  ++i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  size_t exponentDigits = 0;
  while (i < t.size() && isDigit(t[i])) ++i, ++exponentDigits;
  return exponentDigits > 0 && i == t.size();
}

}  // namespace

std::optional<float> parseFloatPortable(std::string_view text) {
  std::string_view body = text;
  if (!body.empty() && body.front() == '-') body.remove_prefix(1);
  if (!isSpecial(body) && !isDecimal(body)) return std::nullopt;
  const std::string copy(text);  // strtof needs the terminator
  errno = 0;
  char* end = nullptr;
  const float value = std::strtof(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) return std::nullopt;
  // strtof reports both overflow and underflow as ERANGE; from_chars refuses the values that became infinite
  // or zero, and keeps the subnormal ones.
  if (errno == ERANGE && (std::isinf(value) || value == 0.0f)) return std::nullopt;
  return value;
}

std::optional<float> parseFloat(std::string_view text) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  float value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
#else
  return parseFloatPortable(text);
#endif
}

}  // namespace engine
