// The GPU copies of the game's textures (engine::Texture: ID cards, passports, pictures drawn at run time).
//
// A texture is uploaded the first time it is drawn and again only when its version() has moved on, so the
// laptop's screen re-uploads when the next passenger's card is drawn and not on every frame. Entries whose
// texture has been freed are deleted by sweep(), which the renderer calls once a frame.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/texture.h"
#include "platform/gles/gl_api.h"

namespace platform {

class TextureCache {
 public:
  TextureCache() = default;
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The GL texture holding `texture`'s current pixels (uploading them if they changed); 0 for null.
  GLuint get(const engine::TextureRef& texture);
  // Deletes the GL textures of engine textures that are gone.
  void sweep();

  size_t size() const { return entries_.size(); }
  // Uploads so far (first ones and changes), for tests and the debug overlay.
  uint64_t uploads() const { return uploads_; }

 private:
  struct Entry {
    std::weak_ptr<engine::Texture> source;
    GLuint id = 0;
    std::uint64_t version = 0;
    int width = 0, height = 0;
  };
  std::unordered_map<const engine::Texture*, Entry> entries_;
  uint64_t uploads_ = 0;
};

}  // namespace platform
