// Texture uploads keyed by the engine texture, re-sent when its version changes.
#include "platform/gles/texture_cache.h"

namespace platform {

TextureCache::~TextureCache() {
  for (auto& [key, e] : entries_) gl::glDeleteTextures(1, &e.id);
}

GLuint TextureCache::get(const engine::TextureRef& texture) {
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
  if (e.version == texture->version()) return e.id;
  gl::glBindTexture(GL_TEXTURE_2D, e.id);
  gl::glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Rows go up top row first, so texture coordinate v = 0 is the image's top edge, as the meshes expect.
  if (e.width == texture->width() && e.height == texture->height()) {
    gl::glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, e.width, e.height, GL_RGBA, GL_UNSIGNED_BYTE, texture->pixels().data());
  } else {
    e.width = texture->width();
    e.height = texture->height();
    gl::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, e.width, e.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texture->pixels().data());
    gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  e.version = texture->version();
  ++uploads_;
  return e.id;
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
