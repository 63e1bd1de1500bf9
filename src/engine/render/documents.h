// ID cards and passports drawn into textures from data, so that every passenger and driver gets a document of
// their own with no image files: the desk's laptop shows the card, the vehicle's driver hands over a passport.
//
// Drawing is deterministic: the same data give the same pixels on every machine and run (no randomness, no
// system fonts), which lets tests and recorded sessions compare documents byte for byte. Text longer than its
// field is cut off at the document's edge.
//
// Layout, in pixels from the top-left corner:
//   ID card, kIdCardWidth x kIdCardHeight: a header band with "IDENTITY CARD"; the photo block at kIdPhoto; name,
//   number, nationality and date of birth, each under a small label, right of the photo.
//   Passport, kPassportWidth x kPassportHeight: a header band with "PASSPORT" and the nationality; the photo block
//   at kPassportPhoto; the same four fields; two machine-readable lines along the bottom.
//   The photo block (w x h) is a head-and-shoulders portrait: photo background in its corners, hair at (w/2, 15% of
//   h), the face's skin at (w/2, 45% of h), the shirt at (w/2, h - 3). A 2-pixel frame runs just outside it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/bitmap_font.h"
#include "engine/render/texture.h"

namespace engine {

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
};

constexpr int kIdCardWidth = 320;
constexpr int kIdCardHeight = 200;
constexpr PixelRect kIdPhoto{16, 44, 96, 128};
constexpr int kPassportWidth = 320;
constexpr int kPassportHeight = 224;
constexpr PixelRect kPassportPhoto{16, 44, 96, 120};

// Where the text sits, shared by the drawing and by whatever reads a drawn document back (the autoplay bot reads
// the laptop screen as a player would). The header band holds its title at kBandTitleX, kBandTitleY in glyphs of
// scale 2. Each field's label is drawn in small print with its top edge at the field's entry below; the value
// follows kFieldValueOffset pixels lower, at kFieldX, in glyphs of fieldValueScale(value).
constexpr int kBandHeight = 32;
constexpr int kBandTitleX = 16;
constexpr int kBandTitleY = (kBandHeight - 2 * kGlyphHeight) / 2;  // scale-2 glyphs centred in the band
constexpr int kFieldX = 128;
constexpr int kFieldValueOffset = kGlyphHeight + 3;  // below a small-print label
constexpr int kDocumentMargin = 8;                   // kept clear at the right edge by values drawn large
inline constexpr std::string_view kIdCardTitle = "IDENTITY CARD";
inline constexpr std::string_view kPassportTitle = "PASSPORT";
// Top edges of the labels of name, number, nationality and date of birth, in that order.
inline constexpr std::array<int, 4> kIdFieldTops{44, 80, 116, 152};
inline constexpr std::array<int, 4> kPassportFieldTops{44, 74, 104, 134};

// The glyph scale of a field value on a document `documentWidth` pixels wide: 2 while the value fits between
// kFieldX and the margin at that size, else 1 (and cut off at the edge if it is longer still).
int fieldValueScale(int documentWidth, std::string_view value);

struct DocumentScheme {
  Rgba background;  // the document's paper
  Rgba band;        // header band
  Rgba bandText;
  Rgba text;   // field values
  Rgba label;  // field labels and the photo's frame
};

// The schemes used when DocumentData::scheme is empty: a blue card and a red passport.
inline constexpr DocumentScheme kIdCardScheme{
    {226, 232, 240, 255}, {40, 70, 140, 255}, {255, 255, 255, 255}, {20, 24, 32, 255}, {90, 100, 120, 255}};
inline constexpr DocumentScheme kPassportScheme{
    {238, 230, 210, 255}, {120, 30, 40, 255}, {250, 240, 220, 255}, {30, 24, 20, 255}, {110, 90, 80, 255}};

struct PhotoColours {
  Rgba background{200, 210, 220, 255};
  Rgba skin{224, 180, 150, 255};
  Rgba hair{60, 40, 30, 255};
  Rgba shirt{50, 90, 160, 255};
};

struct DocumentData {
  std::string kind = "id";  // "id" or "passport": which drawDocument draws
  std::string name;
  std::string number;
  std::string nationality;
  std::string dateOfBirth;
  std::optional<DocumentScheme> scheme;  // empty: the kind's own scheme
  PhotoColours photo;
};

// Draws the document whatever `kind` says. The texture is named "id:<number>" or "passport:<number>".
TextureRef drawIdCard(const DocumentData& data);
TextureRef drawPassport(const DocumentData& data);
// Draws the document `kind` names; throws std::invalid_argument for any other kind.
TextureRef drawDocument(const DocumentData& data);

}  // namespace engine
