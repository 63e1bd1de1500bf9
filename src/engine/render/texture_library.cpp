// Named textures.
#include "engine/render/texture_library.h"

namespace engine {

// Keeps textures in a map by name; null is never stored, so a null from find means the name is
// unregistered.
void TextureLibrary::set(std::string name, TextureRef texture) {
  if (!texture) {
    textures_.erase(name);
    return;
  }
  textures_[std::move(name)] = std::move(texture);
}

TextureRef TextureLibrary::find(std::string_view name) const {
  const auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second;
}

}  // namespace engine
