// The Blender fixtures (tests/importer/fixtures) imported and played: each
// object drawn in a flat colour of its own, the player's frame must cover
// the pixels Blender's object-index pass gave the object, which pins the
// axes, the cameras, the animation's timing and the skinning at once.
#include "importer/gltfLoad.h"

#include "engine/gfx/demoFile.h"
#include "engine/gfx/kvrReader.h"
#include "support/programRun.h"
#include "support/scratchDir.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <tiny_gltf.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kovra::test::Outcome;
using kovra::test::ReadFile;
using kovra::test::RunProgram;
using kovra::test::ScratchDir;
using kovra::test::WriteFile;

const std::string kFixtures = KOVRA_SOURCE_DIR "/tests/importer/fixtures/";
constexpr int kFramesPerSecond = 25; // Blender's, and the capture's
constexpr double kLeastIoU = 0.95;
constexpr double kLeastShareOfFrame = 0.01; // smaller objects are printed, not checked

// The show seconds tools/blender/gltf_fixtures.py renders each scene at.
struct MaskFrame {
    const char* fixture;
    double seconds;
};

const MaskFrame kMaskFrames[] = {
    {"still", 0.0},  {"still", 1.0},  {"still", 2.0},  {"flight", 0.4},
    {"flight", 1.2}, {"flight", 2.0}, {"walker", 0.0}, {"walker", 0.6},
    {"walker", 1.4}, {"cutout", 0.0}, {"cutout", 1.0}, {"cutout", 2.0},
};

const char* const kFixtureNames[] = {"still", "flight", "walker", "cutout"};

int FrameOf(double seconds) {
    return static_cast<int>(std::lround(seconds * kFramesPerSecond));
}

std::string FrameName(const std::string& fixture, int frame) {
    char name[64];
    std::snprintf(name, sizeof name, "%s_%03d.png", fixture.c_str(), frame);
    return name;
}

// The corners of the colour cube, far enough apart that the nearest tells
// which object an edge pixel shows most of; black, the clear colour, stands
// for none.
constexpr std::array<std::array<int, 3>, 8> kPalette = {{{0, 0, 0},
                                                         {255, 0, 0},
                                                         {0, 255, 0},
                                                         {0, 0, 255},
                                                         {255, 255, 0},
                                                         {255, 0, 255},
                                                         {0, 255, 255},
                                                         {255, 255, 255}}};

// Blender's mesh objects by their object index.
std::map<int, std::string> ObjectIndices(const std::string& fixture) {
    std::map<int, std::string> objects;
    std::ifstream listing(kFixtures + fixture + ".objects");
    int index = 0;
    std::string name;
    while (listing >> index >> name)
        objects[index] = name;
    return objects;
}

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

Image LoadImage(const std::string& path, int channels) {
    Image image;
    int stored = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load(path.c_str(), &image.width, &image.height, &stored, channels), stbi_image_free);
    if (pixels)
        image.pixels.assign(pixels.get(),
                            pixels.get() + std::size_t(image.width) * image.height * channels);
    return image;
}

// The glTF material's cut-out of the node's mesh, when it has one: its
// base colour image written into the show, and the alpha cutoff.
struct Cutout {
    std::string texture;
    double cutoff = 0.0;
};

Cutout CutoutOf(const tinygltf::Model& model, const std::string& node, const std::string& show) {
    for (const tinygltf::Node& n : model.nodes) {
        if (n.name != node || n.mesh < 0 || model.meshes[n.mesh].primitives.empty())
            continue;
        const int material = model.meshes[n.mesh].primitives[0].material;
        if (material < 0 || model.materials[material].alphaMode != "MASK")
            return {};
        const tinygltf::Material& m = model.materials[material];
        const tinygltf::Image& image =
            model.images[model.textures[m.pbrMetallicRoughness.baseColorTexture.index].source];
        const tinygltf::BufferView& view = model.bufferViews[image.bufferView];
        const auto* bytes = model.buffers[view.buffer].data.data() + view.byteOffset;
        const std::string texture = "data/cutout_" + node + ".png";
        WriteFile(show + "/" + texture, std::string(bytes, bytes + view.byteLength));
        return {texture, m.alphaCutoff};
    }
    return {};
}

std::string FlatScript(const std::array<int, 3>& colour, bool skinned, const Cutout& cutout) {
    char text[600];
    const char* technique = skinned ? "Skinned" : cutout.texture.empty() ? "Flat" : "Cutout";
    const char* streams = skinned                  ? "\"pos\", \"bone\""
                          : cutout.texture.empty() ? "\"pos\""
                                                   : "\"pos\", \"tex\"";
    std::snprintf(text, sizeof text,
                  "effect = { { priority = 1, pass = { { priority = 10, fx = \"maskFlat\", "
                  "tec = \"%s\", streams = { %s }, params = {\n"
                  "  { \"float4\", \"colour\", { %g, %g, %g, 1 } }, { \"float\", \"cutoff\", %g },"
                  "%s%s%s } } } } }\n",
                  technique, streams, colour[0] / 255.0, colour[1] / 255.0, colour[2] / 255.0,
                  cutout.cutoff, cutout.texture.empty() ? "" : " { \"tex\", \"cutoutMap\", \"",
                  cutout.texture.c_str(), cutout.texture.empty() ? "" : "\" }");
    return text;
}

// Gives every mesh of the imported show the flat colour of the Blender
// object it came from: palette entry index.
void PaintObjects(const std::string& fixture, const std::string& show,
                  const std::map<int, std::string>& objects) {
    const tinygltf::Model model = kovra::importer::LoadGltf(kFixtures + fixture + ".glb");
    fs::create_directories(show + "/data/fx");
    fs::copy_file(kFixtures + "maskFlat.fx", show + "/data/fx/maskFlat.fx");
    const auto scene =
        engine::gfx::ParseDemoFile(ReadFile(show + "/data/scene.demo"), show + "/data/scene.demo");
    std::map<std::string, int> painted; // mesh file -> object index
    for (const auto& [index, name] : objects) {
        const Cutout cutout = CutoutOf(model, name, show);
        bool found = false;
        for (const auto& object : scene.objects) {
            // Further primitives hang below the node as NAME.MESH.
            if (object.kind != "Mesh" ||
                (object.name != name && object.name.rfind(name + ".", 0) != 0))
                continue;
            found = true;
            const std::string mesh = show + "/data/scene.demo_scene/" + object.dataName + ".kvr";
            const bool skinned = engine::gfx::ReadKvr(object.dataName, ReadFile(mesh)).skinned;
            WriteFile(mesh + ".efx", FlatScript(kPalette.at(index), skinned, cutout));
            if (const auto [at, fresh] = painted.emplace(object.dataName, index); !fresh)
                ADD_FAILURE() << object.dataName << " is drawn for both " << objects.at(at->second)
                              << " and " << name << ": their masks cannot be told apart";
        }
        EXPECT_TRUE(found) << "no mesh object " << name << " in the imported scene";
    }
}

// The object that covers most of the pixel's samples where the player
// smooths edges, as near as Blender's one sample at the pixel's centre: the
// heavier of the two palette colours whose mix comes nearest the pixel, or
// -1 for an even mix, which says nothing of the pixel's centre. (The nearest
// single colour would not do: half red, half green is nearer yellow than
// either.)
int ObjectAt(const std::uint8_t* rgb) {
    int heavier = 0;
    double least = 1e9;
    for (std::size_t i = 0; i < kPalette.size(); ++i)
        for (std::size_t j = 0; j < kPalette.size(); ++j)
            for (const double w : {1.0, 0.75, 0.5}) {
                double distance = 0.0;
                for (int c = 0; c < 3; ++c) {
                    const double mix = w * kPalette[i][c] + (1.0 - w) * kPalette[j][c];
                    distance += (rgb[c] - mix) * (rgb[c] - mix);
                }
                if (distance < least) {
                    least = distance;
                    heavier = w == 0.5 && i != j ? -1 : static_cast<int>(i);
                }
            }
    return heavier;
}

void PrintTo(const MaskFrame& frame, std::ostream* out) {
    *out << frame.fixture << " at " << frame.seconds << " s";
}

class BlenderMaskTest : public testing::TestWithParam<MaskFrame> {
protected:
    ScratchDir mScratch{false};
};

TEST_P(BlenderMaskTest, EveryObjectCoversBlendersPixels) {
    const std::string fixture = GetParam().fixture;
    const Outcome import = RunProgram(KOVRA_IMPORT, "'" + kFixtures + fixture + ".glb' show");
    ASSERT_EQ(import.status, 0) << import.err;
    const std::map<int, std::string> objects = ObjectIndices(fixture);
    ASSERT_FALSE(objects.empty()) << fixture << ".objects";
    PaintObjects(fixture, "show", objects);

    const int frame = FrameOf(GetParam().seconds);
    const Image blender = LoadImage(kFixtures + FrameName(fixture, frame), 1);
    ASSERT_FALSE(blender.pixels.empty()) << FrameName(fixture, frame);
    const std::string range = " --rate " + std::to_string(kFramesPerSecond) + " --frames-from " +
                              std::to_string(frame) + " --frames-to " + std::to_string(frame + 1);
    const Outcome play = RunProgram(KOVRA_PLAYER, "show nodialog --capture frames --frames png "
                                                  "--size " +
                                                      std::to_string(blender.width) + "x" +
                                                      std::to_string(blender.height) + range);
    ASSERT_EQ(play.status, 0) << play.err;
    char captured[64];
    std::snprintf(captured, sizeof captured, "frames/frame_%06d.png", frame);
    const Image player = LoadImage(captured, 3);
    ASSERT_EQ(player.width * 100000 + player.height, blender.width * 100000 + blender.height);

    std::map<int, std::array<long, 3>> counts; // index -> Blender's, the player's, both
    for (std::size_t p = 0; p < blender.pixels.size(); ++p) {
        const int theirs = blender.pixels[p];
        const int ours = ObjectAt(&player.pixels[3 * p]);
        if (ours < 0)
            continue;
        ++counts[theirs][0];
        ++counts[ours][1];
        if (theirs == ours)
            ++counts[theirs][2];
    }
    const double frameSize = static_cast<double>(blender.pixels.size());
    std::string shortfalls;
    for (const auto& [index, name] : objects) {
        const auto& [theirs, ours, both] = counts[index];
        const double iou = theirs + ours > 0 ? double(both) / double(theirs + ours - both) : 1.0;
        const double share = theirs / frameSize;
        char line[200];
        std::snprintf(line, sizeof line, "IoU %s %.2f s %s: %.4f (%.1f %% of the frame)\n",
                      fixture.c_str(), GetParam().seconds, name.c_str(), iou, 100.0 * share);
        std::fputs(line, stdout);
        if (share > kLeastShareOfFrame && iou < kLeastIoU)
            shortfalls += line;
    }
    EXPECT_EQ(shortfalls, "") << "objects over " << 100 * kLeastShareOfFrame
                              << " % of the frame need an intersection over union of " << kLeastIoU;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BlenderMaskTest, testing::ValuesIn(kMaskFrames),
                         [](const auto& info) {
                             return std::string(info.param.fixture) + "_" +
                                    std::to_string(FrameOf(info.param.seconds));
                         });

class BlenderImportTest : public testing::TestWithParam<const char*> {
protected:
    ScratchDir mScratch{false};
};

TEST_P(BlenderImportTest, ImportsWithoutAWarning) {
    const Outcome import = RunProgram(KOVRA_IMPORT, "'" + kFixtures + GetParam() + ".glb' show");
    EXPECT_EQ(import.status, 0);
    EXPECT_EQ(import.err, "");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BlenderImportTest, testing::ValuesIn(kFixtureNames),
                         [](const auto& info) { return std::string(info.param); });

// Where Blender is installed: the script still makes the committed
// fixtures, and what it makes imports.
TEST(BlenderFixtureTest, TheScriptRemakesFixturesThatImport) {
    if (std::system("command -v blender >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "blender is not installed (./scripts/deps.sh --test installs it)";
    ScratchDir scratch(false);
    const Outcome blender = RunProgram("blender", "-b --factory-startup --python '" KOVRA_SOURCE_DIR
                                                  "/tools/blender/gltf_fixtures.py' -- remade");
    ASSERT_EQ(blender.status, 0) << blender.err;
    for (const std::string fixture : kFixtureNames) {
        EXPECT_EQ(ReadFile("remade/" + fixture + ".objects"),
                  ReadFile(kFixtures + fixture + ".objects"));
        const Outcome import = RunProgram(KOVRA_IMPORT, "remade/" + fixture + ".glb " + fixture);
        EXPECT_EQ(import.status, 0) << fixture << ": " << import.err;
        EXPECT_EQ(import.err, "") << fixture;
    }
    // The committed masks are what the script renders: Cycles may differ
    // from machine to machine only in a stray edge pixel.
    for (const MaskFrame& frame : kMaskFrames) {
        const std::string name = FrameName(frame.fixture, FrameOf(frame.seconds));
        const Image remade = LoadImage("remade/" + name, 1);
        const Image committed = LoadImage(kFixtures + name, 1);
        ASSERT_EQ(remade.pixels.size(), committed.pixels.size()) << name;
        std::size_t differing = 0;
        for (std::size_t p = 0; p < remade.pixels.size(); ++p)
            differing += remade.pixels[p] != committed.pixels[p];
        EXPECT_LE(differing, remade.pixels.size() / 1000)
            << name << " is stale: remake the fixtures";
    }
}

} // namespace
