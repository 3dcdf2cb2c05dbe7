// Animation samplers read from a model built in memory and sampled between,
// on, before and after their keys, as glTF defines each interpolation; a
// damaged sampler is an error naming it.
#include "importer/gltfSampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

struct Sampling {
    const char* name;
    std::string interpolation;
    std::vector<float> times;
    std::vector<float> values; // 4 a key for a rotation, else 3
    double seconds;
    std::vector<double> expected;
    std::string error = {}; // instead of a value
};

void PrintTo(const Sampling& s, std::ostream* out) {
    *out << s.name;
}

class GltfSamplerTest : public testing::TestWithParam<Sampling> {};

TEST_P(GltfSamplerTest, GivesTheInterpolatedValueOrNamesTheSamplersFault) {
    const Sampling& s = GetParam();
    const bool rotation = s.expected.size() == 4;
    const int components = rotation ? 4 : 3;
    // One view of the times, then the values.
    tinygltf::Model model;
    std::vector<float> floats = s.times;
    floats.insert(floats.end(), s.values.begin(), s.values.end());
    model.buffers.emplace_back().data.resize(floats.size() * sizeof(float));
    std::memcpy(model.buffers[0].data.data(), floats.data(), floats.size() * sizeof(float));
    model.bufferViews.emplace_back().byteLength = model.buffers[0].data.size();
    model.bufferViews[0].buffer = 0;
    for (int i = 0; i < 2; ++i) {
        tinygltf::Accessor& a = model.accessors.emplace_back();
        a.bufferView = 0;
        a.byteOffset = i ? s.times.size() * sizeof(float) : 0;
        a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        a.type = i ? (rotation ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3) : TINYGLTF_TYPE_SCALAR;
        a.count = i ? s.values.size() / components : s.times.size();
    }
    tinygltf::AnimationSampler sampler;
    sampler.input = 0;
    sampler.output = 1;
    sampler.interpolation = s.interpolation;
    try {
        const auto keys = kovra::importer::ReadSampler(
            model, sampler, s.error.empty() ? components : 3, "animation \"Walk\" sampler 0");
        const std::vector<double> value = kovra::importer::SampleAt(keys, s.seconds, rotation);
        ASSERT_EQ(value.size(), s.expected.size());
        for (std::size_t i = 0; i < value.size(); ++i)
            EXPECT_NEAR(value[i], s.expected[i], 1e-6) << i;
        EXPECT_EQ(s.error, "");
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "animation \"Walk\" sampler 0" + s.error);
    }
}

const std::vector<float> kLine = {0, 0, 0, 2, 4, -6};
const std::vector<float> kSteps = {0, 0, 0, 5, 5, 5, 9, 9, 9};
// In-tangent, value, out-tangent a key, per second; the first key's
// in-tangent and the last's out-tangent never count.
const std::vector<float> kCubic = {9, 9, 9, 0, 0, 0, 1, 0, 0, 0, 3, 0, 1, 1, 1, 9, 9, 9};
const double kPi = 3.14159265358979;
const float kHalf = 0.70710678f; // the sine and cosine of an eighth turn
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Keys, GltfSamplerTest,
    testing::Values(
        Sampling{"LinearBetween", "", {1, 3}, kLine, 2.5, {1.5, 3, -4.5}},
        Sampling{"HeldBeforeTheFirstKey", "LINEAR", {1, 3}, kLine, 0, {0, 0, 0}},
        Sampling{"HeldAfterTheLastKey", "LINEAR", {1, 3}, kLine, 7, {2, 4, -6}},
        Sampling{"StepBeforeAKey", "STEP", {0, 1, 2}, kSteps, 0.99, {0, 0, 0}},
        Sampling{"StepOnAKey", "STEP", {0, 1, 2}, kSteps, 1, {5, 5, 5}},
        // Hermite at the middle of a two-second span: the tangents count
        // twice what they would over one second.
        Sampling{"CubicTangentsScaledBySpan", "CUBICSPLINE", {0, 2}, kCubic, 1, {0.75, -0.25, 0.5}},
        // From no turn to a quarter turn about z given as its negative: the
        // shorter arc passes an eighth turn, not three eighths the other way.
        Sampling{"QuaternionShorterArc", "LINEAR", {0, 1}, {0, 0, 0, 1, 0, 0, -kHalf, -kHalf}, 0.5,
                 {0, 0, std::sin(kPi / 8), std::cos(kPi / 8)}},
        Sampling{"QuaternionStepNormalised", "STEP", {0, 1}, {0, 0, 0, 2, 0, 3, 0, 4}, 1,
                 {0, 0.6, 0, 0.8}},
        Sampling{"UnknownInterpolation", "SMOOTH", {0}, {0, 0, 0}, 0, {},
                 ": unknown interpolation SMOOTH"},
        Sampling{"FallingTimes", "LINEAR", {1, 0}, kLine, 0, {}, " input times must rise"},
        Sampling{"NoKeys", "LINEAR", {}, {0, 0, 0}, 0, {}, " input must hold one time a key"},
        Sampling{"CubicWithoutTangents", "CUBICSPLINE", {0, 1}, kLine, 0, {},
                 " output has 2 values for 2 keys"},
        Sampling{"QuaternionsForALocation", "LINEAR", {0}, {0, 0, 0, 1}, 0, {0, 0, 0, 1},
                 " output must hold 3 numbers a key"},
        Sampling{"NotANumber", "LINEAR", {0}, {0, kNaN, 0}, 0, {},
                 " output holds a value that is not a number"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

} // namespace
