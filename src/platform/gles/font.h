// The interface's font: DejaVu Sans from fonts-dejavu-core, read with stb_truetype. That package holds only the
// upright faces (regular and bold), so the oblique styles are the upright faces slanted by 12 degrees, drawn with
// the upright face's advances and kerning: italic text measures exactly as the same text upright, and the game
// needs no font package beyond the core one on any machine. Sizes are pixels to the em, as the labels' are.
//
// The interface's icons come from a second font, Material Icons from fonts-material-design-icons-iconfont, one
// face in a folder of its own. It is optional: without it the window still opens and the icons are drawn as
// simple shapes or their captions (ui_renderer.cpp), after one warning.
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
  // How far the oblique styles lean: the horizontal shift per unit of height above the baseline (tan 12 degrees,
  // the slant text renderers commonly give a synthetic oblique).
  static constexpr float kObliqueSlant = 0.21255656f;

  // The face files the game reads, all from one folder: the regular face first (required), then the bold one.
  // These are the only font files the game needs; the build lists the same names (checkpoint_gles's
  // CHECKPOINT_FONT_FACES property), so a packaged build can ship exactly these.
  static const std::vector<std::string>& faceFiles();
  // The Debian package the faces come with, for messages that tell the player what to install.
  static constexpr const char* kPackage = "fonts-dejavu-core";
  // Where the faces are read from: the folder in CHECKPOINT_FONT_DIR when it is set and not empty, else the one
  // DejaVu was found in when the game was built.
  static std::filesystem::path defaultDirectory();

  // The icon font's face file, named in the build beside the text faces (checkpoint_gles's
  // CHECKPOINT_ICON_FONT_FACE property), and the package it comes with.
  static const std::string& iconFaceFile();
  static constexpr const char* kIconPackage = "fonts-material-design-icons-iconfont";
  // Where it is read from: the folder in CHECKPOINT_ICON_FONT_DIR when it is set and not empty, else the one the
  // build found it in (or would have).
  static std::filesystem::path defaultIconDirectory();
  // The icon face from `directory`, every style drawing with it; null with the reason (naming the file and the
  // package) when it cannot be read.
  static std::unique_ptr<TrueTypeFont> loadIcons(const std::filesystem::path& directory, std::string* error);

  // Loads the faces from `directory`. Without a readable regular face there is no font: null, with the reason in
  // `error` (naming the file and the package). A bold face that is missing or not a font is replaced by the
  // regular one, with one line saying so in `warnings`.
  static std::unique_ptr<TrueTypeFont> load(const std::filesystem::path& directory, std::string* error,
                                            std::vector<std::string>* warnings = nullptr);
  ~TrueTypeFont() override;

  float advance(FontStyle style, char32_t c, float px) const override;
  float kerning(FontStyle style, char32_t a, char32_t b, float px) const override;
  float ascent(float px) const override;
  float descent(float px) const override;
  float lineGap(float px) const override;

  // The anti-aliased coverage of one glyph at `px` (empty for spaces); the oblique styles come out slanted.
  GlyphBitmap render(FontStyle style, char32_t c, float px) const;
  // Whether the face has a glyph of its own for `c` (others draw as the font's missing-glyph box).
  bool hasGlyph(char32_t c) const;

 private:
  TrueTypeFont() = default;
  struct Face;
  static std::string readFace(const std::filesystem::path& path, Face& face);
  std::vector<std::unique_ptr<Face>> owned_;
  std::array<const Face*, 4> faces_{};  // by FontStyle: both oblique styles share their upright style's face
  const Face& face(FontStyle style) const { return *faces_[size_t(style)]; }
};

}  // namespace platform
