#pragma once

#include <tiny_gltf.h>

#include <functional>
#include <map>
#include <string>

namespace kovra::importer {

// The camera schedule "data/camera.txt": the `first` camera from frame 0,
// then the cuts that the glTF scene's `extras` list as "kovra_cuts", either
// [[frame, "camera"], ...] or {"frame": "camera", ...} (a custom property
// of Blender's scene, which its exporter writes into the extras). Frames
// are show frames, 25 a second; cameras are named by their glTF node's
// name, `cameras` mapping each to its scene object. Cuts it cannot use go
// to `warn`, a line each, and are skipped.
std::string CameraSchedule(const tinygltf::Value& extras,
                           const std::map<std::string, std::string>& cameras,
                           const std::string& first,
                           const std::function<void(const std::string&)>& warn);

} // namespace kovra::importer
