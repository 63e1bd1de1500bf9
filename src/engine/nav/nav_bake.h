// Baked navigation tiles: Detour tiles built natively (Debian's Recast) ahead of time, each under the digest of
// what Recast was given, so that a target without that Recast (the browser) loads the very tile the desktop
// builds instead of building its own with another Recast version.
//
// The digest is taken over the job with every length rounded to a millimetre (settings to a millionth), so that a
// floor placed with a last-bit difference (another libm's sine of a yaw) still finds its tile; two floors that
// round alike give Recast the same cells anyway.
//
// A bake file is "CPNAVBK1", a little-endian uint32 count, then per tile its uint64 digest, uint32 size and bytes
// (padded to four). Tools write it with write(); the browser reads it with parse() (web/nav_backend_web.cpp).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/nav/nav_backend.h"

namespace engine::nav_bake {

std::uint64_t digest(const navbackend::RecastJob& job);

struct Tile {
  std::uint64_t digest = 0;
  std::vector<unsigned char> data;
};

// Tiles of the same digest are written once (the first kept): levels sharing a floor share its tile.
std::vector<unsigned char> write(const std::vector<Tile>& tiles);
// False, with the reason in *error, when `file` is not a whole bake file.
bool parse(std::span<const unsigned char> file, std::vector<Tile>* tiles, std::string* error);

}  // namespace engine::nav_bake
