/*
 * Small 4x4 helpers over column-major arrays, where element (row, column) sits at 4 * column +
 * row: products, the inverse of an affine transform, building from translation, rotation and
 * scale, and removing or testing scale by the length of the first three columns.
 */
#include "importer/gltfMatrix.h"

#include <cmath>

namespace kovra::importer {

namespace {

// The length of the column's first three entries, which is the scale that axis carries.
double ColumnLength(const Matrix4& m, int column) {
    const double* c = &m[4 * column];
    return std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
}

} // namespace

Matrix4 Product(const Matrix4& a, const Matrix4& b) {
    Matrix4 p{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k)
                p[4 * column + row] += a[4 * k + row] * b[4 * column + k];
    return p;
}

bool AffineInverse(const Matrix4& m, Matrix4& inverse) {
    // The 3x3 part by its cofactors, then the translation taken back.
    const auto at = [&](int row, int column) { return m[4 * column + row]; };
    double cofactor[3][3];
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            // Taking rows and columns in cyclic order builds each cofactor's sign in, so no
            // (-1)^(row+column) factor is needed.
            const int r0 = (row + 1) % 3, r1 = (row + 2) % 3;
            const int c0 = (column + 1) % 3, c1 = (column + 2) % 3;
            cofactor[row][column] = at(r0, c0) * at(r1, c1) - at(r0, c1) * at(r1, c0);
        }
    const double determinant =
        at(0, 0) * cofactor[0][0] + at(0, 1) * cofactor[0][1] + at(0, 2) * cofactor[0][2];
    // Near-singular and non-finite matrices are refused; e.g. a scale of zero on any axis gives
    // determinant 0.
    if (!std::isfinite(determinant) || std::abs(determinant) < 1e-12)
        return false;
    inverse = kIdentity;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            inverse[4 * column + row] = cofactor[column][row] / determinant;
    // The new translation is minus the inverted 3x3 times the old one; the bottom row stays as
    // kIdentity set it.
    for (int row = 0; row < 3; ++row)
        inverse[12 + row] =
            -(inverse[row] * m[12] + inverse[4 + row] * m[13] + inverse[8 + row] * m[14]);
    return true;
}

Matrix4 TrsMatrix(const std::array<double, 3>& t, const std::array<double, 4>& q,
                  const std::array<double, 3>& s) {
    // Normalised first, so a quaternion that is not of unit length still gives a pure rotation;
    // (0, 0, 0, 1) leaves s on the diagonal.
    const double n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    const double x = q[0] / n, y = q[1] / n, z = q[2] / n, w = q[3] / n;
    return {(1 - 2 * (y * y + z * z)) * s[0],
            2 * (x * y + z * w) * s[0],
            2 * (x * z - y * w) * s[0],
            0,
            2 * (x * y - z * w) * s[1],
            (1 - 2 * (x * x + z * z)) * s[1],
            2 * (y * z + x * w) * s[1],
            0,
            2 * (x * z + y * w) * s[2],
            2 * (y * z - x * w) * s[2],
            (1 - 2 * (x * x + y * y)) * s[2],
            0,
            t[0],
            t[1],
            t[2],
            1};
}

Matrix4 RigidPart(Matrix4 m) {
    for (int column = 0; column < 3; ++column) {
        const double length = ColumnLength(m, column);
        // A zero-length column is left as it is instead of being divided by zero; the translation
        // column is never touched.
        for (int row = 0; row < 3 && length > 0.0; ++row)
            m[4 * column + row] /= length;
    }
    return m;
}

bool IsRigid(const Matrix4& m, double tolerance) {
    for (int column = 0; column < 3; ++column)
        if (std::abs(ColumnLength(m, column) - 1.0) > tolerance)
            return false;
    return true;
}

} // namespace kovra::importer
