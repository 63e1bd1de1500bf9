// Reading UTF-8 one code point at a time, and white space (see utf8.h).
#include "engine/text/utf8.h"

namespace engine {

Utf8Char decodeUtf8(std::string_view text) {
  if (text.empty()) return {};
  constexpr Utf8Char kMalformed{U'\uFFFD', 1};
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return {lead, 1};
  std::size_t extra = 0;
  char32_t code = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    code = lead & 0x07;
  } else {
    return kMalformed;
  }
  if (text.size() <= extra) return kMalformed;
  for (std::size_t k = 1; k <= extra; ++k) {
    const auto next = static_cast<unsigned char>(text[k]);
    if ((next & 0xC0) != 0x80) return kMalformed;
    code = (code << 6) | (next & 0x3F);
  }
  // The shortest form only: an overlong one would let a byte such as '/' or a quote hide in a longer sequence.
  static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (code < kLeast[extra] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return kMalformed;
  return {code, extra + 1};
}

std::size_t utf8Length(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t at = 0; at < text.size(); at += decodeUtf8(text.substr(at)).bytes) ++n;
  return n;
}

bool isWhiteSpace(char32_t c) {
  if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
  if (c < 0x85) return false;
  switch (c) {
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

std::string_view trimWhiteSpace(std::string_view text) {
  // Forwards only: the end of the last character that is not white space is where the kept text ends, so no
  // backward decoding (which malformed bytes make ambiguous) is needed.
  std::size_t first = text.size(), end = 0;
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Char c = decodeUtf8(text.substr(at));
    if (!isWhiteSpace(c.code)) {
      if (first == text.size()) first = at;
      end = at + c.bytes;
    }
    at += c.bytes;
  }
  if (first == text.size()) return text.substr(0, 0);
  return text.substr(first, end - first);
}

}  // namespace engine
