// The 2D painter's batching, its coverage atlas and glyph cache.
#include "platform/gles/painter.h"

#include <algorithm>
#include <cmath>

namespace platform {

using namespace gl;
using engine::Rect;
using engine::UiColor;
using engine::Vec2;

namespace {

// Turns shapes and text into textured triangles that collect in vertices_ until something forces a
// draw. Each shape first calls use(), which sends the batch when the texture or the coverage mode
// changes, and then adds corners through quad() or vertex(). glyph() rasterises a character on
// first use, packs it on a shelf of the atlas and remembers its place, so atlas coordinates hold
// only until the next resetAtlas(). Drawing belongs between begin(), which sets the area and blend
// state, and end(), which sends the remainder and lifts any clip.
constexpr int kAtlasSize = 1024;  // glyphs of every size the screens use fit with room to spare
constexpr int kDisc = 64;         // the corner disc's side in texels
constexpr int kFirstShelf = 72;   // shelves of glyphs start below the disc, the blurred disc and the white block

constexpr const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform vec2 uSize;
out vec2 vUv;
out vec4 vColour;
void main() {
  vUv = aUv;
  vColour = aColour;
  gl_Position = vec4(aPosition / uSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Coverage textures hold one channel, so red scales only the vertex alpha and the colour stays as
// given. An image is multiplied by the colour in all four channels, so white draws it unchanged.
constexpr const char* kFragment = R"(
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
uniform float uCoverage;
out vec4 fragColour;
void main() {
  vec4 t = texture(uTexture, vUv);
  fragColour = uCoverage > 0.5 ? vec4(vColour.rgb, vColour.a * t.r) : t * vColour;
}
)";

std::uint8_t byte(float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

float luminance(UiColor c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

}  // namespace

UiColor shade(UiColor c, float f) {
  // Up to 1 the channels shrink towards 0; above it each goes f - 1 of its way to 1. A channel of
  // 0.4 becomes 0.2 at f = 0.5 and 0.7 at f = 1.5.
  if (f <= 1) return {c.r * f, c.g * f, c.b * f, c.a};
  const float t = f - 1;
  return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

Painter2D::Painter2D(const TrueTypeFont& font)
    : font_(font), program_(ShaderProgram::build(kVertex, kFragment, "painter")) {
  // The vertex array remembers these attribute pointers together with the buffer bound now, so
  // flush() only has to bind the array and refill the same buffer.
  glBindVertexArray(array_.id());
  glBindBuffer(GL_ARRAY_BUFFER, buffer_.id());
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
  glBindVertexArray(0);

  glGenTextures(1, &atlas_);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  resetAtlas();
  program_.use();
  glUniform1i(program_.uniform("uTexture"), 0);
}

Painter2D::~Painter2D() { glDeleteTextures(1, &atlas_); }

Rect Painter2D::atlasUv(int x, int y, int w, int h) const {
  const float s = 1.0f / kAtlasSize;
  return {{float(x) * s, float(y) * s}, {float(x + w) * s, float(y + h) * s}};
}

// Rewrites the fixed top rows and forgets all glyphs, so pointers from glyph() and coordinates
// taken from them are dead afterwards. Queued vertices must be flushed first, because they still
// refer to the old places.
void Painter2D::resetAtlas() {
  // The fixed part: a white block for flat shapes, a disc for round corners, a soft disc for shadows.
  std::vector<unsigned char> fixed(size_t(kAtlasSize) * kFirstShelf, 0);
  auto put = [&](int x, int y, float v) { fixed[size_t(y) * kAtlasSize + size_t(x)] = byte(v); };
  for (int y = 0; y < kDisc; ++y)
    for (int x = 0; x < kDisc; ++x) {
      const float d = std::hypot(float(x) + 0.5f - kDisc / 2.0f, float(y) + 0.5f - kDisc / 2.0f);
      // Measured from texel centres, the edge fades over one texel: full at a distance of 31.5,
      // half at 32, nothing from 32.5 on.
      put(x, y, std::clamp(kDisc / 2.0f - d + 0.5f, 0.0f, 1.0f));
      const float t = std::clamp(1 - d / (kDisc / 2.0f), 0.0f, 1.0f);
      put(kDisc + 4 + x, y, t * t * (3 - 2 * t));
    }
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) put(2 * kDisc + 8 + x, y, 1);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kAtlasSize, kFirstShelf, GL_RED, GL_UNSIGNED_BYTE, fixed.data());
  discUv_ = atlasUv(0, 0, kDisc, kDisc);
  blurUv_ = atlasUv(kDisc + 4, 0, kDisc, kDisc);
  // Only the middle 4 by 4 texels of the 8 by 8 block are used, so linear filtering never mixes in
  // the empty texels around it.
  whiteUv_ = atlasUv(2 * kDisc + 10, 2, 4, 4);
  glyphs_.clear();
  shelfX_ = 0;
  shelfY_ = kFirstShelf;
  shelfHeight_ = 0;
  atlasFull_ = false;
}

// Fills a shelf from left to right, then opens the next one under its tallest glyph. The spare
// texel after each glyph keeps linear filtering from picking up a neighbour. On false, x and y are
// untouched, although the shelf may have moved on.
bool Painter2D::place(int w, int h, int* x, int* y) {
  if (shelfX_ + w + 1 > kAtlasSize) {
    shelfY_ += shelfHeight_ + 1;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  if (shelfY_ + h + 1 > kAtlasSize || w + 1 > kAtlasSize) return false;
  *x = shelfX_;
  *y = shelfY_;
  shelfX_ += w + 1;
  shelfHeight_ = std::max(shelfHeight_, h);
  return true;
}

const Painter2D::AtlasGlyph* Painter2D::glyph(const TrueTypeFont& font, FontStyle style, char32_t c, float px,
                                              std::uint64_t tag) {
  const int size = std::clamp(int(std::lround(px)), 1, 512);
  // A code point needs at most 21 bits, so style from bit 24, tag from bit 28 and size from bit 32
  // do not overlap as long as style and tag stay below 16.
  const std::uint64_t key =
      std::uint64_t(c) | (std::uint64_t(style) << 24) | (tag << 28) | (std::uint64_t(size) << 32);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
  const GlyphBitmap bitmap = font.render(style, c, float(size));
  AtlasGlyph g{0, 0, 0, 0, bitmap.width, bitmap.height, bitmap.left, bitmap.top};
  // A glyph without ink takes no atlas space but is still cached, with a width of 0 that the
  // callers test before drawing.
  if (bitmap.width > 0 && bitmap.height > 0) {
    int x = 0, y = 0;
    if (!place(bitmap.width, bitmap.height, &x, &y)) {
      // Full: what is queued is drawn with the atlas as it is, then the atlas starts afresh for the rest of the
      // frame (GL draws each call with the texture as it was when the call was made). Only a glyph larger than
      // the whole atlas is left out.
      flush();
      resetAtlas();
      if (!place(bitmap.width, bitmap.height, &x, &y)) {
        atlasFull_ = true;
        return nullptr;
      }
    }
    flush();  // glyphs already queued keep their place; the upload must not race ahead of them
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, bitmap.width, bitmap.height, GL_RED, GL_UNSIGNED_BYTE,
                    bitmap.coverage.data());
    const Rect uv = atlasUv(x, y, bitmap.width, bitmap.height);
    g.u0 = uv.min.x;
    g.v0 = uv.min.y;
    g.u1 = uv.max.x;
    g.v1 = uv.max.y;
  }
  return &glyphs_.emplace(key, g).first->second;
}

void Painter2D::begin(const PixelBox& area) {
  area_ = area;
  if (atlasFull_) resetAtlas();
  glViewport(area.x, area.y, area.width, area.height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has factors of its own so that the target's alpha builds up as coverage: 0.5 drawn over
  // an opaque 1 leaves 0.5 + 1 * 0.5 = 1, where the colour's factors would leave 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  texture_ = atlas_;
  coverage_ = true;
}

void Painter2D::end() {
  flush();
  unclip();
}

void Painter2D::use(GLuint texture, bool coverage) {
  if (texture == texture_ && coverage == coverage_) return;
  flush();
  texture_ = texture;
  coverage_ = coverage;
}

void Painter2D::flush() {
  if (vertices_.empty()) return;
  program_.use();
  glUniform2f(program_.uniform("uSize"), float(std::max(area_.width, 1)), float(std::max(area_.height, 1)));
  glUniform1f(program_.uniform("uCoverage"), coverage_ ? 1.0f : 0.0f);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glBindVertexArray(array_.id());
  glBindBuffer(GL_ARRAY_BUFFER, buffer_.id());
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices_.size()));
  glBindVertexArray(0);
  vertices_.clear();
  ++drawCalls_;
}

void Painter2D::vertex(float x, float y, float u, float v, UiColor c) {
  vertices_.push_back({x, y, u, v, byte(c.r), byte(c.g), byte(c.b), byte(c.a)});
}

void Painter2D::quad(Rect r, Rect uv, UiColor c) {
  // Counts just the part inside the area, ignoring any clip; a rectangle wholly outside adds 0
  // thanks to the max.
  filled_ += double(std::max(0.0f, std::min(r.max.x, float(area_.width)) - std::max(r.min.x, 0.0f))) *
             double(std::max(0.0f, std::min(r.max.y, float(area_.height)) - std::max(r.min.y, 0.0f)));
  // uv.min is the texture's top-left: the rectangle's top edge (max.y) takes uv.min.y.
  vertex(r.min.x, r.min.y, uv.min.x, uv.max.y, c);
  vertex(r.max.x, r.min.y, uv.max.x, uv.max.y, c);
  vertex(r.max.x, r.max.y, uv.max.x, uv.min.y, c);
  vertex(r.min.x, r.min.y, uv.min.x, uv.max.y, c);
  vertex(r.max.x, r.max.y, uv.max.x, uv.min.y, c);
  vertex(r.min.x, r.max.y, uv.min.x, uv.min.y, c);
}

void Painter2D::rect(Rect r, UiColor c) {
  if (c.a <= 0 || r.width() <= 0 || r.height() <= 0) return;
  use(atlas_, true);
  quad(r, whiteUv_, c);
}

// Cuts the rectangle into three columns and three rows: the corners show quarters of the source
// disc, while edges and middle stretch its centre lines. With radius 10, a width of 100 is cut at
// 10 and 90. The radius must be at most half the shorter side.
void Painter2D::ninePatch(Rect r, float radius, Rect s, UiColor c) {
  const float xs[4] = {r.min.x, r.min.x + radius, r.max.x - radius, r.max.x};
  const float ys[4] = {r.min.y, r.min.y + radius, r.max.y - radius, r.max.y};
  const float uc = (s.min.x + s.max.x) * 0.5f, vc = (s.min.y + s.max.y) * 0.5f;
  const float us[4] = {s.min.x, uc, uc, s.max.x};
  const float vs[4] = {s.max.y, vc, vc, s.min.y};  // bottom of the rectangle is the bottom of the disc
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      // At the largest radius the inner cuts coincide, as at 20 and 20 for a height of 40, and the
      // empty middle is skipped.
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      quad({{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}}, {{us[i], vs[j + 1]}, {us[i + 1], vs[j]}}, c);
    }
}

void Painter2D::roundedRect(Rect r, float radius, UiColor c) {
  if (c.a <= 0 || r.width() <= 0 || r.height() <= 0) return;
  radius = std::clamp(radius, 0.0f, std::min(r.width(), r.height()) * 0.5f);
  if (radius < 0.5f) return rect(r, c);
  use(atlas_, true);
  ninePatch(r, radius, discUv_, c);
}

void Painter2D::shadow(Rect r, float radius, float blur, UiColor c) {
  if (c.a <= 0 || blur <= 0) return;
  use(atlas_, true);
  const Rect outer{{r.min.x - blur, r.min.y - blur}, {r.max.x + blur, r.max.y + blur}};
  // Radius and blur together make the corner, capped at half the grown rectangle so that the cuts
  // do not cross. A 20 by 20 box with radius 8 and blur 10 grows to 40 by 40 and gets corners of
  // 18.
  const float corner = std::min(radius + blur, std::min(outer.width(), outer.height()) * 0.5f);
  ninePatch(outer, corner, blurUv_, c);
}

void Painter2D::image(Rect r, GLuint texture, Rect uv, UiColor c) {
  if (c.a <= 0 || r.width() <= 0 || r.height() <= 0) return;
  use(texture, false);
  quad(r, uv, c);
}

void Painter2D::polygon(const Vec2* points, size_t count, UiColor c) {
  if (count < 3 || c.a <= 0) return;
  use(atlas_, true);
  const Vec2 uv = whiteUv_.center();
  double twiceArea = 0;
  for (size_t i = 0; i < count; ++i) {
    const Vec2 a = points[i], b = points[(i + 1) % count];
    twiceArea += double(a.x) * b.y - double(b.x) * a.y;
  }
  filled_ += std::abs(twiceArea) * 0.5;
  for (size_t i = 1; i + 1 < count; ++i) {
    vertex(points[0].x, points[0].y, uv.x, uv.y, c);
    vertex(points[i].x, points[i].y, uv.x, uv.y, c);
    vertex(points[i + 1].x, points[i + 1].y, uv.x, uv.y, c);
  }
}

void Painter2D::line(Vec2 a, Vec2 b, float thickness, UiColor c) {
  const Vec2 d = b - a;
  const float len = std::hypot(d.x, d.y);
  if (len <= 0) return;
  // Half the thickness, at right angles to the line: from (0,0) to (10,0) at thickness 4, n is
  // (0,2) and the strip covers y from -2 to 2.
  const Vec2 n{-d.y / len * thickness * 0.5f, d.x / len * thickness * 0.5f};
  const Vec2 quadPoints[4] = {a + n, b + n, b - n, a - n};
  polygon(quadPoints, 4, c);
}

void Painter2D::text(const TextLayout& layout, float alpha, bool shadow) {
  if (alpha <= 0) return;
  use(atlas_, true);
  auto draw = [&](const PlacedGlyph& pg, float dx, float dy, UiColor colour) {
    if (pg.codepoint == U' ') return;
    const AtlasGlyph* g = glyph(pg.style, pg.codepoint, pg.size);
    if (!g || g->width == 0) return;
    use(atlas_, true);
    const float x = std::round(pg.x) + float(g->left) + dx;
    const float top = pg.baseline + float(g->top) + dy;
    quad({{x, top - float(g->height)}, {x + float(g->width), top}}, {{g->u0, g->v0}, {g->u1, g->v1}}, colour);
  };
  // All shadows are queued before the first glyph, so no shadow falls on a neighbouring letter.
  if (shadow)
    for (const PlacedGlyph& pg : layout.glyphs) {
      if (luminance(pg.colour) < 0.6f) continue;  // dark text on light panels needs no shadow
      // At size 44 the offset is 2, which puts the shadow 1 pixel right and 2 down. Small text
      // gets at least 1.
      const float off = std::max(1.0f, std::round(pg.size / 22.0f));
      draw(pg, off * 0.5f, -off, {0, 0, 0, pg.colour.a * alpha * 0.45f});
    }
  for (const PlacedGlyph& pg : layout.glyphs) draw(pg, 0, 0, withAlpha(pg.colour, alpha));
}

bool Painter2D::icon(Rect r, char32_t code, UiColor c) {
  if (!icons_ || !icons_->hasGlyph(code)) return false;
  if (c.a <= 0 || r.width() <= 0 || r.height() <= 0) return true;
  const AtlasGlyph* g = glyph(*icons_, FontStyle::Regular, code, std::min(r.width(), r.height()), 1);
  if (!g || g->width == 0) return true;
  use(atlas_, true);
  // Whole pixels, so that the strokes of a small icon stay sharp.
  const Vec2 centre = r.center();
  const float x = std::round(centre.x - float(g->width) * 0.5f);
  const float y = std::round(centre.y - float(g->height) * 0.5f);
  quad({{x, y}, {x + float(g->width), y + float(g->height)}}, {{g->u0, g->v0}, {g->u1, g->v1}}, c);
  return true;
}

void Painter2D::clip(Rect r) {
  flush();
  glEnable(GL_SCISSOR_TEST);
  // Rounded outwards so that partly covered pixels stay in: 10.4 to 20.2 becomes 10 to 21. A clip
  // outside the area ends up with size 0, since GL refuses negative sizes.
  const int x0 = int(std::floor(std::max(r.min.x, 0.0f))), y0 = int(std::floor(std::max(r.min.y, 0.0f)));
  const int x1 = int(std::ceil(std::min(r.max.x, float(area_.width))));
  const int y1 = int(std::ceil(std::min(r.max.y, float(area_.height))));
  glScissor(area_.x + x0, area_.y + y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void Painter2D::unclip() {
  flush();
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace platform
