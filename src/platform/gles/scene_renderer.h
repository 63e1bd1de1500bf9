// The 3D pass: every active MeshRenderer of the world's RenderScene, flat-shaded under one directional light and
// a sky/ground ambient, with soft blob shadows on the ground, seen from the current camera.
//
// Drawing is generic: a renderer's shape, world transform and material are all it looks at, so any level, model
// or screen built from MeshRenderers draws with no code of its own. Shapes of one kind share a unit mesh (see
// engine/render/mesh_builder.h) and are drawn together per kind and texture set, up to kInstancesPerDraw pieces a
// call, so a busy hall of a few thousand pieces costs a few dozen draw calls. Pieces outside the view are skipped.
//
// Materials: the colour multiplies the lit "_AlbedoMap" texture when there is one; an "_EmissionMap" texture is
// unlit and shows over the lit surface by its own alpha (the laptop's screen shows the ID card as drawn, whatever
// the light). A colour with alpha below 255 is see-through: such pieces are drawn after the opaque ones, farthest
// first, without writing depth.
//
// Blob shadows: a soft dark ellipse on the ground (y = groundHeight) under each piece that stands on or near it
// and is small enough to be an object rather than a floor or a wall: its footprint at most kMaxBlobFootprint
// across, its bottom within kMaxBlobHeight above the ground (a passenger's legs cast it, not their arms). Pieces
// a little off the ground cast fainter blobs; overlapping blobs darken more, as the shade under a crowd does.
// The lowest quality level draws none.
//
// Round shapes far away are drawn with fewer facets (kDetailLevels, by their size on screen times the quality
// level's roundDetail): the hall's back rows look the same and cost a tenth of the triangles. A software
// renderer sets up every triangle on one thread, and that, not the pixels, is most of its frame in a busy hall.
#pragma once

#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "platform/gles/shader.h"
#include "platform/gles/texture_cache.h"
#include "platform/gles/render_surface.h"
#include "platform/quality.h"

namespace platform {

struct SceneLighting {
  engine::Vec3 towardsSun = engine::normalized({-0.35f, 1.0f, -0.45f});
  engine::Vec3 sunColour{0.72f, 0.69f, 0.62f};
  engine::Vec3 skyAmbient{0.48f, 0.52f, 0.60f};
  engine::Vec3 groundAmbient{0.32f, 0.30f, 0.28f};
  float groundHeight = 0;
  float fogStart = 45;  // metres; the background colour takes over towards farClip
};

class SceneRenderer {
 public:
  static constexpr float kMaxBlobFootprint = 4.5f;
  static constexpr float kMaxBlobHeight = 0.6f;
  // Facets of round shapes by their diameter on screen in pixels (of the bounding sphere, times the quality
  // level's roundDetail): the first level whose minDiameter the shape reaches. Below a few pixels six facets
  // read as round as twenty.
  struct DetailLevel {
    float minDiameter;
    engine::Tessellation facets;
  };
  static constexpr DetailLevel kDetailLevels[] = {{40, {20, 12}}, {16, {12, 8}}, {6, {8, 4}}, {0, {6, 2}}};
  static int detailLevelFor(float diameter);

  // Pieces one draw call draws at most: the mesh shader's Instances block, 16 KB (the least any GL ES 3.0 driver
  // offers) of 64-byte pieces.
  static constexpr size_t kInstancesPerDraw = 256;
  // Vertices of a mesh's copies at most (Mesh in the .cpp): a few hundred kilobytes a mesh.
  static constexpr size_t kMaxCopiedVertices = 4096;
  // Copies of a mesh of this many vertices: at most kInstancesPerDraw, within kMaxCopiedVertices where that
  // allows, and a multiple of `alignInstances` (the uniform buffer's offset alignment in pieces), at least one.
  static size_t copiesFor(size_t vertices, size_t alignInstances);

  // Needs the window's GL context current; throws std::runtime_error if its shaders do not build.
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Clears the game area to the view's background and draws the world's renderers into it.
  void draw(const engine::World& world, const PixelBox& area, const engine::CameraView& view);

  // What the quality level asks of the pass (shadows, round shapes' facets, scenery pictures' size); the render
  // scale and the samples are the frame's (FrameRenderer). Takes effect on the next draw.
  void setQuality(const QualityProfile& quality) { quality_ = quality; }
  const QualityProfile& quality() const { return quality_; }

  SceneLighting& lighting() { return lighting_; }
  TextureCache& textures() { return textures_; }

  // What the last draw did, for the debug overlay and the benchmarks.
  struct Stats {
    size_t renderers = 0;  // listed in the RenderScene
    size_t drawn = 0;      // in view
    size_t drawCalls = 0;
    size_t triangles = 0;  // sent to the GPU, the blobs' quads included
    size_t blobs = 0;
  };
  const Stats& stats() const { return stats_; }

  // The fill probe, for benchmarks: draws the same frame with every fragment counted instead of shaded (opaque
  // pieces in their usual order under the depth test, then the blobs and the see-through pieces) into the bound
  // framebuffer, which must be single-sampled, and returns how many fragments reached it: the pixels shaded,
  // overdraw included. Leaves the probe's picture behind.
  size_t countFragments(const engine::World& world, const PixelBox& area, const engine::CameraView& view);

 private:
  struct Mesh;
  struct Instance {
    float model[12];  // rows of the 3x4 world matrix
    float colour[4];
  };
  struct Batch;
  struct Item;
  struct Blob {
    float centre[3];
    float radius[2];
    float strength;
  };
  struct BlobVertex {
    float corner[2];
    Blob blob;
  };

  Mesh& mesh(engine::MeshKind kind, float capsuleAspect, int detail);
  void drawBatches(const std::vector<Batch>& batches, bool transparent, const ShaderProgram& program);

  ShaderProgram meshProgram_;
  ShaderProgram blobProgram_;
  ShaderProgram countMeshProgram_, countBlobProgram_;  // the fill probe's, built when first asked for
  bool countingFill_ = false;
  std::map<std::tuple<int, int, int>, std::unique_ptr<Mesh>> meshes_;
  GlBuffer instanceBuffer_;  // the frame's pieces, read by the Instances block
  size_t alignInstances_ = 1;
  GlBuffer blobVertices_;
  GlVertexArray blobArray_;
  TextureCache textures_;
  SceneLighting lighting_;
  QualityProfile quality_;
  Stats stats_;
  // Reused every frame so that drawing allocates nothing once the scene has settled.
  std::vector<Instance> instances_;
  std::vector<Blob> blobs_;
  std::vector<BlobVertex> blobVertexData_;
  std::vector<Item> items_;
  std::vector<Batch> opaqueBatches_;
  std::vector<Batch> transparentBatches_;
  GLuint whiteTexture_ = 0;
};

}  // namespace platform
