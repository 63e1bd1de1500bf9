// Triangle meshes for the procedural shapes of MeshRenderer, flat-shaded: every triangle has its own three
// vertices carrying the triangle's face normal, so facets read as facets, the game's low-polygon look.
//
// The renderer keeps one mesh of unit size per kind and maps it onto each shape with unitMeshTransform, so every
// box of a level shares one vertex buffer and draws in one instanced call. Capsules are the exception: their
// caps stay round only if the mesh is built for the capsule's proportions (height over diameter), so their unit
// mesh is keyed by that ratio. buildMesh applies the transform on the CPU; it is the same mesh the GPU draws.
//
// Conventions the content can rely on:
//  - Winding: cross(b - a, c - a) of every triangle points along its outward normal.
//  - Texture coordinates, (0, 0) the texture's top-left pixel: on each face of a box, the texture reads upright
//    and unmirrored to someone looking at that face from outside, with +y as up on the side faces and +z as up
//    on the top and bottom faces. A plane shows it like a box's top face: lay it face up and the image's top edge
//    is at +z; stand it up with a rotation of -90 degrees about x and it faces -z, the right way up.
//  - Cylinder and capsule sides wrap the texture once around (u) and from top to bottom (v); a sphere is mapped
//    by longitude and latitude.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/matrix.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;  // unit length, the face's
  Vec2 uv;
};

struct MeshData {
  std::vector<MeshVertex> vertices;  // three per triangle
  size_t triangleCount() const { return vertices.size() / 3; }
  // The smallest box holding every vertex (min, max).
  Vec3 boundsMin() const;
  Vec3 boundsMax() const;
};

// Facets around a cylinder, capsule or sphere, and rings from pole to pole of a sphere (a capsule's two caps
// share the rings between them), at full detail. The renderer draws pieces that are small on screen with fewer
// (a passenger at the back of the hall does not need 2,000 triangles).
constexpr int kRoundSegments = 20;
constexpr int kSphereRings = 12;

struct Tessellation {
  int segments = kRoundSegments;  // at least 3
  int rings = kSphereRings;       // at least 2, even
};

// The shape's mesh in its object's local space: sizes and centre applied.
MeshData buildMesh(const MeshShape& shape, Tessellation detail = {});

// The mesh of unit size that the renderer shares between shapes of one kind: a box and a plane 1 on each side, a
// cylinder and a sphere 1 across and 1 high, all centred on the origin. A capsule is 1 across and `aspect` high.
MeshData buildUnitMesh(MeshKind kind, float capsuleAspect = 2, Tessellation detail = {});
// Maps the unit mesh onto `shape`: its centre and size (a capsule scales uniformly by its diameter).
Mat4 unitMeshTransform(const MeshShape& shape);
// The proportions a capsule's unit mesh is built for: height over diameter, rounded to hundredths so that
// capsules that look alike share a mesh. 0 for any other kind.
float capsuleAspect(const MeshShape& shape);

}  // namespace engine
