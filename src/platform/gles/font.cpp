// stb_truetype behind the FontMetrics interface. libstb-dev's compiled library holds the implementation.
#include "platform/gles/font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#ifndef CHECKPOINT_FONT_DIR
#define CHECKPOINT_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace platform {

struct TrueTypeFont::Face {
  std::vector<unsigned char> data;  // stb reads the font from this buffer for as long as the face lives
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;
  float scale(float px) const { return stbtt_ScaleForMappingEmToPixels(&info, px); }
};

std::filesystem::path TrueTypeFont::defaultDirectory() { return CHECKPOINT_FONT_DIR; }

std::unique_ptr<TrueTypeFont> TrueTypeFont::load(const std::filesystem::path& directory, std::string* error) {
  static constexpr const char* kFiles[4] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                            "DejaVuSans-BoldOblique.ttf"};
  std::unique_ptr<TrueTypeFont> font(new TrueTypeFont);
  for (size_t i = 0; i < 4; ++i) {
    const auto path = directory / kFiles[i];
    std::ifstream in(path, std::ios::binary);
    auto face = std::make_unique<Face>();
    face->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const int offset = face->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(face->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) {
      if (error) *error = "cannot read the font \"" + path.string() + "\" (install fonts-dejavu-core)";
      return nullptr;
    }
    stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
    font->faces_[i] = std::move(face);
  }
  return font;
}

TrueTypeFont::~TrueTypeFont() = default;

float TrueTypeFont::advance(FontStyle style, char32_t c, float px) const {
  const Face& f = face(style);
  int adv = 0, lsb = 0;
  stbtt_GetCodepointHMetrics(&f.info, int(c), &adv, &lsb);
  return float(adv) * f.scale(px);
}

float TrueTypeFont::kerning(FontStyle style, char32_t a, char32_t b, float px) const {
  const Face& f = face(style);
  return float(stbtt_GetCodepointKernAdvance(&f.info, int(a), int(b))) * f.scale(px);
}

float TrueTypeFont::ascent(float px) const {
  return float(face(FontStyle::Regular).ascent) * face(FontStyle::Regular).scale(px);
}
float TrueTypeFont::descent(float px) const {
  return float(face(FontStyle::Regular).descent) * face(FontStyle::Regular).scale(px);
}
float TrueTypeFont::lineGap(float px) const {
  return float(face(FontStyle::Regular).lineGap) * face(FontStyle::Regular).scale(px);
}

bool TrueTypeFont::hasGlyph(char32_t c) const {
  return stbtt_FindGlyphIndex(&face(FontStyle::Regular).info, int(c)) != 0;
}

GlyphBitmap TrueTypeFont::render(FontStyle style, char32_t c, float px) const {
  const Face& f = face(style);
  const float s = f.scale(px);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetCodepointBitmapBox(&f.info, int(c), s, s, &x0, &y0, &x1, &y1);
  GlyphBitmap g;
  g.width = std::max(0, x1 - x0);
  g.height = std::max(0, y1 - y0);
  g.left = x0;
  g.top = -y0;  // stb counts y downwards from the baseline
  if (g.width == 0 || g.height == 0) return g;
  g.coverage.resize(size_t(g.width) * size_t(g.height));
  stbtt_MakeCodepointBitmap(&f.info, g.coverage.data(), g.width, g.height, g.width, s, s, int(c));
  return g;
}

}  // namespace platform
