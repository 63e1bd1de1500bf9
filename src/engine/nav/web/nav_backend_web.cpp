// The browser's navigation backend: Detour's queries and, for a floor no tile was baked for, Recast's build, both
// on the prebuilt @recast-navigation/wasm module through nav_recast_library.js.
//
// Why the tiles of the shipped levels are baked: the module's Recast is a later version than Debian's, and Recast's
// rasteriser and filters have changed between them, so a floor it builds can come out a few cells different and a
// passenger can take another line. The baked tile is the one the desktop builds (nav_bake.h), and Detour's tile
// format and queries are the same in both versions, so the walk is the desktop's to the bit. A floor that is not
// in the bake (a level edited since, a test's own floor) is built here, and says so once on the console.
//
// The bake comes linked in as `checkpoint_nav_baked_tiles` (a generated source, cmake/web/Navigation.cmake); a
// program linked without it builds every floor here. Weak, so that the engine links either way.
#ifdef __EMSCRIPTEN__

#include <cstdio>
#include <string>

#include "engine/core/assert.h"
#include "engine/nav/nav_backend.h"
#include "engine/nav/nav_bake.h"
#include "engine/nav/nav_tile.h"

extern "C" {
// Being weak, this symbol and the size below have a null address in a program linked without the
// bake, so the address must be tested before the value is read.
__attribute__((weak)) extern const unsigned char checkpoint_nav_baked_tiles[];
__attribute__((weak)) extern const unsigned int checkpoint_nav_baked_tiles_size;

// nav_recast_library.js
int checkpoint_nav_load(const unsigned char* data, int size, int queryNodes, int includeFlags);
void checkpoint_nav_free(int handle);
int checkpoint_nav_is_valid_poly(int handle, std::uint32_t ref);
std::uint32_t checkpoint_nav_find_nearest_poly(int handle, const float* center, const float* extents,
                                               std::uint32_t* ref, float* point);
std::uint32_t checkpoint_nav_find_path(int handle, std::uint32_t startRef, std::uint32_t endRef, const float* start,
                                       const float* end, std::uint32_t* path, int* count, int maxPath);
std::uint32_t checkpoint_nav_closest_point_on_poly(int handle, std::uint32_t ref, const float* point, float* closest);
std::uint32_t checkpoint_nav_find_straight_path(int handle, const float* start, const float* end,
                                                const std::uint32_t* path, int pathCount, float* corners,
                                                unsigned char* flags, int* count, int maxCorners);
std::uint32_t checkpoint_nav_move_along_surface(int handle, std::uint32_t startRef, const float* start,
                                                const float* target, float* result, std::uint32_t* visited,
                                                int* count, int maxVisited);
std::uint32_t checkpoint_nav_get_poly_height(int handle, std::uint32_t ref, const float* point, float* height);
std::uint32_t checkpoint_nav_raycast(int handle, std::uint32_t startRef, const float* start, const float* end,
                                     float* t, float* normal, std::uint32_t* path, int* count, int maxPath);
// Returns the tile's size in bytes, or zero or less when the build failed. `failure` then receives
// three ints (kind, polygons, vertices) and `stage` a text. Neither buffer's size is passed, so
// the arrays in buildWithRecast and the library must agree on them.
int checkpoint_nav_build(const void* config, const float* verts, int nverts, const int* tris,
                         const unsigned char* areas, int ntris, const void* cuts, int ncuts, int* failure,
                         char* stage);
// Takes neither a handle nor a size: it copies out the tile of the build just made, so it must
// follow that build directly, and `dst` must hold the byte count the build returned.
void checkpoint_nav_take_tile(unsigned char* dst);
}

namespace engine::navbackend {

namespace {

// As in nav_backend_native.cpp.
constexpr int kQueryNodes = 2048;
constexpr int kWalkFlag = 1;

// These rely on Vec3 holding x, y and z as three adjacent floats, because the library is handed
// only the address of x.
const float* ptr(const Vec3& v) { return &v.x; }
float* ptr(Vec3* v) { return &v->x; }

// The baked tiles, parsed on first use.
const std::vector<nav_bake::Tile>& bakedTiles() {
  // The lambda runs on the first call only. Its result, even an empty one, is kept for the rest of
  // the program, so a failed parse is reported once.
  static const std::vector<nav_bake::Tile> tiles = [] {
    std::vector<nav_bake::Tile> parsed;
    // The address comes first in the test: without a linked bake there is no size to read.
    if (&checkpoint_nav_baked_tiles_size == nullptr || checkpoint_nav_baked_tiles_size == 0) return parsed;
    std::string error;
    if (!nav_bake::parse({checkpoint_nav_baked_tiles, checkpoint_nav_baked_tiles_size}, &parsed, &error)) {
      std::fprintf(stderr, "navigation: the baked tiles are unreadable (%s); every floor is built here\n",
                   error.c_str());
      // Drops whatever was parsed before the error, so a damaged bake counts as no bake at all.
      parsed.clear();
    }
    return parsed;
  }();
  return tiles;
}

// The configuration block nav_recast_library.js reads (its comment in checkpoint_nav_build numbers the words).
struct JobWords {
  float cellSize, cellHeight, slope;
  int walkableHeight, walkableClimb, walkableRadius, maxEdgeLength;
  float maxError;
  int minRegionArea, mergeRegionArea, maxVertsPerPoly;
  float detailSampleDistance, detailSampleMaxError;
  int width, height;
  float bmin[3], bmax[3];
  float agentHeight, agentRadius, agentMaxClimb;
};
// This catches an added or removed member, but not two that were swapped, since the size stays the
// same.
static_assert(sizeof(JobWords) == 24 * 4, "the library reads 24 four-byte words");
// The cuts are passed as one raw array, so the library steps 56 bytes from one cut to the next.
static_assert(sizeof(RecastJob::Cut) == 14 * 4, "the library reads a cut as 14 floats");

// On success fills `tile` and leaves `failure` alone; on failure fills `failure` and leaves `tile`
// alone.
bool buildWithRecast(const RecastJob& job, std::vector<unsigned char>* tile, RecastFailure& failure) {
  // The initialisers are matched to the members by position, so their order must follow JobWords.
  const JobWords w{job.cellSize,
                   job.cellHeight,
                   job.walkableSlopeAngle,
                   job.walkableHeight,
                   job.walkableClimb,
                   job.walkableRadius,
                   job.maxEdgeLength,
                   job.maxSimplificationError,
                   job.minRegionArea,
                   job.mergeRegionArea,
                   job.maxVertsPerPoly,
                   job.detailSampleDistance,
                   job.detailSampleMaxError,
                   job.width,
                   job.height,
                   {job.boundsMin.x, job.boundsMin.y, job.boundsMin.z},
                   {job.boundsMax.x, job.boundsMax.y, job.boundsMax.z},
                   job.agentHeight,
                   job.agentRadius,
                   job.agentMaxClimb};
  int outcome[3] = {0, 0, 0};
  char stage[256] = {};
  // `vertices` is a flat list of floats, so 12 floats are 4 vertices. The triangle count comes
  // from `areas`, one byte per triangle, so `triangles` must hold three indices for each area.
  const int size = checkpoint_nav_build(&w, job.vertices.data(), static_cast<int>(job.vertices.size() / 3),
                                        job.triangles.data(), job.areas.data(), static_cast<int>(job.areas.size()),
                                        job.cuts.data(), static_cast<int>(job.cuts.size()), outcome, stage);
  if (size > 0) {
    tile->resize(static_cast<size_t>(size));
    checkpoint_nav_take_tile(tile->data());
    return true;
  }
  // Clears what an earlier attempt may have left, so that counts or texts not set below stay at
  // their defaults.
  failure = {};
  switch (outcome[0]) {
    case 1:
      failure.kind = RecastFailure::Kind::NothingWalkable;
      break;
    case 2:
      failure.kind = RecastFailure::Kind::TooLarge;
      failure.polygons = outcome[1];
      failure.vertices = outcome[2];
      break;
    // Also taken when the library left the kind at 0. The text is the stage's name, optionally
    // followed by a newline and Recast's own message: "a\nb" gives stage "a" and recastError "b",
    // and without a newline the whole text is the stage.
    default: {
      failure.kind = RecastFailure::Kind::Stage;
      const std::string text = stage;
      const size_t newline = text.find('\n');
      failure.stage = text.substr(0, newline);
      if (newline != std::string::npos) failure.recastError = text.substr(newline + 1);
    }
  }
  return false;
}

}  // namespace

void calcGridSize(Vec3 boundsMin, Vec3 boundsMax, float cellSize, int* width, int* height) {
  // rcCalcGridSize's own rounding.
  *width = static_cast<int>((boundsMax.x - boundsMin.x) / cellSize + 0.5f);
  *height = static_cast<int>((boundsMax.z - boundsMin.z) / cellSize + 0.5f);
}

// Owns one mesh in the library through `handle`, where 0 means nothing was loaded. The tile bytes
// are kept after loading because the polygon count, the triangles and tileData() are read from
// them.
struct DetourMesh::Impl {
  int handle = 0;
  bool baked = false;
  std::vector<unsigned char> tile;
  ~Impl() { checkpoint_nav_free(handle); }
};

DetourMesh::DetourMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is complete, because unique_ptr cannot delete an incomplete type.
DetourMesh::~DetourMesh() = default;

// Looks for a baked tile by the job's digest, runs Recast only if none matches, then checks and
// loads the bytes the same way for both. Returns null with `failure` filled when any of these
// steps fails.
std::unique_ptr<DetourMesh> DetourMesh::build(const RecastJob& job, RecastFailure& failure) {
  auto impl = std::make_unique<Impl>();
  const std::uint64_t digest = nav_bake::digest(job);
  for (const nav_bake::Tile& t : bakedTiles())
    if (t.digest == digest) {
      impl->tile = t.data;
      impl->baked = true;
      break;
    }
  if (!impl->baked) {
    if (!buildWithRecast(job, &impl->tile, failure)) return nullptr;
    // With no bake linked or readable, building here is the normal course, so the notice is kept
    // for a bake that lacks this floor.
    if (!bakedTiles().empty()) {
      static bool said = false;
      if (!said)
        std::fprintf(stderr,
                     "navigation: a floor with no baked tile (digest %016llx) was built by the browser's Recast, "
                     "which may lay it out a little differently from the desktop's; re-bake to match\n",
                     static_cast<unsigned long long>(digest));
      said = true;
    }
  }
  if (!navtile::valid(impl->tile)) {
    failure = {};
    failure.kind = RecastFailure::Kind::Rejected;
    return nullptr;
  }
  // A positive result is the handle; a negative one is reported as out of memory and 0 as a
  // rejected tile.
  impl->handle =
      checkpoint_nav_load(impl->tile.data(), static_cast<int>(impl->tile.size()), kQueryNodes, kWalkFlag);
  if (impl->handle <= 0) {
    failure = {};
    failure.kind = impl->handle < 0 ? RecastFailure::Kind::OutOfMemory : RecastFailure::Kind::Rejected;
    if (impl->handle < 0) failure.stage = "the Detour query";
    // Impl's destructor passes the handle on to the library, so a negative error code must not
    // stay in it.
    impl->handle = 0;
    return nullptr;
  }
  return std::unique_ptr<DetourMesh>(new DetourMesh(std::move(impl)));
}

bool DetourMesh::isValidPolyRef(NavPolyRef poly) const {
  return checkpoint_nav_is_valid_poly(impl_->handle, poly) != 0;
}

// Detour counts an empty search box as a success and gives reference 0, so callers must check
// `poly` as well as the status.
Status DetourMesh::findNearestPoly(Vec3 center, Vec3 halfExtents, NavPolyRef* poly, Vec3* nearest) const {
  return checkpoint_nav_find_nearest_poly(impl_->handle, ptr(center), ptr(halfExtents), poly, ptr(nearest));
}

Status DetourMesh::findPath(NavPolyRef startPoly, NavPolyRef endPoly, Vec3 start, Vec3 end, NavPolyRef* path,
                            int* count, int maxPath) const {
  return checkpoint_nav_find_path(impl_->handle, startPoly, endPoly, ptr(start), ptr(end), path, count, maxPath);
}

Status DetourMesh::closestPointOnPoly(NavPolyRef poly, Vec3 point, Vec3* closest) const {
  return checkpoint_nav_closest_point_on_poly(impl_->handle, poly, ptr(point), ptr(closest));
}

// `corners` takes three floats per corner, so it needs room for 3 * maxCorners floats; `flags`
// needs maxCorners bytes.
Status DetourMesh::findStraightPath(Vec3 start, Vec3 end, const NavPolyRef* path, int pathCount, float* corners,
                                    unsigned char* flags, int* count, int maxCorners) const {
  return checkpoint_nav_find_straight_path(impl_->handle, ptr(start), ptr(end), path, pathCount, corners, flags, count,
                                           maxCorners);
}

// Detour does not fit the result's height to the surface; getPolyHeight on the last visited
// polygon gives that.
Status DetourMesh::moveAlongSurface(NavPolyRef startPoly, Vec3 start, Vec3 target, Vec3* result, NavPolyRef* visited,
                                    int* visitedCount, int maxVisited) const {
  return checkpoint_nav_move_along_surface(impl_->handle, startPoly, ptr(start), ptr(target), ptr(result), visited,
                                           visitedCount, maxVisited);
}

Status DetourMesh::getPolyHeight(NavPolyRef poly, Vec3 point, float* height) const {
  return checkpoint_nav_get_poly_height(impl_->handle, poly, ptr(point), height);
}

// Detour sets `t` to FLT_MAX when the ray reaches `end` unhindered, so it is a fraction of the way
// only after a hit.
Status DetourMesh::raycast(NavPolyRef startPoly, Vec3 start, Vec3 end, float* t, Vec3* hitNormal, NavPolyRef* path,
                           int* count, int maxPath) const {
  return checkpoint_nav_raycast(impl_->handle, startPoly, ptr(start), ptr(end), t, ptr(hitNormal), path, count,
                                maxPath);
}

int DetourMesh::polygonCount() const { return navtile::polygonCount(impl_->tile); }

std::vector<Vec3> DetourMesh::triangles() const { return navtile::triangles(impl_->tile); }

// A view into this mesh's own bytes, valid only as long as the mesh lives.
std::span<const unsigned char> DetourMesh::tileData() const { return impl_->tile; }

bool DetourMesh::baked() const { return impl_->baked; }

}  // namespace engine::navbackend

#endif  // __EMSCRIPTEN__
