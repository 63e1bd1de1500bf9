// Text layout for the interface: styled runs (a label's rich text) placed glyph by glyph into a label's box, with
// line breaking and the label's alignment. It knows fonts only through FontMetrics, so it runs without a window
// (the tests lay out real text with the real font and check where it lands).
//
// Rules:
//  - Lines break at "\n", and wrap at the last space before the text would overflow the box's width; a word
//    wider than the box is broken between characters. The spaces at a wrap are dropped, so wrapped lines align
//    flush.
//  - Each line is as tall as its largest run needs (ascent, descent and line gap of the font at that size); the
//    lines as a block sit at the top, middle or bottom of the box by the alignment, and each line sits left,
//    centred or right. Text taller than its box overflows it evenly (or from the aligned edge), it is not cut.
//  - Baselines and line starts are snapped to whole pixels, so text stays crisp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/rich_text.h"
#include "engine/ui/ui_types.h"

namespace platform {

enum class FontStyle : std::uint8_t { Regular, Bold, Italic, BoldItalic };

FontStyle styleOf(bool bold, bool italic);

class FontMetrics {
 public:
  virtual ~FontMetrics();
  // Horizontal advance of a character at `px` pixels to the em, and the kerning between two.
  virtual float advance(FontStyle style, char32_t c, float px) const = 0;
  virtual float kerning(FontStyle style, char32_t a, char32_t b, float px) const = 0;
  // Above the baseline (positive), below it (negative), and the gap between lines, at `px`.
  virtual float ascent(float px) const = 0;
  virtual float descent(float px) const = 0;
  virtual float lineGap(float px) const = 0;
};

struct PlacedGlyph {
  char32_t codepoint;
  FontStyle style;
  float size;      // pixels to the em
  float x;         // pen position, pixels, origin bottom-left like the interface
  float baseline;  // y of the baseline
  engine::UiColor colour;
};

struct TextLine {
  float left = 0;   // x where the line starts
  float width = 0;  // without trailing spaces
  float baseline = 0;
  float height = 0;
  size_t firstGlyph = 0;
  size_t glyphCount = 0;
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;  // spaces included: they have a place, a caret could stand there
  std::vector<TextLine> lines;
  // The ink box of all lines: from the left of the leftmost line to the right of the widest, top of the first
  // line to the bottom of the last.
  engine::Rect bounds;
};

struct TextBox {
  engine::Rect rect;
  engine::TextAlignment alignment = engine::TextAlignment::Center;
  float pixelsPerUnit = 1;  // run sizes are in reference units
  bool wrap = true;
};

TextLayout layoutText(const std::vector<engine::TextRun>& runs, const TextBox& box, const FontMetrics& metrics);

// Decodes UTF-8; malformed bytes come out as U+FFFD, one per byte, so that bad text shows as boxes, not as gaps.
std::u32string decodeUtf8(std::string_view text);

}  // namespace platform
