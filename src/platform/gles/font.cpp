// stb_truetype behind the FontMetrics interface. libstb-dev's compiled library holds the implementation.
#include "platform/gles/font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>

// The build names the folder and the face files (src/platform/gles/CMakeLists.txt), so that every build reads and
// packs the same list.
#if !defined(CHECKPOINT_FONT_DIR) || !defined(CHECKPOINT_FONT_REGULAR) || !defined(CHECKPOINT_FONT_BOLD)
#error "the build defines CHECKPOINT_FONT_DIR, CHECKPOINT_FONT_REGULAR and CHECKPOINT_FONT_BOLD"
#endif
#if !defined(CHECKPOINT_ICON_FONT_DIR) || !defined(CHECKPOINT_ICON_FONT)
#error "the build defines CHECKPOINT_ICON_FONT_DIR and CHECKPOINT_ICON_FONT"
#endif

namespace platform {

struct TrueTypeFont::Face {
  std::vector<unsigned char> data;  // stb reads the font from this buffer for as long as the face lives
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;
  float scale(float px) const { return stbtt_ScaleForMappingEmToPixels(&info, px); }
};

namespace {

bool oblique(FontStyle style) { return style == FontStyle::Italic || style == FontStyle::BoldItalic; }

std::uint32_t bigEndian(const std::vector<unsigned char>& d, size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | d[at + size_t(i)];
  return v;
}

// stb_truetype trusts its input and reads wherever the file's table directory points. A font cut short (a
// broken download, a full disk) must be refused, not read past its end: the directory and every table it lists
// have to lie inside the file.
bool tablesInsideFile(const std::vector<unsigned char>& d, size_t start) {
  if (start > d.size() || d.size() - start < 12) return false;
  const size_t tables = bigEndian(d, start + 4, 2);
  if (tables == 0 || (d.size() - start - 12) / 16 < tables) return false;
  for (size_t i = 0; i < tables; ++i) {
    const size_t entry = start + 12 + 16 * i;
    const size_t offset = bigEndian(d, entry + 8, 4), length = bigEndian(d, entry + 12, 4);
    if (offset > d.size() || length > d.size() - offset) return false;
  }
  return true;
}

// A glyph's outline as stb hands it out, given back to stb when done.
struct Outline {
  const stbtt_fontinfo& info;
  stbtt_vertex* vertices = nullptr;
  int count = 0;
  Outline(const stbtt_fontinfo& font, int glyph) : info(font) { count = stbtt_GetGlyphShape(&info, glyph, &vertices); }
  ~Outline() { stbtt_FreeShape(&info, vertices); }
  Outline(const Outline&) = delete;
  Outline& operator=(const Outline&) = delete;
};

}  // namespace

// "" when the file is a font stb can read, else why not.
std::string TrueTypeFont::readFace(const std::filesystem::path& path, Face& face) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return "no such file";
  if (!std::filesystem::is_regular_file(path, ec)) return "it is not a file";
  std::ifstream in(path, std::ios::binary);
  if (!in) return "it cannot be opened";
  face.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return "it cannot be read";
  // A collection's header is 16 bytes, a font's table directory at least 12: shorter is no font at all.
  if (face.data.size() < 16) return "it is not a TrueType font";
  const int offset = stbtt_GetFontOffsetForIndex(face.data.data(), 0);
  if (offset < 0 || !tablesInsideFile(face.data, size_t(offset)) ||
      !stbtt_InitFont(&face.info, face.data.data(), offset))
    return "it is not a TrueType font";
  stbtt_GetFontVMetrics(&face.info, &face.ascent, &face.descent, &face.lineGap);
  return "";
}

const std::vector<std::string>& TrueTypeFont::faceFiles() {
  static const std::vector<std::string> files{CHECKPOINT_FONT_REGULAR, CHECKPOINT_FONT_BOLD};
  return files;
}

std::filesystem::path TrueTypeFont::defaultDirectory() {
  const char* chosen = std::getenv("CHECKPOINT_FONT_DIR");
  return chosen && *chosen ? chosen : CHECKPOINT_FONT_DIR;
}

const std::string& TrueTypeFont::iconFaceFile() {
  static const std::string file = CHECKPOINT_ICON_FONT;
  return file;
}

std::filesystem::path TrueTypeFont::defaultIconDirectory() {
  const char* chosen = std::getenv("CHECKPOINT_ICON_FONT_DIR");
  return chosen && *chosen ? chosen : CHECKPOINT_ICON_FONT_DIR;
}

std::unique_ptr<TrueTypeFont> TrueTypeFont::loadIcons(const std::filesystem::path& directory, std::string* error) {
  const std::filesystem::path path = directory / iconFaceFile();
  auto face = std::make_unique<Face>();
  if (const std::string why = readFace(path, *face); !why.empty()) {
    if (error)
      *error = "cannot read the icon font \"" + path.string() + "\": " + why + " (install " + kIconPackage +
               "); icons are drawn as simple shapes or their captions";
    return nullptr;
  }
  std::unique_ptr<TrueTypeFont> font(new TrueTypeFont);
  font->owned_.push_back(std::move(face));
  font->faces_.fill(font->owned_.back().get());
  return font;
}

std::unique_ptr<TrueTypeFont> TrueTypeFont::load(const std::filesystem::path& directory, std::string* error,
                                                 std::vector<std::string>* warnings) {
  auto problem = [](const std::filesystem::path& path, const std::string& why) {
    return "cannot read the font \"" + path.string() + "\": " + why + " (install " + kPackage + ")";
  };

  std::unique_ptr<TrueTypeFont> font(new TrueTypeFont);
  const std::vector<std::string>& files = faceFiles();
  for (size_t i = 0; i < files.size(); ++i) {
    const std::filesystem::path path = directory / files[i];
    auto face = std::make_unique<Face>();
    if (const std::string why = readFace(path, *face); !why.empty()) {
      if (i == 0) {
        if (error) *error = problem(path, why);
        return nullptr;
      }
      if (warnings) warnings->push_back(problem(path, why) + "; bold text is drawn with the regular face");
      continue;
    }
    font->owned_.push_back(std::move(face));
    const Face* loaded = font->owned_.back().get();
    if (i == 0)
      font->faces_.fill(loaded);
    else
      font->faces_[size_t(FontStyle::Bold)] = font->faces_[size_t(FontStyle::BoldItalic)] = loaded;
  }
  return font;
}

TrueTypeFont::~TrueTypeFont() = default;

// The oblique styles are their upright face slanted, with that face's advances and kerning.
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
  GlyphBitmap g;
  if (!oblique(style)) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&f.info, int(c), s, s, &x0, &y0, &x1, &y1);
    g.width = std::max(0, x1 - x0);
    g.height = std::max(0, y1 - y0);
    g.left = x0;
    g.top = -y0;  // stb counts y downwards from the baseline
    if (g.width == 0 || g.height == 0) return g;
    g.coverage.resize(size_t(g.width) * size_t(g.height));
    stbtt_MakeCodepointBitmap(&f.info, g.coverage.data(), g.width, g.height, g.width, s, s, int(c));
    return g;
  }

  // Slanted: the outline is sheared about the baseline (x += y * slant, in font units) before it is rasterised,
  // which keeps the edges as smooth as the upright glyph's; shearing the finished bitmap would step them.
  Outline outline(f.info, stbtt_FindGlyphIndex(&f.info, int(c)));
  stbtt_vertex* const shape = outline.vertices;
  const int count = outline.count;
  if (count <= 0) return g;
  auto shear = [](stbtt_vertex_type& x, stbtt_vertex_type y) {
    const long v = std::lround(float(x) + float(y) * kObliqueSlant);
    x = stbtt_vertex_type(std::clamp<long>(v, std::numeric_limits<stbtt_vertex_type>::min(),
                                           std::numeric_limits<stbtt_vertex_type>::max()));
  };
  // The ink lies within the hull of the points and control points, so their box holds the glyph.
  float minX = std::numeric_limits<float>::max(), minY = minX, maxX = -minX, maxY = -minX;
  auto extend = [&](float x, float y) {
    minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
  };
  for (int i = 0; i < count; ++i) {
    stbtt_vertex& v = shape[i];
    shear(v.x, v.y);
    extend(v.x, v.y);
    if (v.type == STBTT_vcurve || v.type == STBTT_vcubic) {
      shear(v.cx, v.cy);
      extend(v.cx, v.cy);
    }
    if (v.type == STBTT_vcubic) {
      shear(v.cx1, v.cy1);
      extend(v.cx1, v.cy1);
    }
  }
  const int x0 = int(std::floor(minX * s)), x1 = int(std::ceil(maxX * s));
  const int y0 = int(std::floor(-maxY * s)), y1 = int(std::ceil(-minY * s));
  g.width = std::max(0, x1 - x0);
  g.height = std::max(0, y1 - y0);
  g.left = x0;
  g.top = -y0;
  if (g.width == 0 || g.height == 0) return g;
  g.coverage.resize(size_t(g.width) * size_t(g.height));
  stbtt__bitmap target{g.width, g.height, g.width, g.coverage.data()};
  stbtt_Rasterize(&target, 0.35f, shape, count, s, s, 0, 0, x0, y0, 1, f.info.userdata);
  return g;
}

}  // namespace platform
