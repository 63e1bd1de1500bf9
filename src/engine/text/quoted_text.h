// Outside text (keys and values of a level file, file names, a parser's echo of what it read) shown inside a
// message that is printed on a terminal, logged as one line and sent on as JSON. Such text may hold a newline
// (which would forge a line of its own), an escape sequence (which would drive the terminal), bytes that are not
// UTF-8 (which stop a strict JSON encoder) or a megabyte of anything. Building the message never throws: the
// text is read with decodeUtf8, so nothing here can meet a byte it does not accept.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// `text` as a JSON string literal, quotes included: `"`, `\` and the control characters (C0, DEL, C1) escaped
// as JSON escapes them, and so are the line and paragraph separators and the bidirectional controls, which
// would break or reorder the line on screen. Other characters stay as they are (a level's "é" reads as "é").
// Malformed bytes become U+FFFD. More than `maxChars` code points: the first maxChars - 3 and "..." inside the
// quotes, so the literal quotes at most `maxChars` characters and is never cut inside one or inside an escape.
std::string jsonQuoted(std::string_view text, std::size_t maxChars);

// `text` on one line with the same characters escaped and the same cut, but with quotes and backslashes left
// alone: for text that is already a sentence, such as a library's error message.
std::string printableLine(std::string_view text, std::size_t maxChars);

// Whether jsonQuoted would change `text` beyond adding the quotes: plain text can be shown as it is.
bool needsQuoting(std::string_view text);

}  // namespace engine
