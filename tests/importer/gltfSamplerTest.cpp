// Animation samplers read from a model built in memory and sampled between,
// on, before and after their keys, as glTF defines each interpolation.
#include "importer/gltfSampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

using kovra::importer::ReadSampler;
using kovra::importer::SampleAt;

// One sampler over a buffer of the times, then the values.
struct SamplerModel {
    tinygltf::Model model;
    tinygltf::AnimationSampler sampler;
};

SamplerModel Model(const std::string& interpolation, const std::vector<float>& times,
                   const std::vector<float>& values, int type) {
    SamplerModel m;
    tinygltf::Buffer buffer;
    buffer.data.resize((times.size() + values.size()) * sizeof(float));
    std::memcpy(buffer.data.data(), times.data(), times.size() * sizeof(float));
    std::memcpy(buffer.data.data() + times.size() * sizeof(float), values.data(),
                values.size() * sizeof(float));
    m.model.buffers.push_back(buffer);
    const std::size_t components = static_cast<std::size_t>(tinygltf::GetNumComponentsInType(type));
    const std::size_t counts[2] = {times.size(), values.size() / components};
    const int types[2] = {TINYGLTF_TYPE_SCALAR, type};
    std::size_t offset = 0;
    for (int i = 0; i < 2; ++i) {
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = offset;
        view.byteLength = counts[i] * (i ? components : 1) * sizeof(float);
        offset += view.byteLength;
        m.model.bufferViews.push_back(view);
        tinygltf::Accessor accessor;
        accessor.bufferView = i;
        accessor.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        accessor.type = types[i];
        accessor.count = counts[i];
        m.model.accessors.push_back(accessor);
    }
    m.sampler.input = 0;
    m.sampler.output = 1;
    m.sampler.interpolation = interpolation;
    return m;
}

struct Sampling {
    const char* name;
    std::string interpolation;
    std::vector<float> times;
    std::vector<float> values;
    bool quaternion;
    double seconds;
    std::vector<double> expected;
};

void PrintTo(const Sampling& s, std::ostream* out) {
    *out << s.name;
}

class GltfSamplerTest : public testing::TestWithParam<Sampling> {};

TEST_P(GltfSamplerTest, GivesTheInterpolatedValue) {
    const Sampling& s = GetParam();
    const SamplerModel m = Model(s.interpolation, s.times, s.values,
                                 s.quaternion ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3);
    const auto sampler = ReadSampler(m.model, m.sampler, s.quaternion ? 4 : 3, "s");
    const std::vector<double> value = SampleAt(sampler, s.seconds, s.quaternion);
    ASSERT_EQ(value.size(), s.expected.size());
    for (std::size_t i = 0; i < value.size(); ++i)
        EXPECT_NEAR(value[i], s.expected[i], 1e-6) << i;
}

const std::vector<float> kLine = {0, 0, 0, 2, 4, -6};
const std::vector<float> kSteps = {0, 0, 0, 5, 5, 5, 9, 9, 9};
// In-tangent, value, out-tangent a key, per second; the first key's
// in-tangent and the last's out-tangent never count.
const std::vector<float> kCubic = {9, 9, 9, 0, 0, 0, 1, 0, 0, 0, 3, 0, 1, 1, 1, 9, 9, 9};
const double kSin22 = std::sin(0.3926991), kCos22 = std::cos(0.3926991);

INSTANTIATE_TEST_SUITE_P(
    Keys, GltfSamplerTest,
    testing::Values(Sampling{"LinearBetween", "LINEAR", {1, 3}, kLine, false, 2.5, {1.5, 3, -4.5}},
                    Sampling{"NoInterpolationIsLinear", "", {1, 3}, kLine, false, 2, {1, 2, -3}},
                    Sampling{"HeldBeforeTheFirstKey", "LINEAR", {1, 3}, kLine, false, 0, {0, 0, 0}},
                    Sampling{"HeldAfterTheLastKey", "LINEAR", {1, 3}, kLine, false, 7, {2, 4, -6}},
                    Sampling{"StepBeforeAKey", "STEP", {0, 1, 2}, kSteps, false, 0.99, {0, 0, 0}},
                    Sampling{"StepOnAKey", "STEP", {0, 1, 2}, kSteps, false, 1, {5, 5, 5}},
                    Sampling{"StepAfterTheLastKey", "STEP", {0, 1, 2}, kSteps, false, 3, {9, 9, 9}},
                    // Hermite at the middle of a two-second span: the tangents count
                    // twice what they would over one second.
                    Sampling{"CubicTangentsScaledBySpan",
                             "CUBICSPLINE",
                             {0, 2},
                             kCubic,
                             false,
                             1,
                             {0.75, -0.25, 0.5}},
                    Sampling{
                        "CubicOnTheLastKey", "CUBICSPLINE", {0, 2}, kCubic, false, 2, {1, 1, 1}},
                    // From no turn to a quarter turn about z given as its negative:
                    // the shorter arc passes an eighth turn, not three eighths the
                    // other way.
                    Sampling{"QuaternionShorterArc",
                             "LINEAR",
                             {0, 1},
                             {0, 0, 0, 1, 0, 0, -0.70710678f, -0.70710678f},
                             true,
                             0.5,
                             {0, 0, kSin22, kCos22}},
                    Sampling{"QuaternionNearlyTheSame",
                             "LINEAR",
                             {0, 1},
                             {0, 0, 0, 1, 0, 0, 0.0001f, 1},
                             true,
                             0.5,
                             {0, 0, 0.00005, 1}},
                    Sampling{"QuaternionStepNormalised",
                             "STEP",
                             {0, 1},
                             {0, 0, 0, 2, 0, 3, 0, 4},
                             true,
                             1,
                             {0, 0.6, 0, 0.8}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadSampler {
    const char* name;
    std::string interpolation;
    std::vector<float> times;
    std::vector<float> values;
    int type;
    std::string error;
};

void PrintTo(const BadSampler& s, std::ostream* out) {
    *out << s.name;
}

class GltfBadSamplerTest : public testing::TestWithParam<BadSampler> {};

TEST_P(GltfBadSamplerTest, IsAnErrorNamingTheSampler) {
    const BadSampler& s = GetParam();
    const SamplerModel m = Model(s.interpolation, s.times, s.values, s.type);
    try {
        ReadSampler(m.model, m.sampler, 3, "animation \"Walk\" sampler 0");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "animation \"Walk\" sampler 0" + s.error);
    }
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(Keys, GltfBadSamplerTest,
                         testing::Values(BadSampler{"UnknownInterpolation",
                                                    "SMOOTH",
                                                    {0},
                                                    {0, 0, 0},
                                                    TINYGLTF_TYPE_VEC3,
                                                    ": unknown interpolation SMOOTH"},
                                         BadSampler{"FallingTimes",
                                                    "LINEAR",
                                                    {1, 0},
                                                    kLine,
                                                    TINYGLTF_TYPE_VEC3,
                                                    " input times must rise"},
                                         BadSampler{"NoKeys",
                                                    "LINEAR",
                                                    {},
                                                    {0, 0, 0},
                                                    TINYGLTF_TYPE_VEC3,
                                                    " input must hold one time a key"},
                                         BadSampler{"TooFewValues",
                                                    "LINEAR",
                                                    {0, 1},
                                                    {0, 0, 0},
                                                    TINYGLTF_TYPE_VEC3,
                                                    " output has 1 values for 2 keys"},
                                         BadSampler{"CubicWithoutTangents",
                                                    "CUBICSPLINE",
                                                    {0, 1},
                                                    kLine,
                                                    TINYGLTF_TYPE_VEC3,
                                                    " output has 2 values for 2 keys"},
                                         BadSampler{"QuaternionsForALocation",
                                                    "LINEAR",
                                                    {0},
                                                    {0, 0, 0, 1},
                                                    TINYGLTF_TYPE_VEC4,
                                                    " output must hold 3 numbers a key"},
                                         BadSampler{"NotANumber",
                                                    "LINEAR",
                                                    {0},
                                                    {0, kNaN, 0},
                                                    TINYGLTF_TYPE_VEC3,
                                                    " output holds a value that is not a number"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
