// Which lens the active camera object's curves give the window, frame by
// frame, and how far its frustum culls.
#include "engine/core/Window.h"
#include "engine/gfx/animationCamera.h"
#include "engine/gfx/animationController.h"
#include "engine/gfx/animationNode.h"
#include "engine/gfx/frustumRecord.h"
#include "engine/gfx/sceneInfo.h"
#include "support/recordingQueue.h"
#include "support/steppedClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace engine::gfx;
using engine::core::CameraLens;
using engine::core::CWin32Window;

using Curves = std::vector<std::pair<std::string, std::vector<std::pair<float, float>>>>;

class CameraLensTest : public testing::Test {
protected:
    // Each test starts the SceneInfo singleton. The destructor deletes it and the window singleton
    // through their instance pointers, so the next test starts from nothing.
    CameraLensTest() { SceneInfo::Get()->Start(); }
    ~CameraLensTest() override {
        delete SceneInfo::mInstance;
        delete CWin32Window::mInstance;
    }

    // A scene whose only camera holds the given named curves (frame, value).
    void Camera(const Curves& curves) {
        auto controller = std::make_shared<AnimationController>();
        for (const auto& [name, keys] : curves) {
            auto track = std::make_unique<LinearAnimationTrack>();
            // Constant extrapolation holds a single key's value at every frame, so a curve with
            // one key acts as a fixed lens value.
            track->SetExtrapolation(AnimationTrack::Constant);
            for (const auto& [frame, value] : keys)
                track->AddKey(frame, value);
            controller->AddTrack(name, std::move(track));
        }
        controller->Advance(0.0f); // at frame 1, as the loader leaves curves
        camera->SetController(controller);
        root->AddChild(camera);
        // Registered under "cam" as the root's only camera, which therefore drives the window's
        // lens.
        root->AddCamera("cam", camera.get());
    }

    // One frame; the window's lens and the distance the frustum culls at.
    std::pair<CameraLens, float> Frame() {
        // 0.04 s is one frame at 25 frames a second.
        clock.Step(0.04);
        root->Update(queue);
        // Read after the root's update and before SceneInfo::Update.
        const float far = SceneInfo::Get()->Frustums().front().planes[FrustumRecord::Far].d;
        SceneInfo::Get()->Update();
        return {CWin32Window::Get()->Lens(), far};
    }

    kovra::test::SteppedClock clock;
    kovra::test::RecordingQueue queue;
    std::shared_ptr<AnimationCamera> root = std::make_shared<AnimationCamera>(nullptr);
    std::shared_ptr<AnimationNode> camera = std::make_shared<AnimationNode>(nullptr);
};

struct LensCase {
    const char* name;
    Curves curves;
    CameraLens lens;
};

// Lets gtest name a failing case by its name instead of dumping its bytes.
void PrintTo(const LensCase& c, std::ostream* out) {
    *out << c.name;
}

class CameraLensCaseTest : public CameraLensTest, public testing::WithParamInterface<LensCase> {};

TEST_P(CameraLensCaseTest, CurvesThatMakeAProjectionReplaceTheDefault) {
    Camera(GetParam().curves);
    const auto [lens, far] = Frame();
    EXPECT_EQ(lens.fovY, GetParam().lens.fovY);
    EXPECT_EQ(lens.nearPlane, GetParam().lens.nearPlane);
    EXPECT_EQ(lens.farPlane, GetParam().lens.farPlane);
    // The culling distance never drops below 500: the default far of 400 culls at 500, and a
    // ClipEnd of 1000 culls at 1000.
    EXPECT_EQ(far, std::max(500.0f, GetParam().lens.farPlane));
}

// FovY 45 keeps the default lens, and so do a ClipStart of 450 (beyond the default far of 400) and
// a ClipStart of 2 with a ClipEnd of 1. A ClipStart of -1 keeps the default near of 0.5 but still
// takes the ClipEnd of 50.
INSTANTIATE_TEST_SUITE_P(
    Lenses, CameraLensCaseTest,
    testing::Values(
        LensCase{"None", {}, {0.7853982f, 0.5f, 400.0f}},
        LensCase{"All",
                 {{"FovY", {{1, 0.5f}}}, {"ClipStart", {{1, 0.1f}}}, {"ClipEnd", {{1, 1000}}}},
                 {0.5f, 0.1f, 1000.0f}},
        LensCase{"FovYInDegrees", {{"FovY", {{1, 45}}}}, {0.7853982f, 0.5f, 400.0f}},
        LensCase{"ClipStartBeyondTheDefaultFar",
                 {{"ClipStart", {{1, 450}}}},
                 {0.7853982f, 0.5f, 400.0f}},
        LensCase{"PlanesOutOfOrder",
                 {{"ClipStart", {{1, 2}}}, {"ClipEnd", {{1, 1}}}},
                 {0.7853982f, 0.5f, 400.0f}},
        LensCase{"NegativeClipStart",
                 {{"ClipStart", {{1, -1}}}, {"ClipEnd", {{1, 50}}}},
                 {0.7853982f, 0.5f, 50.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraLensTest, AnAnimatedFovYZoomsFrameByFrame) {
    // From 0.8 at frame 1 to 0.4 at frame 11; frame k is seen at frame k,
    // as the camera's placement is.
    Camera({{"FovY", {{1, 0.8f}, {11, 0.4f}}}});
    // The keys fall by 0.04 a frame, so frame 6 gives 0.8 - 0.2 = 0.6. Frame 12 lies past the last
    // key and holds 0.4 through constant extrapolation.
    for (int frame = 1; frame <= 12; ++frame)
        EXPECT_NEAR(Frame().first.fovY, frame < 11 ? 0.8f - 0.04f * (frame - 1) : 0.4f, 1e-6f)
            << frame;
}

} // namespace
