// Text layout with the real interface font: where lines break, how they align in their box, how the rich-text
// tags the game writes change style, colour and size, and how bad UTF-8 shows.
#include "platform/gles/text_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "desktop/desktop_support.h"
#include "engine/ui/rich_text.h"

using engine::Rect;
using engine::TextAlignment;
using engine::UiColor;
using platform::FontStyle;
using platform::TextLayout;

namespace {

// Runs the text through the rich-text parser, with white and `size` as the style outside any tag,
// then lays it out with wrapping on. The box starts at (10, 10), not at the origin, so a position
// that forgets the box's corner shows up as an error; `width` and `height` are the box's own
// extent.
TextLayout lay(const std::string& text, float width, TextAlignment alignment = TextAlignment::TopLeft, float size = 20,
               float height = 200) {
  const auto runs = engine::parseRichText(text, UiColor::white(), size);
  return platform::layoutText(runs, {Rect{{10, 10}, {10 + width, 10 + height}}, alignment, 1, true},
                              testing_support::interfaceFont());
}

// The characters of each line, as the player reads them.
std::vector<std::string> lineTexts(const TextLayout& layout) {
  // A line holds no text itself, only a range into the glyph array shared by the whole layout. An
  // empty line has a glyph count of 0 and gives "". The narrowing to char suits ASCII text only.
  std::vector<std::string> out;
  for (const auto& line : layout.lines) {
    std::string s;
    for (size_t i = 0; i < line.glyphCount; ++i) s += char(layout.glyphs[line.firstGlyph + i].codepoint);
    out.push_back(s);
  }
  return out;
}

TEST(TextLayout, WrapsAtSpacesWithinTheWidthAndKeepsWordsWhole) {
  const std::string text = "Please place your bags on the belt and walk through the gate";
  const TextLayout layout = lay(text, 160);
  // With fewer lines the checks on wrapping below would prove little.
  ASSERT_GT(layout.lines.size(), 2u);
  std::string joined;
  for (const auto& line : layout.lines) EXPECT_LE(line.width, 160.0f);
  for (const std::string& line : lineTexts(layout)) {
    EXPECT_NE(line.front(), ' ') << "a wrapped line starts with the next word";
    EXPECT_NE(line.back(), ' ') << "the spaces at a wrap are dropped";
    // Putting back one space per wrap restores the text because its words are separated by single
    // spaces.
    joined += (joined.empty() ? "" : " ") + line;
  }
  EXPECT_EQ(joined, text) << "no word is broken and nothing is lost";
  // Each line is as full as it can be: the next line's first word would not have fitted.
  const auto lines = lineTexts(layout);
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    // When the next line is a single word, find gives npos and substr takes the whole line.
    const std::string longer = lines[i] + " " + lines[i + 1].substr(0, lines[i + 1].find(' '));
    // A box a million wide never wraps this text, so the first line's width is the natural width
    // of the whole candidate.
    EXPECT_GT(lay(longer, 1e6f).lines[0].width, 160.0f) << "'" << longer << "' would have fitted";
  }
}

TEST(TextLayout, AWordWiderThanTheBoxBreaksBetweenCharactersAndNewlinesAlwaysBreak) {
  const TextLayout word = lay("Passportcontrolofficer", 60);
  ASSERT_GT(word.lines.size(), 2u);
  std::string joined;
  // Joined without a separator, unlike the wrap at spaces: a break inside a word drops no
  // character.
  for (const std::string& line : lineTexts(word)) joined += line;
  EXPECT_EQ(joined, "Passportcontrolofficer");
  for (const auto& line : word.lines) EXPECT_LE(line.width, 60.0f);

  const TextLayout lines = lay("Gate 3\n\nNext", 500);
  EXPECT_EQ(lineTexts(lines), (std::vector<std::string>{"Gate 3", "", "Next"}));
  // Y grows upwards, so a later line has the smaller baseline.
  EXPECT_GT(lines.lines[1].baseline, lines.lines[2].baseline) << "the empty line still takes its height";
  const auto runs = engine::parseRichText("no wrap here at all", UiColor::white(), 20);
  // Calls layoutText directly because lay always wraps. The box is 20 wide, far too narrow for the
  // text, so a single line can only come from the wrapping flag.
  EXPECT_EQ(platform::layoutText(runs, {Rect{{0, 0}, {20, 20}}, TextAlignment::Left, 1, false},
                                 testing_support::interfaceFont())
                .lines.size(),
            1u)
      << "with wrapping off a line only breaks at newlines";
}

// The signs state the expected placement separately from the enum, so the test derives its
// positions without asking the layout code.
struct AlignCase {
  const char* name;
  TextAlignment alignment;
  int horizontal;  // -1 left, 0 centre, 1 right
  int vertical;    // 1 top, 0 middle, -1 bottom
};

class TextAlign : public testing::TestWithParam<AlignCase> {};

TEST_P(TextAlign, PlacesTheBlockAndEachLineInItsBox) {
  const AlignCase c = GetParam();
  // Must stay the box that lay builds from 400 by 300: 10 + 400 = 410 and 10 + 300 = 310.
  const Rect box{{10, 10}, {410, 310}};
  const TextLayout layout = lay("Boarding pass\nchecked", 400, c.alignment, 24, 300);
  ASSERT_EQ(layout.lines.size(), 2u);
  for (const auto& line : layout.lines) {
    const float expectedMiddle = c.horizontal < 0   ? box.min.x + line.width / 2
                                 : c.horizontal > 0 ? box.max.x - line.width / 2
                                                    : box.center().x;
    EXPECT_NEAR(line.left + line.width / 2, expectedMiddle, 1.0f);
  }
  // Vertically the block moves as one, so its total height counts. A block 60 high has its middle
  // at 280 at the top, 160 in the middle and 40 at the bottom.
  const float expectedMiddle = c.vertical > 0   ? box.max.y - layout.bounds.height() / 2
                               : c.vertical < 0 ? box.min.y + layout.bounds.height() / 2
                                                : box.center().y;
  EXPECT_NEAR(layout.bounds.center().y, expectedMiddle, 1.0f);
  for (const auto& g : layout.glyphs) EXPECT_EQ(g.baseline, std::round(g.baseline)) << "baselines on whole pixels";
}

// All nine pairings of the three horizontal and three vertical placements; the name becomes the
// test's suffix, so it must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Table, TextAlign,
    testing::Values(AlignCase{"TopLeft", TextAlignment::TopLeft, -1, 1}, AlignCase{"Top", TextAlignment::Top, 0, 1},
                    AlignCase{"TopRight", TextAlignment::TopRight, 1, 1}, AlignCase{"Left", TextAlignment::Left, -1, 0},
                    AlignCase{"Center", TextAlignment::Center, 0, 0}, AlignCase{"Right", TextAlignment::Right, 1, 0},
                    AlignCase{"BottomLeft", TextAlignment::BottomLeft, -1, -1},
                    AlignCase{"Bottom", TextAlignment::Bottom, 0, -1},
                    AlignCase{"BottomRight", TextAlignment::BottomRight, 1, -1}),
    [](const testing::TestParamInfo<AlignCase>& c) { return std::string(c.param.name); });

TEST(TextLayout, RichTextTagsChangeFaceColourAndSize) {
  const TextLayout layout = lay("<b>Wanted</b> <color=#FF0000>now</color> <size=40>BIG</size>", 1000);
  // Spaces have glyphs too, so indices follow the visible text: 0 is the W, 6 the first space, 7
  // the n of "now" and 11 the B. The assertion also guards the indexing below.
  ASSERT_EQ(layout.glyphs.size(), std::string("Wanted now BIG").size()) << "tags are not drawn";
  EXPECT_EQ(layout.glyphs[0].style, FontStyle::Bold);
  EXPECT_EQ(layout.glyphs[6].style, FontStyle::Regular);
  EXPECT_EQ(layout.glyphs[7].colour, UiColor::rgb(0xFF0000));
  EXPECT_EQ(layout.glyphs[0].colour, UiColor::white());
  EXPECT_EQ(layout.glyphs[11].size, 40.0f);
  // The smaller runs at size 20 add nothing to the height of the size 40 run.
  EXPECT_EQ(layout.lines[0].height, lay("BIG", 1000, TextAlignment::TopLeft, 40).lines[0].height)
      << "a line is as tall as its largest run";
  EXPECT_GT(lay("<b>Wanted</b>", 1000).lines[0].width, lay("Wanted", 1000).lines[0].width) << "bold is wider";
  // What is not a tag the game uses is text, as the player should see it.
  EXPECT_EQ(lineTexts(lay("3 < 5 <blink>", 1000))[0], "3 < 5 <blink>");
}

// The oblique styles are the upright faces slanted: italic text takes exactly the room of the same text upright,
// so what is measured for a box is what is drawn in it.
TEST(TextLayout, ItalicTextMeasuresAsTheSameTextUpright) {
  const TextLayout italic = lay("<i>Passport control, gate 12</i>", 1000);
  const TextLayout boldItalic = lay("<b><i>Passport control, gate 12</i></b>", 1000);
  ASSERT_FALSE(italic.glyphs.empty());
  ASSERT_FALSE(boldItalic.glyphs.empty());
  EXPECT_EQ(italic.glyphs[0].style, FontStyle::Italic);
  EXPECT_EQ(boldItalic.glyphs[0].style, FontStyle::BoldItalic);
  // Compared exactly, without a tolerance: even a small difference in advance could move a wrap.
  EXPECT_EQ(italic.lines[0].width, lay("Passport control, gate 12", 1000).lines[0].width);
  EXPECT_EQ(boldItalic.lines[0].width, lay("<b>Passport control, gate 12</b>", 1000).lines[0].width);
  // And it wraps where the upright text wraps.
  EXPECT_EQ(lineTexts(lay("<i>Please place your bags on the belt</i>", 160)),
            lineTexts(lay("Please place your bags on the belt", 160)));
}

TEST(TextLayout, MalformedUtf8ShowsAsReplacementCharacters) {
  EXPECT_EQ(platform::decodeUtf8("Caf\xC3\xA9 \xE2\x82\xAC"), U"Caf\u00E9 \u20AC");
  // A lead byte with no continuation byte left gives one replacement character.
  EXPECT_EQ(platform::decodeUtf8("a\xC3"), U"a\uFFFD") << "cut short at the end";
  // Each rejected byte is replaced on its own, so two bytes give two characters here and the three
  // of the surrogate below give three.
  EXPECT_EQ(platform::decodeUtf8("\xC0\xAF"), U"\uFFFD\uFFFD") << "overlong";
  EXPECT_EQ(platform::decodeUtf8("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD") << "a surrogate";
  // Decoding resumes at the byte right after the bad one, so the valid text that follows survives.
  EXPECT_EQ(platform::decodeUtf8("\xFF"
                                 "ok"),
            U"\uFFFDok");
  EXPECT_TRUE(testing_support::interfaceFont().hasGlyph(U'\u20AC'));
}

}  // namespace
