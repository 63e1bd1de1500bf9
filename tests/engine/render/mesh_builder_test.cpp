// The procedural meshes the renderer draws: how many triangles each shape has, where its vertices lie, which way
// its faces point (outward normals, winding that agrees with them, so back-face culling keeps the right side),
// and which way its textures read (a mirrored ID card on the laptop is a bug a player notices).
#include "engine/render/mesh_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using engine::buildMesh;
using engine::MeshData;
using engine::MeshKind;
using engine::MeshShape;
using engine::MeshVertex;
using engine::Vec2;
using engine::Vec3;

namespace {

struct ShapeCase {
  const char* name;
  MeshShape shape;
  size_t triangles;
  Vec3 extent;  // expected bounds: centre +- extent / 2
};

std::string caseName(const testing::TestParamInfo<ShapeCase>& info) { return info.param.name; }
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

constexpr int N = engine::kRoundSegments;
constexpr int R = engine::kSphereRings;

class MeshShapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(MeshShapes, HaveTheirTrianglesAndBounds) {
  const ShapeCase& c = GetParam();
  const MeshData mesh = buildMesh(c.shape);
  EXPECT_EQ(mesh.triangleCount(), c.triangles);
  const Vec3 lo = mesh.boundsMin(), hi = mesh.boundsMax();
  for (int i = 0; i < 3; ++i) {
    // Round shapes are polygons inscribed in the circle: across the flats they are a little narrower.
    const float slack = c.shape.kind == MeshKind::Box || c.shape.kind == MeshKind::Plane || i == 1 ? 1e-4f : 0.02f;
    EXPECT_NEAR(lo[i], c.shape.centre[i] - c.extent[i] / 2, slack * std::max(1.0f, c.extent[i])) << "axis " << i;
    EXPECT_NEAR(hi[i], c.shape.centre[i] + c.extent[i] / 2, slack * std::max(1.0f, c.extent[i])) << "axis " << i;
  }
}

TEST_P(MeshShapes, FacesPointOutwardWithWindingThatAgrees) {
  const ShapeCase& c = GetParam();
  const MeshData mesh = buildMesh(c.shape);
  for (size_t t = 0; t < mesh.triangleCount(); ++t) {
    const MeshVertex* v = &mesh.vertices[t * 3];
    const Vec3 n = v[0].normal;
    ASSERT_NEAR(engine::length(n), 1.0f, 1e-4f) << "triangle " << t;
    EXPECT_EQ(v[1].normal, n) << "flat shading: one normal per triangle";
    EXPECT_EQ(v[2].normal, n);
    const Vec3 e1 = v[1].position - v[0].position, e2 = v[2].position - v[0].position;
    // The face normal is perpendicular to the face: a normal transformed like a position (instead of by the
    // inverse transpose) leans over on a stretched ellipsoid and fails here.
    EXPECT_NEAR(engine::dot(n, engine::normalized(e1)), 0.0f, 1e-3f) << "triangle " << t;
    EXPECT_NEAR(engine::dot(n, engine::normalized(e2)), 0.0f, 1e-3f) << "triangle " << t;
    EXPECT_GT(engine::dot(engine::cross(e1, e2), n), 0.0f) << "winding disagrees with the normal, triangle " << t;
    const Vec3 centroid = (v[0].position + v[1].position + v[2].position) / 3.0f;
    if (c.shape.kind == MeshKind::Plane)
      EXPECT_EQ(n, Vec3(0, 1, 0));
    else
      EXPECT_GT(engine::dot(n, centroid - c.shape.centre), 0.0f) << "normal points inwards, triangle " << t;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, MeshShapes,
    testing::Values(
        ShapeCase{"Box", MeshShape::box({2, 1, 0.5f}, {1, 2, 3}), 12, {2, 1, 0.5f}},
        ShapeCase{"Plane", MeshShape::plane(4, 2, {0, 0.5f, 0}), 2, {4, 0, 2}},
        ShapeCase{"Cylinder", MeshShape::cylinder(0.6f, 2, {0, 1, 0}), size_t(4 * N), {0.6f, 2, 0.6f}},
        ShapeCase{"Ball", MeshShape::sphere(0.5f, {3, 1, -2}), size_t(2 * N * (R - 1)), {0.5f, 0.5f, 0.5f}},
        ShapeCase{
            "Ellipsoid", MeshShape{MeshKind::Sphere, {3, 1, 12}, {0, 2.5f, 0}}, size_t(2 * N * (R - 1)), {3, 1, 12}},
        // Two caps of R / 2 bands each and the straight band between them.
        ShapeCase{"Capsule", MeshShape::capsule(0.5f, 1.8f, {0, 0.9f, 0}), size_t(2 * N * R), {0.5f, 1.8f, 0.5f}},
        ShapeCase{"CapsuleAsTallAsWide", MeshShape::capsule(0.5f, 0.5f), size_t(2 * N * (R - 1)), {0.5f, 0.5f, 0.5f}}),
    caseName);

TEST(MeshBuilder, CapsuleCapsStayRoundWhateverItsProportions) {
  // Every vertex lies one radius from the capsule's inner segment: caps squashed by scaling the whole mesh to
  // the height would not.
  for (float height : {0.6f, 1.0f, 3.0f}) {
    const float d = 0.6f;
    const MeshData mesh = buildMesh(MeshShape::capsule(d, height));
    const float half = (height - d) / 2;
    for (const MeshVertex& v : mesh.vertices) {
      const Vec3 onSegment{0, std::clamp(v.position.y, -half, half), 0};
      ASSERT_NEAR(engine::distance(v.position, onSegment), d / 2, 1e-3f) << "height " << height;
    }
  }
}

// The texture coordinate at the corner of a face nearest to `corner`.
Vec2 uvNearest(const MeshData& mesh, Vec3 normal, Vec3 corner) {
  float best = 1e30f;
  Vec2 uv{-1, -1};
  for (const MeshVertex& v : mesh.vertices)
    if (v.normal == normal && engine::distance(v.position, corner) < best) {
      best = engine::distance(v.position, corner);
      uv = v.uv;
    }
  return uv;
}

TEST(MeshBuilder, TexturesReadUprightAndUnmirroredFromOutside) {
  // Texture (0,0) is the picture's top-left pixel. Someone looking at a box's -z face from outside stands at -z
  // looking along +z: x runs to their right, y up.
  const MeshData box = buildMesh(MeshShape::box({1, 1, 1}));
  EXPECT_EQ(uvNearest(box, {0, 0, -1}, {-0.5f, 0.5f, -0.5f}), Vec2(0, 0));
  EXPECT_EQ(uvNearest(box, {0, 0, -1}, {0.5f, -0.5f, -0.5f}), Vec2(1, 1));
  // From +z, looking back along -z, their right is -x.
  EXPECT_EQ(uvNearest(box, {0, 0, 1}, {0.5f, 0.5f, 0.5f}), Vec2(0, 0));
  // Seen from above with +z as up: top-left is at -x, +z.
  EXPECT_EQ(uvNearest(box, {0, 1, 0}, {-0.5f, 0.5f, 0.5f}), Vec2(0, 0));
  const MeshData plane = buildMesh(MeshShape::plane(2, 1));
  EXPECT_EQ(uvNearest(plane, {0, 1, 0}, {-1, 0, 0.5f}), Vec2(0, 0));
  EXPECT_EQ(uvNearest(plane, {0, 1, 0}, {1, 0, -0.5f}), Vec2(1, 1));
}

TEST(MeshBuilder, UnitMeshesMapOntoTheirShapes) {
  // The renderer draws unit meshes through unitMeshTransform; buildMesh is the same mapping done on the CPU.
  const MeshShape shape = MeshShape::cylinder(0.4f, 3, {1, 1.5f, 0});
  const MeshData unit = engine::buildUnitMesh(MeshKind::Cylinder);
  const MeshData mesh = buildMesh(shape);
  ASSERT_EQ(unit.vertices.size(), mesh.vertices.size());
  const engine::Mat4 m = engine::unitMeshTransform(shape);
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    const Vec3 p = m.transformPoint(unit.vertices[i].position);
    EXPECT_NEAR(engine::distance(p, mesh.vertices[i].position), 0.0f, 1e-5f);
  }
  EXPECT_EQ(engine::capsuleAspect(MeshShape::capsule(0.5f, 1.8f)), 3.6f);
  EXPECT_EQ(engine::capsuleAspect(shape), 0.0f);
}

}  // namespace

namespace {

TEST(MeshBuilder, CoarserDetailKeepsShapesClosedAndFacingOut) {
  // The renderer's far-away detail levels: fewer facets, the same rules.
  for (engine::Tessellation detail : {engine::Tessellation{12, 8}, engine::Tessellation{8, 4}}) {
    const size_t n = size_t(detail.segments), r = size_t(detail.rings);
    const struct {
      MeshShape shape;
      size_t triangles;
    } cases[] = {{MeshShape::sphere(1), 2 * n * (r - 1)},
                 {MeshShape::capsule(0.4f, 1.7f), 2 * n * r},
                 {MeshShape::cylinder(0.5f, 1), 4 * n}};
    for (const auto& c : cases) {
      const MeshData mesh = buildMesh(c.shape, detail);
      EXPECT_EQ(mesh.triangleCount(), c.triangles) << engine::meshKindName(c.shape.kind) << " " << n << "x" << r;
      for (size_t t = 0; t < mesh.triangleCount(); ++t) {
        const MeshVertex* v = &mesh.vertices[t * 3];
        const Vec3 centroid = (v[0].position + v[1].position + v[2].position) / 3.0f;
        ASSERT_GT(engine::dot(v[0].normal, centroid), 0.0f) << engine::meshKindName(c.shape.kind) << " " << t;
      }
    }
  }
}

}  // namespace
