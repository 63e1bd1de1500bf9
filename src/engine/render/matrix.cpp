// Matrix arithmetic for the renderer and the camera.
#include "engine/render/matrix.h"

#include <cmath>

#include "engine/core/det_math.h"

namespace engine {

// Like the other builders here, this starts from the identity that a default Mat4 holds and
// overwrites only the entries it needs. The offset sits in the last column, so transformPoint adds
// it while transformDirection, which skips that column, does not.
Mat4 Mat4::translation(Vec3 t) {
  Mat4 r;
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

// The determinant is s.x * s.y * s.z, so one zero factor makes the matrix singular and inverse()
// then answers with the identity.
Mat4 Mat4::scaling(Vec3 s) {
  Mat4 r;
  r.at(0, 0) = s.x;
  r.at(1, 1) = s.y;
  r.at(2, 2) = s.z;
  return r;
}

// Each column is the image of one axis under q, which is all a linear map needs.
Mat4 Mat4::rotation(Quat q) {
  Mat4 r;
  const Vec3 axes[3] = {q * Vec3{1, 0, 0}, q * Vec3{0, 1, 0}, q * Vec3{0, 0, 1}};
  for (int c = 0; c < 3; ++c)
    for (int row = 0; row < 3; ++row) r.at(row, c) = axes[c][row];
  return r;
}

// Gives translation * rotation * scaling without two full products: scaling on the right
// multiplies whole columns of the rotation. The position goes in afterwards and stays unscaled.
Mat4 Mat4::trs(Vec3 position, Quat rot, Vec3 scale) {
  Mat4 r = rotation(rot);
  for (int c = 0; c < 3; ++c)
    for (int row = 0; row < 3; ++row) r.at(row, c) *= scale[c];
  r.at(0, 3) = position.x;
  r.at(1, 3) = position.y;
  r.at(2, 3) = position.z;
  return r;
}

Mat4 Mat4::perspective(float fovYDegrees, float aspect, float nearClip, float farClip) {
  const float f = 1.0f / det::tan(fovYDegrees * kDegToRad * 0.5f);
  Mat4 r;
  // Clears the identity's diagonal; a 1 left at (3, 3) would make w equal 1 - z instead of -z.
  r.m.fill(0);
  r.at(0, 0) = f / aspect;
  r.at(1, 1) = f;
  // These two entries map the near plane to depth -1 and the far plane to 1 after the divide. With
  // near 1 and far 3 they are -2 and -3: z = -1 gives -1 / 1, z = -3 gives 3 / 3. Equal planes
  // would divide by zero.
  r.at(2, 2) = (farClip + nearClip) / (nearClip - farClip);
  r.at(2, 3) = 2 * farClip * nearClip / (nearClip - farClip);
  r.at(3, 2) = -1;
  return r;
}

// Inverts the eye's pose directly: the rows are its perpendicular unit axes, so each output
// coordinate is a distance along one of them.
Mat4 Mat4::view(Vec3 position, Quat rot) {
  const Vec3 right = rot * Vec3{1, 0, 0};
  const Vec3 up = rot * Vec3{0, 1, 0};
  const Vec3 back = -(rot * Vec3{0, 0, 1});  // GL's eye looks down -z
  Mat4 r;
  const Vec3 rows[3] = {right, up, back};
  for (int row = 0; row < 3; ++row) {
    for (int c = 0; c < 3; ++c) r.at(row, c) = rows[row][c];
    // An unrotated eye at (0, 0, -5) gets -5 in the back row, so the world's origin lands at z =
    // -5, in front of it.
    r.at(row, 3) = -dot(rows[row], position);
  }
  return r;
}

// The product applies b to a point first, then a.
Mat4 operator*(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a.at(row, k) * b.at(k, c);
      r.at(row, c) = s;
    }
  return r;
}

std::array<float, 4> Mat4::transform4(Vec3 p) const {
  std::array<float, 4> out{};
  for (int row = 0; row < 4; ++row)
    out[size_t(row)] = at(row, 0) * p.x + at(row, 1) * p.y + at(row, 2) * p.z + at(row, 3);
  return out;
}

Vec3 Mat4::transformPoint(Vec3 p) const {
  const auto v = transform4(p);
  // A point with w of 0, such as one in the eye's own plane under a projection, comes back
  // undivided instead of infinite. A negative w still divides and flips the signs.
  const float w = v[3] != 0 ? v[3] : 1.0f;
  return {v[0] / w, v[1] / w, v[2] / w};
}

// The result is not renormalised, so scale changes its length; buildMesh normalises its normals
// afterwards.
Vec3 Mat4::transformDirection(Vec3 d) const {
  return {at(0, 0) * d.x + at(0, 1) * d.y + at(0, 2) * d.z, at(1, 0) * d.x + at(1, 1) * d.y + at(1, 2) * d.z,
          at(2, 0) * d.x + at(2, 1) * d.y + at(2, 2) * d.z};
}

Mat4 Mat4::transposed() const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) r.at(row, c) = at(c, row);
  return r;
}

// Expands along the top row. A pure rotation gives 1, and view() gives -1 because of its mirror.
float Mat4::determinant3() const {
  return at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1)) -
         at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0)) +
         at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
}

Mat4 Mat4::inverse() const {
  // Cofactor expansion (the classic closed form); matrices here are affine or projections, never huge.
  const auto& a = m;
  // Collects the transposed cofactors, in the same layout as m; dividing them by the determinant
  // gives the inverse.
  std::array<float, 16> inv{};
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] -
           a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] +
           a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] -
           a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] +
            a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
            a[8] * a[2] * a[5];
  // Reuses four finished cofactors: the first column of m times the first row of inv.
  const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  // Written as a negated comparison so that a NaN determinant also gives the identity. The limit
  // is absolute: a uniform scale of 1e-7 has determinant 1e-21 and counts as singular.
  if (!(std::fabs(det) > 1e-20f)) return identity();
  Mat4 r;
  for (size_t i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
  return r;
}

}  // namespace engine
