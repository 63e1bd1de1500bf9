// Flat-shaded meshes of the procedural shapes. Round shapes are surfaces of revolution about y: a profile of
// (radius, height) points turned around in kRoundSegments steps.
#include "engine/render/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;

struct Builder {
  MeshData mesh;

  // One flat triangle; its normal comes from its winding, so a triangle built inside out shows up in the tests
  // as a normal pointing into the shape rather than as a quietly wrong light. Degenerate ones (at a pole) are
  // left out.
  void triangle(Vec3 a, Vec3 b, Vec3 c, Vec2 ua, Vec2 ub, Vec2 uc) {
    const Vec3 n = cross(b - a, c - a);
    if (length(n) <= 1e-6f * length(b - a) * length(c - a)) return;
    const Vec3 unit = normalized(n);
    mesh.vertices.push_back({a, unit, ua});
    mesh.vertices.push_back({b, unit, ub});
    mesh.vertices.push_back({c, unit, uc});
  }
  // A quad given counter-clockwise as seen from the side its normal points to.
  void quad(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec2 u0, Vec2 u1, Vec2 u2, Vec2 u3) {
    triangle(p0, p1, p2, u0, u1, u2);
    triangle(p0, p2, p3, u0, u2, u3);
  }
};

// A face of the unit box, or the unit plane, facing `n`: texture upright to a viewer outside (see the header).
void boxFace(Builder& b, Vec3 n) {
  const Vec3 up = std::fabs(n.y) > 0.5f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
  const Vec3 right = cross(up, -n);
  const Vec3 c = n * 0.5f;
  const Vec3 r = right * 0.5f;
  const Vec3 u = up * 0.5f;
  // Counter-clockwise seen from outside in this left-handed world means bottom-left, top-left, top-right.
  b.quad(c - r - u, c - r + u, c + r + u, c + r - u, {0, 1}, {0, 0}, {1, 0}, {1, 1});
}

struct ProfilePoint {
  float radius;
  float y;
  float v;  // texture row, 0 at the top
};

Vec3 around(float radius, float y, float angle) { return {radius * std::sin(angle), y, radius * std::cos(angle)}; }

// Turns the profile (top to bottom) about y. Facets face outwards whatever the profile's slope.
void lathe(Builder& b, const std::vector<ProfilePoint>& profile, int segments) {
  for (size_t j = 0; j + 1 < profile.size(); ++j) {
    const ProfilePoint& top = profile[j];
    const ProfilePoint& bottom = profile[j + 1];
    if (top.y == bottom.y && top.radius == bottom.radius) continue;  // a band of no height
    for (int i = 0; i < segments; ++i) {
      const float a0 = 2 * kPi * float(i) / float(segments);
      const float a1 = 2 * kPi * float(i + 1) / float(segments);
      // The angle turns from +z towards +x, which is leftwards to someone looking at the side: u runs the other
      // way so that the texture is not mirrored.
      const float u0 = 1 - float(i) / float(segments);
      const float u1 = 1 - float(i + 1) / float(segments);
      const Vec3 t0 = around(top.radius, top.y, a0), t1 = around(top.radius, top.y, a1);
      const Vec3 b0 = around(bottom.radius, bottom.y, a0), b1 = around(bottom.radius, bottom.y, a1);
      b.triangle(t0, b1, t1, {u0, top.v}, {u1, bottom.v}, {u1, top.v});
      b.triangle(t0, b0, b1, {u0, top.v}, {u0, bottom.v}, {u1, bottom.v});
    }
  }
}

// A flat round cap at height y, facing up (+1) or down (-1), mapped like the box's top or bottom face.
void cap(Builder& b, float y, float facing, int segments) {
  const Vec3 centre{0, y, 0};
  auto uvOf = [facing](Vec3 p) { return Vec2{0.5f + facing * p.x, 0.5f - p.z}; };
  for (int i = 0; i < segments; ++i) {
    const Vec3 p0 = around(0.5f, y, 2 * kPi * float(i) / float(segments));
    const Vec3 p1 = around(0.5f, y, 2 * kPi * float(i + 1) / float(segments));
    if (facing > 0)
      b.triangle(centre, p0, p1, uvOf(centre), uvOf(p0), uvOf(p1));
    else
      b.triangle(centre, p1, p0, uvOf(centre), uvOf(p1), uvOf(p0));
  }
}

// Half a sphere's rings from the pole (or the equator) on, radius 0.5, centred at height `centreY`.
void hemisphereProfile(std::vector<ProfilePoint>& out, float centreY, float fromAngle, float toAngle, int rings,
                       float vFrom, float vTo) {
  for (int j = 0; j <= rings; ++j) {
    const float t = float(j) / float(rings);
    const float phi = fromAngle + (toAngle - fromAngle) * t;
    // sin(pi) is not quite 0 in floats: the poles are put on the axis exactly, so their slivers are dropped.
    const float radius = (phi <= 0 || phi >= kPi) ? 0.0f : 0.5f * std::sin(phi);
    out.push_back({radius, centreY + 0.5f * std::cos(phi), vFrom + (vTo - vFrom) * t});
  }
}

}  // namespace

Vec3 MeshData::boundsMin() const {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  Vec3 lo{kInf, kInf, kInf};
  for (const MeshVertex& v : vertices)
    for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], v.position[i]);
  return lo;
}

Vec3 MeshData::boundsMax() const {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  Vec3 hi{-kInf, -kInf, -kInf};
  for (const MeshVertex& v : vertices)
    for (int i = 0; i < 3; ++i) hi[i] = std::max(hi[i], v.position[i]);
  return hi;
}

MeshData buildUnitMesh(MeshKind kind, float aspect, Tessellation detail) {
  const int segments = std::max(3, detail.segments);
  const int rings = std::max(2, detail.rings / 2 * 2);
  Builder b;
  switch (kind) {
    case MeshKind::Box:
      for (Vec3 n : {Vec3{1, 0, 0}, Vec3{-1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, -1, 0}, Vec3{0, 0, 1}, Vec3{0, 0, -1}})
        boxFace(b, n);
      break;
    case MeshKind::Plane: {
      // The box's top face, moved down onto y = 0.
      boxFace(b, {0, 1, 0});
      for (MeshVertex& v : b.mesh.vertices) v.position.y = 0;
      break;
    }
    case MeshKind::Cylinder:
      lathe(b, {{0.5f, 0.5f, 0}, {0.5f, -0.5f, 1}}, segments);
      cap(b, 0.5f, 1, segments);
      cap(b, -0.5f, -1, segments);
      break;
    case MeshKind::Sphere: {
      std::vector<ProfilePoint> profile;
      hemisphereProfile(profile, 0, 0, kPi, rings, 0, 1);
      lathe(b, profile, segments);
      break;
    }
    case MeshKind::Capsule: {
      const float half = std::max(0.0f, aspect - 1) * 0.5f;  // half the straight part
      const float height = std::max(aspect, 1.0f);
      const float vTop = 0.5f / height, vBottom = 1 - 0.5f / height;  // where the caps meet the straight part
      std::vector<ProfilePoint> profile;
      hemisphereProfile(profile, half, 0, kPi / 2, rings / 2, 0, vTop);
      hemisphereProfile(profile, -half, kPi / 2, kPi, rings / 2, vBottom, 1);
      lathe(b, profile,
            segments);  // the equators' bands of no height are skipped; the straight part is the band between
      break;
    }
  }
  return std::move(b.mesh);
}

float capsuleAspect(const MeshShape& shape) {
  if (shape.kind != MeshKind::Capsule) return 0;
  return std::max(1.0f, std::round(shape.size.y / shape.size.x * 100.0f) / 100.0f);
}

Mat4 unitMeshTransform(const MeshShape& shape) {
  const Vec3 s = shape.size;
  Vec3 scale = s;
  switch (shape.kind) {
    case MeshKind::Box:
    case MeshKind::Sphere:
      break;
    case MeshKind::Plane:
      scale = {s.x, 1, s.z};  // a plane has no thickness to scale, and a zero scale would lose its normal
      break;
    case MeshKind::Cylinder:
      scale = {s.x, s.y, s.x};
      break;
    case MeshKind::Capsule:
      scale = {s.x, s.x, s.x};  // the unit mesh already has the proportions
      break;
  }
  return Mat4::translation(shape.centre) * Mat4::scaling(scale);
}

MeshData buildMesh(const MeshShape& shape, Tessellation detail) {
  MeshData mesh = buildUnitMesh(shape.kind, capsuleAspect(shape), detail);
  const Mat4 m = unitMeshTransform(shape);
  const Mat4 normals = m.inverse().transposed();
  for (MeshVertex& v : mesh.vertices) {
    v.position = m.transformPoint(v.position);
    v.normal = normalized(normals.transformDirection(v.normal));
  }
  return mesh;
}

}  // namespace engine
