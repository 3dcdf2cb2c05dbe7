#include "importer/gltfCamera.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace kovra::importer {

namespace {

constexpr double kShowAspect = 16.0 / 9.0;

bool Perspective(const tinygltf::Camera& camera) {
    return camera.type == "perspective";
}

// What the engine can draw: a field of view below half a turn and clip
// planes in order in front of the eye.
bool Drawable(const tinygltf::PerspectiveCamera& p) {
    return p.yfov > 0.0 && p.yfov < std::numbers::pi && p.znear > 0.0 &&
           (p.zfar == 0.0 || p.zfar > p.znear);
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

std::vector<tools::SceneCurve> CameraCurves(const tinygltf::Camera& camera) {
    const tinygltf::PerspectiveCamera& p = camera.perspective;
    if (!Perspective(camera) || !Drawable(p))
        return {};
    // No zfar is an infinite projection; the far plane stays beyond any near one.
    const double far = p.zfar > 0.0 ? p.zfar : std::max(kInfiniteFar, 2.0 * p.znear);
    return {tools::HoldCurve("FovY", static_cast<float>(p.yfov)),
            tools::HoldCurve("ClipStart", static_cast<float>(p.znear)),
            tools::HoldCurve("ClipEnd", static_cast<float>(far))};
}

std::string CameraWarning(const tinygltf::Camera& camera) {
    const std::string name = "camera \"" + camera.name + "\": ";
    const char* fallback = "; the default 45 degree perspective is used";
    if (!Perspective(camera))
        return name + "an " + camera.type + " projection is not imported" + fallback;
    const tinygltf::PerspectiveCamera& p = camera.perspective;
    if (!Drawable(p))
        return name + "yfov " + Number(p.yfov) + ", znear " + Number(p.znear) + ", zfar " +
               Number(p.zfar) + " make no perspective" + fallback;
    if (p.aspectRatio > 0.0 && std::abs(p.aspectRatio / kShowAspect - 1.0) > 0.01)
        return name + "aspect ratio " + Number(p.aspectRatio) +
               " is not imported; the player's window gives the aspect, 16:9 in a capture";
    return "";
}

} // namespace kovra::importer
