// Pixel storage and the clipped drawing helpers of Texture.
#include "engine/render/texture.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/assert.h"

namespace engine {

// Pixels live in one row-major buffer, sized by the constructor once its range check has passed.
// put does no bounds check, so the drawing methods clip their coordinates before calling it, and
// frameRect leaves that to fillRect. version_ rises after the writes, once per filled shape rather
// than per pixel; a frame, being four fillRect calls, raises it by four.
Texture::Texture(int width, int height, std::string name, Rgba background)
    : width_(width), height_(height), name_(std::move(name)) {
  if (width < 1 || height < 1 || width > kMaxSize || height > kMaxSize)
    throw std::invalid_argument("Texture: " + std::to_string(width) + " x " + std::to_string(height) +
                                " is not a texture size; each side must be 1.." + std::to_string(kMaxSize));
  pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  fill(background);
}

Rgba Texture::pixel(int x, int y) const {
  ENGINE_ASSERT(x >= 0 && y >= 0 && x < width_ && y < height_,
                "Texture::pixel: the point lies outside the texture; check width() and height()");
  // In a texture 10 wide, (3, 2) is pixel 23, so its bytes start at 92.
  const std::uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Texture::put(int x, int y, Rgba c) {
  std::uint8_t* p = at(x, y);
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

void Texture::setPixel(int x, int y, Rgba colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  put(x, y, colour);
  ++version_;
}

void Texture::fill(Rgba colour) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) put(x, y, colour);
  ++version_;
}

void Texture::fillRect(int x, int y, int w, int h, Rgba colour) {
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  // A negative size counts as 0 and draws nothing. With x = -3 and w = 5, columns 0 and 1 are
  // filled: the part beyond the edge is lost, not shifted inwards.
  const int x1 = std::min(x + std::max(w, 0), width_), y1 = std::min(y + std::max(h, 0), height_);
  for (int py = y0; py < y1; ++py)
    for (int px = x0; px < x1; ++px) put(px, py, colour);
  ++version_;
}

void Texture::frameRect(int x, int y, int w, int h, int thickness, Rgba colour) {
  // Half the shorter side, rounded up, already fills the rectangle: a 5 by 9 frame of thickness 4
  // is drawn with 3.
  const int t = std::min({thickness, w / 2 + w % 2, h / 2 + h % 2});
  if (t <= 0) return;
  fillRect(x, y, w, t, colour);
  fillRect(x, y + h - t, w, t, colour);
  // The sides skip the rows already drawn. For an odd height that is filled completely, h - 2 * t
  // is -1, which fillRect takes as empty.
  fillRect(x, y + t, t, h - 2 * t, colour);
  fillRect(x + w - t, y + t, t, h - 2 * t, colour);
}

void Texture::fillEllipse(int centreX, int centreY, int radiusX, int radiusY, Rgba colour) {
  if (radiusX <= 0 || radiusY <= 0) return;
  const double rx2 = double(radiusX) * radiusX, ry2 = double(radiusY) * radiusY;
  const int y0 = std::max(centreY - radiusY, 0), y1 = std::min(centreY + radiusY, height_ - 1);
  const int x0 = std::max(centreX - radiusX, 0), x1 = std::min(centreX + radiusX, width_ - 1);
  for (int py = y0; py <= y1; ++py) {
    // The halves cancel, so the centre is the middle of a pixel and a radius of 2 spans 5 pixels.
    const double dy = py + 0.5 - (centreY + 0.5);
    for (int px = x0; px <= x1; ++px) {
      const double dx = px + 0.5 - (centreX + 0.5);
      if (dx * dx / rx2 + dy * dy / ry2 <= 1.0) put(px, py, colour);
    }
  }
  ++version_;
}

void Texture::blit(const Texture& source, int x, int y) {
  // Straight (not premultiplied) alpha, "source over": what stamping a picture onto a card means.
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + source.width_, width_), y1 = std::min(y + source.height_, height_);
  for (int py = y0; py < y1; ++py)
    for (int px = x0; px < x1; ++px) {
      const Rgba s = source.pixel(px - x, py - y);
      if (s.a == 0) continue;
      std::uint8_t* d = at(px, py);
      if (s.a == 255) {
        put(px, py, s);
        continue;
      }
      const int sa = s.a, da = d[3];
      // Half-transparent red 200 (alpha 128) over opaque red 100: outA is 128 + 127 = 255, and mix
      // gives (25600 + 12700) / 255 = 150. Dividing by outA turns the weighted sum back into
      // straight alpha.
      const int outA = sa + da * (255 - sa) / 255;
      auto mix = [&](int sc, int dc) {
        return static_cast<std::uint8_t>(outA == 0 ? 0 : (sc * sa + dc * da * (255 - sa) / 255) / outA);
      };
      d[0] = mix(s.r, d[0]);
      d[1] = mix(s.g, d[1]);
      d[2] = mix(s.b, d[2]);
      d[3] = static_cast<std::uint8_t>(outA);
    }
  ++version_;
}

}  // namespace engine
