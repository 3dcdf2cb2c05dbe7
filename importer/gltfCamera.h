#pragma once

#include "tools/generators/sceneCurve.h"

#include <tiny_gltf.h>

#include <string>
#include <vector>

namespace kovra::importer {

// glTF leaves zfar out for an infinite projection; the engine's needs a far
// plane, and ten kilometres lies beyond any scene a show is made of.
constexpr double kInfiniteFar = 10000.0;

// A perspective camera's own projection as the camera object's constant
// curves "FovY" (radians), "ClipStart" and "ClipEnd"; none for a camera the
// engine draws with its default projection.
std::vector<tools::SceneCurve> CameraCurves(const tinygltf::Camera& camera);

// What of the camera the show leaves out, a line for a warning, or empty:
// an orthographic projection, values that make no perspective, and an
// aspect ratio other than the 16:9 of a show's pictures (the engine takes
// the aspect from the player's window).
std::string CameraWarning(const tinygltf::Camera& camera);

} // namespace kovra::importer
