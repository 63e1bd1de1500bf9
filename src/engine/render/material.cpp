// Texture properties of a material.
#include "engine/render/material.h"

namespace engine {

// Keeps one texture for each property name and stores no nulls, so hasTexture() is true exactly
// when texture() returns one; a std::string is built just for a new name.
void Material::setTexture(std::string_view property, TextureRef texture) {
  if (!texture) {
    if (auto it = textures_.find(property); it != textures_.end()) textures_.erase(it);
    return;
  }
  if (auto it = textures_.find(property); it != textures_.end()) {
    it->second = std::move(texture);
    return;
  }
  textures_.emplace(std::string(property), std::move(texture));
}

TextureRef Material::texture(std::string_view property) const {
  const auto it = textures_.find(property);
  return it == textures_.end() ? nullptr : it->second;
}

}  // namespace engine
