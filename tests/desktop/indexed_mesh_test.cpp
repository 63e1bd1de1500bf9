// The builder's meshes indexed for the GPU: the same triangles, corner for corner in the builder's order and
// winding, with the corners that facets share made one vertex.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/mesh_builder.h"
#include "platform/gles/indexed_mesh.h"

namespace platform {
namespace {

struct MeshCase {
  const char* name;
  engine::MeshKind kind;
  engine::Tessellation facets;
  // The most vertices the indexed mesh may have, as a share of the builder's three per triangle.
  double share;
};

class IndexedMeshes : public testing::TestWithParam<MeshCase> {};

TEST_P(IndexedMeshes, DrawTheBuildersTrianglesWithSharedCorners) {
  const MeshCase& c = GetParam();
  const engine::MeshData soup = engine::buildUnitMesh(c.kind, 2.0f, c.facets);
  const IndexedMesh mesh = indexMesh(soup);
  ASSERT_EQ(mesh.indices.size(), soup.vertices.size());
  for (size_t i = 0; i < soup.vertices.size(); ++i) {
    ASSERT_LT(mesh.indices[i], mesh.vertices.size());
    const IndexedMesh::Vertex& v = mesh.vertices[mesh.indices[i]];
    const engine::MeshVertex& expected = soup.vertices[i];
    EXPECT_TRUE(v.position.x == expected.position.x && v.position.y == expected.position.y &&
                v.position.z == expected.position.z && v.uv.x == expected.uv.x && v.uv.y == expected.uv.y)
        << "corner " << i;
  }
  EXPECT_LE(double(mesh.vertices.size()), c.share * double(soup.vertices.size()))
      << mesh.vertices.size() << " vertices for " << soup.triangleCount() << " triangles";
}

INSTANTIATE_TEST_SUITE_P(Table, IndexedMeshes,
                         testing::Values(MeshCase{"Box", engine::MeshKind::Box, {}, 0.67},
                                         MeshCase{"Plane", engine::MeshKind::Plane, {}, 0.67},
                                         MeshCase{"CylinderFull", engine::MeshKind::Cylinder, {}, 0.4},
                                         MeshCase{"CylinderCoarsest", engine::MeshKind::Cylinder, {6, 2}, 0.5},
                                         MeshCase{"SphereFull", engine::MeshKind::Sphere, {}, 0.25},
                                         MeshCase{"SphereMiddle", engine::MeshKind::Sphere, {12, 8}, 0.3},
                                         MeshCase{"CapsuleFull", engine::MeshKind::Capsule, {}, 0.25},
                                         MeshCase{"CapsuleCoarsest", engine::MeshKind::Capsule, {6, 2}, 0.5}),
                         [](const testing::TestParamInfo<MeshCase>& p) { return std::string(p.param.name); });

// Corners at one place with other texture coordinates stay apart (a box's faces meet at its edges but each shows
// its own part of the texture), and so do corners a bit apart.
TEST(IndexedMesh, OnlyCornersAtOnePlaceWithTheSameTextureCoordinatesAreOne) {
  engine::MeshData soup;
  const engine::Vec3 n{0, 1, 0};
  for (const engine::MeshVertex& v : std::vector<engine::MeshVertex>{{{0, 0, 0}, n, {0, 0}},
                                                                      {{1, 0, 0}, n, {1, 0}},
                                                                      {{1, 0, 1}, n, {1, 1}},
                                                                      {{0, 0, 0}, n, {0, 0}},
                                                                      {{1, 0, 1}, n, {1, 1}},
                                                                      {{0, 0, 1}, n, {0, 1}},
                                                                      {{1, 0, 0}, n, {0, 0}},
                                                                      {{1, 0, 1}, n, {0, 1}},
                                                                      {{1, 1e-6f, 1}, n, {1, 1}}})
    soup.vertices.push_back(v);
  const IndexedMesh mesh = indexMesh(soup);
  EXPECT_EQ(mesh.vertices.size(), 7u);
  EXPECT_EQ(mesh.indices[3], mesh.indices[0]);
  EXPECT_EQ(mesh.indices[4], mesh.indices[2]);
  EXPECT_NE(mesh.indices[6], mesh.indices[1]) << "the same corner with another part of the texture";
  EXPECT_NE(mesh.indices[8], mesh.indices[2]) << "a corner a micrometre off";
}

}  // namespace
}  // namespace platform
