// Texture uploads keyed by the engine texture, re-sent when its version or the size asked for changes.
#include "platform/gles/texture_cache.h"

#include <algorithm>

namespace platform {

namespace {

// How often a texture of this size is halved to fit `limit` on its longer side (0: no limit); never below 1 texel.
int halvingsFor(int width, int height, int limit) {
  int n = 0;
  if (limit <= 0) return 0;
  while (std::max(width >> n, height >> n) > limit && std::min(width >> n, height >> n) > 1) ++n;
  return n;
}

// `pixels` (RGBA, width x height) averaged over blocks of 2^n x 2^n texels into `out`.
void halve(const std::vector<std::uint8_t>& pixels, int width, int height, int n, std::vector<std::uint8_t>& out) {
  const int block = 1 << n;
  const int w = width >> n, h = height >> n;
  out.resize(size_t(w) * size_t(h) * 4);
  const unsigned count = unsigned(block * block);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned sum[4] = {0, 0, 0, 0};
      for (int by = 0; by < block; ++by) {
        const std::uint8_t* row = &pixels[(size_t(y * block + by) * size_t(width) + size_t(x * block)) * 4];
        for (int bx = 0; bx < block * 4; ++bx) sum[bx & 3] += row[bx];
      }
      std::uint8_t* o = &out[(size_t(y) * size_t(w) + size_t(x)) * 4];
      for (int c = 0; c < 4; ++c) o[c] = std::uint8_t((sum[c] + count / 2) / count);
    }
}

}  // namespace

TextureCache::~TextureCache() {
  for (auto& [key, e] : entries_) gl::glDeleteTextures(1, &e.id);
}

GLuint TextureCache::get(const engine::TextureRef& texture, int limit) {
  if (!texture) return 0;
  Entry& e = entries_[texture.get()];
  if (e.id != 0 && e.source.expired()) {
    // A freed texture's address was reused by a new one: start over.
    gl::glDeleteTextures(1, &e.id);
    e = Entry{};
  }
  if (e.id == 0) {
    gl::glGenTextures(1, &e.id);
    e.source = texture;
  }
  const int halvings = halvingsFor(texture->width(), texture->height(), limit);
  if (e.version == texture->version() && e.halvings == halvings) return e.id;
  const int w = texture->width() >> halvings, h = texture->height() >> halvings;
  const std::uint8_t* pixels = texture->pixels().data();
  if (halvings > 0) {
    halve(texture->pixels(), texture->width(), texture->height(), halvings, reduced_);
    pixels = reduced_.data();
  }
  gl::glBindTexture(GL_TEXTURE_2D, e.id);
  gl::glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Rows go up top row first, so texture coordinate v = 0 is the image's top edge, as the meshes expect.
  if (e.width == w && e.height == h) {
    gl::glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  } else {
    e.width = w;
    e.height = h;
    gl::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  e.version = texture->version();
  e.halvings = halvings;
  ++uploads_;
  return e.id;
}

size_t TextureCache::bytes() const {
  size_t total = 0;
  for (const auto& [key, e] : entries_) total += size_t(e.width) * size_t(e.height) * 4;
  return total;
}

void TextureCache::sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.source.expired()) {
      gl::glDeleteTextures(1, &it->second.id);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace platform
