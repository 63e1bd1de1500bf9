// Which links the game may hand to the system browser. The game opens store pages and its privacy page; nothing
// it has a reason to open is anything but a plain http or https address, so everything else is refused before it
// reaches a launcher that would happily run a file:, javascript: or intent: link. The headless service and the
// desktop launcher share these rules, so what the tests accept is exactly what a player's machine would open.
#pragma once

#include <cstddef>
#include <string_view>

namespace engine {
class Log;
}

namespace platform {

// Longer links than this are refused: no page the game opens needs one, and it bounds what reaches the log.
inline constexpr std::size_t kMaxLinkLength = 2048;

// Why `url` may not be opened, or "" when it may. A link is openable when it is, byte for byte (no trimming:
// what was checked is what the browser receives), "http://" or "https://" in any letter case, then a host of
// (after an optional user name and '@') of letters, digits, '-', '.', '_' or '~' (or a bracketed IPv6 address), an
// optional port 1..65535, and a path, query and fragment made only of the characters links may carry unescaped,
// with well-formed %XX escapes. Malformed links are refused although a browser might guess at them: raw spaces,
// control characters and non-ASCII bytes.
std::string_view linkRefusalReason(std::string_view url);

inline bool isOpenableLink(std::string_view url) { return linkRefusalReason(url).empty(); }

// isOpenableLink, logging one warning that quotes the link and gives the reason when it is refused.
bool acceptLinkOrWarn(std::string_view url, engine::Log& log);

}  // namespace platform
