#pragma once

#include <array>

namespace kovra::importer {

// A 4x4 transform as glTF writes it: column-major, for column vectors, in
// glTF's own axes.
using Matrix4 = std::array<double, 16>;

inline constexpr Matrix4 kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// a * b: b applied first.
Matrix4 Product(const Matrix4& a, const Matrix4& b);

// The inverse of an affine transform; false when it has none.
bool AffineInverse(const Matrix4& m, Matrix4& inverse);

// Translation * rotation (quaternion x, y, z, w) * scale, glTF's order.
Matrix4 TrsMatrix(const std::array<double, 3>& translation, const std::array<double, 4>& rotation,
                  const std::array<double, 3>& scale);

// The rotation and translation alone: each of the first three columns
// scaled to unit length.
Matrix4 RigidPart(Matrix4 m);

// Whether those columns are of unit length already, within `tolerance`.
bool IsRigid(const Matrix4& m, double tolerance);

} // namespace kovra::importer
