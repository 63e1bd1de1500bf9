// Drawing of ID cards and passports: paper, header band, portrait, fields and the passport's machine-readable lines.
#include "engine/render/documents.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string_view>

#include "engine/render/bitmap_font.h"

namespace engine {

namespace {

constexpr int kMargin = kDocumentMargin;
constexpr Rgba kEyes{40, 36, 36, 255};
constexpr Rgba kMouth{150, 80, 80, 255};
constexpr Rgba kReadableStrip{244, 242, 236, 255};

// Head and shoulders inside the photo block; the proportions are the ones documents.h promises. Drawn into a
// picture of the block's size first, so that the shoulders, whose ellipse is centred below the block, are cut off
// at its bottom edge rather than spilling over the frame.
void drawPortrait(Texture& t, PixelRect r, const PhotoColours& c, Rgba frame) {
  Texture photo(r.w, r.h, "photo", c.background);
  const int cx = r.w / 2;
  auto at = [&](double fraction) { return static_cast<int>(r.h * fraction); };
  // Back to front: shoulders, neck, hair, face. The shoulders fill the bottom middle and leave the bottom corners
  // to the background.
  photo.fillEllipse(cx, r.h + r.h / 10, r.w * 46 / 100, r.h * 34 / 100, c.shirt);
  photo.fillRect(cx - r.w * 8 / 100, at(0.55), r.w * 16 / 100, r.h * 25 / 100, c.skin);
  photo.fillEllipse(cx, at(0.36), r.w * 27 / 100, r.h * 25 / 100, c.hair);
  photo.fillEllipse(cx, at(0.42), r.w * 22 / 100, r.h * 22 / 100, c.skin);
  const int eyeDx = r.w * 8 / 100;
  photo.fillRect(cx - eyeDx - 2, at(0.38), 4, 3, kEyes);
  photo.fillRect(cx + eyeDx - 2, at(0.38), 4, 3, kEyes);
  photo.fillRect(cx - r.w * 6 / 100, at(0.53), r.w * 12 / 100, 2, kMouth);
  t.frameRect(r.x - 2, r.y - 2, r.w + 4, r.h + 4, 2, frame);
  t.blit(photo, r.x, r.y);
}

// A label in small print with its value below; the value is large unless it would run off the document.
void drawField(Texture& t, int y, std::string_view label, std::string_view value, const DocumentScheme& s) {
  drawText(t, kFieldX, y, label, s.label);
  drawText(t, kFieldX, y + kFieldValueOffset, value, s.text, fieldValueScale(t.width(), value));
}

void drawBand(Texture& t, std::string_view title, const DocumentScheme& s) {
  t.fillRect(0, 0, t.width(), kBandHeight, s.band);
  drawText(t, kBandTitleX, kBandTitleY, title, s.bandText, 2);
}

// The nationality at the band's right end, large when it fits beside the title, else small; one too long even
// then starts two glyphs after the title and is cut off at the edge, so that it never prints over the title.
void drawBandNationality(Texture& t, std::string_view nationality, const DocumentScheme& s) {
  const int start = kBandTitleX + textWidth(kPassportTitle, 2) + 2 * kGlyphAdvance * 2;
  const int end = t.width() - kMargin;
  const int scale = textWidth(nationality, 2) <= end - start ? 2 : 1;
  const int x = std::max(start, end - textWidth(nationality, scale));
  drawText(t, x, (kBandHeight - scale * kGlyphHeight) / 2, nationality, s.bandText, scale);
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// One machine-readable line: letters and digits kept, anything else a filler '<', padded to its fixed length.
std::string readableLine(std::string text) {
  constexpr size_t kLength = 44;
  for (char& c : text)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '<';
  text.resize(kLength, '<');
  return text;
}

}  // namespace

int fieldValueScale(int documentWidth, std::string_view value) {
  return textWidth(value, 2) <= documentWidth - kMargin - kFieldX ? 2 : 1;
}

TextureRef drawIdCard(const DocumentData& data) {
  const DocumentScheme& s = data.scheme ? *data.scheme : kIdCardScheme;
  auto t = makeTexture(kIdCardWidth, kIdCardHeight, "id:" + data.number, s.background);
  drawBand(*t, kIdCardTitle, s);
  drawPortrait(*t, kIdPhoto, data.photo, s.label);
  drawField(*t, kIdFieldTops[0], "NAME", data.name, s);
  drawField(*t, kIdFieldTops[1], "NUMBER", data.number, s);
  drawField(*t, kIdFieldTops[2], "NATIONALITY", data.nationality, s);
  drawField(*t, kIdFieldTops[3], "DATE OF BIRTH", data.dateOfBirth, s);
  t->fillRect(0, kIdCardHeight - 6, kIdCardWidth, 6, s.band);
  return t;
}

TextureRef drawPassport(const DocumentData& data) {
  const DocumentScheme& s = data.scheme ? *data.scheme : kPassportScheme;
  auto t = makeTexture(kPassportWidth, kPassportHeight, "passport:" + data.number, s.background);
  drawBand(*t, kPassportTitle, s);
  drawBandNationality(*t, upper(data.nationality), s);
  drawPortrait(*t, kPassportPhoto, data.photo, s.label);
  drawField(*t, kPassportFieldTops[0], "NAME", data.name, s);
  drawField(*t, kPassportFieldTops[1], "PASSPORT NO.", data.number, s);
  drawField(*t, kPassportFieldTops[2], "NATIONALITY", data.nationality, s);
  drawField(*t, kPassportFieldTops[3], "DATE OF BIRTH", data.dateOfBirth, s);

  constexpr int kStripTop = 176;
  t->fillRect(0, kStripTop, kPassportWidth, kPassportHeight - kStripTop, kReadableStrip);
  const std::string code = upper(data.nationality).substr(0, 3);
  std::string digits;
  for (char c : data.dateOfBirth)
    if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
  drawText(*t, kMargin, kStripTop + 10, readableLine("P<" + code + "<" + upper(data.name)), s.text);
  drawText(*t, kMargin, kStripTop + 26, readableLine(upper(data.number) + "<" + code + "<" + digits), s.text);
  return t;
}

TextureRef drawDocument(const DocumentData& data) {
  if (data.kind == "id") return drawIdCard(data);
  if (data.kind == "passport") return drawPassport(data);
  throw std::invalid_argument("drawDocument: the kind '" + data.kind +
                              "' is not a document; use \"id\" or \"passport\"");
}

}  // namespace engine
