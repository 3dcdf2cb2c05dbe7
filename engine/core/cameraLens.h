#pragma once

namespace engine::core {

// What a camera's perspective is made of besides the window's aspect: the
// vertical field of view in radians and the distances of the near and far
// planes. The defaults are the projection every scene was drawn with before
// cameras could carry their own.
struct CameraLens {
    float fovY = 0.7853982f;
    float nearPlane = 0.5f;
    float farPlane = 400.0f;

    bool operator==(const CameraLens&) const = default;
};

} // namespace engine::core
