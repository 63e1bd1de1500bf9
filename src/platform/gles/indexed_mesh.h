// The builder's meshes as indexed triangles whose corners are shared, for the GPU.
//
// The mesh builder gives every triangle three vertices of its own carrying the face's normal (engine/render/
// mesh_builder.h), which is what makes facets read as facets. The renderer takes each facet's normal from the
// triangle itself instead (scene_renderer.cpp), so a vertex is only a position and texture coordinates, and the
// corners that neighbouring facets have in common are one vertex: a cylinder's side needs one per quad where the
// builder's triangles have six. A software renderer transforms vertices on one thread, and in a busy hall that
// was a good part of its frame.
//
// The triangles are the builder's, in its order and winding, corner for corner.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/mesh_builder.h"

namespace platform {

struct IndexedMesh {
  struct Vertex {
    engine::Vec3 position;
    engine::Vec2 uv;
  };
  std::vector<Vertex> vertices;
  std::vector<std::uint16_t> indices;  // three per triangle
};

// Corners at the same position with the same texture coordinates (compared bit for bit: the builder computes a
// shared corner the same way for every triangle that has it) become one vertex. More than 65,535 distinct
// vertices is a programming error (the unit meshes have a few hundred).
IndexedMesh indexMesh(const engine::MeshData& mesh);

}  // namespace platform
