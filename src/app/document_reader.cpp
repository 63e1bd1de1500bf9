#include "app/document_reader.h"

#include <array>
#include <cstdlib>

#include "engine/render/bitmap_font.h"

namespace app {

namespace {

using engine::GlyphRows;
using engine::kGlyphAdvance;
using engine::kGlyphHeight;
using engine::kGlyphWidth;
using engine::Texture;

// The characters a document can show: lower case draws as upper case, so the capitals stand for both.
std::string fontCharacters() {
  std::string out;
  for (int c = 32; c < 127; ++c)
    if (engine::hasGlyph(char(c)) && !(c >= 'a' && c <= 'z')) out += char(c);
  return out;
}

// The glyph drawn with these rows: a font character, kUnknownGlyph for the box, or 0 for no glyph at all.
char glyphOf(const GlyphRows& rows) {
  static const std::string kCharacters = fontCharacters();
  for (char c : kCharacters)
    if (engine::glyphRows(c) == rows) return c;
  // glyphRows of a character the font lacks is the box.
  if (rows == engine::glyphRows(DocumentReader::kUnknownGlyph)) return DocumentReader::kUnknownGlyph;
  return 0;
}

// The ink of a scale x scale block: true or false when the block is all ink or all paper, nothing when mixed (the
// cell is not a glyph of this scale).
std::optional<bool> blockInk(const Texture& t, int x, int y, int scale, engine::Rgba paper) {
  const bool first = t.pixel(x, y) != paper;
  for (int dy = 0; dy < scale; ++dy)
    for (int dx = 0; dx < scale; ++dx)
      if ((t.pixel(x + dx, y + dy) != paper) != first) return std::nullopt;
  return first;
}

// The cell's glyph rows, or nothing when some block is mixed or the column after the glyph (the space between
// glyphs) holds ink.
std::optional<GlyphRows> cellRows(const Texture& t, int cellX, int y, int scale, engine::Rgba paper) {
  GlyphRows rows{};
  for (int row = 0; row < kGlyphHeight; ++row) {
    for (int col = 0; col < kGlyphWidth; ++col) {
      const auto ink = blockInk(t, cellX + col * scale, y + row * scale, scale, paper);
      if (!ink) return std::nullopt;
      if (*ink) rows[size_t(row)] = std::uint8_t(rows[size_t(row)] | (1u << (kGlyphWidth - 1 - col)));
    }
  }
  const int gapEnd = std::min(t.width(), cellX + kGlyphAdvance * scale);
  for (int x = cellX + kGlyphWidth * scale; x < gapEnd; ++x)
    for (int py = y; py < y + kGlyphHeight * scale; ++py)
      if (t.pixel(x, py) != paper) return std::nullopt;
  return rows;
}

// A field value: drawn large when it fits, small otherwise (engine::fieldValueScale), so the large reading is
// tried first and kept only if the rule agrees with what it read.
std::optional<std::string> readField(const Texture& t, int top) {
  const int y = top + engine::kFieldValueOffset;
  const int cells = (t.width() - engine::kFieldX) / kGlyphAdvance + 1;
  if (auto large = DocumentReader::readLine(t, engine::kFieldX, y, 2, cells);
      large && engine::fieldValueScale(t.width(), *large) == 2)
    return large;
  return DocumentReader::readLine(t, engine::kFieldX, y, 1, cells);
}

// The portrait's four colours where documents.h promises them.
engine::PhotoColours readPhoto(const Texture& t, engine::PixelRect r) {
  const int cx = r.x + r.w / 2;
  engine::PhotoColours p;
  p.background = t.pixel(r.x + 2, r.y + 2);
  p.hair = t.pixel(cx, r.y + r.h * 15 / 100);
  p.skin = t.pixel(cx, r.y + r.h * 45 / 100);
  p.shirt = t.pixel(cx, r.y + r.h - 3);
  return p;
}

struct Layout {
  DocumentKind kind;
  int width, height;
  std::string_view title;
  engine::PixelRect photo;
  const std::array<int, 4>& fieldTops;
};

const Layout kLayouts[] = {
    {DocumentKind::IdCard, engine::kIdCardWidth, engine::kIdCardHeight, engine::kIdCardTitle, engine::kIdPhoto,
     engine::kIdFieldTops},
    {DocumentKind::Passport, engine::kPassportWidth, engine::kPassportHeight, engine::kPassportTitle,
     engine::kPassportPhoto, engine::kPassportFieldTops},
};

}  // namespace

std::optional<std::string> DocumentReader::readLine(const Texture& t, int x, int y, int scale, int maxGlyphs) {
  if (scale < 1 || x < 1 || y < 0 || y + kGlyphHeight * scale > t.height()) return std::nullopt;
  const engine::Rgba paper = t.pixel(x - 1, y);
  std::string text;
  int spaces = 0;  // blank cells held back until a glyph follows: a line has no trailing spaces
  for (int cell = 0; cell < maxGlyphs; ++cell) {
    const int cellX = x + cell * kGlyphAdvance * scale;
    if (cellX + kGlyphWidth * scale > t.width()) break;  // cut off at the edge
    const auto rows = cellRows(t, cellX, y, scale, paper);
    if (!rows) return std::nullopt;
    if (*rows == GlyphRows{}) {
      ++spaces;
      continue;
    }
    const char c = glyphOf(*rows);
    if (!c) return std::nullopt;
    text.append(size_t(spaces), ' ');
    spaces = 0;
    text += c;
  }
  return text;
}

std::optional<ReadDocument> DocumentReader::read(const Texture& t) {
  for (const Layout& layout : kLayouts) {
    if (t.width() != layout.width || t.height() != layout.height) continue;
    const auto title = readLine(t, engine::kBandTitleX, engine::kBandTitleY, 2, int(layout.title.size()));
    if (!title || *title != layout.title) continue;
    std::array<std::string, 4> fields;
    for (size_t i = 0; i < fields.size(); ++i) {
      auto value = readField(t, layout.fieldTops[i]);
      if (!value) return std::nullopt;
      fields[i] = std::move(*value);
    }
    ReadDocument d;
    d.kind = layout.kind;
    d.name = std::move(fields[0]);
    d.number = std::move(fields[1]);
    d.nationality = std::move(fields[2]);
    d.dateOfBirth = std::move(fields[3]);
    d.photo = readPhoto(t, layout.photo);
    return d;
  }
  return std::nullopt;
}

bool noticeablyDifferent(engine::Rgba a, engine::Rgba b) {
  auto apart = [](int x, int y) { return std::abs(x - y) >= DocumentReader::kNoticeableChannelStep; };
  return apart(a.r, b.r) || apart(a.g, b.g) || apart(a.b, b.b);
}

std::vector<std::string_view> differences(const ReadDocument& a, const ReadDocument& b) {
  std::vector<std::string_view> out;
  if (a.name != b.name) out.push_back("name");
  if (a.number != b.number) out.push_back("number");
  if (a.nationality != b.nationality) out.push_back("nationality");
  if (a.dateOfBirth != b.dateOfBirth) out.push_back("date of birth");
  const auto& p = a.photo;
  const auto& q = b.photo;
  if (noticeablyDifferent(p.background, q.background) || noticeablyDifferent(p.hair, q.hair) ||
      noticeablyDifferent(p.skin, q.skin) || noticeablyDifferent(p.shirt, q.shirt))
    out.push_back("photo");
  return out;
}

}  // namespace app
