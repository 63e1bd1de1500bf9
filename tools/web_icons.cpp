// checkpoint-web-icons: draws the browser build's home-screen icons at build time (run by Node, from the web
// preset), so that no picture is committed: the game's navy with a gold barrier lamp and its initial, in the
// sizes a web app manifest and iOS ask for, plus a "maskable" one whose drawing keeps to the inner 80% that any
// launcher's mask leaves visible.
//
//   node checkpoint-web-icons.js FONT_DIR OUT_DIR
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "platform/gles/font.h"
#include "platform/gles/png_writer.h"

namespace {

struct Colour {
  float r, g, b;
};
constexpr Colour kNavy{0x1b / 255.f, 0x3a / 255.f, 0x5c / 255.f};
constexpr Colour kGold{0xf2 / 255.f, 0xb2 / 255.f, 0x33 / 255.f};
constexpr Colour kWhite{1, 1, 1};

struct Canvas {
  int size;
  std::vector<float> rgba;
  explicit Canvas(int n) : size(n), rgba(size_t(n) * size_t(n) * 4, 0.0f) {}
  // Lays `colour` over the pixel with `coverage` (0..1) of it, as a painter would.
  void blend(int x, int y, Colour c, float coverage) {
    if (x < 0 || y < 0 || x >= size || y >= size || coverage <= 0) return;
    float* p = &rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
    const float a = std::min(coverage, 1.0f);
    p[0] = p[0] * (1 - a) + c.r * a;
    p[1] = p[1] * (1 - a) + c.g * a;
    p[2] = p[2] * (1 - a) + c.b * a;
    p[3] = p[3] * (1 - a) + a;
  }
  std::vector<std::uint8_t> bytes() const {
    std::vector<std::uint8_t> out(rgba.size());
    for (size_t i = 0; i < rgba.size(); ++i) out[i] = std::uint8_t(std::lround(std::clamp(rgba[i], 0.0f, 1.0f) * 255));
    return out;
  }
};

// A rounded square (radius 0 for a full square) over the whole canvas, edges smoothed by coverage.
void roundedSquare(Canvas& c, float radius, Colour colour) {
  const float n = float(c.size);
  for (int y = 0; y < c.size; ++y)
    for (int x = 0; x < c.size; ++x) {
      const float px = float(x) + 0.5f, py = float(y) + 0.5f;
      const float dx = std::max({radius - px, px - (n - radius), 0.0f});
      const float dy = std::max({radius - py, py - (n - radius), 0.0f});
      const float outside = std::hypot(dx, dy) - radius;
      c.blend(x, y, colour, radius > 0 ? std::clamp(0.5f - outside, 0.0f, 1.0f) : 1.0f);
    }
}

void disc(Canvas& c, float cx, float cy, float r, Colour colour) {
  for (int y = int(cy - r - 1); y <= int(cy + r + 1); ++y)
    for (int x = int(cx - r - 1); x <= int(cx + r + 1); ++x) {
      const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
      c.blend(x, y, colour, std::clamp(r - d + 0.5f, 0.0f, 1.0f));
    }
}

void bar(Canvas& c, float x0, float y0, float x1, float y1, Colour colour) {
  for (int y = int(y0); y < int(std::ceil(y1)); ++y)
    for (int x = int(x0); x < int(std::ceil(x1)); ++x) {
      const float cx = std::clamp(std::min(float(x) + 1, x1) - std::max(float(x), x0), 0.0f, 1.0f);
      const float cy = std::clamp(std::min(float(y) + 1, y1) - std::max(float(y), y0), 0.0f, 1.0f);
      c.blend(x, y, colour, cx * cy);
    }
}

// The letter centred on (cx, cy), `px` tall in the font's em.
void letter(Canvas& c, const platform::TrueTypeFont& font, char32_t ch, float px, float cx, float cy, Colour colour) {
  const platform::GlyphBitmap g = font.render(platform::FontStyle::Bold, ch, px);
  const int left = int(std::lround(cx - float(g.width) / 2)), top = int(std::lround(cy - float(g.height) / 2));
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x)
      c.blend(left + x, top + y, colour, float(g.coverage[size_t(y) * size_t(g.width) + size_t(x)]) / 255.0f);
}

// The picture inside a square of side `s` whose top-left is (ox, oy): a barrier arm striped white across the
// lower third, and the gold lamp with the game's initial above it.
void emblem(Canvas& c, const platform::TrueTypeFont& font, float ox, float oy, float s) {
  const float armTop = oy + s * 0.70f, armBottom = oy + s * 0.80f;
  bar(c, ox + s * 0.12f, armTop, ox + s * 0.88f, armBottom, kWhite);
  for (int i = 0; i < 4; ++i) {
    const float x = ox + s * (0.20f + 0.18f * float(i));
    bar(c, x, armTop, x + s * 0.08f, armBottom, Colour{0.85f, 0.18f, 0.16f});
  }
  disc(c, ox + s * 0.5f, oy + s * 0.40f, s * 0.26f, kGold);
  letter(c, font, U'C', s * 0.52f, ox + s * 0.5f, oy + s * 0.40f, kNavy);
}

bool write(const Canvas& c, const std::string& path) {
  std::string why;
  if (platform::writePng(path, c.size, c.size, c.bytes(), &why)) return true;
  std::cerr << "checkpoint-web-icons: cannot write " << path << ": " << why << "\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: checkpoint-web-icons FONT_DIR OUT_DIR\n";
    return 2;
  }
  std::string error;
  const auto font = platform::TrueTypeFont::load(argv[1], &error);
  if (!font) {
    std::cerr << "checkpoint-web-icons: " << error << "\n";
    return 1;
  }
  const std::string out = argv[2];
  bool ok = true;
  for (int size : {192, 512}) {
    Canvas c(size);
    roundedSquare(c, float(size) * 0.18f, kNavy);
    emblem(c, *font, 0, 0, float(size));
    ok = write(c, out + "/icon-" + std::to_string(size) + ".png") && ok;
  }
  {
    Canvas c(512);  // full bleed; the emblem within the safe zone's inner 80%
    roundedSquare(c, 0, kNavy);
    emblem(c, *font, 512 * 0.1f, 512 * 0.1f, 512 * 0.8f);
    ok = write(c, out + "/icon-maskable-512.png") && ok;
  }
  {
    Canvas c(180);  // iOS rounds it itself
    roundedSquare(c, 0, kNavy);
    emblem(c, *font, 0, 0, 180);
    ok = write(c, out + "/apple-touch-icon.png") && ok;
  }
  return ok ? 0 : 1;
}
