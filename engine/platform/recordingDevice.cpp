/*
 * Implements the recording device: each Device call first appends a CallRecord when recording is
 * on, then checks its arguments with the deviceValidation helpers, then consults a per-call table
 * of injected failures before touching the small state it tracks. Because recording comes before
 * any check, rejected and failed calls still show up in the log. Creation methods return null on
 * either an injected failure or invalid arguments and record the null pointer as the object. The
 * tracked state covers the current render and depth targets, the scene flag, draw bindings, render
 * states, sixteen-float transforms, uniform values per program and location, and the paths given
 * to PNG saves.
 */
#include "engine/platform/recordingDevice.h"

#include "engine/math/matrix4x4.h"
#include "engine/platform/deviceValidation.h"
#include "engine/platform/recordedObjects.h"

#include <algorithm>
#include <cstring>
#include <iomanip>
#include <sstream>

namespace engine::platform {

using Call = RecordingDevice::Call;

// Both owned surfaces start at 1024x768 to match the present parameters set below.
RecordingDevice::RecordingDevice()
    : mBackBuffer(std::make_unique<RecordedSurface>(1024, 768, Format::X8R8G8B8)),
      mDepthStencil(std::make_unique<RecordedSurface>(1024, 768, Format::D24S8)) {
    // Every call starts out succeeding until a test injects a failure.
    mFailures.fill(Result::Ok);
    mCalls.reserve(4096);
    mCaps.pixelShaderVersion = 0xFFFF0300;
    mCaps.vertexShaderVersion = 0xFFFF0300;
    mCaps.vertexProcessingCaps = 0x17B;
    mCaps.maxTextureSize = 8192;
    mCaps.maxSamples = 4;
    mCaps.driver = "recording";
    mCaps.description = "Recording device";
    mCaps.deviceName = "recording0";
    // Only these three formats get a limit; any format absent from the map passes CheckMultiSample
    // only at one sample or fewer.
    mMultiSampleLimits = {{Format::A8R8G8B8, 4}, {Format::X8R8G8B8, 4}, {Format::R5G6B5, 4}};
    mParameters.width = 1024;
    mParameters.height = 768;
    // The current targets start as the owned surfaces, so GetRenderTarget(0) returns the back
    // buffer before any SetRenderTarget.
    mRenderTarget = mBackBuffer.get();
    mDepthTarget = mDepthStencil.get();
    // Each stored transform starts as the identity: indices 0, 5, 10 and 15 are the diagonal of a
    // 4x4 matrix laid out in 16 floats.
    for (auto& transform : mTransforms) {
        transform.fill(0.0f);
        transform[0] = transform[5] = transform[10] = transform[15] = 1.0f;
    }
}

RecordingDevice::~RecordingDevice() = default;

// When recording is off the call is dropped entirely; omitted arguments stay zero.
void RecordingDevice::Record(Call call, const void* object, const void* other,
                             std::array<double, 6> args) {
    if (mRecording) {
        mCalls.push_back({call, object, other, args});
    }
}

// Linear scan over the whole log, counting records whose call matches.
std::size_t RecordingDevice::Count(Call call) const {
    return static_cast<std::size_t>(
        std::count_if(mCalls.begin(), mCalls.end(),
                      [call](const CallRecord& record) { return record.call == call; }));
}

// Precision 12 keeps large integers whole: the colour 4278190335 prints as is instead of
// 4.27819e+09 under the default precision of 6. Only the first ArgumentCount(call) slots are
// printed, so unused zero slots are left out.
std::string RecordingDevice::Describe(const CallRecord& record) {
    std::ostringstream out;
    out << std::setprecision(12) << CallName(record.call) << '(';
    const int count = ArgumentCount(record.call);
    for (int i = 0; i < count; ++i) {
        out << (i ? ", " : "") << record.args[i];
    }
    out << ')';
    return out.str();
}

void RecordingDevice::SetFailure(Call call, Result result) {
    mFailures[static_cast<std::size_t>(call)] = result;
}

void RecordingDevice::ClearFailure(Call call) {
    mFailures[static_cast<std::size_t>(call)] = Result::Ok;
}

void RecordingDevice::SetMultiSampleLimit(Format format, int maxSamples) {
    mMultiSampleLimits[format] = maxSamples;
}

// Returns a copy; the result is empty when the location was never stored, including after a
// SetUniform that failed validation.
std::vector<std::int32_t> RecordingDevice::UniformBits(const Program* program, int location) const {
    const auto found = mUniforms.find({program, location});
    return found == mUniforms.end() ? std::vector<std::int32_t>{} : found->second;
}

// The stored words are float bit patterns for float uniforms, so copying the bytes back yields the
// original floats; an empty store gives an empty result.
std::vector<float> RecordingDevice::UniformFloats(const Program* program, int location) const {
    const std::vector<std::int32_t> bits = UniformBits(program, location);
    std::vector<float> values(bits.size());
    std::memcpy(values.data(), bits.data(), bits.size() * sizeof(float));
    return values;
}

// The windowed flag is ignored. A negative limit rejects even one sample; otherwise one sample or
// fewer passes for any format. Above that the format must be listed: X8R8G8B8 with limit 4 accepts
// 4 and rejects 8, and an unlisted format rejects 2.
bool RecordingDevice::CheckMultiSample(Format format, bool, int samples) const {
    const auto found = mMultiSampleLimits.find(format);
    if (found != mMultiSampleLimits.end() && found->second < 0) {
        return false;
    }
    if (samples <= 1) {
        return true;
    }
    return found != mMultiSampleLimits.end() && samples <= found->second;
}

// Only reports the level a test set; it never changes it.
Result RecordingDevice::TestCooperativeLevel() {
    Record(Call::TestCooperativeLevel, nullptr);
    return mCooperativeLevel;
}

Result RecordingDevice::Reset(const PresentParameters& parameters) {
    Record(Call::Reset, nullptr, nullptr,
           {double(parameters.width), double(parameters.height), Code(parameters.backBufferFormat),
            double(parameters.windowed), double(parameters.multiSample)});
    // Only DeviceLost blocks a reset; any other level, Ok included, goes on to the injected
    // failure check and then succeeds.
    if (mCooperativeLevel == Result::DeviceLost) {
        return Result::DeviceLost;
    }
    // On an injected failure the parameters, surfaces and targets are left as they were.
    if (FailureOf(Call::Reset) != Result::Ok) {
        return FailureOf(Call::Reset);
    }
    mCooperativeLevel = Result::Ok;
    mParameters = parameters;
    // A width or height of zero or less keeps the current size: resetting with width 0 from
    // 1024x768 keeps width 1024.
    const int width = parameters.width > 0 ? parameters.width : mBackBuffer->Width();
    const int height = parameters.height > 0 ? parameters.height : mBackBuffer->Height();
    mBackBuffer->Resize(width, height, parameters.backBufferFormat);
    mDepthStencil->Resize(width, height, parameters.depthStencilFormat);
    // Any render or depth target set earlier is dropped in favour of the owned surfaces, and an
    // open scene is ended.
    mRenderTarget = mBackBuffer.get();
    mDepthTarget = mDepthStencil.get();
    mBindings.inScene = false;
    return Result::Ok;
}

std::unique_ptr<VertexBuffer> RecordingDevice::CreateVertexBuffer(std::uint32_t size,
                                                                  BufferUsage usage) {
    // The object is made only when no failure is injected and the size is valid; the record
    // follows, so it holds the new buffer or null.
    auto buffer = FailureOf(Call::CreateVertexBuffer) == Result::Ok && ValidBufferSize(size)
                      ? MakeRecordedVertexBuffer(*this, size)
                      : nullptr;
    Record(Call::CreateVertexBuffer, buffer.get(), nullptr, {double(size), Code(usage)});
    return buffer;
}

std::unique_ptr<IndexBuffer>
RecordingDevice::CreateIndexBuffer(std::uint32_t size, IndexFormat format, BufferUsage usage) {
    auto buffer = FailureOf(Call::CreateIndexBuffer) == Result::Ok && ValidBufferSize(size)
                      ? MakeRecordedIndexBuffer(*this, size, format)
                      : nullptr;
    Record(Call::CreateIndexBuffer, buffer.get(), nullptr,
           {double(size), Code(format), Code(usage)});
    return buffer;
}

std::unique_ptr<VertexDeclaration>
RecordingDevice::CreateVertexDeclaration(std::span<const VertexElement> elements) {
    auto declaration =
        FailureOf(Call::CreateVertexDeclaration) == Result::Ok && ValidDeclaration(elements)
            ? MakeRecordedDeclaration(elements)
            : nullptr;
    Record(Call::CreateVertexDeclaration, declaration.get(), nullptr, {double(elements.size())});
    return declaration;
}

std::unique_ptr<Texture> RecordingDevice::CreateTexture(int width, int height, int levels,
                                                        Format format, TextureUsage usage) {
    const bool valid = ValidTexture(mCaps, width, height, format, usage);
    // Render-target textures always get a single level, whatever was requested, while the record
    // keeps the requested level count.
    auto texture =
        FailureOf(Call::CreateTexture) == Result::Ok && valid
            ? MakeRecordedTexture(*this, width, height,
                                  usage == TextureUsage::RenderTarget ? 1 : levels, format)
            : nullptr;
    Record(Call::CreateTexture, texture.get(), nullptr,
           {double(width), double(height), double(levels), Code(format), Code(usage)});
    return texture;
}

std::unique_ptr<CubeTexture> RecordingDevice::CreateCubeTexture(int edgeLength, int levels,
                                                                Format format) {
    const bool valid = ValidCubeTexture(mCaps, edgeLength, format);
    auto texture = FailureOf(Call::CreateCubeTexture) == Result::Ok && valid
                       ? MakeRecordedCubeTexture(*this, edgeLength, levels, format)
                       : nullptr;
    Record(Call::CreateCubeTexture, texture.get(), nullptr,
           {double(edgeLength), double(levels), Code(format)});
    return texture;
}

std::unique_ptr<Surface>
RecordingDevice::CreateDepthStencilSurface(int width, int height, Format format, int multiSample) {
    // The multisample count is only recorded; it plays no part in validation or in the surface
    // that is made.
    auto surface = FailureOf(Call::CreateDepthStencilSurface) == Result::Ok &&
                           ValidDepthStencilSurface(width, height, format)
                       ? std::make_unique<RecordedSurface>(width, height, format)
                       : nullptr;
    Record(Call::CreateDepthStencilSurface, surface.get(), nullptr,
           {double(width), double(height), Code(format), double(multiSample)});
    return surface;
}

ProgramResult RecordingDevice::CreateProgram(const ProgramSource& source) {
    ProgramResult result;
    // An injected failure yields no program and a log shaped like a compiler error message.
    if (FailureOf(Call::CreateProgram) == Result::Ok) {
        result.program = MakeRecordedProgram(source);
    } else {
        result.log = "0:1(1): error: program creation failed on request";
    }
    Record(Call::CreateProgram, result.program.get());
    return result;
}

// The back buffer pointer is recorded even when an injected failure makes the call return null.
Surface* RecordingDevice::GetBackBuffer() {
    Record(Call::GetBackBuffer, mBackBuffer.get());
    return FailureOf(Call::GetBackBuffer) == Result::Ok ? mBackBuffer.get() : nullptr;
}

Surface* RecordingDevice::GetDepthStencilSurface() {
    Record(Call::GetDepthStencilSurface, mDepthStencil.get());
    return FailureOf(Call::GetDepthStencilSurface) == Result::Ok ? mDepthStencil.get() : nullptr;
}

Result RecordingDevice::SetRenderTarget(int index, Surface* surface) {
    Record(Call::SetRenderTarget, surface, nullptr, {double(index)});
    // Validation is checked before the injected failure, so invalid arguments always report
    // Failed; the target is unchanged on either failure. Any accepted index replaces the single
    // tracked target.
    if (!ValidRenderTarget(index, surface)) {
        return Result::Failed;
    }
    if (FailureOf(Call::SetRenderTarget) != Result::Ok) {
        return FailureOf(Call::SetRenderTarget);
    }
    mRenderTarget = surface;
    return Result::Ok;
}

Surface* RecordingDevice::GetRenderTarget(int index) {
    Record(Call::GetRenderTarget, mRenderTarget, nullptr, {double(index)});
    // Only index 0 returns the target; other indices return null but still record the current
    // target.
    return index == 0 && FailureOf(Call::GetRenderTarget) == Result::Ok ? mRenderTarget : nullptr;
}

Result RecordingDevice::SetDepthStencilSurface(Surface* surface) {
    Record(Call::SetDepthStencilSurface, surface);
    if (!ValidDepthTarget(surface)) {
        return Result::Failed;
    }
    if (FailureOf(Call::SetDepthStencilSurface) != Result::Ok) {
        return FailureOf(Call::SetDepthStencilSurface);
    }
    mDepthTarget = surface;
    return Result::Ok;
}

Result RecordingDevice::SetViewport(const Rect& viewport) {
    // The viewport is recorded and validated against the current render target; no viewport is
    // stored.
    Record(Call::SetViewport, mRenderTarget, nullptr,
           {double(viewport.left), double(viewport.top), double(viewport.right),
            double(viewport.bottom)});
    if (!ValidViewport(viewport, mRenderTarget)) {
        return Result::Failed;
    }
    return FailureOf(Call::SetViewport);
}

Result RecordingDevice::StretchRect(Surface* source, const Rect* sourceRect, Surface* destination) {
    const Rect rect = sourceRect ? *sourceRect : Rect{};
    Record(Call::StretchRect, source, destination,
           {double(rect.left), double(rect.top), double(rect.right), double(rect.bottom)});
    if (!ValidStretch(source, sourceRect, destination)) {
        return Result::Failed;
    }
    return FailureOf(Call::StretchRect);
}

Result RecordingDevice::Clear(std::uint32_t flags, std::uint32_t color, float z,
                              std::uint32_t stencil) {
    Record(Call::Clear, nullptr, nullptr,
           {double(flags), double(color), double(z), double(stencil)});
    // Invalid flags report Failed regardless of any injected failure.
    return ValidClear(flags) ? FailureOf(Call::Clear) : Result::Failed;
}

Result RecordingDevice::BeginScene() {
    Record(Call::BeginScene, nullptr);
    // Nested BeginScene calls fail; an injected failure leaves the device outside a scene.
    if (mBindings.inScene) {
        return Result::Failed;
    }
    if (FailureOf(Call::BeginScene) != Result::Ok) {
        return FailureOf(Call::BeginScene);
    }
    mBindings.inScene = true;
    return Result::Ok;
}

Result RecordingDevice::EndScene() {
    Record(Call::EndScene, nullptr);
    if (!mBindings.inScene) {
        return Result::Failed;
    }
    // The scene flag is cleared before the injected failure is returned, so a failing EndScene
    // still ends the scene.
    mBindings.inScene = false;
    return FailureOf(Call::EndScene);
}

Result RecordingDevice::Present() {
    Record(Call::Present, nullptr);
    // Any level other than Ok, DeviceNotReset included, reports DeviceLost ahead of any injected
    // failure.
    if (mCooperativeLevel != Result::Ok) {
        return Result::DeviceLost;
    }
    return FailureOf(Call::Present);
}

Result RecordingDevice::SaveSurfaceToPng(Surface* surface, const std::string& path) {
    Record(Call::SaveSurfaceToPng, surface);
    if (!ValidReadback(surface)) {
        return Result::Failed;
    }
    if (FailureOf(Call::SaveSurfaceToPng) != Result::Ok) {
        return FailureOf(Call::SaveSurfaceToPng);
    }
    // No file is written; the path is kept only when the save succeeds.
    mSavedPaths.push_back(path);
    return Result::Ok;
}

// No pixels are kept: a readable surface reads as transparent black.
Result RecordingDevice::ReadSurface(Surface* surface, std::vector<std::uint8_t>& rgba) {
    Record(Call::ReadSurface, surface);
    if (!ValidReadback(surface)) {
        return Result::Failed;
    }
    if (FailureOf(Call::ReadSurface) != Result::Ok) {
        return FailureOf(Call::ReadSurface);
    }
    // Casting the width to size_t first keeps the product from overflowing int; a 1024x768 surface
    // gives 3,145,728 zero bytes.
    rgba.assign(static_cast<std::size_t>(surface->Width()) * surface->Height() * 4, 0);
    return Result::Ok;
}

void RecordingDevice::SetTransform(TransformState state, const math::Matrix4x4& matrix) {
    // Only the transform state goes into the record, not the matrix; GetTransform records nothing.
    Record(Call::SetTransform, nullptr, nullptr, {Code(state)});
    std::copy(matrix.m, matrix.m + 16, mTransforms[TransformIndex(state)].begin());
}

void RecordingDevice::GetTransform(TransformState state, math::Matrix4x4& matrix) const {
    const auto& stored = mTransforms[TransformIndex(state)];
    std::copy(stored.begin(), stored.end(), matrix.m);
}

void RecordingDevice::SetCullMode(CullMode mode) {
    Record(Call::SetCullMode, nullptr, nullptr, {Code(mode)});
    // Changes only the cull mode in the stored states, whereas ApplyRenderStates replaces all of
    // them.
    mRenderStates.cullMode = mode;
}

void RecordingDevice::ApplyRenderStates(const RenderStates& states) {
    Record(Call::ApplyRenderStates, nullptr, nullptr,
           {double(states.zEnable), double(states.zWriteEnable), Code(states.cullMode),
            double(states.alphaBlendEnable), double(states.alphaTestEnable),
            Code(states.fillMode)});
    mRenderStates = states;
}

void RecordingDevice::SetVertexDeclaration(VertexDeclaration* declaration) {
    Record(Call::SetVertexDeclaration, declaration);
    // Bindings, null included, are stored without checks; ValidDraw examines them when a draw is
    // made.
    mBindings.declaration = declaration;
}

void RecordingDevice::SetStreamSource(VertexBuffer* buffer, std::uint32_t offset,
                                      std::uint32_t stride) {
    Record(Call::SetStreamSource, buffer, nullptr, {double(offset), double(stride)});
    mBindings.stream = buffer;
}

void RecordingDevice::SetIndices(IndexBuffer* buffer) {
    Record(Call::SetIndices, buffer);
    mBindings.indices = buffer;
}

Result RecordingDevice::DrawIndexedPrimitive(PrimitiveType type, int baseVertexIndex,
                                             std::uint32_t minIndex, std::uint32_t numVertices,
                                             std::uint32_t startIndex,
                                             std::uint32_t primitiveCount) {
    Record(Call::DrawIndexedPrimitive, nullptr, nullptr,
           {Code(type), double(baseVertexIndex), double(minIndex), double(numVertices),
            double(startIndex), double(primitiveCount)});
    // Draws change no state; the flag tells ValidDraw whether the draw is indexed.
    return ValidDraw(mBindings, true) ? FailureOf(Call::DrawIndexedPrimitive) : Result::Failed;
}

Result RecordingDevice::DrawPrimitive(PrimitiveType type, std::uint32_t startVertex,
                                      std::uint32_t primitiveCount) {
    Record(Call::DrawPrimitive, nullptr, nullptr,
           {Code(type), double(startVertex), double(primitiveCount)});
    return ValidDraw(mBindings, false) ? FailureOf(Call::DrawPrimitive) : Result::Failed;
}

void RecordingDevice::SetProgram(Program* program) {
    Record(Call::SetProgram, program);
    mBindings.program = program;
}

void RecordingDevice::SetUniform(Program* program, int location, UniformType type,
                                 const void* values, int count) {
    const int components = UniformComponents(type);
    // The slots hold location, type and count, then at most three leading scalar values: a vec4
    // with count 1 has 4 values, of which x, y and z are recorded.
    std::array<double, 6> args{double(location), double(static_cast<int>(type)), double(count)};
    // Every type other than Int, Bool and the two samplers is read as floats.
    const bool isFloat = type != UniformType::Int && type != UniformType::Bool &&
                         type != UniformType::Sampler2D && type != UniformType::SamplerCube;
    for (int i = 0; i < std::min(components * count, 3); ++i) {
        if (isFloat) {
            args[3 + i] = static_cast<const float*>(values)[i];
        } else {
            args[3 + i] = static_cast<const std::int32_t*>(values)[i];
        }
    }
    Record(Call::SetUniform, program, nullptr, args);
    // A rejected call or a type with zero components is still recorded but leaves any stored value
    // untouched.
    if (!ValidUniform(program, location, count) || components == 0) {
        return;
    }
    // Raw 32-bit words are stored whatever the type, replacing the previous value for this program
    // and location; UniformFloats turns them back into floats.
    std::vector<std::int32_t>& stored = mUniforms[{program, location}];
    const auto* first = static_cast<const std::int32_t*>(values);
    stored.assign(first, first + components * count);
}

void RecordingDevice::SetTexture(int unit, BaseTexture* texture) {
    // Only recorded, with the texture in the second object slot; no texture binding is kept.
    Record(Call::SetTexture, nullptr, texture, {double(unit)});
}

void RecordingDevice::SetSamplerState(int unit, const SamplerState& state) {
    // Only recorded; no sampler state is kept, so the device cannot report it back.
    Record(Call::SetSamplerState, nullptr, nullptr,
           {double(unit), Code(state.minFilter), Code(state.magFilter), Code(state.mipFilter),
            Code(state.addressU), Code(state.addressV)});
}

} // namespace engine::platform
