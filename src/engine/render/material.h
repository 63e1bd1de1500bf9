// Materials: a colour and textures by property name, what a renderer draws a mesh with. The game swaps textures by
// property name at run time (the laptop screen's "_EmissionMap" shows the ID card of whoever is at the desk), so
// properties are open-ended strings rather than fixed slots; the desktop renderer knows which names it samples.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/render/texture.h"

namespace engine {

class Material {
 public:
  // The property names the desktop renderer samples: the lit base texture, and the unlit one that glows on its
  // own (screens, lamps).
  static constexpr std::string_view kAlbedoMap = "_AlbedoMap";
  static constexpr std::string_view kEmissionMap = "_EmissionMap";

  Material() = default;
  explicit Material(Rgba colour) : colour_(colour) {}

  Rgba colour() const { return colour_; }
  void setColour(Rgba colour) { colour_ = colour; }

  // Sets the texture of a property (names are case-sensitive); a null texture removes the property.
  void setTexture(std::string_view property, TextureRef texture);
  // The property's texture, or null when it has none.
  TextureRef texture(std::string_view property) const;
  bool hasTexture(std::string_view property) const { return textures_.find(property) != textures_.end(); }
  const std::map<std::string, TextureRef, std::less<>>& textures() const { return textures_; }

 private:
  Rgba colour_ = kWhite;
  std::map<std::string, TextureRef, std::less<>> textures_;
};

}  // namespace engine
