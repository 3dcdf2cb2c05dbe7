#pragma once

#include <tiny_gltf.h>

#include <cstddef>
#include <string>
#include <vector>

namespace kovra::importer {

// One animation sampler's keys as glTF holds them: times in seconds and
// `width` numbers a key (3 for translation and scale, 4 for a rotation
// quaternion x, y, z, w). A CUBICSPLINE sampler holds three values a key:
// in-tangent, value, out-tangent.
struct Sampler {
    std::string interpolation; // "LINEAR", "STEP" or "CUBICSPLINE"
    std::vector<double> times;
    std::vector<double> values;
    std::size_t width = 0;
};

// The sampler's keys, checked: ascending times, as many values as keys ask
// for, a known interpolation. Throws std::runtime_error naming `what`.
Sampler ReadSampler(const tinygltf::Model& model, const tinygltf::AnimationSampler& sampler,
                    std::size_t width, const std::string& what);

// The value at `seconds`, held at the first and last key outside them.
// Rotations (`quaternion`) follow the shorter arc (LINEAR) and come back
// normalised.
std::vector<double> SampleAt(const Sampler& sampler, double seconds, bool quaternion);

} // namespace kovra::importer
