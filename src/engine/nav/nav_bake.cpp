// The bake file and the digest its tiles are found by (nav_bake.h).
#include "engine/nav/nav_bake.h"

#include <cmath>
#include <cstring>

namespace engine::nav_bake {

namespace {

constexpr char kMagic[8] = {'C', 'P', 'N', 'A', 'V', 'B', 'K', '1'};

// FNV-1a over 64-bit words.
class Hasher {
 public:
  // Takes the eight bytes lowest first by shifting, so the digest does not depend on the machine's
  // byte order.
  void add(std::int64_t v) {
    for (int i = 0; i < 8; ++i) {
      h_ ^= static_cast<std::uint64_t>(v >> (8 * i)) & 0xffu;
      h_ *= 0x100000001b3ull;
    }
  }
  // Rounding to 1/1024 m absorbs most tiny float differences between builds: 1.5 m becomes 1536,
  // and 0.0001 m becomes 0.
  void addLength(float metres) { add(std::llround(static_cast<double>(metres) * 1024.0)); }
  // Settings get a finer step than lengths, 1/1048576, so 0.3 becomes 314573.
  void addSetting(float v) { add(std::llround(static_cast<double>(v) * 1048576.0)); }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 0xcbf29ce484222325ull;
};

void put32(std::vector<unsigned char>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// Reads a little-endian number of up to 8 bytes; the caller must have checked that they are there.
std::uint64_t get(std::span<const unsigned char> in, size_t at, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(in[at + static_cast<size_t>(i)]) << (8 * i);
  return v;
}

}  // namespace

// The order, the rounding and the set of fields are all part of the digest: change one and tiles
// already written are no longer found. List sizes go in ahead of their items so that neighbouring
// lists cannot run together; `areas` needs none, having one entry per triangle.
std::uint64_t digest(const navbackend::RecastJob& job) {
  Hasher h;
  for (float v : {job.cellSize, job.cellHeight, job.walkableSlopeAngle, job.maxSimplificationError,
                  job.detailSampleDistance, job.detailSampleMaxError, job.agentHeight, job.agentRadius,
                  job.agentMaxClimb})
    h.addSetting(v);
  for (int v : {job.walkableHeight, job.walkableClimb, job.walkableRadius, job.maxEdgeLength, job.minRegionArea,
                job.mergeRegionArea, job.maxVertsPerPoly, job.width, job.height})
    h.add(v);
  for (const Vec3& v : {job.boundsMin, job.boundsMax}) {
    h.addLength(v.x);
    h.addLength(v.y);
    h.addLength(v.z);
  }
  h.add(static_cast<std::int64_t>(job.vertices.size()));
  for (float v : job.vertices) h.addLength(v);
  h.add(static_cast<std::int64_t>(job.triangles.size()));
  for (int i : job.triangles) h.add(i);
  for (unsigned char a : job.areas) h.add(a);
  h.add(static_cast<std::int64_t>(job.cuts.size()));
  for (const navbackend::RecastJob::Cut& cut : job.cuts) {
    for (float v : cut.footprint) h.addLength(v);
    h.addLength(cut.minY);
    h.addLength(cut.maxY);
  }
  return h.value();
}

// When digests repeat, the first tile wins. The pointers refer into `tiles`, so nothing is copied
// until the output is built.
std::vector<unsigned char> write(const std::vector<Tile>& tiles) {
  std::vector<const Tile*> unique;
  for (const Tile& t : tiles) {
    bool seen = false;
    for (const Tile* u : unique) seen = seen || u->digest == t.digest;
    if (!seen) unique.push_back(&t);
  }
  std::vector<unsigned char> out(kMagic, kMagic + sizeof kMagic);
  put32(out, static_cast<std::uint32_t>(unique.size()));
  for (const Tile* t : unique) {
    put32(out, static_cast<std::uint32_t>(t->digest));
    put32(out, static_cast<std::uint32_t>(t->digest >> 32));
    put32(out, static_cast<std::uint32_t>(t->data.size()));
    out.insert(out.end(), t->data.begin(), t->data.end());
    // Pads to a multiple of 4, while the stored size stays unpadded: 5 bytes of data in the first
    // tile end at 29 and the file grows to 32.
    out.resize((out.size() + 3) & ~size_t{3});
  }
  return out;
}

// `tiles` is cleared once the header is accepted and filled as tiles are read, so after a failure
// it may hold the earlier ones.
bool parse(std::span<const unsigned char> file, std::vector<Tile>* tiles, std::string* error) {
  const auto fail = [&](std::string why) {
    if (error) *error = "navigation bake file: " + std::move(why);
    return false;
  };
  if (file.size() < sizeof kMagic + 4 || std::memcmp(file.data(), kMagic, sizeof kMagic) != 0)
    return fail("not a bake file (no CPNAVBK1 header)");
  const std::uint64_t count = get(file, sizeof kMagic, 4);
  size_t at = sizeof kMagic + 4;
  tiles->clear();
  for (std::uint64_t i = 0; i < count; ++i) {
    // `at` never passes the file's end, so this subtraction cannot wrap, whereas adding a size
    // read from the file to `at` might.
    if (file.size() - at < 12) return fail("cut short in the header of tile " + std::to_string(i));
    Tile t;
    t.digest = get(file, at, 8);
    const size_t size = static_cast<size_t>(get(file, at + 8, 4));
    at += 12;
    if (file.size() - at < size) return fail("cut short in tile " + std::to_string(i));
    t.data.assign(file.begin() + static_cast<std::ptrdiff_t>(at), file.begin() + static_cast<std::ptrdiff_t>(at + size));
    // The clamp accepts a last tile without its padding: ending at 29 of 29 bytes, it rounds to 32
    // and comes back to 29, which the final check needs.
    at = std::min(file.size(), (at + size + 3) & ~size_t{3});
    tiles->push_back(std::move(t));
  }
  if (at != file.size()) return fail("has bytes after its last tile");
  return true;
}

}  // namespace engine::nav_bake
