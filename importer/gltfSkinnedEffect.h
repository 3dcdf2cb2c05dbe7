#pragma once

#include <tiny_gltf.h>

#include <string>

namespace kovra::importer {

// The effect script of a skinned mesh: the importer's skinned lit effect in
// the material's base colour, and its pixel shader 2.0 technique after it.
std::string SkinnedEffectScript(const tinygltf::Model& model, int material);

} // namespace kovra::importer
