// Reading a float from text exactly as std::from_chars does (the whole text, general format, "C" locale), on
// every target: the browser build's libc++ 13 has no from_chars for floating point, and a reader that is merely
// close (strtof takes leading spaces, a '+' sign and hex floats) would let rich text that the desktop refuses
// through in the browser.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

// The value when all of `text` is one number that from_chars would read into a float: an optional '-', then
// digits with an optional '.' and exponent, or inf, infinity, nan, nan(...) in any letter case. Nothing else is
// taken: no spaces, no '+', no hex, nothing left over, nothing out of a float's range (overflow, or underflow
// to zero).
std::optional<float> parseFloat(std::string_view text);

// The reading parseFloat uses where the library has no from_chars for floats, compiled on every target so
// that tests hold it to from_chars where from_chars is there.
std::optional<float> parseFloatPortable(std::string_view text);

}  // namespace engine
