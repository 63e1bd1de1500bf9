// UTF-8 as text from outside the code arrives: pasted identifiers, level files, file names. Reading it one code
// point at a time never fails (a malformed byte reads as U+FFFD and is stepped over alone), so that counting,
// trimming and quoting work on any bytes, and text is cut between characters, never inside one.
#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

// One code point read from the front of a text.
struct Utf8Char {
  char32_t code = 0;
  std::size_t bytes = 0;  // 1 to 4; 0 only for an empty text
};

// The code point `text` starts with. A byte that does not start a well-formed sequence (a stray continuation
// byte, an overlong form, a surrogate, a value past U+10FFFF, a sequence cut short) reads as U+FFFD of one byte.
Utf8Char decodeUtf8(std::string_view text);

// Code points in `text`, each malformed byte counted as one.
std::size_t utf8Length(std::string_view text);

// Unicode's White_Space property: the ASCII blanks, NEL, the no-break and typographic spaces, the line and
// paragraph separators, the ideographic space. Not the zero-width characters (U+200B, U+FEFF), which are not
// white space.
bool isWhiteSpace(char32_t c);

// `text` without the white space at either end. Malformed bytes are not white space.
std::string_view trimWhiteSpace(std::string_view text);

}  // namespace engine
