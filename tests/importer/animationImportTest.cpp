// Animation channels imported by kovra-import as the scene file's curves,
// played back through the engine's own tracks at show frames and checked
// against the glTF sampled there and turned into the engine's axes.
#include "importer/tinyGltf.h"

#include "importer/gltfAxes.h"
#include "importer/gltfLoad.h"
#include "importer/gltfSampler.h"

#include "engine/gfx/animationTrack.h"
#include "engine/gfx/demoFile.h"
#include "engine/math/matrixHelpers.h"
#include "support/programRun.h"
#include "support/scratchDir.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>

namespace {

using engine::gfx::DemoCurve;
using engine::math::Matrix4x4;
using engine::math::MatrixRotationAxis;
using engine::math::TransformNormal;
using engine::math::Vector3f;
using kovra::importer::Placement;
using kovra::test::LMesh;
using kovra::test::ReadFile;
using kovra::test::RunProgram;
using kovra::test::ScratchDir;
using kovra::test::WriteFile;

// A camera with a marker below it, turned to face it, the L on its own,
// behind the camera until animated, and a lamp.
const std::string kNodes = R"({"name": "Cam", "camera": 0, "children": [2]},
    {"name": "L", "mesh": 0, "translation": [5, 5, 5]},
    {"name": "Marker", "mesh": 0, "rotation": [0, 0.70710678, 0, 0.70710678],
     "scale": [0.4, 0.4, 0.4]},
    {"name": "Bulb", "translation": [0, 1, 0],
     "extensions": {"KHR_lights_punctual": {"light": 0}}})";

// The rotation keys: 120, 180 and 240 degrees about a tilted axis, so that
// the shorter arcs pass the half turn and every angle moves.
std::vector<float> RotationKeys() {
    const double axis[3] = {0.3, -0.2, 1.0};
    const double length = std::sqrt(0.09 + 0.04 + 1.0);
    std::vector<float> keys;
    for (const double degrees : {120.0, 180.0, 240.0}) {
        const double half = degrees * std::numbers::pi / 360.0;
        for (const double a : axis)
            keys.push_back(static_cast<float>(a / length * std::sin(half)));
        keys.push_back(static_cast<float>(std::cos(half)));
    }
    return keys;
}

// Times 0, 1, 2 s, translation, rotation; times 0, 2 s, CUBICSPLINE scale
// (in-tangent, value, out-tangent a key).
std::string AnimationBuffer() {
    std::vector<float> floats{0, 1, 2, 0, 0, -5, 0.6f, 0.2f, -4, -0.5f, 0.4f, -6};
    const std::vector<float> rotation = RotationKeys();
    floats.insert(floats.end(), rotation.begin(), rotation.end());
    floats.insert(floats.end(),
                  {0, 2, 0, 0, 0, 1, 1, 1, 0.5f, 0, -0.3f, 0.2f, 0.1f, 0, 2, 1.5f, 0.5f, 0, 0, 0});
    return {reinterpret_cast<const char*>(floats.data()), floats.size() * sizeof(float)};
}

const std::string kChannels = R"(
      {"sampler": 0, "target": {"node": 1, "path": "translation"}},
      {"sampler": 1, "target": {"node": 1, "path": "rotation"}},
      {"sampler": 2, "target": {"node": 1, "path": "scale"}},
      {"sampler": 0, "target": {"node": 2, "path": "translation"}})";

// The L's translation, rotation and scale animated and the marker's
// translation by the same sampler, unless `channels` say otherwise; the
// fourth sampler steps through the translation keys.
std::string AnimatedDocument(const std::string& channels = kChannels) {
    std::string gltf = LMesh::Document(kNodes, "0, 1, 3");
    const auto replace = [&](const std::string& from, const std::string& to) {
        gltf.replace(gltf.find(from), from.size(), to);
    };
    replace(R"("scene": 0,)", R"("animations": [{"name": "Fly", "channels": [)" + channels + R"(],
    "samplers": [{"input": 4, "output": 5}, {"input": 4, "output": 6},
                 {"input": 7, "output": 8, "interpolation": "CUBICSPLINE"},
                 {"input": 4, "output": 5, "interpolation": "STEP"}]}],
  "scene": 0,)");
    replace(R"("byteLength": 280}])",
            R"("byteLength": 280}, {"uri": "anim.bin", "byteLength": 176}])");
    replace(R"("byteLength": 24}])",
            R"("byteLength": 24}, {"buffer": 1, "byteOffset": 0, "byteLength": 176}])");
    replace(R"("count": 12, "type": "SCALAR"}])", R"("count": 12, "type": "SCALAR"},
    {"bufferView": 4, "componentType": 5126, "count": 3, "type": "SCALAR"},
    {"bufferView": 4, "byteOffset": 12, "componentType": 5126, "count": 3, "type": "VEC3"},
    {"bufferView": 4, "byteOffset": 48, "componentType": 5126, "count": 3, "type": "VEC4"},
    {"bufferView": 4, "byteOffset": 96, "componentType": 5126, "count": 2, "type": "SCALAR"},
    {"bufferView": 4, "byteOffset": 104, "componentType": 5126, "count": 6, "type": "VEC3"}])");
    return gltf;
}

class AnimationImportTest : public testing::Test {
protected:
    void SetUp() override {
        WriteFile("l.bin", LMesh::Buffer());
        WriteFile("anim.bin", AnimationBuffer());
        WriteFile("scene.gltf", AnimatedDocument());
    }

    ScratchDir mScratch{false};
};

// The curve's value at a show frame, through the engine's own track: show
// time 0 is the curve's frame 1.
float Played(const DemoCurve& curve, int frame) {
    engine::gfx::BezierAnimationTrack bezier;
    engine::gfx::LinearAnimationTrack linear;
    engine::gfx::ConstantAnimationTrack constant;
    engine::gfx::AnimationTrack& track = curve.interpolation == DemoCurve::Bezier
                                             ? static_cast<engine::gfx::AnimationTrack&>(bezier)
                                         : curve.interpolation == DemoCurve::Linear
                                             ? static_cast<engine::gfx::AnimationTrack&>(linear)
                                             : constant;
    for (const auto& k : curve.keys)
        curve.interpolation == DemoCurve::Bezier ? bezier.AddKey(k.time, k.value, k.left, k.right)
                                                 : track.AddKey(k.time, k.value);
    track.SetExtrapolation(curve.extrapolation);
    track.SetTime(static_cast<float>(frame) + 1.0f);
    return track.GetValue();
}

std::map<std::string, DemoCurve> Curves(const engine::gfx::DemoObject& object) {
    std::map<std::string, DemoCurve> curves;
    for (const DemoCurve& curve : object.curves)
        curves[curve.channel] = curve;
    return curves;
}

// The glTF node's placement at show frame f, sampled by the importer's
// sampler and turned by its axes: what the curves must reproduce.
Placement Expected(const tinygltf::Model& model, int frame) {
    std::vector<double> trs[3];
    for (int i = 0; i < 3; ++i) {
        const auto sampler = kovra::importer::ReadSampler(model, model.animations[0].samplers[i],
                                                          i == 1 ? 4 : 3, "");
        trs[i] = kovra::importer::SampleAt(sampler, frame / 25.0, i == 1);
    }
    return kovra::importer::EnginePlacement({trs[0][0], trs[0][1], trs[0][2]},
                                            {trs[1][0], trs[1][1], trs[1][2], trs[1][3]},
                                            {trs[2][0], trs[2][1], trs[2][2]});
}

Matrix4x4 Rotation(float x, float y, float z) {
    return MatrixRotationAxis(Vector3f(1, 0, 0), x) * MatrixRotationAxis(Vector3f(0, 1, 0), y) *
           MatrixRotationAxis(Vector3f(0, 0, 1), z);
}

TEST_F(AnimationImportTest, CurvesPlayTheSampledPlacementInTheEnginesAxes) {
    const kovra::test::Outcome run = RunProgram(KOVRA_IMPORT, "scene.gltf show");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(ReadFile("show/show.lua").find("length = 2,"), std::string::npos);
    const auto scene = engine::gfx::ParseDemoFile(ReadFile("show/data/scene.demo"), "scene");
    EXPECT_EQ(scene.length, 50);
    ASSERT_EQ(scene.objects.size(), 4u);
    auto curves = Curves(scene.objects[2]);
    ASSERT_EQ(curves.size(), 9u);
    // The LINEAR translation's keys suffice.
    EXPECT_EQ(curves["LocX"].interpolation, DemoCurve::Bezier);
    EXPECT_EQ(curves["LocX"].keys.size(), 3u);

    const tinygltf::Model model = kovra::importer::LoadGltf("scene.gltf");
    const char* channels[9] = {"LocX", "LocY",   "LocZ",   "RotX",  "RotY",
                               "RotZ", "ScaleX", "ScaleY", "ScaleZ"};
    std::vector<std::array<float, 9>> expected, played;
    for (int f = 0; f <= 60; ++f) {
        const Placement p = Expected(model, f);
        expected.push_back({p.location[0], p.location[1], p.location[2], p.rotation[0],
                            p.rotation[1], p.rotation[2], p.scale[0], p.scale[1], p.scale[2]});
        played.emplace_back();
        for (int c = 0; c < 9; ++c)
            played.back()[c] = Played(curves[channels[c]], f);
    }
    // Within 0.1 % of each channel's range at every frame, and held after
    // the last key.
    for (int c : {0, 1, 2, 6, 7, 8}) {
        const auto [low, high] =
            std::minmax_element(expected.begin(), expected.end(),
                                [c](const auto& a, const auto& b) { return a[c] < b[c]; });
        for (int f = 0; f <= 60; ++f)
            EXPECT_NEAR(played[f][c], expected[f][c], 0.001 * ((*high)[c] - (*low)[c]))
                << channels[c] << " frame " << f;
    }
    // Rotations in tens of degrees, compared as the turns they make, and
    // never a jump between frames where the angles pass a half turn.
    const float toRadians = std::numbers::pi_v<float> / 18.0f;
    for (int f = 0; f <= 60; ++f) {
        const Matrix4x4 want = Rotation(expected[f][3], expected[f][4], expected[f][5]);
        const Matrix4x4 got =
            Rotation(played[f][3] * toRadians, played[f][4] * toRadians, played[f][5] * toRadians);
        for (const Vector3f& v : {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)}) {
            const Vector3f a = TransformNormal(v, want), b = TransformNormal(v, got);
            EXPECT_NEAR(std::abs(a.x - b.x) + std::abs(a.y - b.y) + std::abs(a.z - b.z), 0.0, 0.004)
                << "frame " << f;
        }
        for (int c = 3; c < 6 && f > 0; ++c)
            EXPECT_LT(std::abs(played[f][c] - played[f - 1][c]), 1.0f)
                << channels[c] << " frame " << f;
    }
    // The marker, below the camera, shares the translation: its z is the
    // loader's to turn round, so the file holds glTF's z itself.
    curves = Curves(scene.objects[1]);
    ASSERT_EQ(curves.size(), 9u);
    for (int f : {0, 10, 25, 40, 50})
        EXPECT_NEAR(Played(curves["LocZ"], f), -expected[f][2], 0.004) << f;
}

TEST_F(AnimationImportTest, JointsOfSkinsAreLeftToTheSkin) {
    std::string gltf = AnimatedDocument();
    gltf.replace(gltf.find(R"("cameras")"), 0, R"("skins": [{"joints": [1]}], )");
    WriteFile("scene.gltf", gltf);
    const kovra::test::Outcome run = RunProgram(KOVRA_IMPORT, "scene.gltf show");
    EXPECT_EQ(run.err, "");
    const auto scene = engine::gfx::ParseDemoFile(ReadFile("show/data/scene.demo"), "scene");
    EXPECT_EQ(scene.objects.at(2).curves.size(), 0u);
    EXPECT_EQ(scene.objects.at(1).curves.size(), 9u);
}

TEST_F(AnimationImportTest, AKeyTimeBeyondAnHourIsAnError) {
    std::string bytes = AnimationBuffer();
    const float late = 1e30f; // the third translation key
    std::memcpy(bytes.data() + 2 * sizeof(float), &late, sizeof late);
    WriteFile("anim.bin", bytes);
    const kovra::test::Outcome run = RunProgram(KOVRA_IMPORT, "scene.gltf show");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kovra-import: scene.gltf: animation \"Fly\" has a key time that is not a "
                       "number of seconds up to an hour\n");
}

// The red of the frame's pixel at the point (x, y) of the plane `depth`
// metres before the camera, through the engine's 45 degree view.
int RedAt(const std::string& png, float x, float y, float depth) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load(png.c_str(), &width, &height, &channels, 3);
    if (!pixels)
        return -1;
    const float metresToPixels = (height / 2.0f) / (depth * std::tan(0.3926991f));
    const int column = static_cast<int>(std::lround(width / 2.0f + x * metresToPixels));
    const int row = static_cast<int>(std::lround(height / 2.0f - y * metresToPixels));
    const int red = pixels[3 * (row * width + column)];
    stbi_image_free(pixels);
    return red;
}

// The marker steps from its first key to its second at glTF time 1 s: the
// player's frames just before and after show time 1 s show it there.
TEST_F(AnimationImportTest, ThePlayerShowsTheGltfSceneAtTheShowsTime) {
    WriteFile("scene.gltf",
              AnimatedDocument(R"({"sampler": 3, "target": {"node": 2, "path": "translation"}})"));
    ASSERT_EQ(RunProgram(KOVRA_IMPORT, "scene.gltf show").status, 0);
    const kovra::test::Outcome play =
        RunProgram(KOVRA_PLAYER, "show nodialog --capture frames --frames png --size 160x90 "
                                 "--rate 25 --frames-from 24 --frames-to 27");
    ASSERT_EQ(play.status, 0) << play.err;
    EXPECT_GT(RedAt("frames/frame_000024.png", 0, 0.1f, 5), 128) << "0.96 s: the first key";
    EXPECT_LT(RedAt("frames/frame_000024.png", 0.6f, 0.3f, 4), 64) << "0.96 s: the second key";
    EXPECT_LT(RedAt("frames/frame_000026.png", 0, 0.1f, 5), 64) << "1.04 s: the first key";
    EXPECT_GT(RedAt("frames/frame_000026.png", 0.6f, 0.3f, 4), 128) << "1.04 s: the second key";
}

} // namespace
