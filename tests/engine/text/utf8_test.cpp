// Reading UTF-8 from outside: well-formed and malformed sequences, the white space set, trimming.
#include "engine/text/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// Checks a UTF-8 decoder, a character counter, a white space test and a trimmer against fixed
// inputs. Two tables drive parameterized tests, one row per case: the first pairs bytes with the
// code point and length the decoder must report, the second pairs a text with its trimmed form.
// Plain tests between them cover empty and cut-off input, and white space membership on both
// sides. One rule runs through the file: a malformed byte counts as one character of length 1 with
// code U+FFFD, so a reader can step past it and go on.
struct DecodeCase {
  const char* name;
  std::string bytes;
  char32_t code;
  std::size_t length;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace.
// Without it a failing case would print as raw bytes instead of its name.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class Utf8Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decode, ReadsOneCodePointOrOneMalformedByte) {
  // Followed by more text, which must not be read into the character.
  const Utf8Char c = decodeUtf8(GetParam().bytes + "z");
  // The casts make a failure print both values as numbers.
  EXPECT_EQ(unsigned(c.code), unsigned(GetParam().code));
  EXPECT_EQ(c.bytes, GetParam().length);
}

// The rejected rows would decode to something if only the bit patterns were checked: C0 AF and E0
// 80 AF both carry 0x2F, the slash, in too many bytes; ED A0 80 gives U+D800; F4 90 80 80 gives
// 0x110000, one past the last code point. The NUL row builds its string by length, since a literal
// would end at the zero byte and give empty input.
INSTANTIATE_TEST_SUITE_P(Table, Utf8Decode,
                         ::testing::Values(DecodeCase{"Ascii", "a", U'a', 1},
                                           DecodeCase{"Nul", std::string(1, '\0'), 0, 1},
                                           DecodeCase{"TwoBytes", "\xc3\xa9", U'\u00e9', 2},
                                           DecodeCase{"ThreeBytes", "\xe3\x80\x80", U'\u3000', 3},
                                           DecodeCase{"FourBytes", "\xf0\x9f\x98\x80", U'\U0001F600', 4},
                                           DecodeCase{"LastCodePoint", "\xf4\x8f\xbf\xbf", U'\U0010FFFF', 4},
                                           DecodeCase{"StrayContinuation", "\xa0", U'\uFFFD', 1},
                                           DecodeCase{"InvalidLead", "\xff", U'\uFFFD', 1},
                                           // A two-byte lead followed by an ASCII letter: the letter is not swallowed.
                                           DecodeCase{"CutShort", "\xc3", U'\uFFFD', 1},
                                           DecodeCase{"OverlongSlash", "\xc0\xaf", U'\uFFFD', 1},
                                           DecodeCase{"OverlongThreeBytes", "\xe0\x80\xaf", U'\uFFFD', 1},
                                           DecodeCase{"Surrogate", "\xed\xa0\x80", U'\uFFFD', 1},
                                           DecodeCase{"PastTheLastCodePoint", "\xf4\x90\x80\x80", U'\uFFFD', 1}),
                         [](const ::testing::TestParamInfo<DecodeCase>& param) { return param.param.name; });

TEST(Utf8, ATextCutInsideACharacterEndsInOneMalformedBytePerByte) {
  // Only empty input reports zero bytes; a loop that advances by this length has to stop at the
  // end of the text itself.
  EXPECT_EQ(decodeUtf8("").bytes, 0u);
  EXPECT_EQ(decodeUtf8("\xe3\x80").bytes, 1u);  // U+3000 without its last byte
  // Each of the two bytes left over counts separately: 1 + 1 = 2.
  EXPECT_EQ(utf8Length("\xe3\x80"), 2u);
  // Ten bytes, six characters: three letters, a two-byte letter, a space and a four-byte emoji.
  EXPECT_EQ(utf8Length("caf\xc3\xa9 \xf0\x9f\x98\x80"), 6u);
  EXPECT_EQ(utf8Length("\xff\xfe"), 2u);
}

// Every code point of Unicode's White_Space property, and the neighbours and look-alikes that are not in it.
TEST(Utf8, WhiteSpaceIsExactlyTheUnicodeWhiteSpaceSet) {
  const std::vector<char32_t> white = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,   0x1680,
                                       0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
                                       0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
  for (char32_t c : white) EXPECT_TRUE(isWhiteSpace(c)) << std::hex << unsigned(c);
  // Mostly the code points just outside each run, such as 0x08 and 0x0E around 0x09 to 0x0D, which
  // catch a range that is off by one. U+FFFD matters too: it is what a malformed byte decodes to,
  // so if it were white, trimming could eat broken bytes.
  const std::vector<char32_t> notWhite = {0x00,   0x08,   0x0E,   0x1F,   0x21,   0x84,   0x86,   0x9F,   0xA1,
                                          0x167F, 0x1681, 0x180E, 0x1FFF, 0x200B, 0x200C, 0x200D, 0x2027, 0x202A,
                                          0x202E, 0x2030, 0x205E, 0x2060, 0x2FFF, 0x3001, 0xFEFF, 0xFFFD, U'a'};
  for (char32_t c : notWhite) EXPECT_FALSE(isWhiteSpace(c)) << std::hex << unsigned(c);
}

struct TrimCase {
  const char* name;
  std::string text;
  std::string trimmed;
};
void PrintTo(const TrimCase& c, std::ostream* os) { *os << c.name; }

class Utf8Trim : public ::testing::TestWithParam<TrimCase> {};

// The comparison is byte for byte, so the kept part must come back unchanged, malformed bytes
// included.
TEST_P(Utf8Trim, DropsWhiteSpaceAtBothEndsOnly) { EXPECT_EQ(trimWhiteSpace(GetParam().text), GetParam().trimmed); }

// The inner-space row splits its literals before "b" because a hex escape takes as many hex digits
// as follow: \xa0b would be read as one escape. Rows with several kinds of space at one end check
// that trimming repeats across characters of different byte lengths.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8Trim,
    ::testing::Values(TrimCase{"Nothing", "ca-app-pub-1/2", "ca-app-pub-1/2"},
                      TrimCase{"Ascii", " \t\r\n id \v\f", "id"}, TrimCase{"NoBreakSpace", "\xc2\xa0id\xc2\xa0", "id"},
                      TrimCase{"IdeographicSpace", "\xe3\x80\x80id\xe3\x80\x80", "id"},
                      TrimCase{"LineAndParagraphSeparators", "\xe2\x80\xa8id\xe2\x80\xa9", "id"},
                      TrimCase{"NextLineAndOgham", "\xc2\x85\xe1\x9a\x80id\xe1\x9a\x80\xc2\x85", "id"},
                      TrimCase{"TypographicSpaces", "\xe2\x80\x80\xe2\x80\x8a\xe2\x80\xaf id \xe2\x81\x9f", "id"},
                      // Inside the text, white space is the text's own.
                      TrimCase{"InnerSpacesKept",
                               "\xc2\xa0 a\xc2\xa0"
                               "b \xe3\x80\x80",
                               "a\xc2\xa0"
                               "b"},
                      TrimCase{"NonAsciiKept", " caf\xc3\xa9 ", "caf\xc3\xa9"},
                      // Not white space: zero-width characters, and malformed bytes (a lone continuation byte 0xA0 is
                      // not U+00A0, and U+3000 cut short is not U+3000).
                      TrimCase{"ZeroWidthKept", "\xe2\x80\x8bid\xef\xbb\xbf", "\xe2\x80\x8bid\xef\xbb\xbf"},
                      TrimCase{"MalformedKept", "\xa0id\xe3\x80", "\xa0id\xe3\x80"},
                      TrimCase{"AllWhite", " \xc2\xa0\xe3\x80\x80\n", ""}, TrimCase{"Empty", "", ""}),
    [](const ::testing::TestParamInfo<TrimCase>& param) { return param.param.name; });

}  // namespace
}  // namespace engine
