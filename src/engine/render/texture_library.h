// Named textures: what an interface Image's `texture` names (a passport shown on the heads-up display, a
// character's portrait). The game registers a texture under a name and swaps it when it changes; the renderer
// looks the name up every frame, so a new texture under an old name shows at once. An unknown name draws the
// image as a flat colour, as an image with no texture does.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/core/world.h"
#include "engine/render/texture.h"

namespace engine {

class TextureLibrary : public EngineSystem {
 public:
  explicit TextureLibrary(World& /*world*/) {}

  // Registers `texture` under `name`, replacing what was there; a null texture removes the name.
  void set(std::string name, TextureRef texture);
  // The texture of that name, or null.
  TextureRef find(std::string_view name) const;
  size_t size() const { return textures_.size(); }

 private:
  std::map<std::string, TextureRef, std::less<>> textures_;
};

}  // namespace engine
