// Plain data shared by the interface widgets and the desktop's 2D pass: rectangles in screen pixels, colours,
// text alignment.
//
// Screen coordinates have their origin at the bottom-left corner, y up, the same way round as the anchors (0,0 is
// the bottom-left of the parent, 1,1 its top-right), so a layout never flips axes half-way. Window input, which
// arrives top-left, is flipped once by whoever feeds hitTest (y' = screenHeight - y).
#pragma once

#include "engine/core/math.h"

namespace engine {

// An axis-aligned rectangle: min is the bottom-left corner, max the top-right. Offsets can make max fall below
// min; such a rectangle has negative size and contains no point.
struct Rect {
  Vec2 min, max;

  constexpr float width() const { return max.x - min.x; }
  constexpr float height() const { return max.y - min.y; }
  constexpr Vec2 size() const { return {width(), height()}; }
  constexpr Vec2 center() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
  // Half-open on the top and right edges, so that two buttons that share an edge never both take a click.
  constexpr bool contains(Vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// Linear RGBA, each 0..1. Named for the interface so that it stays out of the way of the renderer's own types.
struct UiColor {
  float r = 1, g = 1, b = 1, a = 1;

  static constexpr UiColor white() { return {1, 1, 1, 1}; }
  static constexpr UiColor black() { return {0, 0, 0, 1}; }
  static constexpr UiColor clear() { return {0, 0, 0, 0}; }
  // From 0xRRGGBB and an alpha.
  static constexpr UiColor rgb(unsigned hex, float alpha = 1.0f) {
    return {float((hex >> 16) & 0xff) / 255.0f, float((hex >> 8) & 0xff) / 255.0f, float(hex & 0xff) / 255.0f, alpha};
  }
  friend constexpr bool operator==(const UiColor&, const UiColor&) = default;
};

// Where text sits in its rectangle.
enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

}  // namespace engine
