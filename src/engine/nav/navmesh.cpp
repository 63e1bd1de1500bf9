// Prepares what Recast is given for the single-tile navigation mesh and wraps Detour's queries on it.
//
// The build itself is Recast's usual pipeline, run by the backend (nav_backend.h); what is ours is the treatment of
// boxes (see navmesh.h) and the checks that turn bad level data into a sentence instead of an empty mesh.
#include "engine/nav/navmesh.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "engine/core/assert.h"
#include "engine/core/det_math.h"
#include "engine/nav/nav_bake.h"

namespace engine {

namespace nb = navbackend;

namespace {

// Recast keeps heights in 13 bits of cells.
constexpr int kMaxHeightCells = nb::kMaxSpanHeight;
// Beyond this the grid is a mistake in the level (a stray vertex kilometres away), not a hall.
constexpr long long kMaxGridCells = 4096LL * 4096LL;

std::string format(const char* fmt, auto... args) {
  char buf[512];
  std::snprintf(buf, sizeof buf, fmt, args...);
  return buf;
}

bool fail(std::string* error, std::string message) {
  if (error) *error = "navmesh build: " + std::move(message);
  return false;
}

std::unique_ptr<NavMesh> reject(std::string* error, std::string message) {
  fail(error, std::move(message));
  return nullptr;
}

bool checkSettings(const NavBuildSettings& s, std::string* error) {
  const auto positive = [](float v) { return std::isfinite(v) && v > 0; };
  const auto nonNegative = [](float v) { return std::isfinite(v) && v >= 0; };
  if (!positive(s.cellSize) || !positive(s.cellHeight))
    return fail(error, format("cellSize (%g) and cellHeight (%g) must be > 0", s.cellSize, s.cellHeight));
  if (!nonNegative(s.agentRadius) || !nonNegative(s.agentMaxClimb))
    return fail(error, format("agentRadius (%g) and agentMaxClimb (%g) must be >= 0", s.agentRadius, s.agentMaxClimb));
  if (!positive(s.agentHeight) || s.agentHeight < 3 * s.cellHeight)
    return fail(error,
                format("agentHeight (%g) must be at least three cell heights (%g)", s.agentHeight, 3 * s.cellHeight));
  if (!nonNegative(s.agentMaxSlopeDegrees) || s.agentMaxSlopeDegrees >= 90)
    return fail(error, format("agentMaxSlopeDegrees (%g) must be in [0, 90)", s.agentMaxSlopeDegrees));
  if (s.agentRadius / s.cellSize > 254)
    return fail(error, format("agentRadius (%g) spans more than 254 cells: raise cellSize", s.agentRadius));
  if (!nonNegative(s.minRegionArea) || !nonNegative(s.mergeRegionArea) || !nonNegative(s.maxEdgeLength) ||
      !nonNegative(s.maxEdgeError) || !nonNegative(s.detailSampleDistance) || !nonNegative(s.detailSampleMaxError))
    return fail(error, "region, edge and detail settings must be finite and >= 0");
  return true;
}

bool checkGeometry(const NavGeometry& g, std::string* error) {
  if (g.vertices.empty() || g.indices.empty())
    return fail(error, "no floor triangles: add a floor (NavGeometry::floorRect or addTriangle) before building");
  if (g.indices.size() % 3 != 0)
    return fail(error, format("%zu indices is not a whole number of triangles (three indices each)", g.indices.size()));
  for (size_t i = 0; i < g.vertices.size(); ++i)
    if (!isFinite(g.vertices[i])) return fail(error, format("vertex %zu is not a finite point", i));
  for (size_t i = 0; i < g.indices.size(); ++i) {
    const int index = g.indices[i];
    if (index < 0 || static_cast<size_t>(index) >= g.vertices.size())
      return fail(error, format("index %zu (triangle %zu) is %d, outside the %zu vertices", i, i / 3, index,
                                g.vertices.size()));
  }
  for (size_t i = 0; i < g.boxes.size(); ++i) {
    const NavBox& b = g.boxes[i];
    if (!isFinite(b.center) || !isFinite(b.size) || !std::isfinite(b.yawDegrees))
      return fail(error, format("box %zu has a non-finite centre, size or yaw", i));
    if (b.size.x <= 0 || b.size.y <= 0 || b.size.z <= 0)
      return fail(error,
                  format("box %zu has size (%g, %g, %g): every side must be > 0", i, b.size.x, b.size.y, b.size.z));
  }
  return true;
}

// The eight corners of a box: bottom four then top four, each ring counter-clockwise seen from above.
void boxCorners(const NavBox& b, Vec3 out[8]) {
  const Quat yaw = Quat::axisAngle(Vec3::up(), b.yawDegrees);
  const float hx = b.size.x * 0.5f, hy = b.size.y * 0.5f, hz = b.size.z * 0.5f;
  const Vec3 ring[4] = {{-hx, 0, -hz}, {-hx, 0, hz}, {hx, 0, hz}, {hx, 0, -hz}};
  for (int i = 0; i < 4; ++i) {
    const Vec3 p = yaw * ring[i];
    out[i] = b.center + Vec3{p.x, -hy, p.z};
    out[i + 4] = b.center + Vec3{p.x, hy, p.z};
  }
}

}  // namespace

// --- NavGeometry -------------------------------------------------------------------------------------------------

NavGeometry NavGeometry::floorRect(float minX, float minZ, float maxX, float maxZ, float y) {
  NavGeometry g;
  g.addFloorRect(minX, minZ, maxX, maxZ, y);
  return g;
}

NavGeometry& NavGeometry::addFloorRect(float minX, float minZ, float maxX, float maxZ, float y) {
  const Vec3 a{minX, y, minZ}, b{minX, y, maxZ}, c{maxX, y, maxZ}, d{maxX, y, minZ};
  addTriangle(a, b, c);
  addTriangle(a, c, d);
  return *this;
}

NavGeometry& NavGeometry::addTriangle(Vec3 a, Vec3 b, Vec3 c) {
  const int base = static_cast<int>(vertices.size());
  vertices.insert(vertices.end(), {a, b, c});
  indices.insert(indices.end(), {base, base + 1, base + 2});
  return *this;
}

NavGeometry& NavGeometry::addBox(Vec3 center, Vec3 size, float yawDegrees) {
  boxes.push_back({center, size, yawDegrees});
  return *this;
}

float NavPath::length() const {
  float total = 0;
  for (size_t i = 1; i < corners.size(); ++i) total += distance(corners[i - 1], corners[i]);
  return total;
}

// --- Build -------------------------------------------------------------------------------------------------------

std::unique_ptr<NavMesh> NavMesh::build(const NavGeometry& geometry, const NavBuildSettings& s, std::string* error) {
  if (!checkSettings(s, error) || !checkGeometry(geometry, error)) return nullptr;

  // Bounds: x and z from the floor (boxes beyond it cut nothing), y from floor and boxes so that box tops are
  // not clipped, plus a head's height of clearance above the highest floor.
  Vec3 bmin = geometry.vertices[0], bmax = geometry.vertices[0];
  for (const Vec3& v : geometry.vertices) {
    bmin = {std::min(bmin.x, v.x), std::min(bmin.y, v.y), std::min(bmin.z, v.z)};
    bmax = {std::max(bmax.x, v.x), std::max(bmax.y, v.y), std::max(bmax.z, v.z)};
  }
  bmax.y += s.agentHeight;
  for (const NavBox& b : geometry.boxes) {
    bmin.y = std::min(bmin.y, b.center.y - b.size.y * 0.5f);
    bmax.y = std::max(bmax.y, b.center.y + b.size.y * 0.5f);
  }
  if (bmax.x - bmin.x <= 0 || bmax.z - bmin.z <= 0)
    return reject(error, "the floor has no area (all its vertices lie on one line across)");

  nb::RecastJob job;
  job.cellSize = s.cellSize;
  job.cellHeight = s.cellHeight;
  // The epsilons keep 0.4 / 0.1 from landing on 3.9999 and losing a cell of climb.
  job.walkableSlopeAngle = s.agentMaxSlopeDegrees;
  job.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight - 1e-4f));
  job.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight + 1e-4f));
  job.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize - 1e-4f));
  job.maxEdgeLength = static_cast<int>(s.maxEdgeLength / s.cellSize);
  job.maxSimplificationError = s.maxEdgeError;
  job.minRegionArea = static_cast<int>(s.minRegionArea / (s.cellSize * s.cellSize));
  job.mergeRegionArea = static_cast<int>(s.mergeRegionArea / (s.cellSize * s.cellSize));
  job.maxVertsPerPoly = 6;
  job.detailSampleDistance = s.detailSampleDistance < 0.9f ? 0 : s.cellSize * s.detailSampleDistance;
  job.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
  job.agentHeight = s.agentHeight;
  job.agentRadius = s.agentRadius;
  job.agentMaxClimb = s.agentMaxClimb;
  // On a whole number of cells, so that a floor at a round height (y = 0) rasterises to an exact cell top.
  bmin.y = std::floor(bmin.y / s.cellHeight + 1e-3f) * s.cellHeight;
  job.boundsMin = bmin;
  job.boundsMax = bmax;
  nb::calcGridSize(bmin, bmax, s.cellSize, &job.width, &job.height);
  if (static_cast<long long>(job.width) * job.height > kMaxGridCells)
    return reject(error, format("the floor spans %.0f x %.0f m, %d x %d cells: too many for cellSize %g (raise it, "
                                "or look for a stray vertex)",
                                bmax.x - bmin.x, bmax.z - bmin.z, job.width, job.height, s.cellSize));
  if ((bmax.y - bmin.y) / s.cellHeight >= kMaxHeightCells)
    return reject(error, format("the level is %.0f m tall, more than %d cells of %g m: raise cellHeight",
                                bmax.y - bmin.y, kMaxHeightCells, s.cellHeight));

  // One soup for Recast: floor triangles first, then the boxes, so that where a box side and the floor fall in
  // the same cell the side is merged in second and wins (a wall, not a floor).
  std::vector<float>& verts = job.vertices;
  std::vector<int>& tris = job.triangles;
  std::vector<unsigned char>& areas = job.areas;
  verts.reserve((geometry.vertices.size() + geometry.boxes.size() * 8) * 3);
  for (const Vec3& v : geometry.vertices) verts.insert(verts.end(), {v.x, v.y, v.z});
  tris = geometry.indices;
  // Either winding is floor: the slope test looks at the normal's vertical part, not its sign.
  // The engine's cos, so that every target gives the same threshold.
  const float walkableCos = det::cos(s.agentMaxSlopeDegrees * kDegToRad);
  for (size_t t = 0; t + 2 < tris.size(); t += 3) {
    const Vec3 a = geometry.vertices[static_cast<size_t>(tris[t])];
    const Vec3 n = normalized(cross(geometry.vertices[static_cast<size_t>(tris[t + 1])] - a,
                                    geometry.vertices[static_cast<size_t>(tris[t + 2])] - a));
    areas.push_back(std::fabs(n.y) >= walkableCos && length(n) > 0 ? nb::kWalkableArea : nb::kNullArea);
  }
  for (const NavBox& box : geometry.boxes) {
    Vec3 c[8];
    boxCorners(box, c);
    const int base = static_cast<int>(verts.size() / 3);
    for (const Vec3& v : c) verts.insert(verts.end(), {v.x, v.y, v.z});
    tris.insert(tris.end(), {base + 4, base + 5, base + 6, base + 4, base + 6, base + 7});
    areas.insert(areas.end(), {nb::kWalkableArea, nb::kWalkableArea});
    for (int i = 0; i < 4; ++i) {
      const int j = (i + 1) % 4;
      tris.insert(tris.end(), {base + i, base + j, base + j + 4, base + i, base + j + 4, base + i + 4});
      areas.insert(areas.end(), {nb::kNullArea, nb::kNullArea});
    }
  }

  // Solid boxes are cut before the erosion so that the agent radius is kept around them as around any wall. The
  // cut reaches an agent's height below the box (nobody walks under a low sign) and two cells above its top: the
  // top itself is no floor, and Recast may have rounded it up by a cell.
  for (const NavBox& box : geometry.boxes) {
    if (box.size.y <= s.agentMaxClimb) continue;
    Vec3 c[8];
    boxCorners(box, c);
    nb::RecastJob::Cut& cut = job.cuts.emplace_back();
    for (int i = 0; i < 4; ++i) {
      cut.footprint[i * 3] = c[i].x;
      cut.footprint[i * 3 + 1] = c[i].y;
      cut.footprint[i * 3 + 2] = c[i].z;
    }
    const float bottom = box.center.y - box.size.y * 0.5f, top = box.center.y + box.size.y * 0.5f;
    cut.minY = bottom - s.agentHeight;
    cut.maxY = top + 2 * s.cellHeight;
  }

  nb::RecastFailure failure;
  std::unique_ptr<nb::DetourMesh> detour = nb::DetourMesh::build(job, failure);
  if (!detour) {
    switch (failure.kind) {
      case nb::RecastFailure::Kind::Stage:
        return reject(error, format("Recast failed while %s%s%s", failure.stage.c_str(),
                                    failure.recastError.empty() ? "" : ": ", failure.recastError.c_str()));
      case nb::RecastFailure::Kind::NothingWalkable:
        return reject(error, format("nothing is walkable: no floor is flat enough (%g degrees), clear of boxes and "
                                    "wider than the agent (radius %g m, height %g m)",
                                    s.agentMaxSlopeDegrees, s.agentRadius, s.agentHeight));
      case nb::RecastFailure::Kind::TooLarge:
        return reject(error, format("Detour could not pack %d polygons and %d vertices into one tile (at most 65535 "
                                    "vertices: raise cellSize)",
                                    failure.polygons, failure.vertices));
      case nb::RecastFailure::Kind::OutOfMemory:
        return reject(error, "out of memory for " + failure.stage);
      case nb::RecastFailure::Kind::Rejected:
        return reject(error, "Detour rejected the tile");
    }
  }

  std::unique_ptr<NavMesh> mesh(new NavMesh());
  mesh->settings_ = s;
  mesh->detour_ = std::move(detour);
  mesh->sourceDigest_ = nav_bake::digest(job);
  return mesh;
}

NavMesh::~NavMesh() = default;

int NavMesh::polygonCount() const { return detour_->polygonCount(); }

std::span<const unsigned char> NavMesh::tileData() const { return detour_->tileData(); }

bool NavMesh::baked() const { return detour_->baked(); }

// --- Queries -----------------------------------------------------------------------------------------------------

std::optional<NavPoint> NavMesh::nearestPoint(Vec3 point, Vec3 halfExtents) const {
  ENGINE_ASSERT(isFinite(point) && isFinite(halfExtents),
                "NavMesh::nearestPoint: point and halfExtents must be finite");
  NavPoint out;
  NavPolyRef ref = 0;
  if (nb::failed(detour_->findNearestPoly(point, halfExtents, &ref, &out.position)) || ref == 0) return std::nullopt;
  // Detour clamps the search box into the tile, so a box wholly below or above the mesh still finds the polygons
  // at its bottom or top. Hold the answer to the extent asked for.
  const Vec3 off = out.position - point;
  if (std::fabs(off.x) > halfExtents.x || std::fabs(off.y) > halfExtents.y || std::fabs(off.z) > halfExtents.z)
    return std::nullopt;
  out.poly = ref;
  return out;
}

NavPath NavMesh::findPath(Vec3 start, Vec3 end, Vec3 halfExtents) const {
  NavPath path;
  const std::optional<NavPoint> from = nearestPoint(start, halfExtents);
  const std::optional<NavPoint> to = nearestPoint(end, halfExtents);
  if (!from || !to) {
    path.status = NavPathStatus::Failed;
    return path;
  }
  std::vector<NavPolyRef> polys(kMaxQueryPolys);
  int polyCount = 0;
  const nb::Status status =
      detour_->findPath(from->poly, to->poly, from->position, to->position, polys.data(), &polyCount, kMaxQueryPolys);
  if (nb::failed(status) || polyCount == 0) {
    path.status = NavPathStatus::Failed;
    return path;
  }
  Vec3 target = to->position;
  if (polys[static_cast<size_t>(polyCount - 1)] != to->poly)
    detour_->closestPointOnPoly(polys[static_cast<size_t>(polyCount - 1)], to->position, &target);
  const float offX = end.x - target.x, offZ = end.z - target.z;
  const bool reached = polys[static_cast<size_t>(polyCount - 1)] == to->poly && offX * offX + offZ * offZ < 1e-4f;
  path.status = reached ? NavPathStatus::Complete : NavPathStatus::Partial;

  std::vector<float> corners(static_cast<size_t>(kMaxQueryPolys) * 3);
  int cornerCount = 0;
  detour_->findStraightPath(from->position, target, polys.data(), polyCount, corners.data(), nullptr, &cornerCount,
                            kMaxQueryPolys);
  path.corners.reserve(static_cast<size_t>(cornerCount));
  for (int i = 0; i < cornerCount; ++i) {
    const float* c = &corners[static_cast<size_t>(i) * 3];
    path.corners.push_back({c[0], c[1], c[2]});
  }
  return path;
}

NavPoint NavMesh::moveAlongSurface(NavPoint from, Vec3 target) const {
  ENGINE_ASSERT(detour_->isValidPolyRef(from.poly),
                "NavMesh::moveAlongSurface: `from` is not on this mesh; take it from nearestPoint");
  ENGINE_ASSERT(isFinite(target), "NavMesh::moveAlongSurface: target must be finite");
  constexpr int kMaxVisited = 16;
  NavPolyRef visited[kMaxVisited];
  int visitedCount = 0;
  NavPoint out = from;
  if (nb::failed(detour_->moveAlongSurface(from.poly, from.position, target, &out.position, visited, &visitedCount,
                                           kMaxVisited)) ||
      visitedCount == 0)
    return from;
  out.poly = visited[visitedCount - 1];
  // Detour's move is flat; the height comes from the polygon it ended on.
  float h = out.position.y;
  if (nb::succeeded(detour_->getPolyHeight(out.poly, out.position, &h))) out.position.y = h;
  return out;
}

NavRaycastHit NavMesh::raycast(NavPoint from, Vec3 to) const {
  ENGINE_ASSERT(detour_->isValidPolyRef(from.poly),
                "NavMesh::raycast: `from` is not on this mesh; take it from nearestPoint");
  ENGINE_ASSERT(isFinite(to), "NavMesh::raycast: `to` must be finite");
  constexpr int kMaxVisited = kMaxQueryPolys;
  NavPolyRef visited[kMaxVisited];
  int visitedCount = 0;
  float t = 0;
  Vec3 normal;
  NavRaycastHit hit;
  if (nb::failed(detour_->raycast(from.poly, from.position, to, &t, &normal, visited, &visitedCount, kMaxVisited))) {
    hit.point = from.position;
    return hit;
  }
  hit.hit = t <= 1.0f;
  hit.fraction = hit.hit ? t : 1.0f;
  hit.normal = hit.hit ? normal : Vec3{};
  hit.point = lerp(from.position, to, hit.fraction);
  if (visitedCount > 0) {
    float h = hit.point.y;
    if (nb::succeeded(detour_->getPolyHeight(visited[visitedCount - 1], hit.point, &h))) hit.point.y = h;
  }
  return hit;
}

std::optional<float> NavMesh::heightOn(NavPolyRef poly, Vec3 point) const {
  float h = 0;
  if (!detour_->isValidPolyRef(poly) || nb::failed(detour_->getPolyHeight(poly, point, &h))) return std::nullopt;
  return h;
}

std::vector<Vec3> NavMesh::triangles() const { return detour_->triangles(); }

}  // namespace engine
