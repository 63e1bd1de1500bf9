// A small bitmap font of our own (5 x 7 pixels a glyph) for text drawn into textures: names and numbers on ID
// cards and passports. It keeps the documents free of font files and identical on every machine; the interface's
// text is drawn by the desktop renderer from a real font instead.
//
// Glyphs: digits, upper-case letters, space and . , : - / ' < > ( ) # + ! ?. Lower-case letters draw as upper
// case (documents print names in capitals). Any other character draws as a hollow box the size of a glyph, so a
// character the font lacks shows up on the card instead of silently vanishing.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/render/texture.h"

namespace engine {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
constexpr int kGlyphAdvance = kGlyphWidth + 1;  // one pixel of space between glyphs

// A glyph's rows, top first; bit 4 is the leftmost pixel of a row.
using GlyphRows = std::array<std::uint8_t, kGlyphHeight>;

// True for the characters the font draws (lower-case letters included); false for those drawn as the box.
bool hasGlyph(char c);
GlyphRows glyphRows(char c);

// Width in pixels of `text` drawn at `scale` (each font pixel a scale x scale block), with no trailing space.
int textWidth(std::string_view text, int scale = 1);
// Draws `text` with its top-left corner at (x, y), clipped to the texture; returns textWidth(text, scale).
int drawText(Texture& texture, int x, int y, std::string_view text, Rgba colour, int scale = 1);

}  // namespace engine
