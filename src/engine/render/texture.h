// Textures: RGBA8 pixel buffers that the game draws at run time (ID cards, passports, the laptop's idle screen)
// and the desktop renderer uploads. Nothing here touches the GPU, so textures are made and checked headless.
//
// Rows are stored top row first, as they are drawn; the renderer's texture coordinates account for that. Drawing
// helpers clip to the texture, so a name too long for its field is cut off at the edge instead of failing. Every
// change bumps version(), which lets the renderer upload a texture again only when it has changed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  friend constexpr bool operator==(Rgba, Rgba) = default;
};

inline constexpr Rgba kTransparent{0, 0, 0, 0};
inline constexpr Rgba kBlack{0, 0, 0, 255};
inline constexpr Rgba kWhite{255, 255, 255, 255};

class Texture {
 public:
  static constexpr int kMaxSize = 4096;

  // Throws std::invalid_argument unless both sides are 1..kMaxSize.
  Texture(int width, int height, std::string name = {}, Rgba background = kTransparent);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  // width * height * 4 bytes, R G B A, top row first.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  std::uint64_t version() const { return version_; }

  // Reading outside the texture is a programming error (asserts); drawing outside it is clipped.
  Rgba pixel(int x, int y) const;
  void setPixel(int x, int y, Rgba colour);
  void fill(Rgba colour);
  // Replaces the pixels of the rectangle (x, y is its top-left corner).
  void fillRect(int x, int y, int w, int h, Rgba colour);
  // A rectangle's outline, `thickness` pixels wide, inside its bounds.
  void frameRect(int x, int y, int w, int h, int thickness, Rgba colour);
  // An axis-aligned ellipse: the pixels whose centres lie inside it.
  void fillEllipse(int centreX, int centreY, int radiusX, int radiusY, Rgba colour);
  // Composites `source` over this texture with its top-left corner at (x, y), by the source's alpha.
  void blit(const Texture& source, int x, int y);

 private:
  std::uint8_t* at(int x, int y) { return &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + x) * 4]; }
  void put(int x, int y, Rgba c);

  int width_;
  int height_;
  std::string name_;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t version_ = 1;
};

using TextureRef = std::shared_ptr<Texture>;

inline TextureRef makeTexture(int width, int height, std::string name = {}, Rgba background = kTransparent) {
  return std::make_shared<Texture>(width, height, std::move(name), background);
}

}  // namespace engine
