// The navigation mesh of a level: built once from the floor and the obstacle boxes when the level loads, then
// queried by the path followers (nav_agent.h) and by game code that needs "where can a person stand near here".
//
// The mesh is one Recast tile: a checkpoint hall is a few thousand square metres, small enough that tiling would
// only add bookkeeping. Recast and Detour stay behind the nav module's backend (nav_backend.h), so the rest of the
// engine and the game never include them, and each target links the Recast/Detour it has.
//
// Obstacles are boxes, each either a step or solid:
//  - a box no taller than the agent's climb is a step: it is rasterised as geometry and its top is walkable;
//  - any taller box is solid: its footprint is cut out of the mesh from the agent's height below its bottom up to
//    its top, so a desk's top is not an island someone could be sent to, and a sign hanging lower than a head
//    blocks too. The cut is then widened by the agent radius like every wall.
// Everything here runs on the caller's thread; a NavMesh must not be queried from two threads at once (Detour's
// query object keeps its search nodes inside).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/nav/nav_backend.h"

namespace engine {

// A polygon of the mesh, as Detour numbers it (0 = none). Only meaningful for the mesh that produced it.
// (Declared in nav_backend.h, which both sides of the seam include.)

// A box that blocks (or, when low, raises) the floor. Rotated about the up axis by `yawDegrees`.
struct NavBox {
  Vec3 center;
  Vec3 size;  // full extents along the box's own x, y, z
  float yawDegrees = 0;
};

// Floor triangles as a soup (three indices per triangle, either winding: hand-written level floors come both
// ways) plus obstacle boxes.
struct NavGeometry {
  std::vector<Vec3> vertices;
  std::vector<int> indices;
  std::vector<NavBox> boxes;

  // A flat rectangular floor at height y.
  static NavGeometry floorRect(float minX, float minZ, float maxX, float maxZ, float y = 0);
  // Adds another flat rectangle (a second room, a corridor) to the soup.
  NavGeometry& addFloorRect(float minX, float minZ, float maxX, float maxZ, float y = 0);
  NavGeometry& addTriangle(Vec3 a, Vec3 b, Vec3 c);
  NavGeometry& addBox(Vec3 center, Vec3 size, float yawDegrees = 0);
};

// Defaults are people in a checkpoint hall. The radius is what the mesh keeps clear of walls; Recast rounds it up
// to whole cells, and 0.4 m is exactly two 0.2 m cells, so the number says what the mesh does. The edge of a floor
// is a drop, and Recast takes the floor's last cell as a ledge: there the clearance is the radius plus one cell.
struct NavBuildSettings {
  float cellSize = 0.2f;    // metres across a cell; build time grows with the square of 1/cellSize
  float cellHeight = 0.1f;  // metres; climb and height are rounded to it
  float agentRadius = 0.4f;
  float agentHeight = 2.0f;
  float agentMaxClimb = 0.4f;
  float agentMaxSlopeDegrees = 45.0f;
  float minRegionArea = 1.0f;      // m²: smaller islands are dropped (scraps between desks nobody can reach)
  float mergeRegionArea = 8.0f;    // m²: smaller regions are merged into neighbours, fewer and larger polygons
  float maxEdgeLength = 12.0f;     // metres; long walls are split so polygons stay reasonably shaped
  float maxEdgeError = 1.3f;       // cells a simplified wall may stray from the raster
  float detailSampleDistance = 6;  // cells between height samples on ramps (0 = polygon heights only)
  float detailSampleMaxError = 1;  // cell heights the detail surface may stray from the raster
};

// Where a query landed: a point on the mesh surface and its polygon.
struct NavPoint {
  Vec3 position;
  NavPolyRef poly = 0;
};

enum class NavPathStatus {
  None,      // no path asked for, or it was dropped
  Complete,  // ends at the destination
  Partial,   // ends at the reachable point nearest the destination (cut off, or the destination is off the mesh)
  Failed,    // nothing to walk: the start or the destination is not near the mesh
};

struct NavPath {
  NavPathStatus status = NavPathStatus::None;
  std::vector<Vec3> corners;  // from the start point to the end point, both included
  float length() const;
};

struct NavRaycastHit {
  bool hit = false;       // a wall was met before `to`
  float fraction = 1.0f;  // how far along from -> to the ray got (1 when nothing was hit)
  Vec3 point;             // where it stopped, on the surface
  Vec3 normal;            // of the wall hit, horizontal; zero when nothing was hit
};

class NavMesh {
 public:
  // Half-extents searched around a point to find the mesh under or near it: generous vertically so a point given
  // at a person's eye height or a box top still finds the floor.
  static constexpr Vec3 kDefaultSearchExtent{2.0f, 4.0f, 2.0f};
  // Paths longer than this many polygons are cut and continued by the caller (see NavAgent).
  static constexpr int kMaxQueryPolys = 256;

  // Null, with the reason in *error, when the geometry is empty or malformed or leaves nothing walkable.
  static std::unique_ptr<NavMesh> build(const NavGeometry& geometry, const NavBuildSettings& settings = {},
                                        std::string* error = nullptr);
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  const NavBuildSettings& settings() const { return settings_; }
  int polygonCount() const;

  // The nearest point on the mesh within `halfExtents` of `point`; none if the box around it holds no mesh.
  std::optional<NavPoint> nearestPoint(Vec3 point, Vec3 halfExtents = kDefaultSearchExtent) const;
  // Corners of the shortest path between the mesh points nearest `start` and `end`. Partial when `end` cannot be
  // reached (or is off the mesh): the path then ends at the reachable point nearest it.
  NavPath findPath(Vec3 start, Vec3 end, Vec3 halfExtents = kDefaultSearchExtent) const;
  // Slides from `from` towards `target` along the surface, stopping at or sliding along walls. Meant for short
  // moves (a frame's step): Detour searches only a small neighbourhood.
  NavPoint moveAlongSurface(NavPoint from, Vec3 target) const;
  // Walks a straight line along the surface from `from` towards `to` and reports the first wall.
  NavRaycastHit raycast(NavPoint from, Vec3 to) const;
  // Surface height at (x, z) over `poly`; none when (x, z) is outside it.
  std::optional<float> heightOn(NavPolyRef poly, Vec3 point) const;

  // The walkable surface as a triangle list (three points each), for debug views and tests.
  std::vector<Vec3> triangles() const;

  // The Detour tile as built (the bytes the baking tool stores for the browser, nav_bake.h), a digest of what
  // Recast was given (the baked tile's key), and whether this mesh was loaded from a baked tile.
  std::span<const unsigned char> tileData() const;
  std::uint64_t sourceDigest() const { return sourceDigest_; }
  bool baked() const;

  // For the nav module's own path follower; game code uses the wrappers above.
  const navbackend::DetourMesh& detour() const { return *detour_; }

 private:
  NavMesh() = default;

  NavBuildSettings settings_;
  std::unique_ptr<navbackend::DetourMesh> detour_;
  std::uint64_t sourceDigest_ = 0;
};

}  // namespace engine
