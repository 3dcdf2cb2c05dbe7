// The Device contract of device.h, run on both devices: what OpenGL refuses,
// the recording device refuses too, so renderer tests without a GPU see the
// renderer's mistakes.
#include "engine/platform/glDevice.h"
#include "engine/platform/recordingDevice.h"
#include "engine/platform/sdlWindow.h"
#include "support/logCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace engine::platform;

namespace {

constexpr int kEdge = 64;

// Sizes the recording device's back buffer to kEdge by kEdge through Reset, so both back ends
// offer a 64 by 64 back buffer. ClearCalls runs after Reset, so the record a test sees starts
// after this setup.
struct RecordingBackEnd {
    RecordingBackEnd() {
        PresentParameters parameters;
        parameters.width = parameters.height = kEdge;
        device.Reset(parameters);
        device.ClearCalls();
    }
    RecordingDevice device;
};

struct GlBackEnd {
    // Members are built in declaration order: window, then gl, then device. The comma expression
    // sets SDL_VIDEODRIVER to offscreen before the window exists. device binds to *gl, so gl must
    // be declared above device; moving it below would bind the reference through an empty pointer.
    GlBackEnd()
        : window((setenv("SDL_VIDEODRIVER", "offscreen", 1),
                  std::make_unique<SdlWindow>(WindowDescription{L"contract", kEdge, kEdge}))),
          gl(GlDevice::Create(window->Handle(), PresentParameters{})), device(*gl) {}
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<GlDevice> gl;
    // Both back ends name their device member device, so DeviceContract reaches either one through
    // mBackEnd->device.
    Device& device;
};

// Just enough GLSL for CreateProgram to link in the draw test. Its one attribute, position, is
// bound to DeclUsage::Position index 0 there.
const char* const kVertexShader = R"(#version 330 core
in vec3 position;
void main() { gl_Position = vec4(position, 1.0); }
)";
const char* const kFragmentShader = R"(#version 330 core
out vec4 result;
void main() { result = vec4(1.0); }
)";

template <typename BackEnd> class DeviceContract : public ::testing::Test {
protected:
    // The texture goes before the back end, since its device made it. The log is read only after
    // both are gone, so messages written while they are destroyed also fail the test.
    void TearDown() override {
        // Refused calls are answered, not reported: the log stays empty.
        mTexture.reset();
        mBackEnd.reset();
        EXPECT_EQ(mLog.Rows(), "");
    }

    Device& D() { return mBackEnd->device; }
    Surface* BackBuffer() { return D().GetBackBuffer(); }
    // A colour render target a quarter the size of the back buffer.
    Surface* Target() {
        // Made on first use and kept for the rest of the test. Its level-0 surface is owned by
        // mTexture, so the returned pointer is valid only until TearDown resets it.
        if (!mTexture) {
            mTexture = D().CreateTexture(kEdge / 2, kEdge / 2, 1, Format::X8R8G8B8,
                                         TextureUsage::RenderTarget);
        }
        return mTexture->GetSurfaceLevel(0);
    }

    kovra::test::LogCapture mLog;
    // Declared after mLog, so the log is already capturing while the back end is built in the
    // fixture's constructor.
    std::unique_ptr<BackEnd> mBackEnd = std::make_unique<BackEnd>();
    std::unique_ptr<Texture> mTexture;
};

using BackEnds = ::testing::Types<RecordingBackEnd, GlBackEnd>;
struct BackEndNames {
    template <typename T> static std::string GetName(int) {
        // Gives each typed instance a readable suffix in the test names instead of a number.
        return std::is_same_v<T, GlBackEnd> ? "OpenGl" : "Recording";
    }
};
TYPED_TEST_SUITE(DeviceContract, BackEnds, BackEndNames);

TYPED_TEST(DeviceContract, CreationRefusesWhatNoDeviceCanMake) {
    Device& device = this->D();
    // One past the device's reported limit, so the "over the limit" texture and cube cases must be
    // refused.
    const int tooLarge = device.GetCaps().maxTextureSize + 1;
    // A second Position element, usage index 1.
    const VertexElement secondPosition[] = {{0, DeclType::Float3, DeclUsage::Position, 1}};
    // 200 is outside the DeclType values, so the declaration must be refused.
    const VertexElement unknownType[] = {{0, static_cast<DeclType>(200), DeclUsage::Position, 0}};
    const struct {
        const char* what;
        bool made;
    } cases[] = {
        {"empty vertex buffer", device.CreateVertexBuffer(0, BufferUsage::Static) != nullptr},
        {"empty index buffer",
         device.CreateIndexBuffer(0, IndexFormat::Index16, BufferUsage::Static) != nullptr},
        {"no elements", device.CreateVertexDeclaration({}) != nullptr},
        {"second position", device.CreateVertexDeclaration(secondPosition) != nullptr},
        {"unknown element type", device.CreateVertexDeclaration(unknownType) != nullptr},
        {"texture without width",
         device.CreateTexture(0, 4, 1, Format::X8R8G8B8, TextureUsage::Static) != nullptr},
        {"texture over the limit",
         device.CreateTexture(tooLarge, 4, 1, Format::X8R8G8B8, TextureUsage::Static) != nullptr},
        {"depth texture",
         device.CreateTexture(4, 4, 1, Format::D24S8, TextureUsage::Static) != nullptr},
        {"compressed render target",
         device.CreateTexture(4, 4, 1, Format::DXT1, TextureUsage::RenderTarget) != nullptr},
        {"cube without edge", device.CreateCubeTexture(0, 1, Format::X8R8G8B8) != nullptr},
        {"cube over the limit", device.CreateCubeTexture(tooLarge, 1, Format::X8R8G8B8) != nullptr},
        {"depth cube", device.CreateCubeTexture(4, 1, Format::D16) != nullptr},
        {"colour depth buffer",
         device.CreateDepthStencilSurface(4, 4, Format::X8R8G8B8, 0) != nullptr},
        {"depth buffer without height",
         device.CreateDepthStencilSurface(4, 0, Format::D24S8, 0) != nullptr},
    };
    // Each creation above ran inside the initializer, and only whether it returned an object was
    // kept. The objects themselves were freed at once, so every case starts from the same device
    // state.
    for (const auto& c : cases) {
        EXPECT_FALSE(c.made) << c.what;
    }
    // A level count of 0 is accepted, unlike an edge of 0. In
    // LocksStayOnTheBufferAndLevelsAndHoldOnce, an 8 by 8 texture made with 0 levels has four.
    EXPECT_NE(device.CreateCubeTexture(4, 0, Format::A8R8G8B8), nullptr);
    // A true depth format for the depth surface succeeds, the counterpart of the "colour depth
    // buffer" case.
    EXPECT_NE(device.CreateDepthStencilSurface(4, 4, Format::D16, 0), nullptr);
}

TYPED_TEST(DeviceContract, RenderTargetsAreColourSurfacesAtIndexZero) {
    Device& device = this->D();
    auto depth = device.CreateDepthStencilSurface(kEdge, kEdge, Format::D24S8, 0);
    Surface* target = this->Target();
    // Each refused call must leave the binding alone, so index 0 still holds the back buffer
    // afterwards.
    EXPECT_EQ(device.SetRenderTarget(1, target), Result::Failed);
    EXPECT_EQ(device.SetRenderTarget(0, nullptr), Result::Failed);
    EXPECT_EQ(device.SetRenderTarget(0, depth.get()), Result::Failed);
    EXPECT_EQ(device.GetRenderTarget(0), this->BackBuffer());
    EXPECT_EQ(device.GetRenderTarget(1), nullptr);

    ASSERT_EQ(device.SetRenderTarget(0, target), Result::Ok);
    EXPECT_EQ(device.GetRenderTarget(0), target);
    // The viewport now lies on the smaller target.
    EXPECT_EQ(device.SetViewport({0, 0, kEdge, kEdge}), Result::Failed);
    EXPECT_EQ(device.SetViewport({0, 0, kEdge / 2, kEdge / 2}), Result::Ok);

    EXPECT_EQ(device.SetDepthStencilSurface(target), Result::Failed);
    EXPECT_EQ(device.SetDepthStencilSurface(depth.get()), Result::Ok);
    // A null depth surface is accepted and unbinds depth, unlike a null render target.
    EXPECT_EQ(device.SetDepthStencilSurface(nullptr), Result::Ok);
}

TYPED_TEST(DeviceContract, ViewportsLieOnTheTarget) {
    Device& device = this->D();
    const struct {
        Rect viewport;
        Result result;
    } cases[] = {
        {{0, 0, kEdge, kEdge}, Result::Ok},      {{8, 8, 16, 40}, Result::Ok},
        {{8, 8, 8, 40}, Result::Failed},         {{0, 0, kEdge + 1, kEdge}, Result::Failed},
        {{-1, 0, kEdge, kEdge}, Result::Failed}, {{16, 16, 8, 8}, Result::Failed},
    };
    for (const auto& c : cases) {
        const Rect& v = c.viewport;
        EXPECT_EQ(device.SetViewport(v), c.result)
            << v.left << ' ' << v.top << ' ' << v.right << ' ' << v.bottom;
    }
}

TYPED_TEST(DeviceContract, CopiesGoBetweenTwoColourSurfaces) {
    Device& device = this->D();
    Surface* back = this->BackBuffer();
    Surface* target = this->Target();
    // outside runs from x = 56 to 72, past the 64-pixel back buffer. empty is zero pixels wide.
    const Rect corner{0, 0, 16, 16}, outside{kEdge - 8, 0, kEdge + 8, 16}, empty{4, 4, 4, 8};
    EXPECT_EQ(device.StretchRect(back, nullptr, target), Result::Ok);
    EXPECT_EQ(device.StretchRect(back, &corner, target), Result::Ok);
    EXPECT_EQ(device.StretchRect(target, nullptr, back), Result::Ok);
    EXPECT_EQ(device.StretchRect(back, &outside, target), Result::Failed);
    EXPECT_EQ(device.StretchRect(back, &empty, target), Result::Failed);
    EXPECT_EQ(device.StretchRect(nullptr, nullptr, target), Result::Failed);
    EXPECT_EQ(device.StretchRect(back, nullptr, nullptr), Result::Failed);
    // The source and destination may not be the same surface, even with no rectangle.
    EXPECT_EQ(device.StretchRect(back, nullptr, back), Result::Failed);
    EXPECT_EQ(device.StretchRect(target, &corner, target), Result::Failed);
    EXPECT_EQ(device.StretchRect(device.GetDepthStencilSurface(), nullptr, target), Result::Failed);
    EXPECT_EQ(device.StretchRect(back, nullptr, device.GetDepthStencilSurface()), Result::Failed);
}

TYPED_TEST(DeviceContract, ClearNeedsSomethingToClear) {
    Device& device = this->D();
    // A flag word of 0 names nothing to clear and is refused. Depth and stencil without colour are
    // accepted.
    EXPECT_EQ(device.Clear(0, 0xFF000000, 1.0f, 0), Result::Failed);
    EXPECT_EQ(device.Clear(ClearTarget, 0xFF000000, 1.0f, 0), Result::Ok);
    EXPECT_EQ(device.Clear(ClearZBuffer | ClearStencil, 0, 1.0f, 0), Result::Ok);
}

TYPED_TEST(DeviceContract, ReadingBackTakesColourSurfaces) {
    Device& device = this->D();
    std::vector<std::uint8_t> rgba;
    EXPECT_EQ(device.ReadSurface(nullptr, rgba), Result::Failed);
    EXPECT_EQ(device.ReadSurface(device.GetDepthStencilSurface(), rgba), Result::Failed);
    // Failed reads must leave the output vector untouched.
    EXPECT_TRUE(rgba.empty());
    ASSERT_EQ(device.ReadSurface(this->Target(), rgba), Result::Ok);
    // 32 by 32 pixels at 4 bytes each is 4096 bytes.
    EXPECT_EQ(rgba.size(), std::size_t{kEdge / 2 * kEdge / 2 * 4});
    EXPECT_EQ(device.SaveSurfaceToPng(device.GetDepthStencilSurface(), "depth.png"),
              Result::Failed);
    EXPECT_EQ(device.SaveSurfaceToPng(nullptr, "none.png"), Result::Failed);
}

TYPED_TEST(DeviceContract, LocksStayOnTheBufferAndLevelsAndHoldOnce) {
    Device& device = this->D();
    auto buffer = device.CreateVertexBuffer(64, BufferUsage::Dynamic);
    EXPECT_EQ(buffer->Lock(60, 8, LockNone), nullptr) << "past the end";
    EXPECT_EQ(buffer->Lock(65, 0, LockNone), nullptr) << "starting past the end";
    EXPECT_EQ(buffer->Unlock(), Result::Failed) << "not locked";
    ASSERT_NE(buffer->Lock(56, 8, LockNone), nullptr);
    // (0, 0) would take the whole buffer, but a second lock while one is held is refused.
    EXPECT_EQ(buffer->Lock(0, 0, LockNone), nullptr) << "locked twice";
    EXPECT_EQ(buffer->Unlock(), Result::Ok);

    auto texture = device.CreateTexture(8, 8, 0, Format::A8R8G8B8, TextureUsage::Static);
    // Asking for 0 levels on 8 by 8 gives the full chain 8, 4, 2, 1: four levels, so -1 and 4 are
    // both out of range.
    ASSERT_EQ(texture->LevelCount(), 4);
    for (const int level : {-1, 4}) {
        EXPECT_EQ(texture->Lock(level).bits, nullptr) << level;
        EXPECT_EQ(texture->Unlock(level), Result::Failed) << level;
        EXPECT_EQ(texture->GetSurfaceLevel(level), nullptr) << level;
    }
    EXPECT_EQ(texture->Unlock(3), Result::Failed) << "not locked";
    const LockedRect rect = texture->Lock(3);
    ASSERT_NE(rect.bits, nullptr);
    // Level 3 is 1 by 1, so one A8R8G8B8 texel gives a 4-byte row.
    EXPECT_EQ(rect.pitch, 4u);
    EXPECT_EQ(texture->Lock(3).bits, nullptr) << "locked twice";
    std::memset(rect.bits, 0, 4);
    EXPECT_EQ(texture->Unlock(3), Result::Ok);
    EXPECT_EQ(texture->GetSurfaceLevel(3)->Width(), 1);

    auto cube = device.CreateCubeTexture(4, 1, Format::A8R8G8B8);
    // Face 6 lies past the six cube faces. Level 1 does not exist in a cube made with one level.
    EXPECT_EQ(cube->Lock(static_cast<CubeFace>(6), 0).bits, nullptr);
    EXPECT_EQ(cube->Lock(CubeFace::PositiveX, 1).bits, nullptr);
    EXPECT_EQ(cube->Unlock(CubeFace::NegativeZ, 0), Result::Failed) << "not locked";
    const LockedRect face = cube->Lock(CubeFace::NegativeZ, 0);
    ASSERT_NE(face.bits, nullptr);
    // One 4 by 4 face at 4 bytes a texel is 64 bytes.
    std::memset(face.bits, 0, 4 * 4 * 4);
    EXPECT_EQ(cube->Lock(CubeFace::NegativeZ, 0).bits, nullptr) << "locked twice";
    EXPECT_EQ(cube->Unlock(CubeFace::NegativeZ, 0), Result::Ok);
}

TYPED_TEST(DeviceContract, DrawsNeedASceneAndEverythingBound) {
    Device& device = this->D();
    const VertexElement elements[] = {{0, DeclType::Float3, DeclUsage::Position, 0}};
    auto declaration = device.CreateVertexDeclaration(elements);
    // Three Float3 vertices at 12 bytes each, and three 16-bit indices. Zero-filled, the triangle
    // collapses to a point, so the draws must succeed while covering no pixels.
    auto vertices = device.CreateVertexBuffer(3 * 12, BufferUsage::Static);
    auto indices = device.CreateIndexBuffer(3 * 2, IndexFormat::Index16, BufferUsage::Static);
    ProgramResult program = device.CreateProgram(
        {kVertexShader, kFragmentShader, {{"position", DeclUsage::Position, 0}}});
    ASSERT_NE(program.program, nullptr) << program.log;
    std::memset(vertices->Lock(0, 0, LockNone), 0, 3 * 12);
    ASSERT_EQ(vertices->Unlock(), Result::Ok);
    const std::uint16_t triangle[] = {0, 1, 2};
    std::memcpy(indices->Lock(0, 0, LockNone), triangle, sizeof triangle);
    ASSERT_EQ(indices->Unlock(), Result::Ok);
    const auto drawIndexed = [&] {
        return device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 3, 0, 1);
    };
    const auto draw = [&] { return device.DrawPrimitive(PrimitiveType::TriangleList, 0, 1); };

    EXPECT_EQ(device.EndScene(), Result::Failed);
    ASSERT_EQ(device.BeginScene(), Result::Ok);
    EXPECT_EQ(device.BeginScene(), Result::Failed);
    // Each draw fails until the program, the declaration and the stream are all bound; indexed
    // draws also need indices. After EndScene every draw fails again.
    EXPECT_EQ(draw(), Result::Failed);
    device.SetProgram(program.program.get());
    EXPECT_EQ(draw(), Result::Failed);
    device.SetVertexDeclaration(declaration.get());
    EXPECT_EQ(draw(), Result::Failed);
    device.SetStreamSource(vertices.get(), 0, 12);
    EXPECT_EQ(draw(), Result::Ok);
    EXPECT_EQ(drawIndexed(), Result::Failed);
    device.SetIndices(indices.get());
    EXPECT_EQ(drawIndexed(), Result::Ok);
    EXPECT_EQ(device.EndScene(), Result::Ok);
    EXPECT_EQ(draw(), Result::Failed);
    EXPECT_EQ(device.EndScene(), Result::Failed);

    // Bindings are cleared before the local buffers, declaration and program are destroyed at the
    // end of the test, so the device no longer refers to them then.
    device.SetStreamSource(nullptr, 0, 0);
    device.SetIndices(nullptr);
    device.SetVertexDeclaration(nullptr);
    device.SetProgram(nullptr);
}

} // namespace
