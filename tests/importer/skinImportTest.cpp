// A skinned, animated arm imported: its weights, its bones posed by the
// engine's own skeleton code against glTF's skinning formula, the bent arm
// in the player's frame, and damaged skins refused with the file named.
#include "importer/skinnedStrip.h"

#include "importer/gltfAxes.h"
#include "importer/gltfLoad.h"
#include "importer/gltfShow.h"
#include "importer/gltfSkin.h"

#include "engine/gfx/animReader.h"
#include "engine/gfx/kvrReader.h"
#include "engine/math/matrixHelpers.h"
#include "support/programRun.h"
#include "support/scratchDir.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <map>
#include <sstream>

namespace {

using engine::gfx::KvrContents;
using engine::gfx::MeshData;
using kovra::importer::EngineVector;
using kovra::test::Outcome;
using kovra::test::Point;
using kovra::test::ReadFile;
using kovra::test::RunProgram;
using kovra::test::ScratchDir;
using kovra::test::SkinnedStrip;
using kovra::test::WriteFile;

using Influences = std::vector<std::pair<std::uint32_t, double>>;
using Kept = std::vector<std::pair<std::uint32_t, float>>;

struct InfluenceCase {
    const char* name;
    Influences given;
    Kept kept;
};

class StrongestInfluencesTest : public testing::TestWithParam<InfluenceCase> {};

TEST_P(StrongestInfluencesTest, KeepsTheFourHeaviestRenormalised) {
    const Kept kept = kovra::importer::StrongestInfluences(GetParam().given);
    ASSERT_EQ(kept.size(), GetParam().kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].first, GetParam().kept[i].first) << i;
        EXPECT_FLOAT_EQ(kept[i].second, GetParam().kept[i].second) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Vertices, StrongestInfluencesTest,
    testing::Values(
        InfluenceCase{"One", {{3, 1.0}, {0, 0}, {0, 0}, {0, 0}}, {{3, 1.0f}}},
        InfluenceCase{"SummingBelowOne", {{1, 0.2}, {2, 0.6}}, {{2, 0.75f}, {1, 0.25f}}},
        InfluenceCase{
            "SixOfThem",
            {{0, 0.1}, {1, 0.3}, {2, 0.05}, {3, 0.2}, {4, 0.25}, {5, 0.1}},
            {{1, 0.3f / 0.85f}, {4, 0.25f / 0.85f}, {3, 0.2f / 0.85f}, {0, 0.1f / 0.85f}}},
        InfluenceCase{"OneJointTwice", {{2, 0.25}, {5, 0.5}, {2, 0.25}}, {{2, 0.5f}, {5, 0.5f}}},
        InfluenceCase{"NegativeAndZero", {{1, -0.5}, {2, 0.0}, {3, 0.4}}, {{3, 1.0f}}},
        InfluenceCase{"NoneAtAll", {{0, 0}, {1, 0}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

class SkinImportTest : public testing::Test {
protected:
    // The strip's document as "strip.gltf" with its buffer.
    void Write(const SkinnedStrip::Encoding& encoding = {}) {
        std::string bytes;
        WriteFile("strip.gltf", SkinnedStrip::Document("strip.bin", bytes, encoding));
        WriteFile("strip.bin", bytes);
    }

    std::map<std::string, std::string> Import(std::ostream& warnings) {
        return kovra::importer::SceneFiles(kovra::importer::LoadGltf("strip.gltf"), "strip.gltf",
                                           warnings);
    }

    ScratchDir mScratch{false};
};

struct EncodingCase {
    const char* name;
    SkinnedStrip::Encoding encoding;
    std::string warnings;
};

class SkinWeightsTest : public SkinImportTest, public testing::WithParamInterface<EncodingCase> {};

TEST_P(SkinWeightsTest, ReachTheMeshFileRenormalisedAtMostFourAVertex) {
    Write(GetParam().encoding);
    std::ostringstream warnings;
    const auto files = Import(warnings);
    EXPECT_EQ(warnings.str(), GetParam().warnings);
    const KvrContents mesh =
        engine::gfx::ReadKvr("Strip", files.at("data/scene.demo_scene/Strip.kvr"));
    ASSERT_EQ(mesh.bones.size(), 3u);
    const auto* weights =
        static_cast<const float*>(mesh.streams.at(MeshData::BoneWeights).data.get());
    const auto* bones =
        static_cast<const std::uint8_t*>(mesh.streams.at(MeshData::BoneIndices).data.get());
    for (int v = 0; v < 2 * SkinnedStrip::kColumns; ++v) {
        std::array<float, 3> expected{};
        for (int j = 0; j < 3; ++j)
            expected[j] = SkinnedStrip::kWeights[v / 2][j];
        if (GetParam().encoding.extraSet && v / 2 == 2)
            expected = {0.5f / 1.2f, 0.5f / 1.2f, 0.2f / 1.2f};
        std::array<float, 3> stored{};
        for (int k = 0; k < 4; ++k)
            stored.at(bones[4 * v + k]) += weights[4 * v + k];
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(stored[j], expected[j], 1.0 / 255) << "vertex " << v << " joint " << j;
        EXPECT_NEAR(stored[0] + stored[1] + stored[2], 1.0f, 1e-6f) << "vertex " << v;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, SkinWeightsTest,
    testing::Values(EncodingCase{"Floats", {SkinnedStrip::Weights::Float, false, false}, ""},
                    EncodingCase{
                        "NormalisedBytes", {SkinnedStrip::Weights::UnsignedByte, false, false}, ""},
                    EncodingCase{"NormalisedShortsAndShortJoints",
                                 {SkinnedStrip::Weights::UnsignedShort, true, false},
                                 ""},
                    EncodingCase{"SecondSet",
                                 {SkinnedStrip::Weights::Float, false, true},
                                 "WARNING: strip.gltf: mesh \"Strip\" primitive 0 has more than "
                                 "four joints a vertex; the four strongest are kept\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The engine's skeleton, read from the files as the mesh loader reads them,
// carries each vertex where glTF's formula puts it, seen from the strip's
// object (the Armature) and mirrored into the engine's axes.
TEST_F(SkinImportTest, BonesPoseTheStripWhereGltfSkinsIt) {
    Write();
    std::ostringstream warnings;
    const auto files = Import(warnings);
    EXPECT_EQ(warnings.str(), "");
    EXPECT_NE(files.at("data/scene.demo_scene/Strip.kvr.efx").find("\"bone\""), std::string::npos);
    const KvrContents mesh =
        engine::gfx::ReadKvr("Strip", files.at("data/scene.demo_scene/Strip.kvr"));
    const auto* positions =
        static_cast<const float*>(mesh.streams.at(MeshData::Position).data.get());
    const auto* weights =
        static_cast<const float*>(mesh.streams.at(MeshData::BoneWeights).data.get());
    const auto* bones =
        static_cast<const std::uint8_t*>(mesh.streams.at(MeshData::BoneIndices).data.get());
    const auto skeleton = engine::gfx::ParseBoneAnimation(
        "Strip.kvr", files.at("data/scene.demo_scene/Strip.anim"), mesh.bones);
    const kovra::test::Rigid object = SkinnedStrip::Armature().Inverse();
    double previous = 0.0;
    for (const double seconds : {0.0, 0.4, 1.0}) {
        skeleton->Advance(static_cast<float>(seconds - previous));
        previous = seconds;
        for (int v = 0; v < 2 * SkinnedStrip::kColumns; ++v) {
            engine::math::Vector3f at(0, 0, 0);
            const engine::math::Vector3f bind(positions[3 * v], positions[3 * v + 1],
                                              positions[3 * v + 2]);
            for (int k = 0; k < 4; ++k) {
                const engine::math::Vector3f moved = engine::math::TransformCoord(
                    bind, skeleton->GetBones().at(bones[4 * v + k]).SkinMatrix());
                at = at + moved * weights[4 * v + k];
            }
            const Point expected = EngineVector(object(SkinnedStrip::Skinned(v, seconds)));
            EXPECT_NEAR(at.x, expected[0], 1e-4) << "vertex " << v << " at " << seconds << " s";
            EXPECT_NEAR(at.y, expected[1], 1e-4) << "vertex " << v << " at " << seconds << " s";
            EXPECT_NEAR(at.z, expected[2], 1e-4) << "vertex " << v << " at " << seconds << " s";
        }
    }
}

// The pixel where the camera at the origin, looking down glTF's -z with the
// engine's 45 degree view, sees the glTF point.
const stbi_uc* PixelAt(const stbi_uc* pixels, int width, int height, const Point& p) {
    const double metresToPixels = (height / 2.0) / std::tan(0.3926991);
    const auto column = static_cast<int>(std::lround(width / 2.0 + p[0] / -p[2] * metresToPixels));
    const auto row = static_cast<int>(std::lround(height / 2.0 - p[1] / -p[2] * metresToPixels));
    return pixels + 3 * (row * width + column);
}

// Midway between two vertices across the strip, so on it whichever way the
// triangles run.
Point Across(int column, double seconds, double sense = 1) {
    const Point a = SkinnedStrip::Skinned(2 * column, seconds, sense);
    const Point b = SkinnedStrip::Skinned(2 * column + 1, seconds, sense);
    return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
}

// The player's options, and whether they leave the skinned effect only its
// pixel shader 2.0 technique.
struct Player {
    const char* name;
    std::string options;
    bool fallsBack;
};

class SkinPlayerTest : public SkinImportTest, public testing::WithParamInterface<Player> {};

TEST_P(SkinPlayerTest, ShowsTheForearmBentUp) {
    Write();
    const Outcome run = RunProgram(KOVRA_IMPORT, "strip.gltf show");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const Outcome play = RunProgram(KOVRA_PLAYER, "show nodialog --capture frames --frames png "
                                                  "--size 160x90 --rate 25 --from 1 --to 1.04" +
                                                      GetParam().options);
    ASSERT_EQ(play.status, 0) << play.err;
    const std::string log = ReadFile("show/data/log.html");
    EXPECT_EQ(log.find("skinnedLit.fx Technique Skinned failed") != std::string::npos,
              GetParam().fallsBack);
    EXPECT_EQ(log.find("falling back to wireframe"), std::string::npos);
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load("frames/frame_000025.png", &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(width * 100 + height, 160 * 100 + 90);
    // The clay's orange, where the arm is; dark where it is not.
    const auto clay = [&](const Point& p) {
        const stbi_uc* rgb = PixelAt(pixels, width, height, p);
        return rgb[0] > 128 && rgb[2] < rgb[0] / 2;
    };
    const auto dark = [&](const Point& p) { return PixelAt(pixels, width, height, p)[0] < 64; };
    EXPECT_TRUE(clay(Across(1, 1.0))) << "the upper arm";
    EXPECT_TRUE(clay(Across(4, 1.0))) << "the bent forearm";
    EXPECT_TRUE(clay(Across(5, 1.0))) << "the hand";
    EXPECT_TRUE(dark(Across(4, 0.0))) << "the straight forearm";
    EXPECT_TRUE(dark(Across(5, 1.0, -1))) << "bent the other way";
    stbi_image_free(pixels);
}

INSTANTIATE_TEST_SUITE_P(Techniques, SkinPlayerTest,
                         testing::Values(Player{"Skinned", "", false},
                                         Player{"SkinnedSimple", " ps20", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DamagedSkin {
    const char* name;
    std::string from;
    std::string to;
    std::string error;
};

void PrintTo(const DamagedSkin& input, std::ostream* out) {
    *out << input.name;
}

class DamagedSkinTest : public SkinImportTest, public testing::WithParamInterface<DamagedSkin> {};

TEST_P(DamagedSkinTest, GivesOneLineNamingTheFileAndObject) {
    std::string bytes;
    std::string gltf = SkinnedStrip::Document("strip.bin", bytes);
    WriteFile("strip.bin", bytes);
    ASSERT_NE(gltf.find(GetParam().from), std::string::npos);
    WriteFile("bad.gltf",
              gltf.replace(gltf.find(GetParam().from), GetParam().from.size(), GetParam().to));
    const Outcome run = RunProgram(KOVRA_IMPORT, "bad.gltf show");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kovra-import: bad.gltf: " + GetParam().error + "\n");
    EXPECT_FALSE(std::filesystem::exists("show"));
}

// Accessors of the strip: 0 positions, 1 normals, 2 joints, 3 weights.
INSTANTIATE_TEST_SUITE_P(
    Skins, DamagedSkinTest,
    testing::Values(
        DamagedSkin{"JointPastTheSkin", R"("joints": [2, 3, 6], "inverseBindMatrices": 5)",
                    R"("joints": [3, 6])",
                    "mesh \"Strip\" primitive 0 JOINTS_0 names joint 2 of a skin of 2 joints"},
        DamagedSkin{"InverseBindMatrixCount", R"("joints": [2, 3, 6])", R"("joints": [2, 3, 6, 1])",
                    "node \"Strip\": its skin has 3 inverse bind matrices for 4 joints"},
        DamagedSkin{"InverseBindMatricesOfVectors", R"("inverseBindMatrices": 5)",
                    R"("inverseBindMatrices": 0)",
                    "node \"Strip\": its inverse bind matrices must be 4x4 float matrices"},
        DamagedSkin{"JointOfNoNode", R"("joints": [2, 3, 6])", R"("joints": [60, 3, 6])",
                    "node \"Strip\": joint 0 of its skin names no node"},
        DamagedSkin{"FloatJoints", R"("JOINTS_0": 2)", R"("JOINTS_0": 1)",
                    "mesh \"Strip\" primitive 0 JOINTS_0 must hold 4 unsigned bytes or shorts a "
                    "vertex"},
        DamagedSkin{"WeightsOfThree", R"("WEIGHTS_0": 3)", R"("WEIGHTS_0": 1)",
                    "mesh \"Strip\" primitive 0 WEIGHTS_0 must hold 4 floats or normalised "
                    "unsigned bytes or shorts a vertex"},
        DamagedSkin{"NoWeights", R"(, "JOINTS_0": 2, "WEIGHTS_0": 3)", "",
                    "mesh \"Strip\" primitive 0 has a skin but no JOINTS_0 and WEIGHTS_0"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
