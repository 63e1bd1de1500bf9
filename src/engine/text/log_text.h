// Quoting text that comes from outside the code (file names, links, dialog titles from level data or ad callbacks,
// the messages of libraries that echo what they read, such as SQLite's about a damaged file) into a log line. The
// log is one line per entry and the automation interface sends it on as JSON: a raw newline would forge a line,
// and a stray byte that is not UTF-8 would stop the JSON encoder. It lives in the engine so that engine modules
// and the platform layer escape alike.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// `text` with control characters, quotes, backslashes and every non-ASCII byte escaped (\xNN), cut to `maxBytes`
// of input with "..." appended. Non-ASCII is escaped too, valid UTF-8 or not: telling them apart is not worth it
// for a log line.
std::string escapedForLog(std::string_view text, std::size_t maxBytes = 200);

}  // namespace engine
