// Welding a triangle soup's corners.
#include "platform/gles/indexed_mesh.h"

#include <array>
#include <cstring>
#include <stdexcept>
#include <unordered_map>

namespace platform {

namespace {

using Place = std::array<std::uint32_t, 5>;  // position and texture coordinates, bit for bit

struct PlaceHash {
  // FNV-1a over 64 bits on every target (size_t is 32 bits in the browser), folded to size_t at the end.
  size_t operator()(const Place& p) const {
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint32_t b : p) h = (h ^ b) * 1099511628211ull;
    return size_t(h ^ (h >> 32));
  }
};

}  // namespace

IndexedMesh indexMesh(const engine::MeshData& mesh) {
  IndexedMesh out;
  std::unordered_map<Place, std::uint16_t, PlaceHash> at;
  out.indices.reserve(mesh.vertices.size());
  for (const engine::MeshVertex& v : mesh.vertices) {
    const float f[5] = {v.position.x, v.position.y, v.position.z, v.uv.x, v.uv.y};
    Place place;
    std::memcpy(place.data(), f, sizeof f);
    auto [it, added] = at.try_emplace(place, std::uint16_t(out.vertices.size()));
    if (added) {
      if (out.vertices.size() >= 65535) throw std::length_error("indexMesh: more than 65,535 vertices");
      out.vertices.push_back({v.position, v.uv});
    }
    out.indices.push_back(it->second);
  }
  return out;
}

}  // namespace platform
