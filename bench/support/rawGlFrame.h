/*
 * Translates a taped frame of device calls into a flat list of OpenGL closures and replays them.
 * The constructor walks the tape once. State-setting calls only update the wanted values held in
 * the members. Clear, StretchRect, Present, draws and uniforms emit closures, each preceded by
 * whatever binds and state changes the gap between wanted and bound values calls for.
 * Framebuffers, vertex arrays, samplers and spare depth buffers are created during translation,
 * cached by key and deleted by the destructor. Issue then just runs the closures in order, so its
 * cost is the GL calls alone.
 */
#pragma once

#include "support/tapingDevice.h"

#include "engine/platform/glBuffer.h"
#include "engine/platform/glEnums.h"
#include "engine/platform/glProgram.h"
#include "engine/platform/glSampler.h"
#include "engine/platform/glSurface.h"
#include "engine/platform/glTexture.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

namespace kovra::bench {

// A taped frame turned into the OpenGL calls a hand-written renderer would
// make for it, built once and then issued as a flat list: a framebuffer per
// target pair, a vertex array per geometry binding and a sampler per
// sampler state made beforehand; state, program, texture and sampler
// changes issued only when they change; a uniform only when its value
// differs from what the program holds. It shares the engine's buffers,
// textures and programs through a context of its own, so that neither
// disturbs the other's state.
class RawGlFrame {
public:
    // Must run with the context that Issue will use made current, since framebuffers and vertex
    // arrays are not shared between OpenGL contexts.
    RawGlFrame(const std::vector<TapedCall>& tape, engine::platform::Surface* backBuffer,
               SDL_Window* window)
        : mWindow(window) {
        // The maximum anisotropy stays 0 when neither OpenGL 4.6 nor an anisotropic extension is
        // present.
        if (epoxy_gl_version() >= 46 ||
            epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic") ||
            epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic"))
            glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &mMaxAnisotropy);
        // Per-context state the device sets once: Direct3D's frame.
        glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
        // Clockwise front faces, so the cull face mapping in States matches Direct3D's winding.
        glFrontFace(GL_CW);
        // Until the tape sets a render target, clears and draws go to the back buffer.
        mColour = backBuffer;
        for (const TapedCall& call : tape)
            Translate(call, backBuffer);
    }

    // Deletes only objects this class created; the engine's buffers, textures, programs and
    // surfaces are left alone.
    ~RawGlFrame() {
        for (const auto& [key, name] : mFramebuffers)
            glDeleteFramebuffers(1, &name);
        for (const auto& [key, name] : mVertexArrays)
            glDeleteVertexArrays(1, &name);
        for (const auto& [state, name] : mSamplers)
            glDeleteSamplers(1, &name);
        for (GLuint depth : mDepthBuffers)
            glDeleteRenderbuffers(1, &depth);
    }

    // A copy would delete the same OpenGL names twice.
    RawGlFrame(const RawGlFrame&) = delete;
    RawGlFrame& operator=(const RawGlFrame&) = delete;

    // Replays the closures built by the constructor; being const, it issues the same calls every
    // time it runs.
    void Issue() const {
        for (const auto& call : mCalls)
            call();
    }

private:
    using GlSurface = engine::platform::GlDevice::GlSurface;
    using Kind = TapedCall::Kind;

    // What the context holds, as far as the list has set it.
    struct RenderState {
        // Values the emitted calls have set, compared field by field in States to decide what to
        // emit.
        bool depthTest = false, depthWrite = false, cull = false, blend = false;
        GLenum depthFunc = 0, cullFace = 0, source = 0, destination = 0, equation = 0, fill = 0;
        std::uint32_t colourMask = 0;
        bool operator==(const RenderState&) const = default;
    };

    // Only Clear, StretchRect, Present, draws and uniforms add closures here; every other case
    // just records what the tape asked for until the next of those.
    void Translate(const TapedCall& call, engine::platform::Surface* backBuffer) {
        switch (call.kind) {
        case Kind::SetRenderTarget:
            mColour = static_cast<engine::platform::Surface*>(const_cast<void*>(call.object));
            // A new target resets the viewport to cover it in full, e.g. a 256x256 target gives
            // {0, 0, 256, 256}.
            mViewport = {0, 0, mColour->Width(), mColour->Height()};
            break;
        case Kind::SetViewport:
            mViewport = call.rect;
            break;
        case Kind::SetDepthStencilSurface:
            mDepth = static_cast<engine::platform::Surface*>(const_cast<void*>(call.object));
            break;
        case Kind::Clear:
            Clear(call);
            break;
        case Kind::StretchRect: {
            auto* from = static_cast<const GlSurface*>(call.object);
            auto* to = static_cast<const GlSurface*>(call.other);
            // Blit framebuffers hold colour only and are keyed with a null depth surface.
            const GLuint read = Framebuffer(from, nullptr), draw = Framebuffer(to, nullptr);
            // An empty rectangle means the whole source surface.
            const engine::platform::Rect rect =
                call.rect == engine::platform::Rect{}
                    ? engine::platform::Rect{0, 0, from->Width(), from->Height()}
                    : call.rect;
            mCalls.push_back([=] {
                // Copies the source rectangle onto the whole destination, scaling with nearest
                // filtering.
                glBlitNamedFramebuffer(read, draw, rect.left, rect.top, rect.right, rect.bottom, 0,
                                       0, to->Width(), to->Height(), GL_COLOR_BUFFER_BIT,
                                       GL_NEAREST);
            });
            break;
        }
        case Kind::Present: {
            // Present reads from the back buffer passed to the constructor, not from the current
            // target.
            auto* image = static_cast<const GlSurface*>(backBuffer);
            const GLuint read = Framebuffer(image, nullptr);
            SDL_Window* window = mWindow;
            mCalls.push_back([=] {
                int width = 0, height = 0;
                // The drawable size is read at issue time, so the blit follows the window's
                // current size.
                SDL_GL_GetDrawableSize(window, &width, &height);
                // The destination runs from height down to 0, flipping the image vertically into
                // the window's lower-left origin.
                glBlitNamedFramebuffer(read, 0, 0, 0, image->Width(), image->Height(), 0, height,
                                       width, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
                SDL_GL_SwapWindow(window);
            });
            break;
        }
        case Kind::SetCullMode:
            // Changes the cull mode alone; ApplyRenderStates replaces the whole set.
            mWanted.cullMode = call.states.cullMode;
            break;
        case Kind::ApplyRenderStates:
            mWanted = call.states;
            break;
        case Kind::SetVertexDeclaration:
            mDeclaration = static_cast<const engine::platform::GlDeclaration*>(call.object);
            break;
        case Kind::SetStreamSource:
            mStream = static_cast<const engine::platform::GlVertexBuffer*>(call.object);
            mStreamOffset = call.a;
            mStreamStride = call.b;
            break;
        case Kind::SetIndices:
            mIndices = static_cast<const engine::platform::GlIndexBuffer*>(call.object);
            break;
        case Kind::DrawIndexedPrimitive:
        case Kind::DrawPrimitive:
            Draw(call);
            break;
        case Kind::SetProgram:
            mProgram = static_cast<engine::platform::GlProgram*>(const_cast<void*>(call.object));
            break;
        case Kind::SetUniform:
            Uniform(call);
            break;
        case Kind::SetTexture: {
            // Only units 0 to 15 are tracked; calls for higher units are dropped.
            if (call.a >= mWantedTextures.size())
                break;
            GLuint name = 0;
            auto* texture =
                static_cast<engine::platform::BaseTexture*>(const_cast<void*>(call.object));
            // A null or unknown texture leaves name 0, which unbinds the unit when issued.
            if (auto* flat = dynamic_cast<engine::platform::GlTexture*>(texture))
                name = flat->mName;
            else if (auto* cube = dynamic_cast<engine::platform::GlCubeTexture*>(texture))
                name = cube->mName;
            mWantedTextures[call.a] = name;
            // Marks the unit so Textures binds it; units never set are left alone.
            mUsedUnits |= 1u << call.a;
            break;
        }
        case Kind::SetSamplerState:
            if (call.a >= mWantedSamplers.size())
                break;
            // Equal sampler states share one sampler object.
            mWantedSamplers[call.a] = Sampler(call.sampler);
            mUsedUnits |= 1u << call.a;
            break;
        default: // a taping device keeps no other calls
            break;
        }
    }

    // One framebuffer per colour and depth pair, made on first request and reused after that; a
    // null depth surface gives a colour-only framebuffer.
    GLuint Framebuffer(const engine::platform::Surface* colourSurface,
                       const engine::platform::Surface* depthSurface) {
        const auto key = std::make_pair(colourSurface, depthSurface);
        if (auto found = mFramebuffers.find(key); found != mFramebuffers.end())
            return found->second;
        auto* colour = static_cast<const GlSurface*>(colourSurface);
        auto* depth = static_cast<const GlSurface*>(depthSurface);
        GLuint framebuffer = 0;
        glCreateFramebuffers(1, &framebuffer);
        Attach(framebuffer, *colour, GL_COLOR_ATTACHMENT0);
        if (depth != nullptr) {
            // The depth surface is attached only if it has the colour target's sample count and is
            // at least as large in both dimensions.
            if (depth->Samples() == colour->Samples() && depth->Width() >= colour->Width() &&
                depth->Height() >= colour->Height()) {
                Attach(framebuffer, *depth, depth->DepthAttachment());
            } else {
                // As the device does: a target whose depth buffer does not fit gets its own.
                GLuint own = 0;
                glCreateRenderbuffers(1, &own);
                glNamedRenderbufferStorageMultisample(own, colour->Samples(), GL_DEPTH24_STENCIL8,
                                                      colour->Width(), colour->Height());
                glNamedFramebufferRenderbuffer(framebuffer, GL_DEPTH_STENCIL_ATTACHMENT,
                                               GL_RENDERBUFFER, own);
                // Kept so the destructor can delete it; because of the framebuffer cache it is
                // made once per pair.
                mDepthBuffers.push_back(own);
            }
        }
        mFramebuffers.emplace(key, framebuffer);
        return framebuffer;
    }

    // Surfaces backed by a renderbuffer attach that renderbuffer; others attach their texture at
    // the surface's level.
    static void Attach(GLuint framebuffer, const GlSurface& surface, GLenum attachment) {
        if (surface.mRenderbuffer != 0)
            glNamedFramebufferRenderbuffer(framebuffer, attachment, GL_RENDERBUFFER,
                                           surface.mRenderbuffer);
        else
            glNamedFramebufferTexture(framebuffer, attachment, surface.mTexture, surface.mLevel);
    }

    GLuint Sampler(const engine::platform::SamplerState& state) {
        // A linear search, since states are only compared for equality.
        for (const auto& [known, name] : mSamplers)
            if (known == state)
                return name;
        GLuint sampler = 0;
        glCreateSamplers(1, &sampler);
        const GLfloat transparentBlack[4] = {0, 0, 0, 0};
        // The border colour is set to transparent black before the state's own parameters are
        // written.
        glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, transparentBlack);
        engine::platform::WriteSamplerParameters(sampler, state, true, mMaxAnisotropy);
        mSamplers.emplace_back(state, sampler);
        return sampler;
    }

    // Binds the framebuffer and viewport the tape asks for, emitting each only when it differs
    // from what the list last set.
    void Targets() {
        const GLuint framebuffer = Framebuffer(mColour, mDepth);
        if (framebuffer != mBoundFramebuffer) {
            mCalls.push_back([=] { glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer); });
            mBoundFramebuffer = framebuffer;
        }
        // Rectangles hold edges while glViewport takes an origin and a size: {160, 120, 480, 360}
        // becomes 160, 120, 320, 240.
        if (mViewport != mBoundViewport) {
            const engine::platform::Rect v = mViewport;
            mCalls.push_back(
                [=] { glViewport(v.left, v.top, v.right - v.left, v.bottom - v.top); });
            mBoundViewport = v;
        }
    }

    // Whether a clear must be held to the viewport by the scissor.
    bool PartialViewport() const {
        return mViewport != engine::platform::Rect{0, 0, mColour->Width(), mColour->Height()};
    }

    // Bit 0 is red, 1 green, 2 blue and 3 alpha, so mask 0x7 writes colour but not alpha. The call
    // is skipped when the mask is unchanged, but only after the first States call.
    void ColourMask(std::uint32_t mask) {
        if (mKnown && mMask == mask)
            return;
        mCalls.push_back(
            [=] { glColorMask(mask & 1, (mask >> 1) & 1, (mask >> 2) & 1, (mask >> 3) & 1); });
        mMask = mask;
    }

    void Clear(const TapedCall& call) {
        Targets();
        GLbitfield bits = 0;
        if (call.a & engine::platform::ClearTarget) {
            bits |= GL_COLOR_BUFFER_BIT;
            // glClear honours the colour mask, so all four channels are enabled before clearing
            // colour.
            ColourMask(0xF);
            const std::uint32_t colour = call.b;
            // The packed colour holds alpha in the top byte, then red, green and blue: 0xFF000000
            // clears to opaque black.
            mCalls.push_back([=] {
                glClearColor(static_cast<float>((colour >> 16) & 0xFF) / 255.0f,
                             static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
                             static_cast<float>(colour & 0xFF) / 255.0f,
                             static_cast<float>(colour >> 24) / 255.0f);
            });
        }
        if (call.a & engine::platform::ClearZBuffer) {
            bits |= GL_DEPTH_BUFFER_BIT;
            // glClear honours the depth mask too. depthWrite is recorded so that the next States
            // call emits glDepthMask again if the draw wants writes off.
            if (!mKnown || !mState.depthWrite)
                mCalls.push_back([] { glDepthMask(GL_TRUE); });
            mState.depthWrite = true;
            const float z = call.z;
            mCalls.push_back([=] { glClearDepth(z); });
        }
        if (call.a & engine::platform::ClearStencil) {
            bits |= GL_STENCIL_BUFFER_BIT;
            const auto stencil = static_cast<GLint>(call.c);
            mCalls.push_back([=] {
                // The stencil write mask is forced to all bits on each stencil clear and is never
                // tracked.
                glStencilMask(0xFF);
                glClearStencil(stencil);
            });
        }
        // glClear ignores the viewport, so a partial viewport is enforced with a scissor around
        // the clear alone.
        if (PartialViewport()) {
            const engine::platform::Rect v = mViewport;
            mCalls.push_back([=] {
                glEnable(GL_SCISSOR_TEST);
                glScissor(v.left, v.top, v.right - v.left, v.bottom - v.top);
                glClear(bits);
                glDisable(GL_SCISSOR_TEST);
            });
        } else {
            mCalls.push_back([=] { glClear(bits); });
        }
    }

    // Maps the wanted Direct3D-style states to OpenGL values, then emits only the changes against
    // mState. Before the first call mKnown is false, so every state is emitted.
    void States() {
        using namespace engine::platform;
        RenderState want;
        want.depthTest = mWanted.zEnable;
        want.depthWrite = mWanted.zWriteEnable;
        want.depthFunc = CompareOf(mWanted.zFunc);
        want.cull = mWanted.cullMode != CullMode::None;
        // With clockwise front faces, culling clockwise triangles means culling GL_FRONT;
        // counter-clockwise culling uses GL_BACK.
        want.cullFace = mWanted.cullMode == CullMode::Clockwise ? GL_FRONT : GL_BACK;
        want.blend = mWanted.alphaBlendEnable;
        want.source = BlendOf(mWanted.srcBlend);
        want.destination = BlendOf(mWanted.destBlend);
        want.equation = BlendOpOf(mWanted.blendOp);
        want.fill = FillModeOf(mWanted.fillMode);
        ColourMask(mWanted.colorWriteEnable & 0xF);
        const RenderState have = mState;
        const bool all = !mKnown;
        auto toggle = [&](bool on, bool was, GLenum cap) {
            if (all || on != was)
                mCalls.push_back([=] { on ? glEnable(cap) : glDisable(cap); });
        };
        toggle(want.depthTest, have.depthTest, GL_DEPTH_TEST);
        toggle(want.cull, have.cull, GL_CULL_FACE);
        toggle(want.blend, have.blend, GL_BLEND);
        if (all || want.depthWrite != have.depthWrite)
            mCalls.push_back([=] { glDepthMask(want.depthWrite ? GL_TRUE : GL_FALSE); });
        if (all || want.depthFunc != have.depthFunc)
            mCalls.push_back([=] { glDepthFunc(want.depthFunc); });
        if (all || want.cullFace != have.cullFace)
            mCalls.push_back([=] { glCullFace(want.cullFace); });
        if (all || want.source != have.source || want.destination != have.destination)
            mCalls.push_back([=] { glBlendFunc(want.source, want.destination); });
        if (all || want.equation != have.equation)
            mCalls.push_back([=] { glBlendEquation(want.equation); });
        if (all || want.fill != have.fill)
            mCalls.push_back([=] { glPolygonMode(GL_FRONT_AND_BACK, want.fill); });
        // mMask is already current from the ColourMask call above.
        want.colourMask = mMask;
        mState = want;
        mKnown = true;
    }

    // Binds the texture and sampler for each unit the tape has used, emitting only changes; the
    // first call emits them all.
    void Textures() {
        for (GLuint unit = 0; unit < mWantedTextures.size(); ++unit) {
            if ((mUsedUnits & (1u << unit)) == 0)
                continue;
            const GLuint texture = mWantedTextures[unit];
            if (texture != mBoundTextures[unit] || !mTexturesKnown) {
                mCalls.push_back([=] { glBindTextureUnit(unit, texture); });
                mBoundTextures[unit] = texture;
            }
            // A unit with no sampler state set uses the sampler made from a default-constructed
            // state.
            const GLuint sampler = mWantedSamplers[unit] != 0 ? mWantedSamplers[unit] : Sampler({});
            if (sampler != mBoundSamplers[unit] || !mTexturesKnown) {
                mCalls.push_back([=] { glBindSampler(unit, sampler); });
                mBoundSamplers[unit] = sampler;
            }
        }
        mTexturesKnown = true;
    }

    // One vertex array per combination of declaration, stream, offset, stride and index buffer.
    // Non-indexed draws key with a null index buffer, so they share arrays that have the same
    // stream.
    void Vertices(bool indexed) {
        const auto key = std::make_tuple(mDeclaration, mStream, mStreamOffset, mStreamStride,
                                         indexed ? mIndices : nullptr);
        GLuint vertexArray = 0;
        if (auto found = mVertexArrays.find(key); found != mVertexArrays.end()) {
            vertexArray = found->second;
        } else {
            using namespace engine::platform;
            glCreateVertexArrays(1, &vertexArray);
            // Each element's usage and usage index choose its attribute slot, and every attribute
            // reads from buffer binding 0.
            for (const VertexElement& element : mDeclaration->Elements()) {
                const auto slot =
                    static_cast<GLuint>(AttributeSlot(element.usage, element.usageIndex));
                glEnableVertexArrayAttrib(vertexArray, slot);
                glVertexArrayAttribBinding(vertexArray, slot, 0);
                switch (element.type) {
                case DeclType::Color:
                    glVertexArrayAttribFormat(vertexArray, slot, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE,
                                              element.offset);
                    break;
                case DeclType::UByte4:
                    glVertexArrayAttribFormat(vertexArray, slot, 4, GL_UNSIGNED_BYTE, GL_FALSE,
                                              element.offset);
                    break;
                default:
                    // The remaining types are read as floats, with the enum value plus one as the
                    // component count.
                    glVertexArrayAttribFormat(vertexArray, slot,
                                              static_cast<GLint>(element.type) + 1, GL_FLOAT,
                                              GL_FALSE, element.offset);
                    break;
                }
            }
            glVertexArrayVertexBuffer(vertexArray, 0, mStream->Name(), mStreamOffset,
                                      static_cast<GLsizei>(mStreamStride));
            if (indexed)
                glVertexArrayElementBuffer(vertexArray, mIndices->Name());
            mVertexArrays.emplace(key, vertexArray);
        }
        if (vertexArray != mBoundVertexArray) {
            mCalls.push_back([=] { glBindVertexArray(vertexArray); });
            mBoundVertexArray = vertexArray;
        }
    }

    // Brings targets, states, program, alpha-test uniforms, textures and vertex array up to date,
    // in that order, before adding the draw closure itself.
    void Draw(const TapedCall& call) {
        using namespace engine::platform;
        const bool indexed = call.kind == Kind::DrawIndexedPrimitive;
        Targets();
        States();
        if (mProgram != mBoundProgram) {
            const GLuint name = mProgram->mName;
            mCalls.push_back([=] { glUseProgram(name); });
            mBoundProgram = mProgram;
        }
        // A non-negative location means the program emulates the alpha test; with the test off,
        // the function sent is Always.
        if (mProgram->mAlphaFunc >= 0) {
            const int func =
                static_cast<int>(mWanted.alphaTestEnable ? mWanted.alphaFunc : CompareFunc::Always);
            // The 0 to 255 reference is scaled to 0 to 1: 128 gives about 0.502.
            const float ref = static_cast<float>(mWanted.alphaRef) / 255.0f;
            std::vector<std::uint32_t> words = {static_cast<std::uint32_t>(func)};
            SendUniform(mProgram, mProgram->mAlphaFunc, UniformType::Int, words, 1);
            std::uint32_t bits = 0;
            // The float is stored as its bit pattern so SendUniform can compare it word for word.
            std::memcpy(&bits, &ref, sizeof bits);
            SendUniform(mProgram, mProgram->mAlphaRef, UniformType::Float, {bits}, 1);
        }
        Textures();
        Vertices(indexed);
        const DrawMode draw = DrawModeOf(static_cast<PrimitiveType>(call.a), call.c);
        if (indexed) {
            const bool wide = mIndices->GetFormat() == IndexFormat::Index32;
            const auto* offset =
                reinterpret_cast<const void*>(std::uintptr_t{call.b} * (wide ? 4u : 2u));
            const GLenum type = wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
            const int base = call.base;
            mCalls.push_back(
                [=] { glDrawElementsBaseVertex(draw.mode, draw.count, type, offset, base); });
        } else {
            const auto first = static_cast<GLint>(call.b);
            mCalls.push_back([=] { glDrawArrays(draw.mode, first, draw.count); });
        }
    }

    void Uniform(const TapedCall& call) {
        SendUniform(static_cast<engine::platform::GlProgram*>(const_cast<void*>(call.object)),
                    static_cast<int>(call.a), call.type, call.words, static_cast<int>(call.b));
    }

    // Skips a uniform whose words equal what the list last sent to that program and location; the
    // taped uniforms and the alpha-test ones share this cache.
    void SendUniform(const engine::platform::GlProgram* program, int location,
                     engine::platform::UniformType type, const std::vector<std::uint32_t>& words,
                     int count) {
        std::vector<std::uint32_t>& held = mUniforms[{program, location}];
        if (held == words)
            return;
        held = words;
        const GLuint name = program->mName;
        using engine::platform::UniformType;
        switch (type) {
        case UniformType::Float:
            // The closure holds its own copy of the words, so the pointer Floats returns stays
            // valid whenever the closure is issued.
            mCalls.push_back([=] { glProgramUniform1fv(name, location, count, Floats(words)); });
            break;
        case UniformType::Float2:
            mCalls.push_back([=] { glProgramUniform2fv(name, location, count, Floats(words)); });
            break;
        case UniformType::Float3:
            mCalls.push_back([=] { glProgramUniform3fv(name, location, count, Floats(words)); });
            break;
        case UniformType::Float4:
            mCalls.push_back([=] { glProgramUniform4fv(name, location, count, Floats(words)); });
            break;
        case UniformType::Float3x3:
            mCalls.push_back(
                [=] { glProgramUniformMatrix3fv(name, location, count, GL_TRUE, Floats(words)); });
            break;
        case UniformType::Float4x4:
            mCalls.push_back(
                [=] { glProgramUniformMatrix4fv(name, location, count, GL_TRUE, Floats(words)); });
            break;
        case UniformType::Int:
        case UniformType::Bool:
        case UniformType::Sampler2D:
        case UniformType::SamplerCube:
            // Integers, bools and sampler units are sent as GLint, reinterpreting the same words.
            mCalls.push_back([=] {
                glProgramUniform1iv(name, location, count,
                                    reinterpret_cast<const GLint*>(words.data()));
            });
            break;
        // Other emits nothing, though the cache still holds its words.
        case UniformType::Other:
            break;
        }
    }

    static const GLfloat* Floats(const std::vector<std::uint32_t>& words) {
        return reinterpret_cast<const GLfloat*>(words.data());
    }

    SDL_Window* mWindow;
    float mMaxAnisotropy = 0.0f;
    // The closures Issue runs, in tape order.
    std::vector<std::function<void()>> mCalls;

    // What the taped calls asked for at this point of the frame.
    engine::platform::Surface* mColour = nullptr;
    engine::platform::Rect mViewport;      // what the list has set
    engine::platform::Rect mBoundViewport; // what the context holds
    engine::platform::Surface* mDepth = nullptr;
    // The render states the tape last asked for, compared with mState when a draw is translated.
    engine::platform::RenderStates mWanted;
    engine::platform::GlProgram* mProgram = nullptr;
    const engine::platform::GlDeclaration* mDeclaration = nullptr;
    const engine::platform::GlVertexBuffer* mStream = nullptr;
    std::uint32_t mStreamOffset = 0, mStreamStride = 0;
    const engine::platform::GlIndexBuffer* mIndices = nullptr;
    std::array<GLuint, 16> mWantedTextures{};
    std::array<GLuint, 16> mWantedSamplers{};
    // Bit n is set once unit n has seen a texture or sampler call.
    std::uint32_t mUsedUnits = 0;

    // What the list has made the context hold.
    GLuint mBoundFramebuffer = ~0u;
    GLuint mBoundVertexArray = 0;
    const engine::platform::GlProgram* mBoundProgram = nullptr;
    RenderState mState;
    std::uint32_t mMask = 0;
    // False until the first States call; while it is false, ColourMask, the depth clear and States
    // emit their calls unconditionally.
    bool mKnown = false;
    std::array<GLuint, 16> mBoundTextures{};
    std::array<GLuint, 16> mBoundSamplers{};
    bool mTexturesKnown = false;
    // The last words sent for each program and location, across the whole list.
    std::map<std::pair<const engine::platform::GlProgram*, int>, std::vector<std::uint32_t>>
        mUniforms;

    std::map<std::pair<const engine::platform::Surface*, const engine::platform::Surface*>, GLuint>
        mFramebuffers;
    std::map<std::tuple<const void*, const void*, std::uint32_t, std::uint32_t, const void*>,
             GLuint>
        mVertexArrays;
    std::vector<std::pair<engine::platform::SamplerState, GLuint>> mSamplers;
    // Depth renderbuffers made for targets whose given depth surface did not fit.
    std::vector<GLuint> mDepthBuffers;
};

} // namespace kovra::bench
