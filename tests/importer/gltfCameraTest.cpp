// A glTF camera's projection as its scene object's curves, read back through
// the engine's scene file reader, and what the importer warns of.
#include "engine/gfx/demoFile.h"
#include "importer/gltfShow.h"

#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One case of GltfCameraTest: the camera handed to the importer, the single key value each of the
// camera object's curves must hold, in the order FovY, ClipStart, ClipEnd, and the exact text the
// importer writes to the warning stream. An empty curves list means the object must carry no
// curves at all, which is what the cases that fall back to the default perspective expect.
struct CameraCase {
    const char* name;
    tinygltf::Camera camera;
    std::vector<float> curves; // FovY, ClipStart, ClipEnd; none for the default
    std::string warnings;
};

// Lets gtest name a failing case by its name alone, rather than printing the tinygltf camera it
// holds.
void PrintTo(const CameraCase& c, std::ostream* out) {
    *out << c.name;
}

// Always named Lens, so the warnings below can quote it. An aspect of 0 leaves aspectRatio unset.
// Perspective passes 16:9 and expects no warning, while AspectRatio's 4:3 is warned of.
tinygltf::Camera Perspective(double yfov, double znear, double zfar, double aspect = 0.0) {
    tinygltf::Camera camera;
    camera.name = "Lens";
    camera.type = "perspective";
    camera.perspective.yfov = yfov;
    camera.perspective.znear = znear;
    camera.perspective.zfar = zfar;
    camera.perspective.aspectRatio = aspect;
    return camera;
}

// Named Plan so its warning can be told apart from Lens's. Its orthographic values are left at
// their defaults, because the importer is expected only to warn and fall back, not to read them.
tinygltf::Camera Orthographic() {
    tinygltf::Camera camera;
    camera.name = "Plan";
    camera.type = "orthographic";
    camera.orthographic = {};
    return camera;
}

// A scene of one node, "Cam", that views through the given camera index.
tinygltf::Model Scene(const tinygltf::Camera& camera, int index = 0) {
    // index may name a camera the model lacks: ANodeOfNoCameraIsAnError passes 3 while the model
    // holds only camera 0.
    tinygltf::Model model;
    model.cameras.push_back(camera);
    tinygltf::Node node;
    node.name = "Cam";
    node.camera = index;
    model.nodes.push_back(node);
    // Node 0 is the scene's only root and defaultScene points at that scene, so SceneFiles has
    // exactly one object to write.
    model.scenes.emplace_back().nodes = {0};
    model.defaultScene = 0;
    return model;
}

class GltfCameraTest : public testing::TestWithParam<CameraCase> {};

TEST_P(GltfCameraTest, PerspectiveBecomesTheCamerasCurvesAndTheRestIsWarnedOf) {
    std::ostringstream warnings;
    // SceneFiles returns the show's files keyed by path. The scene text is read back through the
    // engine's ParseDemoFile, so the test checks what the player would read.
    const auto files = kovra::importer::SceneFiles(Scene(GetParam().camera), "s.gltf", warnings);
    EXPECT_EQ(warnings.str(), GetParam().warnings);
    const auto scene = engine::gfx::ParseDemoFile(files.at("data/scene.demo"), "scene");
    ASSERT_EQ(scene.objects.size(), 1u);
    EXPECT_EQ(scene.objects[0].kind, "Camera");
    std::vector<float> values;
    const char* channels[] = {"FovY", "ClipStart", "ClipEnd"};
    // The ASSERT_LT inside the loop stops at a fourth curve before channels[i] would read past its
    // three entries. Each curve must be a single key, holding a still value.
    for (std::size_t i = 0; i < scene.objects[0].curves.size(); ++i) {
        const auto& curve = scene.objects[0].curves[i];
        ASSERT_LT(i, 3u);
        EXPECT_EQ(curve.channel, channels[i]);
        ASSERT_EQ(curve.keys.size(), 1u);
        values.push_back(curve.keys[0].value);
    }
    EXPECT_EQ(values, GetParam().curves);
}

// PlanesOutOfOrder gives znear 2 above zfar 1. Like Orthographic, it must leave the camera with no
// curves and name all three numbers in its warning.
INSTANTIATE_TEST_SUITE_P(
    Cameras, GltfCameraTest,
    testing::Values(
        CameraCase{"Perspective", Perspective(0.5, 0.1, 1000, 16.0 / 9.0), {0.5f, 0.1f, 1000}, ""},
        // No zfar: an infinite projection, cut at ten kilometres.
        CameraCase{"Infinite", Perspective(0.5, 0.1, 0), {0.5f, 0.1f, 10000}, ""},
        CameraCase{"Orthographic",
                   Orthographic(),
                   {},
                   "WARNING: s.gltf: camera \"Plan\": an orthographic projection is not "
                   "imported; the default 45 degree perspective is used\n"},
        CameraCase{"AspectRatio",
                   Perspective(0.5, 0.1, 1000, 4.0 / 3.0),
                   {0.5f, 0.1f, 1000},
                   "WARNING: s.gltf: camera \"Lens\": aspect ratio 1.33333 is not imported; the "
                   "player's window gives the aspect, 16:9 in a capture\n"},
        CameraCase{"PlanesOutOfOrder",
                   Perspective(0.5, 2, 1),
                   {},
                   "WARNING: s.gltf: camera \"Lens\": yfov 0.5, znear 2, zfar 1 make no "
                   "perspective; the default 45 degree perspective is used\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Node 0 names camera 3 in a model of one camera. SceneFiles must throw a runtime_error naming the
// file and the node's index, and reaching the line after the call counts as a failure.
TEST(GltfCamera, ANodeOfNoCameraIsAnError) {
    std::ostringstream warnings;
    try {
        kovra::importer::SceneFiles(Scene(Perspective(0.5, 0.1, 1000), 3), "s.gltf", warnings);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "s.gltf: node 0 names no camera");
    }
}

} // namespace
