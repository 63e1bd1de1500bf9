// Reads an ID card or a passport back from its picture, as a player reads the laptop screen: the title in the
// header band says which document it is, the glyphs of the bitmap font in each field give the text, and the
// portrait gives its colours. The autoplay bot decides from this and never from the data the document was drawn
// from.
//
// Text is recognised glyph by glyph on the grid the drawing uses (documents.h): every cell of a field value must
// match one glyph of the font exactly, so a picture that is no document reads as nothing rather than as garbage.
// What the picture does not show cannot be read: a value cut off at the document's edge reads as the part that
// shows, trailing spaces vanish, lower-case letters read as capitals, and a character the font lacks (drawn as a
// hollow box) reads as kUnknownGlyph.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/documents.h"

namespace app {

enum class DocumentKind { IdCard, Passport };

struct ReadDocument {
  DocumentKind kind = DocumentKind::IdCard;
  std::string name;
  std::string number;
  std::string nationality;
  std::string dateOfBirth;
  engine::PhotoColours photo;
};

class DocumentReader {
 public:
  // What a box-drawn character (one the font lacks) reads as.
  static constexpr char kUnknownGlyph = '~';
  // Colour channels closer than this are the same to the eye; a portrait differs when any of its four colours
  // differs by at least this much in some channel. A player compares a card and a passport side by side on a
  // phone, so a difference too small to be noticed there must not give a holder away.
  static constexpr int kNoticeableChannelStep = 16;

  // The document drawn in `picture`, or nothing when it shows no ID card or passport (the laptop's idle screen).
  static std::optional<ReadDocument> read(const engine::Texture& picture);
  // The line of text whose first glyph has its top-left corner at (x, y), in glyphs of `scale`: at most
  // `maxGlyphs` cells, fewer where the picture's edge cuts the line off. Ink is every pixel unlike the one just
  // left of the line (x - 1, y), so any colour scheme reads. Nothing when a cell is not a glyph of that scale.
  static std::optional<std::string> readLine(const engine::Texture& picture, int x, int y, int scale, int maxGlyphs);
};

// The fields in which two documents disagree, by their names on the document ("name", "number", "nationality",
// "date of birth", "photo"); empty when they describe the same holder.
std::vector<std::string_view> differences(const ReadDocument& a, const ReadDocument& b);

// True when some colour channel differs by at least DocumentReader::kNoticeableChannelStep (alpha is not looked
// at: portraits are opaque).
bool noticeablyDifferent(engine::Rgba a, engine::Rgba b);

}  // namespace app
