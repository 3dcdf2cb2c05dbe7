/*
 * Declares the factories that build the RecordingDevice's buffers, vertex declarations, textures,
 * cube textures and programs, plus a surface type that holds only a size and a format. The
 * recording device creates these objects in its Create methods, and it owns two RecordedSurface
 * instances as its back buffer and depth surface.
 */
#pragma once

#include "engine/platform/recordingDevice.h"

namespace engine::platform {

// The RecordingDevice's objects: real memory for Lock, calls recorded on
// the device that made them, uniforms read from the GLSL declarations.

// An enumerator as a record's numeric argument.
template <typename E> double Code(E value) {
    // The value passes through uint32_t, so an enumerator with underlying value 3 records as 3.0,
    // and a negative underlying value would wrap to a large positive number.
    return static_cast<double>(static_cast<std::uint32_t>(value));
}

// Keeps no pixels, only dimensions and format; reading it back is handled by the device, which
// fills zeros.
class RecordedSurface final : public Surface {
public:
    RecordedSurface(int width, int height, Format format)
        : mWidth(width), mHeight(height), mFormat(format) {}
    int Width() const override { return mWidth; }
    int Height() const override { return mHeight; }
    Format GetFormat() const override { return mFormat; }
    // Not part of Surface; RecordingDevice::Reset calls it to change the back buffer and depth
    // surface in place, so pointers already handed out keep pointing at the same objects.
    void Resize(int width, int height, Format format) {
        mWidth = width;
        mHeight = height;
        mFormat = format;
    }

private:
    int mWidth;
    int mHeight;
    Format mFormat;
};

std::unique_ptr<VertexBuffer> MakeRecordedVertexBuffer(RecordingDevice& device, std::uint32_t size);
std::unique_ptr<IndexBuffer> MakeRecordedIndexBuffer(RecordingDevice& device, std::uint32_t size,
                                                     IndexFormat format);
std::unique_ptr<VertexDeclaration> MakeRecordedDeclaration(std::span<const VertexElement> elements);
std::unique_ptr<Texture> MakeRecordedTexture(RecordingDevice& device, int width, int height,
                                             int levels, Format format);
std::unique_ptr<CubeTexture> MakeRecordedCubeTexture(RecordingDevice& device, int edgeLength,
                                                     int levels, Format format);
std::unique_ptr<Program> MakeRecordedProgram(const ProgramSource& source);

} // namespace engine::platform
