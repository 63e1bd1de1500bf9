// Quoting text that comes from outside the code (links, file names, dialog titles from level data or ad callbacks)
// into a log line. The log is one line per entry and the automation interface sends it on as JSON: a raw newline
// would forge a line, and a stray byte that is not UTF-8 would stop the JSON encoder.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// `text` with control characters, quotes, backslashes and every non-ASCII byte escaped (\xNN), cut to `maxBytes`
// of input with "..." appended. Non-ASCII is escaped too, valid UTF-8 or not: telling them apart is not worth it
// for a warning line.
std::string escapedForLog(std::string_view text, std::size_t maxBytes = 200);

}  // namespace platform
