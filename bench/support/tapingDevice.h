/*
 * Wraps a device so that every call reaches the inner device unchanged and, while the public
 * taping flag is on, each recorded kind of call is also appended to the public tape as a TapedCall
 * holding the arguments a replay needs. StartTape clears the tape, seeds it with the current
 * render target 0 and depth-stencil surface, and only then turns taping on. mDepth follows Reset
 * and SetDepthStencilSurface whether or not taping is on, so that seed names the surface the frame
 * draws into. Calls that return a Result are kept only when it is Ok; void calls are kept whenever
 * taping is on.
 */
#pragma once

#include "engine/platform/deviceCalls.h"
#include "engine/platform/deviceValidation.h"
#include "support/forwardingDevice.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kovra::bench {

// One device call of a frame, with the arguments its replay needs.
struct TapedCall {
    using Kind = engine::platform::DeviceCall;
    // Each kind fills only the fields its arguments need; the rest keep the defaults given here,
    // since Make starts from a default call.
    Kind kind = Kind::Present;
    // The call's main handle as an untyped pointer: a surface, buffer, declaration, program or
    // texture, or StretchRect's source.
    const void* object = nullptr;
    // Used only by StretchRect, for its destination.
    const void* other = nullptr;
    std::uint32_t a = 0, b = 0, c = 0, d = 0; // the call's integer arguments in order
    int base = 0;                             // base vertex index
    float z = 0.0f;                           // clear depth
    engine::platform::RenderStates states;    // States; Cull carries its mode here
    engine::platform::SamplerState sampler;
    engine::platform::Rect rect; // Viewport; Stretch's source, empty for the whole
    engine::platform::UniformType type = engine::platform::UniformType::Other;
    // For SetUniform, a copy of the raw 32-bit words, so the caller's array may change after the
    // call without changing the tape.
    std::vector<std::uint32_t> words; // uniform values
};

// Passes every call to the device it wraps and, while taping, keeps the
// calls that make up a frame: targets, clears, copies, state, bindings,
// uniforms and draws. Its own cost is one virtual call and a test.
class TapingDevice final : public ForwardingDevice {
public:
    explicit TapingDevice(std::unique_ptr<engine::platform::Device> inner)
        : ForwardingDevice(std::move(inner)) {}

    // Starts a tape with the targets in use, so that it draws where the
    // frame began drawing.
    void StartTape() {
        // A second StartTape drops the previous tape entirely.
        tape.clear();
        {
            TapedCall call = Make(TapedCall::Kind::SetRenderTarget);
            // Index 0 only; targets the frame sets later are taped by SetRenderTarget as they
            // happen.
            call.object = Inner().GetRenderTarget(0);
            Keep(std::move(call));
        }
        {
            TapedCall call = Make(TapedCall::Kind::SetDepthStencilSurface);
            // mDepth holds the last surface set or made by Reset, and may be null after a Reset
            // without an automatic depth-stencil.
            call.object = mDepth;
            Keep(std::move(call));
        }
        taping = true;
    }

    // Public: StartTape is the only member that sets taping to true; whoever holds the device
    // clears it and reads tape directly.
    bool taping = false;
    std::vector<TapedCall> tape;
    Result Reset(const engine::platform::PresentParameters& parameters) override {
        const Result result = ForwardingDevice::Reset(parameters);
        // On failure mDepth keeps its old value; with autoDepthStencil the surface the reset made
        // is read back, otherwise mDepth becomes null.
        if (result == Result::Ok)
            mDepth = parameters.autoDepthStencil ? Inner().GetDepthStencilSurface() : nullptr;
        return result;
    }
    Result SetRenderTarget(int index, Surface* surface) override {
        const Result result = Inner().SetRenderTarget(index, surface);
        if (taping && result == Result::Ok) {
            TapedCall call = Make(TapedCall::Kind::SetRenderTarget);
            call.object = surface;
            Keep(std::move(call));
        }
        return result;
    }
    Result SetDepthStencilSurface(Surface* surface) override {
        const Result result = Inner().SetDepthStencilSurface(surface);
        // Updated even while not taping, so a later StartTape seeds the surface actually in use.
        if (result == Result::Ok)
            mDepth = surface;
        if (taping && result == Result::Ok) {
            TapedCall call = Make(TapedCall::Kind::SetDepthStencilSurface);
            call.object = surface;
            Keep(std::move(call));
        }
        return result;
    }
    Result SetViewport(const engine::platform::Rect& viewport) override {
        const Result result = Inner().SetViewport(viewport);
        if (taping && result == Result::Ok) {
            TapedCall call = Make(TapedCall::Kind::SetViewport);
            call.rect = viewport;
            Keep(std::move(call));
        }
        return result;
    }
    Result StretchRect(Surface* source, const engine::platform::Rect* sourceRect,
                       Surface* destination) override {
        const Result result = Inner().StretchRect(source, sourceRect, destination);
        if (taping && result == Result::Ok) {
            TapedCall call = Make(TapedCall::Kind::StretchRect);
            call.object = source;
            call.other = destination;
            // A null source rectangle becomes a default Rect, which the field's comment reads as
            // the whole surface.
            call.rect = sourceRect ? *sourceRect : engine::platform::Rect{};
            Keep(std::move(call));
        }
        return result;
    }
    Result Clear(std::uint32_t flags, std::uint32_t color, float z,
                 std::uint32_t stencil) override {
        const Result result = Inner().Clear(flags, color, z, stencil);
        if (taping && result == Result::Ok) {
            TapedCall call = Make(TapedCall::Kind::Clear);
            // Packing: a = flags, b = color, c = stencil, with the depth in z.
            call.a = flags;
            call.b = color;
            call.c = stencil;
            call.z = z;
            Keep(std::move(call));
        }
        return result;
    }
    Result Present() override {
        const Result result = Inner().Present();
        if (taping && result == Result::Ok) {
            TapedCall call = Make(TapedCall::Kind::Present);
            Keep(std::move(call));
        }
        return result;
    }
    void SetCullMode(engine::platform::CullMode mode) override {
        Inner().SetCullMode(mode);
        // No Result to test here, so the call is kept whenever taping is on.
        if (taping) {
            TapedCall call = Make(TapedCall::Kind::SetCullMode);
            // Only cullMode is meaningful for this kind; the other RenderStates fields stay at
            // their defaults.
            call.states.cullMode = mode;
            Keep(std::move(call));
        }
    }
    void ApplyRenderStates(const engine::platform::RenderStates& states) override {
        Inner().ApplyRenderStates(states);
        if (taping) {
            TapedCall call = Make(TapedCall::Kind::ApplyRenderStates);
            // The whole RenderStates value is copied into the call.
            call.states = states;
            Keep(std::move(call));
        }
    }
    void SetVertexDeclaration(engine::platform::VertexDeclaration* declaration) override {
        Inner().SetVertexDeclaration(declaration);
        if (taping) {
            TapedCall call = Make(TapedCall::Kind::SetVertexDeclaration);
            call.object = declaration;
            Keep(std::move(call));
        }
    }
    void SetStreamSource(engine::platform::VertexBuffer* buffer, std::uint32_t offset,
                         std::uint32_t stride) override {
        Inner().SetStreamSource(buffer, offset, stride);
        if (taping) {
            TapedCall call = Make(TapedCall::Kind::SetStreamSource);
            call.object = buffer;
            // a = offset, b = stride.
            call.a = offset;
            call.b = stride;
            Keep(std::move(call));
        }
    }
    void SetIndices(engine::platform::IndexBuffer* buffer) override {
        Inner().SetIndices(buffer);
        if (taping) {
            TapedCall call = Make(TapedCall::Kind::SetIndices);
            call.object = buffer;
            Keep(std::move(call));
        }
    }
    Result DrawIndexedPrimitive(engine::platform::PrimitiveType type, int baseVertexIndex,
                                std::uint32_t minIndex, std::uint32_t numVertices,
                                std::uint32_t startIndex, std::uint32_t primitiveCount) override {
        const Result result = Inner().DrawIndexedPrimitive(type, baseVertexIndex, minIndex,
                                                           numVertices, startIndex, primitiveCount);
        if (taping && result == Result::Ok) {
            TapedCall call = Make(TapedCall::Kind::DrawIndexedPrimitive);
            // The type goes in a as its integer value, b = startIndex, c = primitiveCount, and the
            // signed base vertex index in base; minIndex and numVertices are forwarded but not
            // stored.
            call.a = static_cast<std::uint32_t>(type);
            call.b = startIndex;
            call.c = primitiveCount;
            call.base = baseVertexIndex;
            Keep(std::move(call));
        }
        return result;
    }
    Result DrawPrimitive(engine::platform::PrimitiveType type, std::uint32_t startVertex,
                         std::uint32_t primitiveCount) override {
        const Result result = Inner().DrawPrimitive(type, startVertex, primitiveCount);
        if (taping && result == Result::Ok) {
            TapedCall call = Make(TapedCall::Kind::DrawPrimitive);
            call.a = static_cast<std::uint32_t>(type);
            call.b = startVertex;
            call.c = primitiveCount;
            Keep(std::move(call));
        }
        return result;
    }
    void SetProgram(engine::platform::Program* program) override {
        Inner().SetProgram(program);
        if (taping) {
            TapedCall call = Make(TapedCall::Kind::SetProgram);
            call.object = program;
            Keep(std::move(call));
        }
    }
    void SetUniform(engine::platform::Program* program, int location,
                    engine::platform::UniformType type, const void* values, int count) override {
        Inner().SetUniform(program, location, type, values, count);
        // Uniform calls that ValidUniform rejects still reach the inner device but stay off the
        // tape.
        if (!taping || !engine::platform::ValidUniform(program, location, count))
            return;
        // values is read as 32-bit words whatever the type; the count copied is the type's
        // component count times count, so 4 components and a count of 3 copy 12 words.
        const auto* first = static_cast<const std::uint32_t*>(values);
        const auto words =
            static_cast<std::size_t>(engine::platform::UniformComponents(type) * count);
        {
            TapedCall call = Make(TapedCall::Kind::SetUniform);
            call.object = program;
            // Location and count are stored as unsigned casts of the ints, after ValidUniform has
            // passed them.
            call.a = static_cast<std::uint32_t>(location);
            call.b = static_cast<std::uint32_t>(count);
            call.type = type;
            call.words = std::vector<std::uint32_t>(first, first + words);
            Keep(std::move(call));
        }
    }
    void SetTexture(int unit, engine::platform::BaseTexture* texture) override {
        Inner().SetTexture(unit, texture);
        if (taping) {
            TapedCall call = Make(TapedCall::Kind::SetTexture);
            call.object = texture;
            // The unit goes in a.
            call.a = static_cast<std::uint32_t>(unit);
            Keep(std::move(call));
        }
    }
    void SetSamplerState(int unit, const engine::platform::SamplerState& state) override {
        Inner().SetSamplerState(unit, state);
        if (taping) {
            TapedCall call = Make(TapedCall::Kind::SetSamplerState);
            // a = unit; the sampler state is copied whole.
            call.a = static_cast<std::uint32_t>(unit);
            call.sampler = state;
            Keep(std::move(call));
        }
    }

private:
    // A value-initialised call with only its kind set, so unused fields stay null, zero or Other.
    static TapedCall Make(TapedCall::Kind kind) {
        TapedCall call;
        call.kind = kind;
        return call;
    }
    // One entry per kept call, in the order the calls arrived.
    void Keep(TapedCall call) { tape.push_back(std::move(call)); }

    // Default member initialisers run after the ForwardingDevice base is built, so Inner() already
    // holds the wrapped device here and StartTape has a depth surface to seed even before any
    // Reset.
    Surface* mDepth = Inner().GetDepthStencilSurface();
};

} // namespace kovra::bench
