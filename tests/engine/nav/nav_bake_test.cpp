// Baked tiles: the digest a floor's tile is found by (the same for a last-bit difference in where a piece lies,
// another for any real change), the bake file's round trip and its refusals, and the tile reader the browser uses
// for the walkable surface.
#include "engine/nav/nav_bake.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/nav/nav_tile.h"
#include "nav_test_support.h"

namespace engine {
namespace {

using testing_support::buildMesh;

// A 12 x 8 floor with two boxes resting on it: centre heights 0.5 and 0.15 are half of the box
// heights 1 and 0.3. The digest test relies on the order: boxes[0] is the one turned 30 degrees,
// and the last is the one it drops.
NavGeometry hall() {
  NavGeometry g = NavGeometry::floorRect(0, 0, 12, 8);
  g.addBox({4, 0.5f, 4}, {2, 1, 1}, 30).addBox({8, 0.15f, 3}, {1, 0.3f, 1});
  return g;
}

// Steps to the next representable float by adding one to the bit pattern. That means upward for a
// positive finite value; a negative one would move away from zero instead.
float nextUp(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, 4);
  ++u;
  std::memcpy(&f, &u, 4);
  return f;
}

TEST(NavBakeDigest, ALastBitDifferenceKeepsTheDigestAndARealChangeDoesNot) {
  const auto reference = buildMesh(hall());
  ASSERT_TRUE(reference);

  // Both nudges go into one mesh, so a vertex and a box's yaw must each tolerate the last bit for
  // the digests to match.
  NavGeometry nudged = hall();
  nudged.vertices[2].x = nextUp(nudged.vertices[2].x);
  nudged.boxes[0].yawDegrees = nextUp(nudged.boxes[0].yawDegrees);
  const auto same = buildMesh(nudged);
  ASSERT_TRUE(same);
  EXPECT_EQ(same->sourceDigest(), reference->sourceDigest());

  struct Change {
    const char* what;
    NavGeometry geometry;
    NavBuildSettings settings;
  };
  // Every entry starts as the reference hall with default settings; the lines below then alter one
  // thing in each, by index, so the order here matters.
  std::vector<Change> changes = {{"a box moved 5 cm", hall(), {}},
                                 {"a box turned", hall(), {}},
                                 {"the floor a metre longer", hall(), {}},
                                 {"another agent radius", hall(), {}},
                                 {"one box fewer", hall(), {}}};
  changes[0].geometry.boxes[0].center.x += 0.05f;
  changes[1].geometry.boxes[0].yawDegrees = 31;
  // The new floor replaces the whole geometry, boxes included, so they are put back to leave the
  // length as the only difference.
  changes[2].geometry = NavGeometry::floorRect(0, 0, 13, 8);
  changes[2].geometry.boxes = hall().boxes;
  // The geometry stays the same here: the digest has to cover the build settings too.
  changes[3].settings.agentRadius = 0.3f;
  changes[4].geometry.boxes.pop_back();
  for (const Change& c : changes) {
    const auto mesh = buildMesh(c.geometry, c.settings);
    ASSERT_TRUE(mesh) << c.what;
    EXPECT_NE(mesh->sourceDigest(), reference->sourceDigest()) << c.what;
  }
}

TEST(NavBakeFile, TilesRoundTripAndADigestIsStoredOnce) {
  const auto a = buildMesh(hall());
  const auto b = buildMesh(NavGeometry::floorRect(0, 0, 5, 5));
  ASSERT_TRUE(a && b);
  const auto tileOf = [](const NavMesh& m) {
    return nav_bake::Tile{m.sourceDigest(), {m.tileData().begin(), m.tileData().end()}};
  };
  // Three tiles go in, the third repeating the first one's digest; two come out, in order of first
  // appearance.
  const std::vector<unsigned char> file = nav_bake::write({tileOf(*a), tileOf(*b), tileOf(*a)});
  std::vector<nav_bake::Tile> read;
  std::string error;
  ASSERT_TRUE(nav_bake::parse(file, &read, &error)) << error;
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].digest, a->sourceDigest());
  EXPECT_EQ(read[0].data, tileOf(*a).data);
  EXPECT_EQ(read[1].digest, b->sourceDigest());
  EXPECT_EQ(read[1].data, tileOf(*b).data);
  // What the browser draws and counts from a baked tile is what the mesh that made it has.
  EXPECT_EQ(navtile::polygonCount(read[0].data), a->polygonCount());
  EXPECT_EQ(navtile::triangles(read[1].data), b->triangles());
}

TEST(NavBakeFile, ADamagedFileIsRefusedWithItsReason) {
  const auto mesh = buildMesh(hall());
  ASSERT_TRUE(mesh);
  const std::vector<unsigned char> good =
      nav_bake::write({{mesh->sourceDigest(), {mesh->tileData().begin(), mesh->tileData().end()}}});
  struct Case {
    const char* what;
    std::vector<unsigned char> file;
    const char* reason;
  };
  // Cases 1 and 4 begin as copies of the good file and are damaged by index below. The good file
  // holds a single tile, so a cut at its end is reported for tile 0.
  std::vector<Case> cases = {
      {"empty", {}, "not a bake file"},
      {"another magic", good, "not a bake file"},
      {"cut in a tile", std::vector<unsigned char>(good.begin(), good.end() - 40), "cut short in tile 0"},
      {"cut in a header", std::vector<unsigned char>(good.begin(), good.begin() + 16), "cut short in the header"},
      {"bytes after the end", good, "bytes after its last tile"},
  };
  cases[1].file[0] = 'X';
  cases[4].file.insert(cases[4].file.end(), {1, 2, 3, 4});
  for (const Case& c : cases) {
    std::vector<nav_bake::Tile> tiles;
    std::string error;
    EXPECT_FALSE(nav_bake::parse(c.file, &tiles, &error)) << c.what;
    // The reason only has to appear somewhere in the message, which may say more.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

TEST(NavTile, ATruncatedOrForeignTileReadsAsNone) {
  const auto mesh = buildMesh(hall());
  ASSERT_TRUE(mesh);
  const std::span<const unsigned char> tile = mesh->tileData();
  EXPECT_TRUE(navtile::valid(tile));
  const std::vector<unsigned char> cut(tile.begin(), tile.end() - 8);
  // Flipping all bits of the first byte is sure to change it, whatever it holds, while the length
  // stays right.
  std::vector<unsigned char> foreign(tile.begin(), tile.end());
  foreign[0] ^= 0xff;  // the magic
  for (const std::vector<unsigned char>& bad : {cut, foreign}) {
    EXPECT_FALSE(navtile::valid(bad));
    // The readers must cope with a bad tile themselves, giving zero or an empty list, even when
    // the caller has not asked valid() first.
    EXPECT_EQ(navtile::polygonCount(bad), 0);
    EXPECT_TRUE(navtile::triangles(bad).empty());
  }
}

}  // namespace
}  // namespace engine
