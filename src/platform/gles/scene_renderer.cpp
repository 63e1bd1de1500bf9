// The 3D pass: collect, cull, sort into batches, draw, then the blob shadows.
#include "platform/gles/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <tuple>

#include "engine/core/scene_object.h"
#include "engine/render/mesh_builder.h"
#include "platform/gles/indexed_mesh.h"

namespace platform {

using namespace gl;
using engine::Mat4;
using engine::Vec3;

namespace {

// The facets' normals are the triangles' own, taken in the fragment shader from how the position changes across
// the screen, turned to face the eye (every triangle drawn faces it: back faces are culled). The vertices then
// carry no normal, the corners of neighbouring facets are one vertex (indexed_mesh.h), and nothing is `flat`:
// Mesa's llvmpipe with 128-bit vectors (LP_NATIVE_VECTOR_WIDTH=128, as on every x86 CPU without AVX) corrupts its
// heap drawing a flat output (docs/architecture.md, "Driver faults"). The position is kept relative to the eye so
// that its differences across a pixel keep their precision far from the world's origin.
//
// Each vertex belongs to one of the mesh's copies (aCopy, see Mesh); the copy's piece, its world matrix's three
// rows and its colour, is read from the Instances block, which each draw points at its own run of pieces.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in float aCopy;
layout(std140) uniform Instances {
  vec4 uInstances[1024];
};
uniform mat4 uViewProjection;
uniform vec3 uEye;
out vec2 vUv;
out vec4 vColour;
out vec3 vFromEye;
void main() {
  int i = int(aCopy) * 4;
  vec4 p = vec4(aPosition, 1.0);
  vec3 world = vec3(dot(uInstances[i], p), dot(uInstances[i + 1], p), dot(uInstances[i + 2], p));
  vFromEye = world - uEye;
  vUv = aUv;
  vColour = uInstances[i + 3];
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

constexpr const char* kMeshFragment = R"(
in vec2 vUv;
in vec4 vColour;
in vec3 vFromEye;
uniform sampler2D uAlbedo;
uniform sampler2D uEmission;
uniform float uHasEmission;
uniform vec3 uTowardsSun;
uniform vec3 uSunColour;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColour;
uniform vec2 uFog;
out vec4 fragColour;
void main() {
  vec3 n = normalize(cross(dFdx(vFromEye), dFdy(vFromEye)));
  n = faceforward(n, vFromEye, n);
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  vec3 light = ambient + uSunColour * max(dot(n, uTowardsSun), 0.0);
  vec4 albedo = texture(uAlbedo, vUv) * vColour;
  vec3 c = albedo.rgb * light;
  if (uHasEmission > 0.5) {
    vec4 e = texture(uEmission, vUv);
    c = mix(c, e.rgb, e.a);
  }
  float fog = clamp((length(vFromEye) - uFog.x) / max(uFog.y - uFog.x, 1.0), 0.0, 1.0);
  fragColour = vec4(mix(c, uFogColour, fog * fog), albedo.a);
}
)";

constexpr const char* kBlobVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec3 aCentre;
layout(location = 2) in vec2 aRadius;
layout(location = 3) in float aStrength;
uniform mat4 uViewProjection;
out vec2 vLocal;
out float vStrength;
void main() {
  vLocal = aCorner;
  vStrength = aStrength;
  gl_Position = uViewProjection * vec4(aCentre + vec3(aCorner.x * aRadius.x, 0.0, aCorner.y * aRadius.y), 1.0);
}
)";

constexpr const char* kBlobFragment = R"(
in vec2 vLocal;
in float vStrength;
out vec4 fragColour;
void main() {
  float d = length(vLocal);
  float a = vStrength * (1.0 - smoothstep(0.5, 1.0, d));
  fragColour = vec4(0.0, 0.0, 0.0, a);
}
)";

// The fill probe's: every fragment that reaches the colour buffer adds one to its red channel (blending adds).
constexpr const char* kCountFragment = R"(
out vec4 fragColour;
void main() {
  fragColour = vec4(1.0 / 255.0, 0.0, 0.0, 0.0);
}
)";

// The world transform of an object, through all its parents (with shear, unlike lossyScale).
Mat4 worldMatrix(const engine::SceneObject& object) {
  Mat4 m = Mat4::trs(object.localPosition(), object.localRotation(), object.localScale());
  for (const engine::SceneObject* p = object.parent(); p; p = p->parent())
    m = Mat4::trs(p->localPosition(), p->localRotation(), p->localScale()) * m;
  return m;
}

// The six planes of the view volume (Gribb and Hartmann): a sphere wholly outside one of them is not drawn.
struct Frustum {
  float planes[6][4];
  explicit Frustum(const Mat4& vp) {
    for (int i = 0; i < 3; ++i)
      for (int sign = 0; sign < 2; ++sign) {
        float* p = planes[i * 2 + sign];
        const float s = sign ? -1.0f : 1.0f;
        for (int c = 0; c < 4; ++c) p[c] = vp.at(3, c) + s * vp.at(i, c);
        const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        if (len > 0)
          for (int c = 0; c < 4; ++c) p[c] /= len;
      }
  }
  bool sees(Vec3 centre, float radius) const {
    for (const auto& p : planes)
      if (p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] < -radius) return false;
    return true;
  }
};

// The program's Instances block reads from the uniform buffer bound at this index; it holds four vec4 a piece.
constexpr GLuint kInstancesBinding = 0;
static_assert(SceneRenderer::kInstancesPerDraw * 4 == 1024, "the mesh shader's uInstances[1024]");

void bindInstancesBlock(const ShaderProgram& program) {
  const GLuint block = glGetUniformBlockIndex(program.id(), "Instances");
  if (block != GL_INVALID_INDEX) glUniformBlockBinding(program.id(), block, kInstancesBinding);
}

float maxColumnLength(const Mat4& m) {
  float best = 0;
  for (int c = 0; c < 3; ++c)
    best = std::max(best, std::sqrt(m.at(0, c) * m.at(0, c) + m.at(1, c) * m.at(1, c) + m.at(2, c) * m.at(2, c)));
  return best;
}

}  // namespace

// A unit mesh held `copies` times over in one vertex and index buffer, each copy's vertices numbered by aCopy:
// one non-instanced draw of n copies draws n pieces. Software renderers (SwiftShader above all) run a draw call's
// whole set-up once per instance of an instanced draw, so that a hall of a thousand pieces cost as much as a
// thousand draw calls; copies cost them one. The copies' vertices are few (kMaxCopiedVertices), so the meshes stay
// small in memory.
struct SceneRenderer::Mesh {
  GlBuffer vertices;
  GlBuffer indices;
  GlVertexArray array;
  GLsizei count = 0;  // indices of one copy, three per triangle
  size_t copies = 1;  // pieces one draw can draw
  float radius = 0;   // of the unit mesh's bounding sphere about the origin
};

struct SceneRenderer::Item {
  Mesh* mesh;
  GLuint albedo, emission;
  bool mirrored, transparent;
  float distance;
  Instance instance;
};

struct SceneRenderer::Batch {
  Mesh* mesh;
  GLuint albedo;
  GLuint emission;
  bool mirrored;
  size_t first;
  size_t count;
};

SceneRenderer::SceneRenderer()
    : meshProgram_(ShaderProgram::build(kMeshVertex, kMeshFragment, "mesh")),
      blobProgram_(ShaderProgram::build(kBlobVertex, kBlobFragment, "blob shadow")) {
  // A white texel stands in for a missing albedo map, so one shader serves plain and textured pieces.
  const unsigned char white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture_);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  // Blobs are six vertices each, every one carrying its blob (an instanced quad would cost a software renderer a
  // draw's set-up per blob, as Mesh says).
  glBindVertexArray(blobArray_.id());
  glBindBuffer(GL_ARRAY_BUFFER, blobVertices_.id());
  const GLsizei stride = sizeof(BlobVertex);
  const auto at = [](size_t offset) { return reinterpret_cast<void*>(offset); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(BlobVertex, corner)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(BlobVertex, blob) + offsetof(Blob, centre)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(BlobVertex, blob) + offsetof(Blob, radius)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(BlobVertex, blob) + offsetof(Blob, strength)));
  glBindVertexArray(0);

  static_assert(sizeof(Instance) == 16 * sizeof(float), "a piece is four vec4 of the Instances block, std140");
  // A run of pieces starts where the driver lets a uniform buffer's range start.
  GLint alignment = 0;
  glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
  alignInstances_ = std::max<size_t>(1, (size_t(std::max(alignment, 1)) + sizeof(Instance) - 1) / sizeof(Instance));
  bindInstancesBlock(meshProgram_);
  meshProgram_.use();
  glUniform1i(meshProgram_.uniform("uAlbedo"), 0);
  glUniform1i(meshProgram_.uniform("uEmission"), 1);
}

SceneRenderer::~SceneRenderer() { glDeleteTextures(1, &whiteTexture_); }

int SceneRenderer::detailLevelFor(float diameter) {
  int level = 0;
  while (level + 1 < int(std::size(kDetailLevels)) && diameter < kDetailLevels[level].minDiameter) ++level;
  return level;
}

SceneRenderer::Mesh& SceneRenderer::mesh(engine::MeshKind kind, float capsuleAspect, int detail) {
  const bool round = kind != engine::MeshKind::Box && kind != engine::MeshKind::Plane;
  if (!round) detail = 0;
  const std::tuple<int, int, int> key{int(kind), int(std::lround(capsuleAspect * 100)), detail};
  auto& slot = meshes_[key];
  if (slot) return *slot;
  slot = std::make_unique<Mesh>();
  const IndexedMesh data = indexMesh(engine::buildUnitMesh(kind, capsuleAspect, kDetailLevels[detail].facets));
  const size_t vertices = std::max<size_t>(data.vertices.size(), 1);
  slot->copies = copiesFor(vertices, alignInstances_);
  std::vector<float> packed;
  packed.reserve(data.vertices.size() * 6 * slot->copies);
  std::vector<std::uint16_t> indices;
  indices.reserve(data.indices.size() * slot->copies);
  for (size_t copy = 0; copy < slot->copies; ++copy) {
    for (const IndexedMesh::Vertex& v : data.vertices)
      packed.insert(packed.end(), {v.position.x, v.position.y, v.position.z, v.uv.x, v.uv.y, float(copy)});
    for (const std::uint16_t i : data.indices) indices.push_back(std::uint16_t(copy * vertices + i));
  }
  for (const IndexedMesh::Vertex& v : data.vertices) slot->radius = std::max(slot->radius, engine::length(v.position));
  slot->count = GLsizei(data.indices.size());
  glBindVertexArray(slot->array.id());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot->indices.id());  // part of the vertex array's state
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint16_t)), indices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, slot->vertices.id());
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(packed.size() * sizeof(float)), packed.data(), GL_STATIC_DRAW);
  const GLsizei stride = 6 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
  glBindVertexArray(0);
  return *slot;
}

size_t SceneRenderer::copiesFor(size_t vertices, size_t alignInstances) {
  // As many as the Instances block holds, within kMaxCopiedVertices and 16-bit indices, and a whole number of the
  // uniform buffer's alignment, so that every run of a batch starts on it.
  vertices = std::max<size_t>(vertices, 1);
  const size_t align = std::clamp<size_t>(alignInstances, 1, kInstancesPerDraw);
  const size_t fit = std::min({kInstancesPerDraw, kMaxCopiedVertices / vertices, size_t(65536) / vertices});
  return std::max(align, fit / align * align);
}

size_t SceneRenderer::countFragments(const engine::World& world, const PixelBox& area,
                                     const engine::CameraView& view) {
  if (!countMeshProgram_.id()) {
    countMeshProgram_ = ShaderProgram::build(kMeshVertex, kCountFragment, "mesh fill probe");
    countBlobProgram_ = ShaderProgram::build(kBlobVertex, kCountFragment, "blob fill probe");
    bindInstancesBlock(countMeshProgram_);
  }
  countingFill_ = true;
  draw(world, area, view);
  countingFill_ = false;
  std::vector<std::uint8_t> pixels(size_t(std::max(area.width, 0)) * size_t(std::max(area.height, 0)) * 4);
  if (pixels.empty()) return 0;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(area.x, area.y, area.width, area.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  size_t total = 0;
  for (size_t i = 0; i < pixels.size(); i += 4) total += pixels[i];
  return total;
}

void SceneRenderer::drawBatches(const std::vector<Batch>& batches, bool transparent, const ShaderProgram& program) {
  for (const Batch& b : batches) {
    glBindVertexArray(b.mesh->array.id());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, b.albedo ? b.albedo : whiteTexture_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, b.emission ? b.emission : whiteTexture_);
    glUniform1f(program.uniform("uHasEmission"), b.emission ? 1.0f : 0.0f);
    // The view mirrors the left-handed world, so outward-wound triangles turn clockwise on screen; an object
    // mirrored by a negative scale turns them back.
    glFrontFace(b.mirrored ? GL_CCW : GL_CW);
    glDepthMask(transparent ? GL_FALSE : GL_TRUE);
    // The batch in runs of as many pieces as the mesh has copies, each run's pieces at the block's start.
    for (size_t done = 0; done < b.count; done += b.mesh->copies) {
      const size_t n = std::min(b.mesh->copies, b.count - done);
      glBindBufferRange(GL_UNIFORM_BUFFER, kInstancesBinding, instanceBuffer_.id(),
                        GLintptr((b.first + done) * sizeof(Instance)), GLsizeiptr(kInstancesPerDraw * sizeof(Instance)));
      glDrawElements(GL_TRIANGLES, GLsizei(n) * b.mesh->count, GL_UNSIGNED_SHORT, nullptr);
      ++stats_.drawCalls;
    }
    stats_.triangles += size_t(b.mesh->count / 3) * b.count;
  }
}

void SceneRenderer::draw(const engine::World& world, const PixelBox& area, const engine::CameraView& view) {
  stats_ = {};
  glViewport(area.x, area.y, area.width, area.height);
  glScissor(area.x, area.y, area.width, area.height);
  glEnable(GL_SCISSOR_TEST);
  const auto bg = view.background;
  if (countingFill_)
    glClearColor(0, 0, 0, 0);
  else
    glClearColor(float(bg.r) / 255.0f, float(bg.g) / 255.0f, float(bg.b) / 255.0f, 1.0f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);

  const engine::RenderScene* scene = world.findSystem<engine::RenderScene>();
  textures_.sweep();
  if (!scene || area.width <= 0 || area.height <= 0) return;

  const float aspect = float(area.width) / float(area.height);
  const Mat4 viewProjection = view.projectionMatrix(aspect) * view.viewMatrix();
  const Frustum frustum(viewProjection);
  const float tanHalfFov = std::tan(view.fieldOfView * engine::kDegToRad * 0.5f);

  std::vector<Item>& items = items_;
  items.clear();
  blobs_.clear();
  stats_.renderers = scene->renderers().size();
  for (const engine::MeshRenderer* r : scene->renderers()) {
    const engine::MeshShape& shape = r->shape();
    const Mat4 objectMatrix = worldMatrix(r->object());
    const Mat4 m = objectMatrix * engine::unitMeshTransform(shape);
    const Vec3 centre{m.at(0, 3), m.at(1, 3), m.at(2, 3)};
    // Unit meshes fit in the unit cube's sphere, but for a capsule, which is as long as its proportions.
    const float unitRadius =
        shape.kind == engine::MeshKind::Capsule ? std::max(0.87f, 0.5f * engine::capsuleAspect(shape) + 0.01f) : 0.87f;
    const float radius = unitRadius * maxColumnLength(m);
    if (!frustum.sees(centre, radius)) continue;
    const float distance = engine::distance(centre, view.position);
    const float onScreen = radius * float(area.height) / (std::max(distance, 1e-3f) * tanHalfFov);
    const int detail = detailLevelFor(onScreen * quality_.roundDetail);
    Mesh& unit = mesh(shape.kind, engine::capsuleAspect(shape), detail);
    const auto& material = r->material();
    const auto colour = material.colour();
    Item item{&unit,
              textures_.get(material.texture(engine::Material::kAlbedoMap), quality_.sceneTextureLimit),
              textures_.get(material.texture(engine::Material::kEmissionMap), quality_.sceneTextureLimit),
              m.determinant3() < 0,
              colour.a < 255,
              distance,
              {}};
    for (int row = 0; row < 3; ++row)
      for (int c = 0; c < 4; ++c) item.instance.model[row * 4 + c] = m.at(row, c);
    const float rgba[4] = {float(colour.r) / 255.0f, float(colour.g) / 255.0f, float(colour.b) / 255.0f,
                           float(colour.a) / 255.0f};
    std::copy(rgba, rgba + 4, item.instance.colour);
    items.push_back(item);
    if (!quality_.blobShadows) continue;

    // The footprint from the world box of the shape's unit cube (its bounds, whatever the kind).
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (int corner = 0; corner < 8; ++corner) {
      const Vec3 p = m.transformPoint({corner & 1 ? 0.5f : -0.5f,
                                       shape.kind == engine::MeshKind::Plane ? 0.0f : (corner & 2 ? 0.5f : -0.5f),
                                       corner & 4 ? 0.5f : -0.5f});
      for (int i = 0; i < 3; ++i) {
        lo[i] = std::min(lo[i], p[i]);
        hi[i] = std::max(hi[i], p[i]);
      }
    }
    const float height = lo.y - lighting_.groundHeight;
    const bool solid = shape.kind != engine::MeshKind::Plane && colour.a == 255;
    if (solid && height > -0.05f && height < kMaxBlobHeight && hi.x - lo.x < kMaxBlobFootprint &&
        hi.z - lo.z < kMaxBlobFootprint) {
      const float fade = 1.0f - std::max(height, 0.0f) / kMaxBlobHeight;
      // A little wider than the footprint, so that the soft edge shows around what stands on it.
      blobs_.push_back({{(lo.x + hi.x) * 0.5f, lighting_.groundHeight, (lo.z + hi.z) * 0.5f},
                        {(hi.x - lo.x) * 0.625f + 0.15f, (hi.z - lo.z) * 0.625f + 0.15f},
                        0.5f * fade * fade});
    }
  }
  stats_.drawn = items.size();
  stats_.blobs = blobs_.size();

  // Opaque pieces grouped by what a draw call shares, nearest first within a group (what is hidden behind them is
  // then rejected by the depth test before it is shaded); see-through ones farthest first.
  auto opaqueEnd = std::stable_partition(items.begin(), items.end(), [](const Item& i) { return !i.transparent; });
  std::sort(items.begin(), opaqueEnd, [](const Item& a, const Item& b) {
    return std::tie(a.mesh, a.albedo, a.emission, a.mirrored, a.distance) <
           std::tie(b.mesh, b.albedo, b.emission, b.mirrored, b.distance);
  });
  std::sort(opaqueEnd, items.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });
  instances_.clear();
  std::vector<Batch>& opaque = opaqueBatches_;
  std::vector<Batch>& transparent = transparentBatches_;
  opaque.clear();
  transparent.clear();
  for (auto it = items.begin(); it != items.end(); ++it) {
    const bool isTransparent = it >= opaqueEnd;
    auto& list = isTransparent ? transparent : opaque;
    if (!list.empty()) {
      Batch& last = list.back();
      if (last.mesh == it->mesh && last.albedo == it->albedo && last.emission == it->emission &&
          last.mirrored == it->mirrored) {
        ++last.count;
        instances_.push_back(it->instance);
        continue;
      }
    }
    // A batch starts on the uniform buffer's alignment (its runs then do too: Mesh::copies is a multiple of it).
    instances_.resize((instances_.size() + alignInstances_ - 1) / alignInstances_ * alignInstances_);
    list.push_back({it->mesh, it->albedo, it->emission, it->mirrored, instances_.size(), 1});
    instances_.push_back(it->instance);
  }
  // Every run binds a whole block's worth, as large as the program declares it, whatever it draws of it.
  instances_.resize(instances_.size() + kInstancesPerDraw);
  glBindBuffer(GL_UNIFORM_BUFFER, instanceBuffer_.id());
  glBufferData(GL_UNIFORM_BUFFER, GLsizeiptr(instances_.size() * sizeof(Instance)), instances_.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_UNIFORM_BUFFER, 0);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  // The fill probe draws the same pieces in the same order with programs that add every fragment up.
  const ShaderProgram& meshProgram = countingFill_ ? countMeshProgram_ : meshProgram_;
  const ShaderProgram& blobProgram = countingFill_ ? countBlobProgram_ : blobProgram_;
  const auto blend = [this] {
    glEnable(GL_BLEND);
    if (countingFill_)
      glBlendFunc(GL_ONE, GL_ONE);
    else
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  };
  if (countingFill_) blend();
  meshProgram.use();
  // (Uniforms a probe program lacks have no location, and GL ignores them.)
  glUniformMatrix4fv(meshProgram.uniform("uViewProjection"), 1, GL_FALSE, viewProjection.m.data());
  const SceneLighting& l = lighting_;
  glUniform3f(meshProgram.uniform("uTowardsSun"), l.towardsSun.x, l.towardsSun.y, l.towardsSun.z);
  glUniform3f(meshProgram.uniform("uSunColour"), l.sunColour.x, l.sunColour.y, l.sunColour.z);
  glUniform3f(meshProgram.uniform("uSkyAmbient"), l.skyAmbient.x, l.skyAmbient.y, l.skyAmbient.z);
  glUniform3f(meshProgram.uniform("uGroundAmbient"), l.groundAmbient.x, l.groundAmbient.y, l.groundAmbient.z);
  glUniform3f(meshProgram.uniform("uEye"), view.position.x, view.position.y, view.position.z);
  glUniform3f(meshProgram.uniform("uFogColour"), float(bg.r) / 255.0f, float(bg.g) / 255.0f, float(bg.b) / 255.0f);
  glUniform2f(meshProgram.uniform("uFog"), l.fogStart, std::max(view.farClip, l.fogStart + 1));
  drawBatches(opaque, false, meshProgram);

  if (!blobs_.empty()) {
    std::vector<BlobVertex>& blobVertices = blobVertexData_;
    glDisable(GL_CULL_FACE);
    blend();
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);  // on the floor, never through it
    blobProgram.use();
    glUniformMatrix4fv(blobProgram.uniform("uViewProjection"), 1, GL_FALSE, viewProjection.m.data());
    glBindVertexArray(blobArray_.id());
    static constexpr float kCorners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    blobVertices.clear();
    for (const Blob& blob : blobs_)
      for (const auto& corner : kCorners) blobVertices.push_back({{corner[0], corner[1]}, blob});
    glBindBuffer(GL_ARRAY_BUFFER, blobVertices_.id());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(blobVertices.size() * sizeof(BlobVertex)), blobVertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(blobVertices.size()));
    ++stats_.drawCalls;
    stats_.triangles += 2 * blobs_.size();
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
  }

  if (!transparent.empty()) {
    blend();
    meshProgram.use();
    drawBatches(transparent, true, meshProgram);
  }
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
}

}  // namespace platform
