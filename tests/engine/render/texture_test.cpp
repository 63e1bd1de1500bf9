// Textures and the bitmap font: clipped drawing, alpha compositing, change versions, and the glyphs themselves.
#include "engine/render/texture.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "engine/render/bitmap_font.h"

using engine::Rgba;
using engine::Texture;

namespace {

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

// Compares whole pixels, alpha included, so a blended pixel counts as neither of the colours it
// was mixed from.
size_t count(const Texture& t, Rgba colour) {
  size_t n = 0;
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) n += t.pixel(x, y) == colour;
  return n;
}

TEST(Texture, StartsFilledAndHoldsRgba8TopRowFirst) {
  Texture t(4, 3, "t", kBlue);
  EXPECT_EQ(t.pixels().size(), 4u * 3u * 4u);
  EXPECT_EQ(count(t, kBlue), 12u);
  t.setPixel(1, 2, Rgba{1, 2, 3, 4});
  // Row 2 of a 4-wide texture plus column 1 is pixel 9, and at 4 bytes each it starts at byte 36.
  // Red is therefore at 36 and alpha at 39.
  const size_t offset = (2 * 4 + 1) * 4;
  EXPECT_EQ(t.pixels()[offset], 1);
  EXPECT_EQ(t.pixels()[offset + 3], 4);
  EXPECT_EQ(t.pixel(1, 2), (Rgba{1, 2, 3, 4}));
}

TEST(Texture, RefusesSizesOutsideOneToTheMaximum) {
  for (auto [w, h] : {std::pair{0, 4}, {4, -1}, {Texture::kMaxSize + 1, 1}})
    EXPECT_THROW(Texture(w, h), std::invalid_argument) << w << " x " << h;
}

TEST(Texture, DrawingIsClippedToTheTexture) {
  Texture t(10, 10, "t", engine::kWhite);
  t.fillRect(-5, -5, 8, 8, kRed);  // only its 3 x 3 corner lies inside
  EXPECT_EQ(count(t, kRed), 9u);
  EXPECT_EQ(t.pixel(2, 2), kRed);
  EXPECT_EQ(t.pixel(3, 3), engine::kWhite);
  t.fillRect(8, 8, 100, 100, kBlue);
  EXPECT_EQ(count(t, kBlue), 4u);
  // One step outside on either side. In a row-major buffer an unchecked x of 10 in row 3 would
  // land on (0, 4) and raise the blue count to 5.
  t.setPixel(-1, 3, kBlue);
  t.setPixel(10, 3, kBlue);
  EXPECT_EQ(count(t, kBlue), 4u);
  // The arguments are a centre and two radii. The farthest pixel, (9, 9), is about 12.7 from (0,
  // 0), well inside 30, so all 100 pixels turn red; read as a bounding box, the corner (0, 0)
  // would stay bare.
  t.fillEllipse(0, 0, 30, 30, kRed);  // reaches far past every edge
  EXPECT_EQ(count(t, kRed), 100u);
}

TEST(Texture, FrameRectDrawsOnlyTheOutlineInsideItsBounds) {
  Texture t(10, 10, "t", engine::kWhite);
  t.frameRect(1, 1, 8, 6, 2, kRed);
  // The frame covers x 1 to 8 and y 1 to 6. Taking 2 pixels off each side leaves a hole of 4 x 2,
  // so 48 - 8 = 40 pixels are red, and (4, 4) lies in the hole.
  EXPECT_EQ(count(t, kRed), 8u * 6u - 4u * 2u);
  EXPECT_EQ(t.pixel(1, 1), kRed);
  EXPECT_EQ(t.pixel(8, 6), kRed);
  EXPECT_EQ(t.pixel(4, 4), engine::kWhite);
  EXPECT_EQ(t.pixel(0, 0), engine::kWhite);
}

TEST(Texture, BlitCompositesTheSourceOverByItsAlpha) {
  Texture card(4, 1, "card", kBlue);
  Texture stamp(3, 1, "stamp", engine::kTransparent);
  stamp.setPixel(0, 0, kRed);                  // opaque: replaces
  stamp.setPixel(1, 0, Rgba{255, 0, 0, 128});  // half: mixes
  card.blit(stamp, 1, 0);                      // its transparent third pixel lands on card pixel 3
  EXPECT_EQ(card.pixel(0, 0), kBlue);
  EXPECT_EQ(card.pixel(1, 0), kRed);
  const Rgba mixed = card.pixel(2, 0);
  // Alpha 128 gives red 255 * 128 / 255 = 128 and leaves blue 127. The tolerance of 1 leaves the
  // rounding open.
  EXPECT_NEAR(mixed.r, 128, 1);
  EXPECT_NEAR(mixed.b, 127, 1);
  EXPECT_EQ(mixed.a, 255);
  EXPECT_EQ(card.pixel(3, 0), kBlue) << "a transparent source pixel must leave the card alone";
  card.blit(stamp, 3, 0);  // mostly off the card's right edge
  EXPECT_EQ(card.pixel(3, 0), kRed);
}

TEST(Texture, EveryChangeBumpsTheVersion) {
  Texture t(4, 4);
  auto v = t.version();
  // Stores the version it has just seen, so each call judges what happened since the previous
  // call. It asks that the number grew, not by how much.
  const auto changed = [&] {
    const bool bumped = t.version() > v;
    v = t.version();
    return bumped;
  };
  t.setPixel(0, 0, kRed);
  EXPECT_TRUE(changed());
  t.fill(kBlue);
  EXPECT_TRUE(changed());
  t.fillRect(0, 0, 2, 2, kRed);
  EXPECT_TRUE(changed());
  t.fillEllipse(2, 2, 1, 1, kRed);
  EXPECT_TRUE(changed());
  t.blit(Texture(1, 1, "", kRed), 0, 0);
  EXPECT_TRUE(changed());
  engine::drawText(t, 0, 0, "A", kBlue);
  EXPECT_TRUE(changed());
  (void)t.pixel(1, 1);
  EXPECT_FALSE(changed());
}

// --- the bitmap font

Texture drawn(std::string_view text, int scale = 1) {
  // Leaves a margin of 2 pixels on each side, so the glyph's own top-left pixel is (2, 2) in the
  // tests below.
  Texture t(engine::textWidth(text, scale) + 4, engine::kGlyphHeight * scale + 4, "text", engine::kWhite);
  engine::drawText(t, 2, 2, text, engine::kBlack, scale);
  return t;
}

const std::string kCharset = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ.,:-/'<>()#+!?";

TEST(TextureFont, EveryCharacterOfTheSetDrawsAGlyphOfItsOwn) {
  std::set<std::vector<uint8_t>> seen;
  for (char c : kCharset) {
    SCOPED_TRACE(std::string("character '") + c + "'");
    EXPECT_TRUE(engine::hasGlyph(c));
    const Texture t = drawn(std::string(1, c));
    EXPECT_GT(count(t, engine::kBlack), 0u);
    // Single characters give textures of equal size, so equal bytes mean equal glyphs, and insert
    // reports false for a repeat.
    EXPECT_TRUE(seen.insert(t.pixels()).second) << "draws the same as an earlier character";
  }
  EXPECT_EQ(count(drawn(" "), engine::kBlack), 0u);
  EXPECT_TRUE(engine::hasGlyph(' '));
}

TEST(TextureFont, LowerCaseDrawsAsUpperCaseAndUnknownCharactersAsABox) {
  EXPECT_EQ(drawn("passport").pixels(), drawn("PASSPORT").pixels());
  // 0xC3 is negative where char is signed, so a lookup that used the character directly as an
  // index would go wrong here.
  for (char unknown : {'@', '~', '\t', static_cast<char>(0xC3)}) {
    EXPECT_FALSE(engine::hasGlyph(unknown));
    const Texture t = drawn(std::string(1, unknown));
    EXPECT_EQ(count(t, engine::kBlack), 20u) << "a 5 x 7 box outline has 20 pixels";
    EXPECT_EQ(t.pixel(2, 2), engine::kBlack);
    EXPECT_EQ(t.pixel(4, 5), engine::kWhite) << "the box is hollow";
  }
  // A character of the set must not share the fallback box, or it could not be told from an
  // unknown one.
  for (char c : kCharset) EXPECT_NE(engine::glyphRows(c), engine::glyphRows('@')) << c;
}

TEST(TextureFont, GlyphsAdvanceSixPixelsAndScaleAsBlocks) {
  // One advance of 6 plus a glyph of 5: the gap after the last glyph is not counted.
  EXPECT_EQ(engine::textWidth("AB"), 11);
  EXPECT_EQ(engine::textWidth("AB", 3), 33);
  EXPECT_EQ(engine::textWidth(""), 0);
  const Texture pair = drawn("II");
  const Texture one = drawn("I");
  for (int y = 0; y < one.height(); ++y)
    for (int x = 2; x < 2 + engine::kGlyphWidth; ++x)
      ASSERT_EQ(pair.pixel(x + engine::kGlyphAdvance, y), one.pixel(x, y)) << x << "," << y;
  // At scale 3 each font pixel becomes a 3 x 3 block, hence nine times the ink.
  EXPECT_EQ(count(drawn("8", 3), engine::kBlack), 9 * count(drawn("8"), engine::kBlack));
}

TEST(TextureFont, TextRunningOffTheTextureIsCutOff) {
  Texture t(20, 9, "narrow", engine::kWhite);
  // The returned width is that of the whole text, 8 * 6 - 1 = 47, even though the texture is 20
  // wide.
  EXPECT_EQ(engine::drawText(t, 2, 1, "WWWWWWWW", engine::kBlack), engine::textWidth("WWWWWWWW"));
  EXPECT_GT(count(t, engine::kBlack), 0u);
  engine::drawText(t, -100, -100, "OFF", engine::kBlack);
}

}  // namespace
