// The seam between the engine's navigation and the Recast/Detour it runs on. navmesh.cpp prepares what Recast is
// given and wraps the queries; nav_agent.cpp follows paths. Every call into Recast or Detour goes through this
// header, so that each target links the Recast/Detour it has:
//  - native (desktop, headless, tests, tools): Debian's libraries, nav_backend_native.cpp;
//  - the browser: the prebuilt WebAssembly Recast/Detour from npm, reached through JavaScript
//    (web/nav_backend_web.cpp), with the tiles of the shipped levels baked natively at build time (nav_bake.h) so
//    that their meshes are the desktop's, polygon for polygon.
// Exactly one backend is compiled into a program; each file guards itself with __EMSCRIPTEN__.
//
// Positions are Vec3 (three packed floats, as Detour takes them); statuses are Detour's own bits, so the callers
// read partial results and short buffers the same way on every target.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

using NavPolyRef = std::uint32_t;  // navmesh.h says what it is

namespace navbackend {

// Detour's dtStatus bits (DetourStatus.h).
using Status = std::uint32_t;
inline constexpr Status kFailure = 1u << 31;
inline constexpr Status kSuccess = 1u << 30;
inline constexpr Status kBufferTooSmall = 1u << 4;  // the result did not fit: what is there is its start
inline constexpr Status kPartialResult = 1u << 6;   // the search ran out before the goal: the path ends nearest it
inline bool failed(Status s) { return (s & kFailure) != 0; }
inline bool succeeded(Status s) { return (s & kSuccess) != 0; }
inline bool hasDetail(Status s, Status detail) { return (s & detail) != 0; }

// findStraightPath's flag on the path's last corner (DT_STRAIGHTPATH_END).
inline constexpr unsigned char kStraightPathEnd = 0x02;
// Recast's area ids (RC_WALKABLE_AREA, RC_NULL_AREA) and its span height limit (RC_SPAN_MAX_HEIGHT).
inline constexpr unsigned char kWalkableArea = 63;
inline constexpr unsigned char kNullArea = 0;
inline constexpr int kMaxSpanHeight = (1 << 13) - 1;

// What Recast is given, prepared by navmesh.cpp: Recast's configuration in cells, the triangle soup with an area
// per triangle, and the footprints of the solid boxes to cut out of the compact heightfield.
struct RecastJob {
  float cellSize = 0, cellHeight = 0;
  float walkableSlopeAngle = 0;
  int walkableHeight = 0, walkableClimb = 0, walkableRadius = 0;  // cells
  int maxEdgeLength = 0;                                          // cells
  float maxSimplificationError = 0;
  int minRegionArea = 0, mergeRegionArea = 0;  // cells
  int maxVertsPerPoly = 6;
  float detailSampleDistance = 0, detailSampleMaxError = 0;
  int width = 0, height = 0;  // grid cells along x and z
  Vec3 boundsMin, boundsMax;
  // In metres, for Detour's header (dtNavMeshCreateParams).
  float agentHeight = 0, agentRadius = 0, agentMaxClimb = 0;

  std::vector<float> vertices;  // x, y, z per vertex
  std::vector<int> triangles;   // three indices per triangle
  std::vector<unsigned char> areas;
  struct Cut {
    float footprint[12];  // four corners, x, y, z each
    float minY = 0, maxY = 0;
  };
  std::vector<Cut> cuts;  // marked as null area, in order
};

// Recast's grid size for the bounds (rcCalcGridSize): cells along x and z.
void calcGridSize(Vec3 boundsMin, Vec3 boundsMax, float cellSize, int* width, int* height);

// Why a build gave no mesh; navmesh.cpp turns it into a sentence.
struct RecastFailure {
  enum class Kind {
    Stage,            // a Recast stage failed: `stage` says which, `recastError` what Recast logged
    NothingWalkable,  // the polygon mesh came out empty
    TooLarge,         // Detour could not pack `polygons` and `vertices` into one tile
    OutOfMemory,      // for the Detour mesh or its query
    Rejected,         // Detour did not accept the tile
  };
  Kind kind = Kind::Stage;
  std::string stage;
  std::string recastError;
  int polygons = 0, vertices = 0;
};

// One single-tile Detour mesh, its query object and the filter that walks every floor polygon. Not for two
// threads at once (the query keeps its search nodes inside).
class DetourMesh {
 public:
  // Runs Recast on `job` (or, in the browser, takes the level's baked tile) and loads the tile into Detour.
  // Null, with `failure` filled, when a step fails.
  static std::unique_ptr<DetourMesh> build(const RecastJob& job, RecastFailure& failure);
  ~DetourMesh();
  DetourMesh(const DetourMesh&) = delete;
  DetourMesh& operator=(const DetourMesh&) = delete;

  bool isValidPolyRef(NavPolyRef poly) const;
  Status findNearestPoly(Vec3 center, Vec3 halfExtents, NavPolyRef* poly, Vec3* nearest) const;
  Status findPath(NavPolyRef startPoly, NavPolyRef endPoly, Vec3 start, Vec3 end, NavPolyRef* path, int* count,
                  int maxPath) const;
  Status closestPointOnPoly(NavPolyRef poly, Vec3 point, Vec3* closest) const;
  // `corners` holds three floats per corner.
  Status findStraightPath(Vec3 start, Vec3 end, const NavPolyRef* path, int pathCount, float* corners,
                          unsigned char* flags, int* count, int maxCorners) const;
  Status moveAlongSurface(NavPolyRef startPoly, Vec3 start, Vec3 target, Vec3* result, NavPolyRef* visited,
                          int* visitedCount, int maxVisited) const;
  Status getPolyHeight(NavPolyRef poly, Vec3 point, float* height) const;
  Status raycast(NavPolyRef startPoly, Vec3 start, Vec3 end, float* t, Vec3* hitNormal, NavPolyRef* path, int* count,
                 int maxPath) const;

  int polygonCount() const;
  // The ground polygons' detail triangles, three points each.
  std::vector<Vec3> triangles() const;
  // The tile as Detour keeps it (dtCreateNavMeshData's bytes): what the baking tool writes.
  std::span<const unsigned char> tileData() const;
  // True when the tile came from the baked set rather than from Recast in this process.
  bool baked() const;

  struct Impl;

 private:
  explicit DetourMesh(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace navbackend
}  // namespace engine
