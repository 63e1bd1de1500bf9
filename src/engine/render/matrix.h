// 4x4 matrices for the renderer and the camera: column-major, as the shaders take them, so an array uploads as
// it is.
//
// The world is left-handed (x right, y up, z forward, as the mobile engines have it) while clip space is
// right-handed with the camera looking down -z; the view matrix makes that one mirror, so nothing else in the
// renderer or the game has to think about it. Mirroring flips the winding of every triangle, which the renderer
// accounts for once when it sets which faces are the front ones.
#pragma once

#include <array>

#include "engine/core/math.h"

namespace engine {

struct Mat4 {
  // m[column * 4 + row]
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Mat4 identity() { return {}; }
  static Mat4 translation(Vec3 t);
  static Mat4 scaling(Vec3 s);
  static Mat4 rotation(Quat q);
  // translation * rotation * scaling: an object's local-to-parent transform.
  static Mat4 trs(Vec3 position, Quat rotation, Vec3 scale);
  // A perspective projection onto GL's clip space; fovY in degrees, aspect = width / height.
  static Mat4 perspective(float fovYDegrees, float aspect, float nearClip, float farClip);
  // World to view space for an eye at `position` with `rotation` (its +z is where it looks), including the
  // left-to-right-handed mirror described above.
  static Mat4 view(Vec3 position, Quat rotation);

  float& at(int row, int column) { return m[size_t(column * 4 + row)]; }
  float at(int row, int column) const { return m[size_t(column * 4 + row)]; }

  friend Mat4 operator*(const Mat4& a, const Mat4& b);
  Vec3 transformPoint(Vec3 p) const;  // with the perspective divide when w is not 1
  Vec3 transformDirection(Vec3 d) const;
  // x, y, z and w of m * (p, 1), without a divide.
  std::array<float, 4> transform4(Vec3 p) const;
  // The general inverse; a singular matrix gives the identity (a shape squashed flat has no sensible normal).
  Mat4 inverse() const;
  Mat4 transposed() const;
  // The upper 3x3's determinant: negative for mirroring transforms, which flip triangle winding.
  float determinant3() const;
};

}  // namespace engine
