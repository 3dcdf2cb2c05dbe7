/*
 * Exercises RecordingDevice, a graphics device that keeps a log of every call with its arguments
 * and lets a test script its answers. Tests read that log through Calls, Count and the static
 * Describe, which prints a call's arguments as plain numbers. Failures are injected per call with
 * SetFailure and removed with ClearFailure, and device loss is scripted with SetCooperativeLevel.
 * Capabilities, multisample limits, transforms, uniform values and lock memory are held inside the
 * device, so tests can read back what the code under test wrote.
 */
#include "engine/platform/recordingDevice.h"
#include "engine/math/matrixHelpers.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace engine::platform;
using Call = RecordingDevice::Call;

namespace {

// The second element starts at byte 12 because three 4-byte floats come before it.
const VertexElement kElements[] = {{0, DeclType::Float3, DeclUsage::Position, 0},
                                   {12, DeclType::Float2, DeclUsage::TexCoord, 0}};

} // namespace

TEST(RecordingDevice, RecordsCallsWithTheirArguments) {
    RecordingDevice device;
    device.Clear(ClearTarget | ClearZBuffer, 0xFF0000FF, 1.0f, 0);
    device.BeginScene();
    device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 2, 0, 24, 6, 12);
    device.SetSamplerState(1, SamplerState{TextureFilter::Linear, TextureFilter::Linear,
                                           TextureFilter::Point, TextureAddress::Clamp,
                                           TextureAddress::Mirror, TextureAddress::Wrap});
    const auto& calls = device.Calls();
    ASSERT_EQ(calls.size(), 4u);
    // Enum and flag arguments print as integers: ClearTarget | ClearZBuffer prints as 3, and the
    // colour 0xFF0000FF prints in decimal.
    EXPECT_EQ(RecordingDevice::Describe(calls[0]), "Clear(3, 4278190335, 1, 0)");
    EXPECT_EQ(RecordingDevice::Describe(calls[1]), "BeginScene()");
    EXPECT_EQ(RecordingDevice::Describe(calls[2]), "DrawIndexedPrimitive(4, 2, 0, 24, 6, 12)");
    EXPECT_EQ(RecordingDevice::Describe(calls[3]), "SetSamplerState(1, 2, 2, 1, 3, 2)");
    EXPECT_EQ(device.Count(Call::Clear), 1u);

    // After ClearCalls empties the log, SetRecording(false) keeps later calls out of it, so
    // Present leaves the log empty.
    device.ClearCalls();
    device.SetRecording(false);
    device.Present();
    EXPECT_TRUE(device.Calls().empty());
}

// Rectangles are checked against the surface they lie on, as the OpenGL
// device checks them, so that the renderer's mistakes show without a GPU.
TEST(RecordingDevice, ViewportAndCopyRectanglesMustLieOnTheirSurface) {
    RecordingDevice device;
    PresentParameters parameters;
    parameters.width = 640;
    parameters.height = 480;
    // Reset sets the back buffer to 640 by 480, which is the surface the viewport and the source
    // rectangles below are checked against.
    ASSERT_EQ(device.Reset(parameters), Result::Ok);
    auto texture = device.CreateTexture(256, 256, 1, Format::X8R8G8B8, TextureUsage::RenderTarget);
    ASSERT_NE(texture, nullptr);
    Surface* level = texture->GetSurfaceLevel(0);
    device.ClearCalls();

    EXPECT_EQ(device.SetViewport({0, 0, 256, 256}), Result::Ok);
    // A height of 481 is one row past the 480-row back buffer.
    EXPECT_EQ(device.SetViewport({0, 0, 640, 481}), Result::Failed);
    // This viewport fits inside 640 by 480 but is still rejected, because its first and third
    // values are equal.
    EXPECT_EQ(device.SetViewport({10, 0, 10, 20}), Result::Failed);
    const Rect corner{0, 0, 256, 256}, outside{600, 0, 700, 100};
    EXPECT_EQ(device.StretchRect(device.GetBackBuffer(), &corner, level), Result::Ok);
    // The rectangle ends at 700, which is past the 640-wide back buffer.
    EXPECT_EQ(device.StretchRect(device.GetBackBuffer(), &outside, level), Result::Failed);
    // A null source rectangle is accepted and is logged as four zeros.
    EXPECT_EQ(device.StretchRect(device.GetBackBuffer(), nullptr, level), Result::Ok);

    // Rejected calls still go into the log, so all six attempts appear below in the order they
    // were made.
    std::vector<std::string> described;
    for (const auto& call : device.Calls())
        if (call.call == Call::SetViewport || call.call == Call::StretchRect)
            described.push_back(RecordingDevice::Describe(call));
    EXPECT_EQ(described, (std::vector<std::string>{
                             "SetViewport(0, 0, 256, 256)", "SetViewport(0, 0, 640, 481)",
                             "SetViewport(10, 0, 10, 20)", "StretchRect(0, 0, 256, 256)",
                             "StretchRect(600, 0, 700, 100)", "StretchRect(0, 0, 0, 0)"}));
}

TEST(RecordingDevice, InjectedFailures) {
    RecordingDevice device;
    // Each injected failure lasts until ClearFailure removes it, so every creation call below
    // returns null.
    device.SetFailure(Call::CreateVertexBuffer);
    device.SetFailure(Call::CreateIndexBuffer);
    device.SetFailure(Call::CreateTexture);
    EXPECT_EQ(device.CreateVertexBuffer(64, BufferUsage::Static), nullptr);
    EXPECT_EQ(device.CreateIndexBuffer(64, IndexFormat::Index16, BufferUsage::Static), nullptr);
    EXPECT_EQ(device.CreateTexture(64, 64, 1, Format::X8R8G8B8, TextureUsage::RenderTarget),
              nullptr);
    device.ClearFailure(Call::CreateTexture);
    auto texture = device.CreateTexture(64, 64, 1, Format::X8R8G8B8, TextureUsage::RenderTarget);
    ASSERT_NE(texture, nullptr);

    device.SetFailure(Call::GetSurfaceLevel);
    EXPECT_EQ(texture->GetSurfaceLevel(0), nullptr);
    device.ClearFailure(Call::GetSurfaceLevel);
    Surface* level = texture->GetSurfaceLevel(0);
    ASSERT_NE(level, nullptr);

    device.SetFailure(Call::StretchRect);
    EXPECT_EQ(device.StretchRect(device.GetBackBuffer(), nullptr, level), Result::Failed);
    device.ClearFailure(Call::StretchRect);
    EXPECT_EQ(device.StretchRect(device.GetBackBuffer(), nullptr, level), Result::Ok);

    device.SetFailure(Call::Lock);
    // A failed Lock hands back a null bits pointer rather than an error code.
    EXPECT_EQ(texture->Lock(0).bits, nullptr);

    device.SetFailure(Call::GetBackBuffer);
    EXPECT_EQ(device.GetBackBuffer(), nullptr);

    device.SetFailure(Call::SaveSurfaceToPng);
    EXPECT_EQ(device.SaveSurfaceToPng(level, "screenshots/screenshot0.png"), Result::Failed);
    device.ClearFailure(Call::SaveSurfaceToPng);
    EXPECT_EQ(device.SaveSurfaceToPng(level, "screenshots/screenshot0.png"), Result::Ok);
    // Only the successful save is listed; the save that failed earlier left no path.
    EXPECT_EQ(device.SavedPaths(), std::vector<std::string>{"screenshots/screenshot0.png"});

    device.SetFailure(Call::CreateProgram);
    ProgramResult program = device.CreateProgram({});
    EXPECT_EQ(program.program, nullptr);
    // A failed program still carries a non-empty log for the caller to report.
    EXPECT_FALSE(program.log.empty());

    // The second argument chooses the Result to return, so Present reports DeviceLost rather than
    // Failed.
    device.SetFailure(Call::Present, Result::DeviceLost);
    EXPECT_EQ(device.Present(), Result::DeviceLost);
}

TEST(RecordingDevice, LostThenNotResetThenReset) {
    RecordingDevice device;
    EXPECT_EQ(device.Present(), Result::Ok);
    device.SetCooperativeLevel(Result::DeviceLost);
    EXPECT_EQ(device.Present(), Result::DeviceLost);
    EXPECT_EQ(device.TestCooperativeLevel(), Result::DeviceLost);
    PresentParameters parameters;
    parameters.width = 800;
    parameters.height = 600;
    parameters.backBufferFormat = Format::R5G6B5;
    // While the device is lost, Reset is refused with DeviceLost.
    EXPECT_EQ(device.Reset(parameters), Result::DeviceLost);

    device.SetCooperativeLevel(Result::DeviceNotReset);
    EXPECT_EQ(device.TestCooperativeLevel(), Result::DeviceNotReset);
    // In the not-reset state Present still reports DeviceLost, and only a Reset brings the device
    // back to Ok.
    EXPECT_EQ(device.Present(), Result::DeviceLost);
    ASSERT_EQ(device.Reset(parameters), Result::Ok);
    EXPECT_EQ(device.TestCooperativeLevel(), Result::Ok);
    EXPECT_EQ(device.Present(), Result::Ok);
    EXPECT_EQ(device.GetBackBuffer()->Width(), 800);
    EXPECT_EQ(device.GetBackBuffer()->GetFormat(), Format::R5G6B5);
    EXPECT_EQ(device.GetRenderTarget(0), device.GetBackBuffer());
    // Index 6 is the successful Reset only if SetCooperativeLevel is not logged: Present, Present,
    // TestCooperativeLevel, the refused Reset, TestCooperativeLevel and Present come before it.
    // R5G6B5 prints as 23.
    EXPECT_EQ(RecordingDevice::Describe(device.Calls()[6]), "Reset(800, 600, 23, 1, 0)");
}

TEST(RecordingDevice, LockHandsOutMemoryThatKeepsItsContents) {
    RecordingDevice device;
    auto indices = device.CreateIndexBuffer(12, IndexFormat::Index16, BufferUsage::Static);
    ASSERT_NE(indices, nullptr);
    const std::uint16_t values[] = {0, 1, 2, 2, 1, 3};
    void* bytes = indices->Lock(0, 0, LockNone);
    ASSERT_NE(bytes, nullptr);
    std::memcpy(bytes, values, sizeof(values));
    EXPECT_EQ(indices->Unlock(), Result::Ok);
    // The offset counts bytes, so 4 skips two 16-bit indices: again[0] is values[2], which is 2,
    // and again[3] is values[5], which is 3.
    auto* again = static_cast<std::uint16_t*>(indices->Lock(4, 8, LockReadOnly));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again[0], 2);
    EXPECT_EQ(again[3], 3);
    indices->Unlock();

    // A level count of 0 asks for the full chain: the largest side, 256, halves down to 1 over 9
    // levels.
    auto dxt = device.CreateTexture(256, 128, 0, Format::DXT1, TextureUsage::Static);
    ASSERT_NE(dxt, nullptr);
    EXPECT_EQ(dxt->LevelCount(), 9);
    // DXT1 stores 4-by-4 blocks of 8 bytes each, so a 256-wide row holds 64 blocks and its pitch
    // is 512.
    EXPECT_EQ(dxt->Lock(0).pitch, 64u * 8u);
    EXPECT_EQ(dxt->GetSurfaceLevel(8)->Width(), 1);
    auto cube = device.CreateCubeTexture(64, 0, Format::A8R8G8B8);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->LevelCount(), 7);
    // Level 1 of the 64-wide cube is 32 wide, and at 4 bytes per A8R8G8B8 texel its pitch is 128.
    EXPECT_EQ(cube->Lock(CubeFace::NegativeZ, 1).pitch, 32u * 4u);
    auto declaration = device.CreateVertexDeclaration(kElements);
    ASSERT_NE(declaration, nullptr);
    EXPECT_EQ(declaration->Elements().size(), 2u);
    EXPECT_EQ(declaration->Elements()[1].usage, DeclUsage::TexCoord);
}

TEST(RecordingDevice, AnswersCapabilityQuestionsAsTold) {
    RecordingDevice device;
    EXPECT_EQ(device.GetCaps().pixelShaderVersion, 0xFFFF0300u);
    // Caps returns writable capabilities, and GetCaps reports the edited value afterwards.
    device.Caps().pixelShaderVersion = 0xFFFF0200;
    EXPECT_EQ(device.GetCaps().pixelShaderVersion, 0xFFFF0200u);
    EXPECT_TRUE(device.CheckMultiSample(Format::X8R8G8B8, true, 4));
    // By default 4 samples pass but 6 do not.
    EXPECT_FALSE(device.CheckMultiSample(Format::X8R8G8B8, true, 6));
    device.SetMultiSampleLimit(Format::X8R8G8B8, 2);
    EXPECT_FALSE(device.CheckMultiSample(Format::X8R8G8B8, true, 4));
    EXPECT_TRUE(device.CheckMultiSample(Format::X8R8G8B8, true, 2));
    // A count of 0 passes even under the limit of 2.
    EXPECT_TRUE(device.CheckMultiSample(Format::X8R8G8B8, true, 0));
}

TEST(RecordingDevice, ProgramsListTheirUniformsAndKeepValues) {
    RecordingDevice device;
    ProgramSource source;
    source.vertex = "#version 330 core\nuniform mat4 WorldViewProjection;\nuniform vec4 Light[4];\n"
                    "in vec3 position;\nvoid main() { gl_Position = vec4(position, 1.0); }\n";
    source.fragment =
        "#version 330 core\nuniform sampler2D diffuse;\nuniform vec4 Light[4];\n"
        "uniform float Time;\nout vec4 colour;\nvoid main() { colour = vec4(Time); }\n";
    ProgramResult result = device.CreateProgram(source);
    ASSERT_NE(result.program, nullptr);
    const auto& uniforms = result.program->Uniforms();
    // Light is declared in both stages but is listed once, which leaves four uniforms in order of
    // first appearance.
    ASSERT_EQ(uniforms.size(), 4u);
    EXPECT_EQ(uniforms[0].name, "WorldViewProjection");
    EXPECT_EQ(uniforms[0].type, UniformType::Float4x4);
    EXPECT_EQ(uniforms[1].name, "Light");
    EXPECT_EQ(uniforms[1].arraySize, 4);
    EXPECT_EQ(uniforms[2].type, UniformType::Sampler2D);
    // Locations advance by array size: WorldViewProjection takes 0 and Light takes 1 to 4, so
    // diffuse gets 5.
    EXPECT_EQ(uniforms[2].location, 5);
    const UniformInfo* time = result.program->FindUniform("Time");
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->type, UniformType::Float);

    const float light[8] = {1, 2, 3, 1, 4, 5, 6, 1};
    device.SetUniform(result.program.get(), uniforms[1].location, UniformType::Float4, light, 2);
    // Two Float4 elements are stored as all 8 floats, read back at the same location.
    EXPECT_EQ(device.UniformFloats(result.program.get(), uniforms[1].location),
              std::vector<float>(light, light + 8));
    // The last entry in the log is the SetUniform call just made.
    EXPECT_EQ(RecordingDevice::Describe(device.Calls().back()), "SetUniform(1, 3, 2, 1, 2, 3)");
}

TEST(RecordingDevice, KeepsTransformsPerState) {
    RecordingDevice device;
    const auto view = engine::math::MatrixTranslation(1, 2, 3);
    const auto projection = engine::math::MatrixScaling(2, 2, 2);
    device.SetTransform(TransformState::View, view);
    device.SetTransform(TransformState::Projection, projection);
    engine::math::Matrix4x4 stored;
    device.GetTransform(TransformState::View, stored);
    // Translation lands in m[12] to m[14].
    EXPECT_EQ(stored.m[12], 1.0f);
    EXPECT_EQ(stored.m[14], 3.0f);
    device.GetTransform(TransformState::Projection, stored);
    EXPECT_EQ(stored.m[0], 2.0f);
    // GetTransform overwrites the whole output matrix, so no translation is left over from the
    // view.
    EXPECT_EQ(stored.m[12], 0.0f);
    device.GetTransform(TransformState::World, stored);
    // A state that was never set reads back as identity.
    EXPECT_EQ(stored.m[0], 1.0f);
    // Only the transform state is logged, and Projection prints as 3; the matrix itself is not
    // part of the description.
    EXPECT_EQ(RecordingDevice::Describe(device.Calls()[1]), "SetTransform(3)");
}
