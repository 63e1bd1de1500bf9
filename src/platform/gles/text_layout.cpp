// Line breaking and alignment over styled runs.
#include "platform/gles/text_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/text/utf8.h"

namespace platform {

FontMetrics::~FontMetrics() = default;

FontStyle styleOf(bool bold, bool italic) {
  if (bold) return italic ? FontStyle::BoldItalic : FontStyle::Bold;
  return italic ? FontStyle::Italic : FontStyle::Regular;
}

std::u32string decodeUtf8(std::string_view s) {
  std::u32string out;
  // A code point takes at least one byte, so the byte count is an upper bound.
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const engine::Utf8Char c = engine::decodeUtf8(s.substr(i));
    out.push_back(c.code);
    i += c.bytes;
  }
  return out;
}

namespace {

struct Atom {
  char32_t c;
  FontStyle style;
  float size;
  engine::UiColor colour;
  float advance;  // including the kerning towards the next atom on the line, once placed
};

bool isSpace(char32_t c) { return c == U' ' || c == U'\t'; }

struct LineAtoms {
  std::vector<Atom> atoms;
};

// The largest atom sets the height, spaces included; a line without atoms takes the fallback size,
// so blank lines keep their height. Descent is negative, so subtracting it adds: ascent 12,
// descent -4 and gap 1 give 17.
float lineHeight(const std::vector<Atom>& atoms, float fallbackSize, const FontMetrics& m, float* ascentOut) {
  float size = 0;
  for (const Atom& a : atoms) size = std::max(size, a.size);
  if (size <= 0) size = fallbackSize;
  *ascentOut = m.ascent(size);
  return m.ascent(size) - m.descent(size) + m.lineGap(size);
}

}  // namespace

TextLayout layoutText(const std::vector<engine::TextRun>& runs, const TextBox& box, const FontMetrics& metrics) {
  TextLayout out;
  const float maxWidth = std::max(0.0f, box.rect.width());
  float baseSize = 0;

  // 1. Characters with their style, and their advances with kerning within a run of one style and size.
  std::vector<Atom> atoms;
  for (const engine::TextRun& run : runs) {
    const float px = run.size * box.pixelsPerUnit;
    // The first nonzero run size, even from a run without text, later gives blank lines their
    // height.
    if (baseSize == 0) baseSize = px;
    const FontStyle style = styleOf(run.bold, run.italic);
    for (char32_t c : decodeUtf8(run.text)) {
      if (c == U'\r') continue;
      // Must come before the control character filter, which would otherwise drop tabs.
      if (c == U'\t') c = U' ';
      if (c != U'\n' && c < 0x20) continue;
      atoms.push_back({c, style, px, run.color, c == U'\n' ? 0.0f : metrics.advance(style, c, px)});
    }
  }
  for (size_t i = 0; i + 1 < atoms.size(); ++i) {
    Atom& a = atoms[i];
    const Atom& b = atoms[i + 1];
    // Kerning is folded into the left atom's advance, so wrapping and placement both count it with
    // no further lookup. A change of colour alone does not interrupt it.
    if (a.style == b.style && a.size == b.size && a.c != U'\n' && b.c != U'\n')
      a.advance += metrics.kerning(a.style, a.c, b.c, a.size);
  }

  // 2. Lines.
  std::vector<LineAtoms> lines(1);
  float width = 0;
  for (const Atom& a : atoms) {
    LineAtoms* line = &lines.back();
    if (a.c == U'\n') {
      lines.emplace_back();
      width = 0;
      continue;
    }
    // Spaces never trigger a wrap and may hang past the edge. The check for an empty line lets a
    // character wider than the box still be placed, so a box of zero width gets one visible
    // character per line instead of endless empty lines.
    if (box.wrap && !isSpace(a.c) && width + a.advance > maxWidth && !line->atoms.empty()) {
      // Wrap at the last space that follows some text; a line with none breaks between characters.
      size_t cut = SIZE_MAX;
      // Walks k from the last atom down to 1, so k - 1 stays valid. It stops at the first space of
      // the last run that follows text; leading spaces do not count as a break.
      for (size_t k = line->atoms.size(); k-- > 1;)
        if (isSpace(line->atoms[k].c) && !isSpace(line->atoms[k - 1].c)) {
          cut = k;
          break;
        }
      std::vector<Atom> carried;
      if (cut != SIZE_MAX) {
        // With advances of 10 and a width of 50, "ab cdef" overflows at "e": cut is 2, rest is 3,
        // "ab" stays, "cd" moves down with width 20, and "e" brings it to 30. If the line ends in
        // spaces, nothing is carried and the new character starts the next line.
        size_t rest = cut;
        while (rest < line->atoms.size() && isSpace(line->atoms[rest].c)) ++rest;
        carried.assign(line->atoms.begin() + long(rest), line->atoms.end());
        line->atoms.erase(line->atoms.begin() + long(cut), line->atoms.end());
      }
      lines.emplace_back();
      // Adding a line may reallocate the vector, so the old pointer must not be used after it.
      line = &lines.back();
      width = 0;
      for (const Atom& c : carried) width += c.advance;
      line->atoms = std::move(carried);
      if (!line->atoms.empty() && width + a.advance > maxWidth) {
        // The carried word is wider than the box by itself: it keeps its line, this character starts the next.
        lines.emplace_back();
        line = &lines.back();
        width = 0;
      }
    }
    line->atoms.push_back(a);
    width += a.advance;
  }

  // 3. Heights, then the block's position, then each line's.
  if (baseSize == 0) baseSize = 16 * box.pixelsPerUnit;
  std::vector<float> heights(lines.size()), ascents(lines.size());
  float total = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    heights[i] = lineHeight(lines[i].atoms, baseSize, metrics, &ascents[i]);
    total += heights[i];
  }
  using engine::TextAlignment;
  const TextAlignment al = box.alignment;
  const bool top = al == TextAlignment::TopLeft || al == TextAlignment::Top || al == TextAlignment::TopRight;
  const bool bottom =
      al == TextAlignment::BottomLeft || al == TextAlignment::Bottom || al == TextAlignment::BottomRight;
  const bool left = al == TextAlignment::TopLeft || al == TextAlignment::Left || al == TextAlignment::BottomLeft;
  const bool right = al == TextAlignment::TopRight || al == TextAlignment::Right || al == TextAlignment::BottomRight;
  // y points up and marks the top of the block, from which lines are stacked downwards. Centred, a
  // total of 40 in a box from 0 to 100 starts at 70 and ends at 30.
  float y = top ? box.rect.max.y : bottom ? box.rect.min.y + total : box.rect.center().y + total * 0.5f;
  out.bounds = {{1e30f, y - total}, {-1e30f, y}};
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto& atomsOfLine = lines[i].atoms;
    float lineWidth = 0, inked = 0;
    for (const Atom& a : atomsOfLine) {
      lineWidth += a.advance;
      // The width up to the last visible character, so trailing spaces get glyphs but do not shift
      // centred or right-aligned text.
      if (!isSpace(a.c)) inked = lineWidth;
    }
    TextLine line;
    line.width = inked;
    line.height = heights[i];
    // Only the stored baseline is rounded; y keeps its fraction, so rounding errors do not add up
    // from line to line.
    line.baseline = std::round(y - ascents[i]);
    line.left = std::round(left ? box.rect.min.x : right ? box.rect.max.x - inked : box.rect.center().x - inked * 0.5f);
    line.firstGlyph = out.glyphs.size();
    float x = line.left;
    for (const Atom& a : atomsOfLine) {
      out.glyphs.push_back({a.c, a.style, a.size, x, line.baseline, a.colour});
      // Advances are not rounded, so glyphs after the first may sit between pixels.
      x += a.advance;
    }
    line.glyphCount = out.glyphs.size() - line.firstGlyph;
    out.bounds.min.x = std::min(out.bounds.min.x, line.left);
    out.bounds.max.x = std::max(out.bounds.max.x, line.left + inked);
    out.lines.push_back(line);
    y -= heights[i];
  }
  if (out.bounds.min.x > out.bounds.max.x) out.bounds.min.x = out.bounds.max.x = box.rect.center().x;
  return out;
}

}  // namespace platform
