// Quoting outside text into messages: what is escaped, where long text is cut, and that any bytes at all come
// out as one line of valid UTF-8 that a strict JSON reader takes back.
#include "engine/text/quoted_text.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "engine/text/utf8.h"

namespace engine {
namespace {

// n counts copies, not bytes: repeat(kE, 64) is 64 characters in 128 bytes.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// maxChars limits the characters between the quotes, while quoted is the whole expected literal
// with its quotes. text is a std::string so that a NUL can sit inside it.
struct QuoteCase {
  const char* name;
  std::string text;
  std::size_t maxChars;
  std::string quoted;
};
// GoogleTest finds this by argument-dependent lookup and prints the name, so the raw control bytes
// in a case stay out of the test output.
void PrintTo(const QuoteCase& c, std::ostream* os) { *os << c.name; }

class JsonQuoted : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(JsonQuoted, EscapesWhatWouldDisturbTheLineAndCutsBetweenCharacters) {
  EXPECT_EQ(jsonQuoted(GetParam().text, GetParam().maxChars), GetParam().quoted);
}

// Spelled as bytes, so the expected results do not depend on the encoding the compiler assumes.
// Each is one character, which tells a limit in characters from one in bytes.
const std::string kE = "\xc3\xa9";             // é
const std::string kFace = "\xf0\x9f\x98\x80";  // U+1F600, four bytes

// Text over the limit keeps maxChars - 3 characters and ends in three dots: 65 é at 64 leave 61,
// and 30 newlines at 10 leave 7. Exactly 64 stay whole. An escape or a replaced byte counts as one
// character, however long it is written. Some inputs are split into adjacent literals because a
// hex escape takes in every hex digit after it: \x9b followed directly by 31m would read as
// \x9b31.
INSTANTIATE_TEST_SUITE_P(
    Table, JsonQuoted,
    ::testing::Values(QuoteCase{"Plain", "Q1", 64, "\"Q1\""}, QuoteCase{"Empty", "", 64, "\"\""},
                      QuoteCase{"QuotesAndBackslashes", "say \"hi\" \\", 64, "\"say \\\"hi\\\" \\\\\""},
                      // A key that would print as a second fault line and turn the terminal red.
                      QuoteCase{"NewlineAndEscapeSequence", "bad\nlevel09.json: /agents: ok\x1b[31m", 64,
                                "\"bad\\nlevel09.json: /agents: ok\\u001b[31m\""},
                      QuoteCase{"ShortEscapes", "\b\f\r\t", 64, "\"\\b\\f\\r\\t\""},
                      QuoteCase{"Nul", std::string("a\0b", 3), 64, "\"a\\u0000b\""},
                      QuoteCase{"DeleteAndC1Controls",
                                "\x7f\xc2\x9b"
                                "31m\xc2\x85",
                                64, "\"\\u007f\\u009b31m\\u0085\""},
                      QuoteCase{"LineAndParagraphSeparators",
                                "a\xe2\x80\xa8"
                                "b\xe2\x80\xa9",
                                64, "\"a\\u2028b\\u2029\""},
                      QuoteCase{"BidirectionalOverride",
                                "\xe2\x80\xae"
                                "cba\xe2\x81\xa6",
                                64, "\"\\u202ecba\\u2066\""},
                      QuoteCase{"NonAsciiLettersStay", "caf" + kE + " " + kFace, 64, "\"caf" + kE + " " + kFace + "\""},
                      QuoteCase{"MalformedBytesReplaced",
                                "a\xff"
                                "b\xc3",
                                64,
                                "\"a\xef\xbf\xbd"
                                "b\xef\xbf\xbd\""},
                      QuoteCase{"ExactlyTheLimit", repeat(kE, 64), 64, "\"" + repeat(kE, 64) + "\""},
                      // Counted in characters, not bytes: the byte count (130) would have cut inside an é.
                      QuoteCase{"CutInCharacters", repeat(kE, 65), 64, "\"" + repeat(kE, 61) + "...\""},
                      QuoteCase{"CutFourByteCharacters", repeat(kFace, 30), 10, "\"" + repeat(kFace, 7) + "...\""},
                      QuoteCase{"CutNeverSplitsAnEscape", std::string(30, '\n'), 10, "\"" + repeat("\\n", 7) + "...\""},
                      QuoteCase{"CutMalformedBytes", std::string(30, '\xff'), 10,
                                "\"" + repeat("\xef\xbf\xbd", 7) + "...\""}),
    [](const ::testing::TestParamInfo<QuoteCase>& param) { return param.param.name; });

// No quotes are put around the result, and a backslash in the text looks the same as one that
// starts an escape, so this form is for reading and not for parsing back. The cut follows the same
// sum: 20 characters at a limit of 10 leave 7 and the dots.
TEST(PrintableLine, EscapesTheSameButLeavesQuotesAndBackslashes) {
  EXPECT_EQ(printableLine("last read: '\"ab\\c\x1b\xff'", 64), "last read: '\"ab\\c\\u001b\xef\xbf\xbd'");
  EXPECT_EQ(printableLine(repeat(kE, 20), 10), repeat(kE, 7) + "...");
}

// Each string in the loop has a single reason to be quoted: a newline, an escape character, a
// quote, a backslash, a malformed byte, a line separator. An é alone is no reason.
TEST(NeedsQuoting, OnlyTextThatQuotingWouldChange) {
  EXPECT_FALSE(needsQuoting("/agents/0/isWanted"));
  EXPECT_FALSE(needsQuoting("/points/Caf" + kE + " 1"));
  EXPECT_FALSE(needsQuoting(""));
  for (const std::string& s : {std::string("/a\nb"), std::string("/a\x1b"), std::string("/a\"b"), std::string("/a\\b"),
                               std::string("/a\xff"), std::string("/a\xe2\x80\xa8")}) {
    EXPECT_TRUE(needsQuoting(s)) << jsonQuoted(s, 64);
  }
}

// Whatever the bytes, the literal is one line of valid UTF-8, a strict JSON reader takes it back, it holds at
// most maxChars characters, and text that needed no replacing and no cut reads back unchanged.
TEST(JsonQuoted, AnyBytesGiveOneLineThatAStrictJsonReaderTakesBack) {
  // Whole characters are mixed with broken ones: a lone lead byte, a lone continuation byte, an
  // encoded surrogate, a truncated four-byte sequence. Neighbours can also join into something
  // valid, as \xc3 before \xa0 makes à, so whether a text is well formed can only be judged once
  // it is assembled.
  const std::vector<std::string> pieces = {"a",
                                           "Z",
                                           " ",
                                           "\"",
                                           "\\",
                                           "\n",
                                           "\x1b",
                                           "\x7f",
                                           "\xc2\x9b",
                                           kE,
                                           kFace,
                                           "\xe2\x80\xa8",
                                           "\xe3\x80\x80",
                                           "\xff",
                                           "\xc3",
                                           "\xa0",
                                           "\xed\xa0\x80",
                                           "\xf0\x9f",
                                           "/",
                                           "~"};
  // The seed is fixed and the draws use % instead of a standard distribution, whose results differ
  // between libraries, so a failing round comes back on every run.
  std::mt19937 random(2024);
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    const int n = int(random() % 40);
    for (int i = 0; i < n; ++i) text += pieces[random() % pieces.size()];
    // From 3, just enough for the dots, up to 42. With 0 to 39 pieces per text, both cut and uncut
    // texts come up.
    const std::size_t maxChars = 3 + random() % 40;
    const std::string quoted = jsonQuoted(text, maxChars);
    // The unsigned type matters: where plain char is signed, the bytes of é are negative and would
    // fail the comparison with 0x20.
    for (unsigned char byte : quoted) ASSERT_TRUE(byte >= 0x20 && byte != 0x7f) << quoted;
    std::string back;
    // The parser throws on raw control characters and on invalid UTF-8, so parsing without an
    // exception also shows that the literal is valid UTF-8.
    ASSERT_NO_THROW(back = nlohmann::json::parse(quoted).get<std::string>()) << quoted;
    EXPECT_LE(utf8Length(back), maxChars) << quoted;
    // A check of the input that does not rely on the code under test: ignore drops malformed bytes
    // and replace writes U+FFFD for them, so the two dumps are equal only when there are none.
    const bool wellFormed = nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::ignore) ==
                            nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // A replaced byte or a cut loses part of the text, so only the other texts can be expected
    // back unchanged.
    if (wellFormed && utf8Length(text) <= maxChars) {
      EXPECT_EQ(back, text) << quoted;
    }
  }
}

}  // namespace
}  // namespace engine
