// The interface's font: DejaVu Sans (fonts-dejavu-core) in its regular, bold, oblique and bold oblique faces,
// read with stb_truetype. Sizes are pixels to the em, as the labels' font sizes are.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/gles/text_layout.h"

namespace platform {

struct GlyphBitmap {
  int width = 0, height = 0;
  int left = 0;                         // from the pen position to the bitmap's left edge
  int top = 0;                          // from the baseline up to the bitmap's top edge
  std::vector<unsigned char> coverage;  // width * height, top row first
};

class TrueTypeFont final : public FontMetrics {
 public:
  // The folder DejaVu was found in when the game was built.
  static std::filesystem::path defaultDirectory();
  // Loads the four faces from `directory`; null with the reason in `error` when a file is missing or not a font.
  static std::unique_ptr<TrueTypeFont> load(const std::filesystem::path& directory, std::string* error);
  ~TrueTypeFont() override;

  float advance(FontStyle style, char32_t c, float px) const override;
  float kerning(FontStyle style, char32_t a, char32_t b, float px) const override;
  float ascent(float px) const override;
  float descent(float px) const override;
  float lineGap(float px) const override;

  // The anti-aliased coverage of one glyph at `px` (empty for spaces).
  GlyphBitmap render(FontStyle style, char32_t c, float px) const;
  // Whether the face has a glyph of its own for `c` (others draw as the font's missing-glyph box).
  bool hasGlyph(char32_t c) const;

 private:
  TrueTypeFont() = default;
  struct Face;
  std::array<std::unique_ptr<Face>, 4> faces_;
  const Face& face(FontStyle style) const { return *faces_[size_t(style)]; }
};

}  // namespace platform
