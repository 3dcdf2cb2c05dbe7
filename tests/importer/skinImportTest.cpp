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

#include <sstream>

namespace {

using engine::gfx::KvrContents;
using engine::gfx::MeshData;
using engine::math::TransformCoord;
using kovra::importer::EngineVector;
using kovra::test::Outcome;
using kovra::test::ReadFile;
using kovra::test::RunProgram;
using kovra::test::ScratchDir;
using kovra::test::SkinnedStrip;
using kovra::test::Vector3f;
using kovra::test::WriteFile;

using Influences = std::vector<std::pair<std::uint32_t, double>>;
using Kept = std::vector<std::pair<std::uint32_t, float>>;

// One row of the table: the joint and weight pairs a vertex is given, and the pairs
// StrongestInfluences must return, in order, with their renormalised weights.
struct InfluenceCase {
    const char* name;
    Influences given;
    Kept kept;
};

void PrintTo(const InfluenceCase& input, std::ostream* out) {
    *out << input.name;
}

class StrongestInfluencesTest : public testing::TestWithParam<InfluenceCase> {};

// Each row is worked in the instantiation below: zero and negative weights drop out, a joint named
// twice has its weights added, at most four survive, and the survivors are divided by their own
// sum, heaviest first.
TEST_P(StrongestInfluencesTest, KeepsTheFourHeaviestRenormalised) {
    const Kept kept = kovra::importer::StrongestInfluences(GetParam().given);
    // Checking the size first keeps the loop below from indexing past either vector.
    ASSERT_EQ(kept.size(), GetParam().kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].first, GetParam().kept[i].first) << i;
        // EXPECT_FLOAT_EQ allows only a few ulps, so the expected weights are written as the same
        // float divisions, such as 0.3f / 0.85f, rather than rounded decimals.
        EXPECT_FLOAT_EQ(kept[i].second, GetParam().kept[i].second) << i;
    }
}

// In SixOfThem the four kept weights are 0.3, 0.25, 0.2 and 0.1, which sum to 0.85, so joint 1
// keeps 0.3 / 0.85, about 0.353; in SummingBelowOne, 0.2 and 0.6 sum to 0.8, giving 0.25 and 0.75.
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

// Fixture for the skin tests: it writes the strip's glTF document and its binary buffer into the
// working folder, where the tests then load them.
class SkinImportTest : public testing::Test {
protected:
    // The strip's document as "strip.gltf" with its buffer.
    std::string Write(bool secondSet = false) {
        std::string bytes;
        // The buffer's file name goes into the document, so the two files must be written under
        // the same names as below.
        const std::string gltf = SkinnedStrip::Document("strip.bin", bytes, secondSet);
        WriteFile("strip.gltf", gltf);
        WriteFile("strip.bin", bytes);
        // The text is returned so that DamagedSkinTest can damage one piece of it and write it
        // again under another name.
        return gltf;
    }

    ScratchDir mScratch{false};
};

// Weights as normalised bytes in two sets: the elbow's vertices get a fifth
// of the hand as well, renormalised, and the second set is named.
TEST_F(SkinImportTest, WeightsReachTheMeshFileAtMostFourAVertexRenormalised) {
    // The second weight set adds a fifth of the hand's weight to the elbow's vertices, which
    // raises the warning below.
    Write(true);
    std::ostringstream warnings;
    // SceneFiles maps each output path to its bytes; `at` throws if the mesh or its animation is
    // missing.
    const auto files = kovra::importer::SceneFiles(kovra::importer::LoadGltf("strip.gltf"),
                                                   "strip.gltf", warnings);
    EXPECT_EQ(warnings.str(), "WARNING: strip.gltf: mesh \"Strip\" primitive 0 has more than "
                              "four joints a vertex; the four strongest are kept\n");
    const KvrContents mesh =
        engine::gfx::ReadKvr("Strip", files.at("data/scene.demo_scene/Strip.kvr"));
    // Each vertex has four floats of weight and four byte joint indices, so the pair for vertex v
    // and slot k lies at 4 * v + k.
    const auto* weights =
        static_cast<const float*>(mesh.streams.at(MeshData::BoneWeights).data.get());
    const auto* bones =
        static_cast<const std::uint8_t*>(mesh.streams.at(MeshData::BoneIndices).data.get());
    // Vertices come two to a column, so v / 2 is the column that indexes the strip's weight
    // tables.
    for (int v = 0; v < 2 * SkinnedStrip::kColumns; ++v) {
        // Slots are summed per joint; `at` fails the test if a stored index is not one of the
        // three joints.
        std::array<float, 3> stored{};
        for (int k = 0; k < 4; ++k)
            stored.at(bones[4 * v + k]) += weights[4 * v + k];
        // Only column 2, the elbow, has a second set; there the two sets add to 1.2, so each
        // joint's share is divided by 1.2.
        const float sum = v / 2 == 2 ? 1.2f : 1.0f;
        // The glTF weights are normalised bytes, so each stored weight may be off by one step of
        // 1/255.
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(stored[j],
                        (SkinnedStrip::kWeights[v / 2][j] + SkinnedStrip::kSecond[v / 2][j]) / sum,
                        1.0 / 255)
                << "vertex " << v << " joint " << j;
        // Whatever rounding the byte weights bring, the four kept weights must add to one.
        EXPECT_NEAR(stored[0] + stored[1] + stored[2], 1.0f, 1e-6f) << "vertex " << v;
    }
}

// The engine's skeleton, read from the files as the mesh loader reads them,
// carries each vertex where glTF's formula puts it, seen from the strip's
// object (the Armature) and mirrored into the engine's axes.
TEST_F(SkinImportTest, BonesPoseTheStripWhereGltfSkinsIt) {
    Write();
    std::ostringstream warnings;
    const auto files = kovra::importer::SceneFiles(kovra::importer::LoadGltf("strip.gltf"),
                                                   "strip.gltf", warnings);
    EXPECT_EQ(warnings.str(), "");
    const KvrContents mesh =
        engine::gfx::ReadKvr("Strip", files.at("data/scene.demo_scene/Strip.kvr"));
    const auto* positions =
        static_cast<const Vector3f*>(mesh.streams.at(MeshData::Position).data.get());
    const auto* weights =
        static_cast<const float*>(mesh.streams.at(MeshData::BoneWeights).data.get());
    const auto* bones =
        static_cast<const std::uint8_t*>(mesh.streams.at(MeshData::BoneIndices).data.get());
    const auto skeleton = engine::gfx::ParseBoneAnimation(
        "Strip.kvr", files.at("data/scene.demo_scene/Strip.anim"), mesh.bones);
    engine::math::Matrix4x4 object;
    // The inverse of the Armature's matrix turns glTF world positions into the strip object's
    // space, the space in which the engine's bones pose the mesh.
    engine::math::MatrixInverse(SkinnedStrip::Armature(), object);
    float previous = 0.0f;
    // Advance takes the time step, not the time, so the skeleton moves on by 0, 0.4 and then 0.6
    // seconds.
    for (const float seconds : {0.0f, 0.4f, 1.0f}) {
        skeleton->Advance(seconds - previous);
        previous = seconds;
        for (int v = 0; v < 2 * SkinnedStrip::kColumns; ++v) {
            // Linear blend skinning: each of the four bone matrices moves the rest position, and
            // the results are added by weight.
            Vector3f at(0, 0, 0);
            for (int k = 0; k < 4; ++k)
                at += TransformCoord(positions[v],
                                     skeleton->GetBones().at(bones[4 * v + k]).SkinMatrix()) *
                      weights[4 * v + k];
            const Vector3f gltf = TransformCoord(SkinnedStrip::Skinned(v, seconds), object);
            // EngineVector mirrors the glTF point into the engine's axes before it is compared.
            const auto expected = EngineVector({gltf.x, gltf.y, gltf.z});
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR((std::array<float, 3>{at.x, at.y, at.z}[i]), expected[i], 1e-4)
                    << "vertex " << v << " axis " << i << " at " << seconds << " s";
        }
    }
}

// The pixel where the camera at the origin, looking down glTF's -z with the
// engine's 45 degree view, sees the glTF point midway across the strip's
// column.
const stbi_uc* PixelAt(const stbi_uc* pixels, int column, float seconds, float sense = 1) {
    // The midpoint of the column's two vertices, one on each edge of the strip, lies inside the
    // strip even when it bends.
    const Vector3f p = (SkinnedStrip::Skinned(2 * column, seconds, sense) +
                        SkinnedStrip::Skinned(2 * column + 1, seconds, sense)) *
                       0.5f;
    // The frame is 90 pixels high and the view 45 degrees, so one metre at a depth of one metre
    // spans 45 / tan(22.5°), about 108.6 pixels.
    const float metresToPixels = 45.0f / std::tan(0.3926991f); // 160x90 frames
    // The camera looks down -z, so -p.z is the depth; x grows to the right from column 80, while y
    // is subtracted from row 45 because image rows grow downward.
    const auto x = static_cast<int>(std::lround(80.0f + p.x / -p.z * metresToPixels));
    const auto y = static_cast<int>(std::lround(45.0f - p.y / -p.z * metresToPixels));
    // The image is loaded as three bytes a pixel in rows of 160.
    return pixels + 3 * (y * 160 + x);
}

// The player's options, and whether they leave the skinned effect only its
// pixel shader 2.0 technique.
struct Player {
    const char* name;
    std::string options;
    // True when the player's options are expected to log the failure of the Skinned technique,
    // which leaves the pixel shader 2.0 one.
    bool fallsBack;
};

void PrintTo(const Player& player, std::ostream* out) {
    *out << player.name;
}

// The parameter is joined to SkinImportTest so that each player case writes the same strip.
class SkinPlayerTest : public SkinImportTest, public testing::WithParamInterface<Player> {};

TEST_P(SkinPlayerTest, ShowsTheForearmBentUp) {
    Write();
    const Outcome run = RunProgram(KOVRA_IMPORT, "strip.gltf show");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // At 25 frames a second, 0.96 s is frame 24, the frame read below.
    const Outcome play = RunProgram(KOVRA_PLAYER, "show nodialog --capture frames --frames png "
                                                  "--size 160x90 --rate 25 --from 0.96 --to 1" +
                                                      GetParam().options);
    ASSERT_EQ(play.status, 0) << play.err;
    const std::string log = ReadFile("show/data/log.html");
    EXPECT_EQ(log.find("skinnedLit.fx Technique Skinned failed") != std::string::npos,
              GetParam().fallsBack);
    // In both cases skinning must still draw solid rather than wireframe.
    EXPECT_EQ(log.find("falling back to wireframe"), std::string::npos);
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load("frames/frame_000024.png", &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr);
    // PixelAt assumes 160x90 frames, so the size is checked before any pixel is read.
    ASSERT_EQ(width * 100 + height, 160 * 100 + 90);
    // The clay's orange where the arm is, dark where it is not.
    const auto clay = [](const stbi_uc* rgb) { return rgb[0] > 128 && rgb[2] < rgb[0] / 2; };
    // The show ends with the animation's last key at 1 s: its last frame.
    const float t = 0.96f;
    EXPECT_TRUE(clay(PixelAt(pixels, 1, t))) << "the upper arm";
    EXPECT_TRUE(clay(PixelAt(pixels, 4, t))) << "the bent forearm";
    EXPECT_TRUE(clay(PixelAt(pixels, 5, t))) << "the hand";
    // Where the forearm lies when straight, at time 0, the bent frame shows only the dark
    // background.
    EXPECT_LT(PixelAt(pixels, 4, 0)[0], 64) << "the straight forearm";
    // Bending by the opposite sense would put the hand elsewhere; that spot must stay dark, so the
    // bend's direction is checked as well.
    EXPECT_LT(PixelAt(pixels, 5, t, -1)[0], 64) << "bent the other way";
    stbi_image_free(pixels);
}

INSTANTIATE_TEST_SUITE_P(Techniques, SkinPlayerTest,
                         testing::Values(Player{"Skinned", "", false},
                                         Player{"SkinnedSimple", " ps20", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A damage case: the text `from` in the strip's document is replaced by `to`, and the importer
// must fail with `error`.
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
    std::string gltf = Write();
    // Without this check, replace would receive npos and throw instead of failing the test
    // plainly.
    ASSERT_NE(gltf.find(GetParam().from), std::string::npos);
    WriteFile("bad.gltf",
              gltf.replace(gltf.find(GetParam().from), GetParam().from.size(), GetParam().to));
    const Outcome run = RunProgram(KOVRA_IMPORT, "bad.gltf show");
    // A refused import exits with 1 and leaves no show folder, not even a partly written one.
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
