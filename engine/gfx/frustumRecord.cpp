/*
 * Builds the six view-space planes of a camera frustum from a projection matrix by adding or
 * subtracting one of the matrix's first three columns to or from its fourth. Every plane is
 * normalized except the far plane, which takes only its normal from the matrix and has its
 * distance clamped from below.
 */
#include "engine/gfx/frustumRecord.h"

#include <algorithm>
#include <cmath>

namespace engine::gfx {

namespace {

// Needs a nonzero (a, b, c). Dividing all four coefficients by its length gives a unit normal and
// keeps the same plane.
math::Plane3f Normalized(float a, float b, float c, float d) {
    const float length = std::sqrt(a * a + b * b + c * c);
    return math::Plane3f(a / length, b / length, c / length, d / length);
}

} // namespace

FrustumRecord FrustumRecord::FromProjection(const math::Matrix4x4& projection, Spatial* camera,
                                            float farDistance) {
    const float* m = projection.m;
    // Column j of the row-major matrix is (m[j], m[4 + j], m[8 + j], m[12 + j]).
    auto column = [m](int j, float sign, float out[4]) {
        // Fills out with column 3 plus sign times column j, so sign -1 with j 1 gives the top
        // plane and sign +1 gives the bottom plane.
        for (int r = 0; r < 4; ++r)
            out[r] = m[4 * r + 3] + sign * m[4 * r + j];
    };
    FrustumRecord record;
    float p[4];
    column(1, -1.0f, p);
    record.planes[Top] = Normalized(p[0], p[1], p[2], p[3]);
    column(1, 1.0f, p);
    record.planes[Bottom] = Normalized(p[0], p[1], p[2], p[3]);
    column(2, -1.0f, p);
    math::Vector3f farNormal(p[0], p[1], p[2]);
    farNormal.Normalize();
    // The projection's own distance term in p[3] is dropped in favour of max(kFarDistance,
    // farDistance), so 200 gives 500 and 800 gives 800.
    record.planes[Far] = math::Plane3f(farNormal, std::max(kFarDistance, farDistance));
    column(2, 1.0f, p);
    record.planes[Near] = Normalized(p[0], p[1], p[2], p[3]);
    column(0, 1.0f, p);
    record.planes[Left] = Normalized(p[0], p[1], p[2], p[3]);
    column(0, -1.0f, p);
    record.planes[Right] = Normalized(p[0], p[1], p[2], p[3]);
    record.eye = math::Vector3f(0.0f, 0.0f, 0.0f);
    record.camera = camera;
    return record;
}

} // namespace engine::gfx
