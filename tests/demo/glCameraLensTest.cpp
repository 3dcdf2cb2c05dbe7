// A camera's own projection from its "FovY", "ClipStart" and "ClipEnd"
// curves, drawn on the machine's OpenGL: the window's projection matrix and
// where the objects land in the picture.
#include "support/demoBytes.h"
#include "support/engineFiles.h"
#include "support/engineSingletons.h"
#include "support/logCapture.h"
#include "support/scratchDir.h"

#include "engine/core/Window.h"
#include "engine/core/input.h"
#include "engine/core/screen.h"
#include "engine/gfx/animationCamera.h"
#include "engine/gfx/demoLoader.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sceneInfo.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace engine;
using kovra::test::DemoBytes;
using kovra::test::KvrFile;

const char* const kRedEffect = R"(float4x4 wvp : WorldViewProjection;

vertexshader placeVS {
    void main() {
        gl_Position = POSITION * wvp;
    }
}

pixelshader redPS {
    void main() {
        COLOR0 = vec4(1.0, 0.0, 0.0, 1.0);
    }
}

technique Red {
    pass P0 {
        VertexShader = compile vs_2_0 placeVS();
        PixelShader = compile ps_2_0 redPS();
        CullMode = None;
    }
}
)";

void Write(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    kovra::test::WriteFile(path, bytes);
}

// A square in the z = 0 plane about (x, 0), with its red effect.
void Square(const std::string& name, float x, float half) {
    KvrFile file;
    file.Positions(
        {{x - half, -half, 0}, {x - half, half, 0}, {x + half, half, 0}, {x + half, -half, 0}});
    file.Indices({0, 1, 2, 0, 2, 3});
    Write("data/lens.demo_scene/" + name + ".kvr", file.End().bytes);
    Write("data/lens.demo_scene/" + name + ".kvr.efx",
          "effect = { { priority = 1, pass = { { priority = 1, fx = \"lens\", tec = \"Red\", "
          "params = { }, streams = { \"pos\" } } } } }");
}

// Both cameras stand 10 before the plane z = 0 looking along +z; "narrow"
// holds its own lens. A small square 2 right of the view's middle; a large
// one 600 away, beyond the default far plane and the culling distance.
std::string SceneFile() {
    DemoBytes file;
    file.Header(4);
    file.Object("Camera", "plain", "", "", 0, 0, -10, 0, 0, 0, 0);
    file.Object("Camera", "narrow", "", "", 0, 0, -10, 0, 0, 0, 3);
    file.Hold("FovY", 0.5f).Hold("ClipStart", 0.1f).Hold("ClipEnd", 1000.0f);
    file.Object("Mesh", "near", "near", "", 0, 0, 0, 0, 0, 0, 0);
    file.Object("Mesh", "far", "far", "", 0, 0, 590, 0, 0, 0, 0);
    return file.bytes;
}

struct Shot {
    const char* camera;
    float fovY, nearPlane, farPlane;
};

TEST(GlCameraLens, ActiveCamerasLensCurvesMakeTheProjectionAndOthersKeepTheDefault) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    kovra::test::ScratchDir scratch;
    kovra::test::LogCapture log;
    Write("data/fx/lens.fx", kRedEffect);
    Square("near", 2.0f, 0.3f);
    Square("far", -60.0f, 20.0f);
    Write("data/lens.demo", SceneFile());
    // The plain camera again after the narrow one: the default comes back.
    const Shot shots[] = {
        {"plain", 0.7853982f, 0.5f, 400.0f},
        {"narrow", 0.5f, 0.1f, 1000.0f},
        {"plain", 0.7853982f, 0.5f, 400.0f},
    };
    {
        core::CScreen screen;
        screen.Create(WindowSettings{});
        core::CWin32Window::Get()->SetClearColor(0xFF000000);
        core::Input::Get()->Clear();
        gfx::Renderer renderer;
        renderer.Start();
        gfx::DemoLoader* loader = gfx::DemoLoader::CreateInstance(L"data/lens.demo");
        renderer.SetRootNode(loader->GetBaseNode());
        const std::shared_ptr<gfx::AnimationCamera> cameras = loader->GetCameras();
        loader->DestroyInstance();

        for (int i = 0; i < 3; ++i) {
            const Shot& shot = shots[i];
            cameras->ActiveCamera(shot.camera);
            core::Input::Get()->KeyDown(core::vk::kF11);
            renderer.Update();
            gfx::SceneInfo::Get()->Update();
            core::Input::Get()->EndPass();
            core::Input::Get()->KeyUp(core::vk::kF11);
            core::Input::Get()->EndPass();

            // Direct3D's left-handed perspective at the window's 4:3.
            const float yScale = 1.0f / std::tan(shot.fovY / 2.0f);
            const float depth = shot.farPlane / (shot.farPlane - shot.nearPlane);
            const math::Matrix4x4 expected(yScale * 0.75f, 0, 0, 0, 0, yScale, 0, 0, 0, 0, depth, 1,
                                           0, 0, -shot.nearPlane * depth, 0);
            const math::Matrix4x4& projection = core::CWin32Window::Get()->Projection();
            for (int k = 0; k < 16; ++k)
                EXPECT_FLOAT_EQ(projection.m[k], expected.m[k]) << shot.camera << " " << k;

            const std::string path = "screenshots/screenshot" + std::to_string(i) + ".png";
            int width = 0, height = 0, channels = 0;
            stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
            ASSERT_NE(pixels, nullptr) << log.Rows();
            ASSERT_EQ(width * 1000 + height, 1024 * 1000 + 768);
            auto red = [&](int x) { return pixels[3 * (384 * width + x)]; };
            // The near square's middle: 512 + 512 * m[0] * 2 / 10, so 697
            // through the default lens and 813 through the narrow one, whose
            // far plane also lets the far square in at 362.
            const bool narrow = shot.fovY == 0.5f;
            EXPECT_EQ(red(697), narrow ? 0 : 255) << shot.camera;
            EXPECT_EQ(red(813), narrow ? 255 : 0) << shot.camera;
            EXPECT_EQ(red(362), narrow ? 255 : 0) << shot.camera;
            stbi_image_free(pixels);
        }
        renderer.Kill();
        screen.Kill();
    }
    kovra::test::DeleteEngineSingletons();
}

} // namespace
