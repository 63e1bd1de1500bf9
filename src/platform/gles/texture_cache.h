// The GPU copies of the game's textures (engine::Texture: ID cards, passports, pictures drawn at run time).
//
// A texture is uploaded the first time it is drawn and again only when its version() has moved on, so the
// laptop's screen re-uploads when the next passenger's card is drawn and not on every frame. Entries whose
// texture has been freed are deleted by sweep(), which the renderer calls once a frame.
//
// The 3D pass may ask for a texture no larger than a limit on its longer side (the quality level's
// sceneTextureLimit): it is then uploaded halved, by averaging 2x2 texels, as often as it takes to fit. A change
// of the limit uploads it again at the new size; the interface always asks for the texture as drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/texture.h"
#include "platform/gles/gl_api.h"

namespace platform {

class TextureCache {
 public:
  TextureCache() = default;
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The GL texture holding `texture`'s current pixels (uploading them if they changed), halved until its longer
  // side is at most `limit` (0: as drawn); 0 for null.
  GLuint get(const engine::TextureRef& texture, int limit = 0);
  // Deletes the GL textures of engine textures that are gone.
  void sweep();

  size_t size() const { return entries_.size(); }
  // Uploads so far (first ones and changes), for tests and the debug overlay.
  uint64_t uploads() const { return uploads_; }
  // The bytes the GL textures hold now (what a software renderer keeps beside the game's own copies).
  size_t bytes() const;

 private:
  struct Entry {
    std::weak_ptr<engine::Texture> source;
    GLuint id = 0;
    std::uint64_t version = 0;
    int width = 0, height = 0;  // as uploaded
    int halvings = 0;
  };
  std::vector<std::uint8_t> reduced_;  // the halved pixels of the last upload, kept for its capacity
  std::unordered_map<const engine::Texture*, Entry> entries_;
  uint64_t uploads_ = 0;
};

}  // namespace platform
