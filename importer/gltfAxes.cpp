#include "importer/gltfAxes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kovra::importer {

namespace {

using Matrix3 = std::array<std::array<double, 3>, 3>; // [row][column], column vectors

// The engine applies its rotation pipes x, then y, then z, each a
// Direct3D rotation (row vectors); with column vectors that is
// Rz(c) * Ry(b) * Rx(a), and the angles come out as below.
std::array<float, 3> EulerAngles(const Matrix3& r) {
    const double sinY = std::clamp(-r[2][0], -1.0, 1.0);
    double x = 0.0;
    double z = 0.0;
    if (std::abs(sinY) < 0.9999999) {
        x = std::atan2(r[2][1], r[2][2]);
        z = std::atan2(r[1][0], r[0][0]);
    } else {
        // Gimbal lock: x and z turn about the same axis; all of it goes to x.
        x = std::atan2(-r[1][2], r[1][1]);
    }
    return {static_cast<float>(x), static_cast<float>(std::asin(sinY)), static_cast<float>(z)};
}

// M * r * M with M the z mirror: a rotation again, of the mirrored scene.
Matrix3 Mirrored(Matrix3 r) {
    r[0][2] = -r[0][2];
    r[1][2] = -r[1][2];
    r[2][0] = -r[2][0];
    r[2][1] = -r[2][1];
    return r;
}

Matrix3 QuaternionMatrix(const std::array<double, 4>& q) {
    const double n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    const double x = q[0] / n, y = q[1] / n, z = q[2] / n, w = q[3] / n;
    return {{{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
             {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
             {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}}};
}

// The unit quaternion (x, y, z, w) of a rotation matrix, from its largest
// diagonal term so that no division is by a small number.
std::array<double, 4> MatrixQuaternion(const Matrix3& r) {
    const double trace = r[0][0] + r[1][1] + r[2][2];
    std::array<double, 4> q{};
    if (trace > 0.0) {
        const double s = 2.0 * std::sqrt(1.0 + trace);
        q = {(r[2][1] - r[1][2]) / s, (r[0][2] - r[2][0]) / s, (r[1][0] - r[0][1]) / s, s / 4};
    } else if (r[0][0] >= r[1][1] && r[0][0] >= r[2][2]) {
        const double s = 2.0 * std::sqrt(1.0 + r[0][0] - r[1][1] - r[2][2]);
        q = {s / 4, (r[0][1] + r[1][0]) / s, (r[0][2] + r[2][0]) / s, (r[2][1] - r[1][2]) / s};
    } else if (r[1][1] >= r[2][2]) {
        const double s = 2.0 * std::sqrt(1.0 + r[1][1] - r[0][0] - r[2][2]);
        q = {(r[0][1] + r[1][0]) / s, s / 4, (r[1][2] + r[2][1]) / s, (r[0][2] - r[2][0]) / s};
    } else {
        const double s = 2.0 * std::sqrt(1.0 + r[2][2] - r[0][0] - r[1][1]);
        q = {(r[0][2] + r[2][0]) / s, (r[1][2] + r[2][1]) / s, s / 4, (r[1][0] - r[0][1]) / s};
    }
    const double n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (double& c : q)
        c /= n;
    return q;
}

// The rotation of the matrix's first three columns, each scaled to unit length.
Matrix3 ColumnRotation(const std::array<double, 16>& m, Vec3& scale) {
    Matrix3 rotation{};
    for (int column = 0; column < 3; ++column) {
        const double* c = &m[4 * column];
        scale[column] = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
        for (int row = 0; row < 3; ++row)
            rotation[row][column] = scale[column] > 0.0 ? c[row] / scale[column] : 0.0;
    }
    return rotation;
}

Placement Place(const Vec3& translation, const Matrix3& rotation, const Vec3& scale) {
    Placement p;
    const Vec3 location = EngineVector(translation);
    for (int i = 0; i < 3; ++i) {
        p.location[i] = static_cast<float>(location[i]);
        p.scale[i] = static_cast<float>(scale[i]);
    }
    p.rotation = EulerAngles(Mirrored(rotation));
    return p;
}

} // namespace

Vec3 EngineVector(const Vec3& v) {
    return {v[0], v[1], -v[2]};
}

Placement EnginePlacement(const Vec3& translation, const std::array<double, 4>& rotation,
                          const Vec3& scale) {
    return Place(translation, QuaternionMatrix(rotation), scale);
}

Placement EnginePlacement(const std::array<double, 16>& m) {
    Vec3 scale{};
    const Matrix3 rotation = ColumnRotation(m, scale);
    return Place({m[12], m[13], m[14]}, rotation, scale);
}

// The engine builds a bone's matrix from the quaternion as Direct3D does,
// for row vectors: the transpose of the column-vector matrix, so the same
// quaternion turns the same way.
BonePose EngineBonePose(const std::array<double, 16>& m) {
    Vec3 scale{};
    BonePose pose;
    pose.translation = EngineVector({m[12], m[13], m[14]});
    pose.rotation = MatrixQuaternion(Mirrored(ColumnRotation(m, scale)));
    return pose;
}

void FlipWinding(std::vector<std::uint32_t>& indices) {
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
        std::swap(indices[i + 1], indices[i + 2]);
}

} // namespace kovra::importer
