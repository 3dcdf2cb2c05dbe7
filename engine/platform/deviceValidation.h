#pragma once

#include "engine/platform/device.h"

namespace engine::platform {

// The argument rules of the Device calls as device.h states them, checked
// in one place in front of every back end: a call whose arguments break a
// rule fails before the device acts on it and changes nothing. What only
// one back end can know (a format its driver lacks, an allocation that
// fails) stays with that back end.

// CreateVertexBuffer and CreateIndexBuffer.
bool ValidBufferSize(std::uint32_t size);
// Elements whose usage has an attribute slot and whose type the device knows.
bool ValidDeclaration(std::span<const VertexElement> elements);
bool ValidTexture(const DeviceCaps& caps, int width, int height, Format format, TextureUsage usage);
bool ValidCubeTexture(const DeviceCaps& caps, int edgeLength, Format format);
bool ValidDepthStencilSurface(int width, int height, Format format);
bool ValidRenderTarget(int index, const Surface* surface);
// Null unbinds the depth buffer.
bool ValidDepthTarget(const Surface* surface);
bool ValidViewport(const Rect& viewport, const Surface* target);
// Two distinct colour surfaces, neither compressed, the rectangle on the source.
bool ValidStretch(const Surface* source, const Rect* sourceRect, const Surface* destination);
// At least one of target, depth and stencil.
bool ValidClear(std::uint32_t flags);
// ReadSurface and SaveSurfaceToPng: an uncompressed colour surface.
bool ValidReadback(const Surface* surface);

// Buffer Lock: bytes [offset, offset + size) on the buffer, size 0 to its end.
bool ValidLockRange(std::uint32_t offset, std::uint32_t size, std::uint32_t bufferSize);
// Texture levels and cube faces that exist.
bool ValidLevel(int level, int levelCount);
bool ValidCubeLevel(CubeFace face, int level, int levelCount);
// SetUniform writes a program's location; -1, a uniform the linker left
// out, is ignored.
bool ValidUniform(const Program* program, int location, int count);

// What a draw needs bound; both devices keep it as calls set it.
struct DrawBindings {
    bool inScene = false;
    const Program* program = nullptr;
    const VertexDeclaration* declaration = nullptr;
    const VertexBuffer* stream = nullptr;
    const IndexBuffer* indices = nullptr;
};
bool ValidDraw(const DrawBindings& bindings, bool indexed);

} // namespace engine::platform
