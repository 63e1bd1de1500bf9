// Quoting outside text into messages (see quoted_text.h).
#include "engine/text/quoted_text.h"

#include <cstdio>

#include "engine/text/utf8.h"

namespace engine {

namespace {

// Characters that change the line they are printed on rather than showing: controls, the separators that some
// terminals, editors and JSON readers take as line breaks, and the bidirectional marks, embeddings, overrides
// and isolates that reorder what follows them.
bool disturbsTheLine(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0x061C || c == 0x200E ||
         c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

void appendEscaped(std::string& out, char32_t c) {
  switch (c) {
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default: {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\u%04x", unsigned(c));
      out += hex;
    }
  }
}

std::string escaped(std::string_view text, std::size_t maxChars, bool json) {
  const bool cut = utf8Length(text) > maxChars;
  const std::size_t shown = !cut ? maxChars : maxChars >= 3 ? maxChars - 3 : 0;
  std::string out;
  out.reserve(text.size() < 4 * shown ? text.size() + 8 : 4 * shown + 8);
  if (json) out += '"';
  std::size_t at = 0;
  for (std::size_t n = 0; n < shown && at < text.size(); ++n) {
    const Utf8Char c = decodeUtf8(text.substr(at));
    if (json && (c.code == '"' || c.code == '\\')) {
      out += '\\';
      out += char(c.code);
    } else if (disturbsTheLine(c.code)) {
      appendEscaped(out, c.code);
    } else if (c.code == U'\uFFFD') {
      appendUtf8(out, c.code);  // a malformed byte, or the character itself: the same on screen
    } else {
      out.append(text, at, c.bytes);
    }
    at += c.bytes;
  }
  if (cut) out += "...";
  if (json) out += '"';
  return out;
}

}  // namespace

std::string jsonQuoted(std::string_view text, std::size_t maxChars) { return escaped(text, maxChars, true); }

std::string printableLine(std::string_view text, std::size_t maxChars) { return escaped(text, maxChars, false); }

bool needsQuoting(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Char c = decodeUtf8(text.substr(at));
    if (c.code == '"' || c.code == '\\' || c.code == U'\uFFFD' || disturbsTheLine(c.code)) return true;
    at += c.bytes;
  }
  return false;
}

}  // namespace engine
