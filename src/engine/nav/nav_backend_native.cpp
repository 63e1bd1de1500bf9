// The native navigation backend: Debian's Recast and Detour libraries, called directly.
//
// The build is Recast's usual pipeline (rasterise, filter, compact, cut the solid boxes, erode, watershed regions,
// contours, polygons, height detail) on the job navmesh.cpp prepared. The browser backend (web/) runs the same
// stages in the same order; keep the two in step.
#ifndef __EMSCRIPTEN__

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>

#include "engine/nav/nav_backend.h"
#include "engine/nav/nav_tile.h"

namespace engine::navbackend {

// A Detour built with 64-bit polygon references would write past the 32-bit NavPolyRef arrays that
// the wrappers below pass straight through, so such a build stops here.
static_assert(sizeof(NavPolyRef) == sizeof(dtPolyRef), "NavPolyRef must hold a Detour polygon reference");
// Statuses go back to callers unchanged and are tested against the header's own copies of these
// bits, so the two sets must agree.
static_assert(kFailure == DT_FAILURE && kSuccess == DT_SUCCESS && kBufferTooSmall == DT_BUFFER_TOO_SMALL &&
                  kPartialResult == DT_PARTIAL_RESULT,
              "Detour's status bits moved");
static_assert(kStraightPathEnd == DT_STRAIGHTPATH_END && kWalkableArea == RC_WALKABLE_AREA &&
                  kNullArea == RC_NULL_AREA && kMaxSpanHeight == RC_SPAN_MAX_HEIGHT,
              "Recast's or Detour's constants moved");
// Padding or a wider component type would make Detour read the wrong y and z through ptr().
static_assert(sizeof(Vec3) == 3 * sizeof(float), "Detour reads a Vec3 as three floats");

namespace {

// Search nodes of the query object: a hall of a few thousand polygons fits with room to spare.
constexpr int kQueryNodes = 2048;
// A polygon Detour may walk: every polygon Recast keeps is floor, so one flag serves.
constexpr unsigned short kWalkFlag = 1;

// Both overloads point into the Vec3 they are given, so the result is good only while that Vec3
// lives. The wrappers may pass their by-value parameters because Detour has finished with them
// when the call returns.
const float* ptr(const Vec3& v) { return &v.x; }
float* ptr(Vec3* v) { return &v->x; }

// Keeps Recast's error lines so that a failed stage can say why.
class BuildContext : public rcContext {
 public:
  // The argument turns logging on; with it off, rcContext drops messages before they reach doLog.
  BuildContext() : rcContext(true) {}
  std::string lastError;

 protected:
  // Only the latest error is kept; warnings and progress lines are ignored. A negative length is
  // taken as 0, since the cast would otherwise turn it into a huge size.
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR) lastError.assign(msg, static_cast<size_t>(std::max(len, 0)));
  }
};

// Recast's objects come from its own allocator, so each of these deleters calls the matching
// rcFree function instead of delete.
struct HeightfieldDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

}  // namespace

void calcGridSize(Vec3 boundsMin, Vec3 boundsMax, float cellSize, int* width, int* height) {
  rcCalcGridSize(ptr(boundsMin), ptr(boundsMax), cellSize, width, height);
}

struct DetourMesh::Impl {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  // The tile as dtCreateNavMeshData made it, before Detour linked its polygons in place.
  std::vector<unsigned char> tile;

  // The query holds a pointer to the mesh, so it goes first. Both calls accept null, which lets
  // build() drop an Impl that is only half filled.
  ~Impl() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
  }
};

DetourMesh::DetourMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
DetourMesh::~DetourMesh() = default;

// Each stage feeds the next: triangles become a solid heightfield, then a compact one, regions,
// contours, polygons and at last Detour's tile. Every early return frees what was built so far
// through the unique_ptrs, except `data`, which needs care until the mesh owns it.
std::unique_ptr<DetourMesh> DetourMesh::build(const RecastJob& job, RecastFailure& failure) {
  BuildContext ctx;
  const auto stageFailed = [&](const char* stage) -> std::unique_ptr<DetourMesh> {
    failure = {RecastFailure::Kind::Stage, stage, ctx.lastError, 0, 0};
    return nullptr;
  };
  // Three floats make a vertex and one area id stands for a triangle, so 12 floats and 2 areas
  // mean 4 vertices and 2 triangles.
  const int nverts = static_cast<int>(job.vertices.size() / 3);
  const int ntris = static_cast<int>(job.areas.size());

  std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, job.width, job.height, ptr(job.boundsMin), ptr(job.boundsMax),
                                     job.cellSize, job.cellHeight))
    return stageFailed("allocating the heightfield");
  if (!rcRasterizeTriangles(&ctx, job.vertices.data(), nverts, job.triangles.data(), job.areas.data(), ntris, *solid,
                            job.walkableClimb))
    return stageFailed("rasterising the floor");
  // This filter comes first because it can make a span walkable again when it lies within the
  // climb of a walkable one below. Run after the other two, it could restore spans they had ruled
  // out.
  rcFilterLowHangingWalkableObstacles(&ctx, job.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, job.walkableHeight, job.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, job.walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, job.walkableHeight, job.walkableClimb, *solid, *chf))
    return stageFailed("compacting the heightfield");
  // The compact heightfield carries all that the later stages read, so the solid one is freed
  // early to lower the peak memory.
  solid.reset();

  // The boxes are cut before the erosion so that the agent's radius is kept clear around them as
  // well as along the outer edges. Cut afterwards, they would let an agent's centre run right
  // along their sides.
  for (const RecastJob::Cut& cut : job.cuts)
    rcMarkConvexPolyArea(&ctx, cut.footprint, 4, cut.minY, cut.maxY, RC_NULL_AREA, *chf);
  if (!rcErodeWalkableArea(&ctx, job.walkableRadius, *chf)) return stageFailed("eroding by the radius");
  if (!rcBuildDistanceField(&ctx, *chf)) return stageFailed("building the distance field");
  // The watershed reads the distance field built just before. The border size is 0 because a
  // single tile has no neighbours to overlap.
  if (!rcBuildRegions(&ctx, *chf, 0, job.minRegionArea, job.mergeRegionArea)) return stageFailed("building regions");

  std::unique_ptr<rcContourSet, ContourDeleter> contours(rcAllocContourSet());
  if (!contours || !rcBuildContours(&ctx, *chf, job.maxSimplificationError, job.maxEdgeLength, *contours))
    return stageFailed("tracing contours");
  std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *contours, job.maxVertsPerPoly, *pmesh))
    return stageFailed("building polygons");
  // Recast counts an empty mesh as a success, while dtCreateNavMeshData refuses one; without this
  // test it would be reported as TooLarge.
  if (pmesh->npolys == 0) {
    failure = {RecastFailure::Kind::NothingWalkable, {}, {}, 0, 0};
    return nullptr;
  }
  std::unique_ptr<rcPolyMeshDetail, DetailDeleter> detail(rcAllocPolyMeshDetail());
  if (!detail ||
      !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, job.detailSampleDistance, job.detailSampleMaxError, *detail))
    return stageFailed("building the height detail");
  // The height detail was the last stage to sample the compact heightfield, so it cannot be freed
  // any earlier.
  chf.reset();
  contours.reset();

  // Recast leaves the flags for its caller to fill. A polygon with flag 0 shares no bit with the
  // query filter and would be skipped by every filtered search.
  for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

  // Zeroing leaves the off-mesh connections empty and the tile at position 0, 0. The pointers set
  // below borrow from `pmesh` and `detail`, which must therefore live until dtCreateNavMeshData
  // has copied them.
  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  params.walkableHeight = job.agentHeight;
  params.walkableRadius = job.agentRadius;
  params.walkableClimb = job.agentMaxClimb;
  // Recast gives a floor the top of the cell it lies in, one cell above a floor on a cell boundary (every level
  // floor at a round height). The whole surface is lowered by that cell so that agents' feet touch the floor.
  for (int i = 0; i < detail->nverts; ++i) detail->verts[i * 3 + 1] -= job.cellHeight;
  // Polygon vertices are stored in cells relative to bmin, so lowering the bounds lowers them too,
  // while the detail vertices are in metres and needed the loop above. With 0.2 m cells, a floor
  // at 1.0 m comes out at 1.2 and returns to 1.0. Both shifts must stay equal.
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.bmin[1] -= job.cellHeight;
  params.bmax[1] -= job.cellHeight;
  params.cs = job.cellSize;
  params.ch = job.cellHeight;
  // The tree lets findNearestPoly look up its box without testing the bounds of every polygon in
  // the tile.
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
    failure = {RecastFailure::Kind::TooLarge, {}, {}, pmesh->npolys, pmesh->nverts};
    return nullptr;
  }

  auto impl = std::make_unique<Impl>();
  // polygonCount(), triangles() and tileData() read this copy, never the live mesh.
  impl->tile.assign(data, data + dataSize);
  impl->mesh = dtAllocNavMesh();
  if (!impl->mesh) {
    dtFree(data);
    failure = {RecastFailure::Kind::OutOfMemory, "the Detour mesh", {}, 0, 0};
    return nullptr;
  }
  // The mesh takes the data over (DT_TILE_FREE_DATA) once it accepts the tile; a rejected tile is still ours.
  if (dtStatusFailed(impl->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);
    failure = {RecastFailure::Kind::Rejected, {}, {}, 0, 0};
    return nullptr;
  }
  impl->query = dtAllocNavMeshQuery();
  if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh, kQueryNodes))) {
    // `data` is not freed here: the mesh already owns it and releases it when `impl` goes.
    failure = {RecastFailure::Kind::OutOfMemory, "the Detour query", {}, 0, 0};
    return nullptr;
  }
  impl->filter.setIncludeFlags(kWalkFlag);
  // The constructor is private, which std::make_unique could not call.
  return std::unique_ptr<DetourMesh>(new DetourMesh(std::move(impl)));
}

bool DetourMesh::isValidPolyRef(NavPolyRef poly) const { return impl_->mesh->isValidPolyRef(poly); }

// An empty search box is still a success in Detour, with `poly` set to 0, so callers must test the
// reference as well as the status.
Status DetourMesh::findNearestPoly(Vec3 center, Vec3 halfExtents, NavPolyRef* poly, Vec3* nearest) const {
  return impl_->query->findNearestPoly(ptr(center), ptr(halfExtents), &impl_->filter, poly, ptr(nearest));
}

Status DetourMesh::findPath(NavPolyRef startPoly, NavPolyRef endPoly, Vec3 start, Vec3 end, NavPolyRef* path,
                            int* count, int maxPath) const {
  return impl_->query->findPath(startPoly, endPoly, ptr(start), ptr(end), &impl_->filter, path, count, maxPath);
}

Status DetourMesh::closestPointOnPoly(NavPolyRef poly, Vec3 point, Vec3* closest) const {
  return impl_->query->closestPointOnPoly(poly, ptr(point), ptr(closest), nullptr);
}

// The null argument declines the polygon reference of each corner. `corners` needs room for 3 *
// maxCorners floats.
Status DetourMesh::findStraightPath(Vec3 start, Vec3 end, const NavPolyRef* path, int pathCount, float* corners,
                                    unsigned char* flags, int* count, int maxCorners) const {
  return impl_->query->findStraightPath(ptr(start), ptr(end), path, pathCount, corners, flags, nullptr, count,
                                        maxCorners);
}

// Detour does not project the result onto the surface; its height has to come from getPolyHeight.
Status DetourMesh::moveAlongSurface(NavPolyRef startPoly, Vec3 start, Vec3 target, Vec3* result, NavPolyRef* visited,
                                    int* visitedCount, int maxVisited) const {
  return impl_->query->moveAlongSurface(startPoly, ptr(start), ptr(target), &impl_->filter, ptr(result), visited,
                                        visitedCount, maxVisited);
}

Status DetourMesh::getPolyHeight(NavPolyRef poly, Vec3 point, float* height) const {
  return impl_->query->getPolyHeight(poly, ptr(point), height);
}

// `t` is the fraction of the way to the wall: from x = 0 towards x = 10 with a wall at 4 it is
// 0.4. When nothing is hit, Detour sets it to FLT_MAX.
Status DetourMesh::raycast(NavPolyRef startPoly, Vec3 start, Vec3 end, float* t, Vec3* hitNormal, NavPolyRef* path,
                           int* count, int maxPath) const {
  return impl_->query->raycast(startPoly, ptr(start), ptr(end), &impl_->filter, t, ptr(hitNormal), path, count,
                               maxPath);
}

int DetourMesh::polygonCount() const { return navtile::polygonCount(impl_->tile); }

std::vector<Vec3> DetourMesh::triangles() const { return navtile::triangles(impl_->tile); }

std::span<const unsigned char> DetourMesh::tileData() const { return impl_->tile; }

bool DetourMesh::baked() const { return false; }

}  // namespace engine::navbackend

#endif  // !__EMSCRIPTEN__
