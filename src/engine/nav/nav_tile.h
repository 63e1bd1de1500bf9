// Reading a Detour tile's bytes (dtCreateNavMeshData's layout, Detour's tile format 7) without a Detour mesh: the
// walkable surface for debug views and tests, the same on every target whichever Detour holds the tile.
#pragma once

#include <span>
#include <vector>

#include "engine/core/math.h"

namespace engine::navtile {

// False when `tile` is not a whole tile of the format this engine reads.
bool valid(std::span<const unsigned char> tile);
// 0 for an invalid tile.
int polygonCount(std::span<const unsigned char> tile);
// The ground polygons' detail triangles, three points each; empty for an invalid tile.
std::vector<Vec3> triangles(std::span<const unsigned char> tile);

}  // namespace engine::navtile
