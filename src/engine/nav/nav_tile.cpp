// Walks the sections of a Detour tile in the order dtNavMesh::addTile lays them out: header, vertices, polygons,
// links, detail meshes, detail vertices, detail triangles, bounding-volume tree, off-mesh connections, each padded
// to four bytes. Only Detour's plain structs are used, never its code, so this compiles where no Detour library is.
#include "engine/nav/nav_tile.h"

#include <DetourNavMesh.h>

#include <cstring>

namespace engine::navtile {

namespace {

constexpr size_t align4(size_t n) { return (n + 3) & ~size_t{3}; }

struct View {
  dtMeshHeader header;
  const float* verts = nullptr;
  const dtPoly* polys = nullptr;
  const dtPolyDetail* detailMeshes = nullptr;
  const float* detailVerts = nullptr;
  const unsigned char* detailTris = nullptr;
};

bool open(std::span<const unsigned char> tile, View* v) {
  if (tile.size() < sizeof(dtMeshHeader)) return false;
  std::memcpy(&v->header, tile.data(), sizeof(dtMeshHeader));
  const dtMeshHeader& h = v->header;
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return false;
  if (h.polyCount < 0 || h.vertCount < 0 || h.maxLinkCount < 0 || h.detailMeshCount < h.polyCount ||
      h.detailVertCount < 0 || h.detailTriCount < 0 || h.bvNodeCount < 0 || h.offMeshConCount < 0)
    return false;
  const auto u = [](int n) { return static_cast<size_t>(n); };
  size_t at = align4(sizeof(dtMeshHeader));
  const size_t vertsAt = at;
  at += align4(sizeof(float) * 3 * u(h.vertCount));
  const size_t polysAt = at;
  at += align4(sizeof(dtPoly) * u(h.polyCount));
  at += align4(sizeof(dtLink) * u(h.maxLinkCount));
  const size_t detailMeshesAt = at;
  at += align4(sizeof(dtPolyDetail) * u(h.detailMeshCount));
  const size_t detailVertsAt = at;
  at += align4(sizeof(float) * 3 * u(h.detailVertCount));
  const size_t detailTrisAt = at;
  at += align4(4 * u(h.detailTriCount));
  at += align4(sizeof(dtBVNode) * u(h.bvNodeCount));
  at += align4(sizeof(dtOffMeshConnection) * u(h.offMeshConCount));
  if (at > tile.size()) return false;
  // The sections are four-byte aligned within a buffer that malloc aligned, as Detour reads them.
  const unsigned char* base = tile.data();
  v->verts = reinterpret_cast<const float*>(base + vertsAt);
  v->polys = reinterpret_cast<const dtPoly*>(base + polysAt);
  v->detailMeshes = reinterpret_cast<const dtPolyDetail*>(base + detailMeshesAt);
  v->detailVerts = reinterpret_cast<const float*>(base + detailVertsAt);
  v->detailTris = base + detailTrisAt;
  return true;
}

}  // namespace

bool valid(std::span<const unsigned char> tile) {
  View v;
  return open(tile, &v);
}

int polygonCount(std::span<const unsigned char> tile) {
  View v;
  return open(tile, &v) ? v.header.polyCount : 0;
}

std::vector<Vec3> triangles(std::span<const unsigned char> tile) {
  std::vector<Vec3> out;
  View v;
  if (!open(tile, &v)) return out;
  for (int i = 0; i < v.header.polyCount; ++i) {
    const dtPoly& poly = v.polys[i];
    if (poly.getType() != DT_POLYTYPE_GROUND) continue;
    const dtPolyDetail& pd = v.detailMeshes[i];
    for (int j = 0; j < pd.triCount; ++j) {
      const unsigned char* t = &v.detailTris[(pd.triBase + static_cast<unsigned>(j)) * 4];
      for (int k = 0; k < 3; ++k) {
        const float* p = t[k] < poly.vertCount ? &v.verts[poly.verts[t[k]] * 3]
                                               : &v.detailVerts[(pd.vertBase + t[k] - poly.vertCount) * 3];
        out.push_back({p[0], p[1], p[2]});
      }
    }
  }
  return out;
}

}  // namespace engine::navtile
