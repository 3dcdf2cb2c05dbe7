/*
 * Creates 2D and cube textures for the OpenGL device and binds textures and sampler objects to
 * texture units. Creation checks mCaps and the format table, then lets GlTexture or GlCubeTexture
 * allocate storage. Because allocation binds the new texture on the active unit, the state's
 * cached unit bindings are reset afterwards. SetTexture keeps per-unit caches of target and name
 * to skip redundant binds. It also gives each unit a sampler object on first use through
 * SetSamplerState.
 */
#include "engine/platform/deviceValidation.h"
#include "engine/platform/glDeviceState.h"
#include "engine/platform/glSampler.h"

#include "engine/platform/glTexture.h"

#include <algorithm>

namespace engine::platform {

std::unique_ptr<Texture> GlDevice::CreateTexture(int width, int height, int levels, Format format,
                                                 TextureUsage usage) {
    // A format with no GL internal format is refused, and compressed formats also need the S3TC
    // extension.
    if (!ValidTexture(mCaps, width, height, format, usage) || GlFormatOf(format).internal == 0 ||
        (IsCompressed(format) && !epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc"))) {
        return nullptr;
    }
    const int full = FullLevelCount(width, height);
    // Render-target textures get one level, and levels of 0 or less ask for the full chain. Larger
    // requests are clamped, so 20 on a chain of 9 gives 9.
    const int count =
        usage == TextureUsage::RenderTarget ? 1 : (levels <= 0 ? full : std::min(levels, full));
    auto texture = std::make_unique<GlTexture>(mState->link, width, height, count, format,
                                               mState->textureStorage);
    // Binding for creation disturbed the units' bindings.
    mState->unitTargets.fill(0);
    mState->link->textureBindingsStale = true;
    // A GL error raised while allocating discards the texture.
    return glGetError() == GL_NO_ERROR ? std::move(texture) : nullptr;
}

std::unique_ptr<CubeTexture> GlDevice::CreateCubeTexture(int edgeLength, int levels,
                                                         Format format) {
    if (!ValidCubeTexture(mCaps, edgeLength, format) || GlFormatOf(format).internal == 0 ||
        (IsCompressed(format) && !epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc"))) {
        return nullptr;
    }
    const int full = FullLevelCount(edgeLength, edgeLength);
    const int count = levels <= 0 ? full : std::min(levels, full);
    auto texture = std::make_unique<GlCubeTexture>(mState->link, edgeLength, count, format,
                                                   mState->textureStorage);
    mState->unitTargets.fill(0);
    mState->link->textureBindingsStale = true;
    return glGetError() == GL_NO_ERROR ? std::move(texture) : nullptr;
}

void GlDevice::SetTexture(int unit, BaseTexture* texture) {
    State& s = *mState;
    // Units outside the cache are ignored.
    if (unit < 0 || unit >= static_cast<int>(s.unitTargets.size())) {
        return;
    }
    if (s.link->textureBindingsStale) {
        // ~0u matches no texture name, so after a creation, unlock or destruction every unit's
        // next bind is issued again.
        s.unitNames.fill(~0u);
        s.link->textureBindingsStale = false;
    }
    GLenum target = 0;
    GLuint name = 0;
    if (auto* flat = dynamic_cast<GlTexture*>(texture)) {
        target = GL_TEXTURE_2D;
        name = flat->mName;
    } else if (auto* cube = dynamic_cast<GlCubeTexture*>(texture)) {
        target = GL_TEXTURE_CUBE_MAP;
        name = cube->mName;
    }
    // A null texture, or one of neither class, has target 0 and unbinds the unit.
    if (name != s.unitNames[unit] || target != s.unitTargets[unit]) {
        if (s.activeUnit != static_cast<GLuint>(unit)) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            s.activeUnit = static_cast<GLuint>(unit);
        }
        // When a unit switches between 2D and cube, the old target is unbound so the unit never
        // keeps a texture on both.
        if (s.unitTargets[unit] != 0 && s.unitTargets[unit] != target) {
            glBindTexture(s.unitTargets[unit], 0);
        }
        if (target != 0) {
            glBindTexture(target, name);
        } else {
            glBindTexture(GL_TEXTURE_2D, 0);
            glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        }
        s.unitTargets[unit] = target;
        s.unitNames[unit] = name;
    }
    // The first texture on a unit creates its sampler from the stored state.
    if (s.samplers[unit] == 0) {
        SetSamplerState(unit, s.samplerStates[unit]);
    }
}

void GlDevice::SetSamplerState(int unit, const SamplerState& state) {
    State& s = *mState;
    if (unit < 0 || unit >= static_cast<int>(s.samplers.size())) {
        return;
    }
    GLuint& sampler = s.samplers[unit];
    // An existing sampler with identical state needs no update.
    if (sampler != 0 && s.samplerStates[unit] == state) {
        return;
    }
    // Each unit's sampler is generated and bound once and stays bound; later calls only rewrite
    // its parameters.
    if (sampler == 0) {
        glGenSamplers(1, &sampler);
        glBindSampler(static_cast<GLuint>(unit), sampler);
        const GLfloat transparentBlack[4] = {0, 0, 0, 0};
        glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, transparentBlack);
    }
    s.samplerStates[unit] = state;
    WriteSamplerParameters(sampler, state, s.mirrorClamp, s.maxAnisotropy);
}

} // namespace engine::platform
