// The 2D painter: rectangles, rounded panels, soft shadows, images, polygons and text, batched into as few draw
// calls as the textures allow. The interface pass, the dialog overlay, the debug overlay and the video player
// all draw through it.
//
// Coordinates are pixels of the game area, origin bottom-left (the interface's own), so what the layout says is
// what is drawn. Flat shapes, rounded corners, shadows and text all sample one coverage atlas (glyphs, a disc
// for corners, a blurred disc for shadows, a white block), so a screen of panels and labels is a single draw
// call; only an image with a texture of its own starts another.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/ui/ui_types.h"
#include "platform/gles/font.h"
#include "platform/gles/shader.h"
#include "platform/gles/render_surface.h"

namespace platform {

class Painter2D {
 public:
  // Needs the GL context current; `font` must outlive the painter.
  explicit Painter2D(const TrueTypeFont& font);
  ~Painter2D();
  Painter2D(const Painter2D&) = delete;
  Painter2D& operator=(const Painter2D&) = delete;

  // Starts drawing into `area` of the drawable (blending on, depth off); end() sends what is left.
  void begin(const PixelBox& area);
  void end();

  void rect(engine::Rect r, engine::UiColor c);
  void roundedRect(engine::Rect r, float radius, engine::UiColor c);
  // A shadow `blur` pixels soft around a rounded rectangle.
  void shadow(engine::Rect r, float radius, float blur, engine::UiColor c);
  // An RGBA texture over `r`; uv is the part of the texture, (0,0) its top-left corner.
  void image(engine::Rect r, GLuint texture, engine::Rect uv, engine::UiColor c);
  // A convex polygon, as a fan from its first point.
  void polygon(const engine::Vec2* points, size_t count, engine::UiColor c);
  void line(engine::Vec2 a, engine::Vec2 b, float thickness, engine::UiColor c);
  // Draws laid-out text, its colours multiplied by `alpha`. With `shadow`, light text gets a soft dark copy
  // under it, so it reads over any background.
  void text(const TextLayout& layout, float alpha, bool shadow = true);

  // The icon font, or null where the machine has none (it must outlive the painter).
  void setIconFont(const TrueTypeFont* icons) { icons_ = icons; }
  const TrueTypeFont* iconFont() const { return icons_; }
  // The icon font's glyph `code`, its ink centred in `r` and drawn at the em size of r's shorter side. False,
  // drawing nothing, without an icon font or a glyph for `code`.
  bool icon(engine::Rect r, char32_t code, engine::UiColor c);

  // Lays text out with this painter's font (a convenience over layoutText).
  TextLayout layout(const std::vector<engine::TextRun>& runs, const TextBox& box) const {
    return layoutText(runs, box, font_);
  }
  const TrueTypeFont& font() const { return font_; }

  // Limits drawing to `r` until unclip() (flushes).
  void clip(engine::Rect r);
  void unclip();

  size_t drawCalls() const { return drawCalls_; }
  // The pixels covered by what was drawn since the last reset, overlaps counted again (the interface's fill).
  double filledPixels() const { return filled_; }
  void resetCounters() {
    drawCalls_ = 0;
    filled_ = 0;
  }

 private:
  struct Vertex {
    float x, y, u, v;
    std::uint8_t r, g, b, a;
  };
  struct AtlasGlyph {
    float u0, v0, u1, v1;
    int width, height, left, top;
  };
  void use(GLuint texture, bool coverage);
  void flush();
  void quad(engine::Rect r, engine::Rect uv, engine::UiColor c);
  void vertex(float x, float y, float u, float v, engine::UiColor c);
  const AtlasGlyph* glyph(FontStyle style, char32_t c, float px) { return glyph(font_, style, c, px, 0); }
  // `tag` keeps apart the glyphs of different fonts in the cache.
  const AtlasGlyph* glyph(const TrueTypeFont& font, FontStyle style, char32_t c, float px, std::uint64_t tag);
  bool place(int w, int h, int* x, int* y);
  void resetAtlas();
  engine::Rect atlasUv(int x, int y, int w, int h) const;
  void ninePatch(engine::Rect r, float radius, engine::Rect sourceUv, engine::UiColor c);

  const TrueTypeFont& font_;
  const TrueTypeFont* icons_ = nullptr;
  ShaderProgram program_;
  GlBuffer buffer_;
  GlVertexArray array_;
  GLuint atlas_ = 0;
  std::unordered_map<std::uint64_t, AtlasGlyph> glyphs_;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  bool atlasFull_ = false;
  std::vector<Vertex> vertices_;
  GLuint texture_ = 0;
  bool coverage_ = true;
  PixelBox area_;
  size_t drawCalls_ = 0;
  double filled_ = 0;
  engine::Rect whiteUv_, discUv_, blurUv_;
};

// The overlays' unit (dialogs, ads): sizes follow the game area's height, one unit a pixel at 720 pixels.
inline float overlayUnit(engine::Vec2 screen) { return (screen.y > 1.0f ? screen.y : 1.0f) / 720.0f; }

// The colour with its alpha multiplied (fading views, disabled widgets).
inline engine::UiColor withAlpha(engine::UiColor c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }
// The colour scaled towards black (pressed looks) or, above 1, towards white.
engine::UiColor shade(engine::UiColor c, float factor);

}  // namespace platform
