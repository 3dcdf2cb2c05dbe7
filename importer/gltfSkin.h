#pragma once

#include "tools/generators/meshModel.h"

#include <tiny_gltf.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kovra::importer {

// The skin of a node with a mesh as the engine's skinned meshes carry it: a
// bone for each joint (parents from the node tree, names unique), bound and
// posed so that each bone's skinning matrix, applied in the mesh node's
// object, is glTF's joint matrix; and the joints' animation, all animations
// together from time 0, sampled at 25 frames a second for the ".anim" file
// that goes beside each of the mesh's files.
class Skin {
public:
    using Warn = std::function<void(const std::string&)>;

    // Throws std::runtime_error naming the node and what is wrong with its
    // skin; `warn` gets a line for each feature that is not imported.
    Skin(const tinygltf::Model& model, int node, const Warn& warn);

    // The skeleton, and each vertex's four strongest joints, added to the
    // primitive's mesh; `what` names the primitive in warnings. Throws
    // std::runtime_error naming the attribute at fault.
    void Apply(const tinygltf::Primitive& primitive, tools::MeshModel& mesh,
               const std::string& what) const;

    // The bytes of the ".anim" file.
    const std::string& Animation() const { return mAnimation; }

private:
    const tinygltf::Model& mModel;
    Warn mWarn;
    std::vector<tools::KvrBone> mBones; // in the skin's joint order
    std::string mAnimation;
};

// One vertex's (joint, weight) pairs, any number and order: each joint once,
// the four heaviest (the lower joint first among equals), renormalised to
// sum 1; none when no weight is positive.
std::vector<std::pair<std::uint32_t, float>>
StrongestInfluences(const std::vector<std::pair<std::uint32_t, double>>& influences);

} // namespace kovra::importer
