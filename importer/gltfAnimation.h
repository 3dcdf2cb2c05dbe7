#pragma once

#include "importer/gltfSampler.h"
#include "tools/generators/sceneCurve.h"

#include <tiny_gltf.h>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kovra::importer {

// Seconds to the last key of the file's longest animation; 0 without any.
// A sampler it cannot read throws std::runtime_error naming `source`.
double AnimationSeconds(const tinygltf::Model& model, const std::string& source);

// The file's animations, all played together from show time 0: glTF's time
// t seconds is the show's time t. Nodes that translation, rotation or scale
// channels move get the scene file's curves; the joints of skins do not,
// their animation belongs to the skin.
class NodeAnimation {
public:
    // Reads the channels' samplers. What is left out goes to `warn`, a line
    // each; a damaged animation throws std::runtime_error naming `source`.
    NodeAnimation(const tinygltf::Model& model, const std::string& source,
                  const std::function<void(const std::string&)>& warn);

    // The node's "LocX" ... "RotZ" curves, and "ScaleX" ... "ScaleZ" where
    // it is scaled, at 25 frames a second until its last key; none when no
    // channel moves it. `underCamera`: the scene loader turns the node's z
    // round, as a camera's child.
    std::vector<tools::SceneCurve> Curves(int node, bool underCamera) const;

private:
    // Translation, rotation and scale; the node's own value where missing.
    using Channels = std::array<std::optional<Sampler>, 3>;

    const tinygltf::Model& mModel;
    std::map<int, Channels> mNodes;
};

} // namespace kovra::importer
