/*
 * Gives OpenGL buffers the lock and unlock model of the device interface. Lock hands out a CPU
 * copy of a byte range, read back from the buffer unless the caller discards it, and Unlock
 * uploads that copy. The vertex and index buffer classes both forward to one shared helper.
 * Through the shared liveness link, the helper and the declaration class tell the device when they
 * go away, so the device redoes its vertex setup and index binding before the next use.
 */
#pragma once

#include "engine/platform/device.h"
#include "engine/platform/deviceValidation.h"
#include "engine/platform/glDeviceLink.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

namespace engine::platform {

// Bytes kept on the CPU between Lock and Unlock of a buffer.
class GlBuffer {
public:
    // Binds the new name to target and allocates size bytes with undefined contents, which leaves
    // that target bound to this buffer.
    GlBuffer(Liveness alive, GLenum target, std::uint32_t size, BufferUsage usage)
        : mAlive(std::move(alive)), mTarget(target), mSize(size), mUsage(usage) {
        glGenBuffers(1, &mName);
        glBindBuffer(mTarget, mName);
        glBufferData(mTarget, size, nullptr, UsageHint());
    }
    ~GlBuffer() {
        // Once the device has marked the link dead, its context and this name with it are already
        // gone.
        if (mAlive->alive) {
            glDeleteBuffers(1, &mName);
        }
        // The device may still hold this buffer's attribute or index binding, so both are redone
        // at their next use.
        mAlive->vertexSetupDirty = true;
        mAlive->indicesStale = true;
    }

    void* Lock(std::uint32_t offset, std::uint32_t size, std::uint32_t flags) {
        if (mLocked || !ValidLockRange(offset, size, mSize)) {
            return nullptr;
        }
        mOffset = offset;
        // Size 0 means up to the end: offset 200 in a 1000-byte buffer locks 800 bytes.
        mLength = size == 0 ? mSize - offset : size;
        // Orphaning applies only to dynamic buffers. A discarding lock of a static buffer skips
        // the readback but writes into the existing store.
        mDiscard = (flags & LockDiscard) != 0 && mUsage == BufferUsage::Dynamic;
        mStaging.resize(mLength);
        if ((flags & LockDiscard) == 0) {
            // Keep what is there: a partial write must not clear the rest.
            glBindBuffer(mTarget, mName);
            glGetBufferSubData(mTarget, mOffset, mLength, mStaging.data());
        }
        mLocked = true;
        return mStaging.data();
    }

    Result Unlock() {
        if (!mLocked) {
            return Result::Failed;
        }
        glBindBuffer(mTarget, mName);
        if (mDiscard) {
            // Orphaning gives the whole store undefined contents, so bytes outside the locked
            // range are not kept.
            glBufferData(mTarget, mSize, nullptr,
                         UsageHint()); // orphan: no wait for draws in flight
        }
        glBufferSubData(mTarget, mOffset, mLength, mStaging.data());
        if (mUsage != BufferUsage::Dynamic) {
            // Written once: the driver holds the bytes, a copy here would only double them.
            std::vector<std::uint8_t>().swap(mStaging);
        }
        mLocked = false;
        return Result::Ok;
    }

    GLuint Name() const { return mName; }
    std::uint32_t Size() const { return mSize; }

private:
    GLenum UsageHint() const {
        return mUsage == BufferUsage::Dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    }

    Liveness mAlive;
    GLenum mTarget;
    GLuint mName = 0;
    std::uint32_t mSize;
    BufferUsage mUsage;
    std::vector<std::uint8_t> mStaging;
    // mOffset and mLength describe the range of the current lock and mean something only while
    // mLocked is set.
    std::uint32_t mOffset = 0;
    std::uint32_t mLength = 0;
    bool mDiscard = false;
    bool mLocked = false;
};

class GlVertexBuffer final : public VertexBuffer {
public:
    GlVertexBuffer(Liveness alive, std::uint32_t size, BufferUsage usage)
        : mBuffer(std::move(alive), GL_ARRAY_BUFFER, size, usage) {}
    std::uint32_t Size() const override { return mBuffer.Size(); }
    void* Lock(std::uint32_t offset, std::uint32_t size, std::uint32_t flags) override {
        return mBuffer.Lock(offset, size, flags);
    }
    Result Unlock() override { return mBuffer.Unlock(); }
    GLuint Name() const { return mBuffer.Name(); }

private:
    GlBuffer mBuffer;
};

class GlIndexBuffer final : public IndexBuffer {
public:
    // Bound to the copy target so that creating one leaves the vertex array's
    // element binding alone.
    GlIndexBuffer(Liveness alive, std::uint32_t size, IndexFormat format, BufferUsage usage)
        : mBuffer(std::move(alive), GL_COPY_WRITE_BUFFER, size, usage), mFormat(format) {}
    std::uint32_t Size() const override { return mBuffer.Size(); }
    IndexFormat GetFormat() const override { return mFormat; }
    void* Lock(std::uint32_t offset, std::uint32_t size, std::uint32_t flags) override {
        return mBuffer.Lock(offset, size, flags);
    }
    Result Unlock() override { return mBuffer.Unlock(); }
    GLuint Name() const { return mBuffer.Name(); }

private:
    GlBuffer mBuffer;
    IndexFormat mFormat;
};

class GlDeclaration final : public VertexDeclaration {
public:
    GlDeclaration(Liveness link, std::span<const VertexElement> elements)
        : mLink(std::move(link)), mElements(elements.begin(), elements.end()) {}
    ~GlDeclaration() override { mLink->vertexSetupDirty = true; }
    std::span<const VertexElement> Elements() const override { return mElements; }

private:
    Liveness mLink;
    std::vector<VertexElement> mElements;
};

} // namespace engine::platform
