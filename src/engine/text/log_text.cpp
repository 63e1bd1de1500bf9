// Escaping outside text for the log (see log_text.h).
#include "engine/text/log_text.h"

#include <cstdio>

namespace engine {

// Escapes byte by byte, so maxBytes limits the input read, while the result can be four times as
// long plus the dots.
std::string escapedForLog(std::string_view text, std::size_t maxBytes) {
  std::string out;
  const std::size_t shown = text.size() > maxBytes ? maxBytes : text.size();
  out.reserve(shown + 8);
  for (std::size_t i = 0; i < shown; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += text[i];
    } else if (byte < 0x20 || byte >= 0x7f) {
      // Room for four characters and the terminator: a newline becomes \x0a.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      out += hex;
    } else {
      out += text[i];
    }
  }
  if (shown < text.size()) out += "...";
  return out;
}

}  // namespace engine
