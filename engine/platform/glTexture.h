/*
 * Defines the OpenGL 2D and cube texture objects. Each constructor creates the GL texture, bound
 * on the currently active unit, and allocates every level, either immutably with glTexStorage2D or
 * level by level. Lock hands out a zeroed CPU staging buffer for one level, and Unlock uploads it
 * whole and frees it, so a level is locked at most once at a time. Both classes share a Liveness
 * record with the device. Its alive flag decides whether the GL name is deleted, and
 * textureBindingsStale is raised whenever a texture binds itself or is destroyed, so the device's
 * unit cache rebinds.
 */
#pragma once

#include "engine/platform/deviceValidation.h"
#include "engine/platform/glDeviceLink.h"
#include "engine/platform/glFormat.h"
#include "engine/platform/glSurface.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace engine::platform {

class GlTexture final : public Texture {
public:
    GlTexture(Liveness alive, int width, int height, int levels, Format format, bool storage)
        : mAlive(std::move(alive)), mWidth(width), mHeight(height), mLevels(levels),
          mFormat(format), mStaging(levels) {
        const GlFormat gl = GlFormatOf(format);
        glGenTextures(1, &mName);
        glBindTexture(GL_TEXTURE_2D, mName);
        // Capping MAX_LEVEL at the allocated count keeps a texture with a short chain complete for
        // sampling.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
        if (format == Format::X8R8G8B8) {
            // The X byte carries no alpha, so alpha always reads as one.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
        }
        if (storage) {
            glTexStorage2D(GL_TEXTURE_2D, levels, gl.internal, width, height);
        } else {
            for (int level = 0; level < levels; ++level) {
                // Each level halves but never drops below 1: width 100, height 30 at level 5 gives
                // 3x1.
                const int w = std::max(1, width >> level), h = std::max(1, height >> level);
                if (IsCompressed(format)) {
                    // glCompressedTexImage2D needs data of the exact level size, so a zeroed
                    // buffer is passed; the uncompressed call accepts none.
                    const std::vector<std::uint8_t> zero(LevelSize(format, w, h));
                    glCompressedTexImage2D(GL_TEXTURE_2D, level, gl.internal, w, h, 0,
                                           static_cast<GLsizei>(zero.size()), zero.data());
                } else {
                    glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(gl.internal), w, h, 0,
                                 gl.format, gl.type, nullptr);
                }
            }
        }
        // One surface per level records the texture name and level, so it can be attached to a
        // framebuffer.
        for (int level = 0; level < levels; ++level) {
            auto surface = std::make_unique<GlDevice::GlSurface>(
                std::max(1, width >> level), std::max(1, height >> level), format, 0);
            surface->mTexture = mName;
            surface->mLevel = level;
            mSurfaces.push_back(std::move(surface));
        }
    }
    ~GlTexture() override {
        // The GL name is deleted only while the shared alive flag is set; bindings are marked
        // stale either way.
        if (mAlive->alive) {
            glDeleteTextures(1, &mName);
        }
        mAlive->textureBindingsStale = true;
    }

    int LevelCount() const override { return mLevels; }
    Format GetFormat() const override { return mFormat; }
    int Width() const override { return mWidth; }
    int Height() const override { return mHeight; }

    LockedRect Lock(int level) override {
        // Fails for an invalid level, or for one already locked, which shows as a non-empty
        // staging buffer.
        if (!ValidLevel(level, mLevels) || !mStaging[level].empty()) {
            return {};
        }
        const int w = std::max(1, mWidth >> level), h = std::max(1, mHeight >> level);
        // The buffer starts zeroed rather than holding the level's current texels; its pitch comes
        // from RowPitch for the level's width.
        mStaging[level].assign(LevelSize(mFormat, w, h), 0);
        return {mStaging[level].data(), RowPitch(mFormat, w)};
    }

    Result Unlock(int level) override {
        if (!ValidLevel(level, mLevels) || mStaging[level].empty()) {
            return Result::Failed;
        }
        const int w = std::max(1, mWidth >> level), h = std::max(1, mHeight >> level);
        glBindTexture(GL_TEXTURE_2D, mName);
        // Binding on the active unit changes what the device's unit cache believes is bound.
        mAlive->textureBindingsStale = true;
        Upload(GL_TEXTURE_2D, mFormat, level, w, h, mStaging[level]);
        // Swapping with an empty vector releases the memory and also unlocks the level, since
        // emptiness is the lock flag.
        std::vector<std::uint8_t>().swap(mStaging[level]);
        return Result::Ok;
    }

    Surface* GetSurfaceLevel(int level) override {
        return ValidLevel(level, mLevels) ? mSurfaces[level].get() : nullptr;
    }

    static void Upload(GLenum target, Format format, int level, int w, int h,
                       const std::vector<std::uint8_t>& bytes) {
        const GlFormat gl = GlFormatOf(format);
        // Alignment 1 makes GL read rows exactly as packed in the buffer, whatever the row length.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (IsCompressed(format)) {
            glCompressedTexSubImage2D(target, level, 0, 0, w, h, gl.internal,
                                      static_cast<GLsizei>(bytes.size()), bytes.data());
        } else {
            glTexSubImage2D(target, level, 0, 0, w, h, gl.format, gl.type, bytes.data());
        }
    }

    // Public so the device can bind the texture by name.
    GLuint mName = 0;

private:
    Liveness mAlive;
    int mWidth, mHeight, mLevels;
    Format mFormat;
    // One buffer per level; a non-empty buffer means the level is locked.
    std::vector<std::vector<std::uint8_t>> mStaging;
    std::vector<std::unique_ptr<GlDevice::GlSurface>> mSurfaces;
};

// Faces in Direct3D's order, which is OpenGL's; both store each face top row
// first, so face images go up unchanged.
class GlCubeTexture final : public CubeTexture {
public:
    // Allocates like GlTexture over six faces, whose targets run consecutively from POSITIVE_X.
    GlCubeTexture(Liveness alive, int edge, int levels, Format format, bool storage)
        : mAlive(std::move(alive)), mEdge(edge), mLevels(levels), mFormat(format),
          mStaging(6 * levels) {
        const GlFormat gl = GlFormatOf(format);
        glGenTextures(1, &mName);
        glBindTexture(GL_TEXTURE_CUBE_MAP, mName);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, levels - 1);
        if (format == Format::X8R8G8B8) {
            glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_SWIZZLE_A, GL_ONE);
        }
        if (storage) {
            glTexStorage2D(GL_TEXTURE_CUBE_MAP, levels, gl.internal, edge, edge);
            // Immutable storage covers all six faces at once.
            return;
        }
        for (int face = 0; face < 6; ++face) {
            for (int level = 0; level < levels; ++level) {
                const int e = std::max(1, edge >> level);
                const std::vector<std::uint8_t> zero(LevelSize(format, e, e));
                const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face);
                if (IsCompressed(format)) {
                    glCompressedTexImage2D(target, level, gl.internal, e, e, 0,
                                           static_cast<GLsizei>(zero.size()), zero.data());
                } else {
                    glTexImage2D(target, level, static_cast<GLint>(gl.internal), e, e, 0, gl.format,
                                 gl.type, zero.data());
                }
            }
        }
    }
    ~GlCubeTexture() override {
        if (mAlive->alive) {
            glDeleteTextures(1, &mName);
        }
        mAlive->textureBindingsStale = true;
    }

    int LevelCount() const override { return mLevels; }
    Format GetFormat() const override { return mFormat; }
    int EdgeLength() const override { return mEdge; }

    LockedRect Lock(CubeFace face, int level) override {
        const int index = Index(face, level);
        if (index < 0 || !mStaging[index].empty()) {
            return {};
        }
        const int e = std::max(1, mEdge >> level);
        mStaging[index].assign(LevelSize(mFormat, e, e), 0);
        return {mStaging[index].data(), RowPitch(mFormat, e)};
    }

    Result Unlock(CubeFace face, int level) override {
        const int index = Index(face, level);
        if (index < 0 || mStaging[index].empty()) {
            return Result::Failed;
        }
        const int e = std::max(1, mEdge >> level);
        glBindTexture(GL_TEXTURE_CUBE_MAP, mName);
        mAlive->textureBindingsStale = true;
        GlTexture::Upload(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face), mFormat,
                          level, e, e, mStaging[index]);
        std::vector<std::uint8_t>().swap(mStaging[index]);
        return Result::Ok;
    }

    GLuint mName = 0;

private:
    int Index(CubeFace face, int level) const {
        // Faces lie one after another: with 4 levels, face 2 level 1 is slot 9; an invalid face or
        // level gives -1.
        return ValidCubeLevel(face, level, mLevels) ? static_cast<int>(face) * mLevels + level : -1;
    }

    Liveness mAlive;
    int mEdge, mLevels;
    Format mFormat;
    // Six times the level count of buffers, indexed by Index; non-empty means locked.
    std::vector<std::vector<std::uint8_t>> mStaging;
};

} // namespace engine::platform
