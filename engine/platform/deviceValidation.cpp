/*
 * Implements the argument checks as predicates over sizes, formats, surfaces and recorded
 * bindings. Each returns true only when every condition holds, and none of them touches the
 * device, so a back end can run them before acting and fail with nothing changed.
 */
#include "engine/platform/deviceValidation.h"

#include <algorithm>

namespace engine::platform {

namespace {

// Null, depth and block-compressed surfaces all fail. The render target, stretch and readback
// checks share this test.
bool ColourSurface(const Surface* surface) {
    return surface != nullptr && !IsDepthFormat(surface->GetFormat()) &&
           !IsCompressed(surface->GetFormat());
}

// A format passes when a one-pixel row of it has a positive pitch and it is not a depth format.
bool TextureFormat(Format format) {
    return RowPitch(format, 1) > 0 && !IsDepthFormat(format);
}

// Edges from 1 up to and including caps.maxTextureSize pass; 0 and negative edges fail.
bool TextureEdge(const DeviceCaps& caps, int edge) {
    return edge > 0 && edge <= caps.maxTextureSize;
}

} // namespace

bool ValidBufferSize(std::uint32_t size) {
    return size > 0;
}

// An empty list fails. Otherwise every element needs a usage and index that map to an attribute
// slot, and a type whose value is no greater than UByte4's.
bool ValidDeclaration(std::span<const VertexElement> elements) {
    return !elements.empty() &&
           std::all_of(elements.begin(), elements.end(), [](const VertexElement& element) {
               return AttributeSlot(element.usage, element.usageIndex) >= 0 &&
                      static_cast<std::uint8_t>(element.type) <=
                          static_cast<std::uint8_t>(DeclType::UByte4);
           });
}

bool ValidTexture(const DeviceCaps& caps, int width, int height, Format format,
                  TextureUsage usage) {
    // Nothing draws into a block-compressed image.
    return TextureEdge(caps, width) && TextureEdge(caps, height) && TextureFormat(format) &&
           !(IsCompressed(format) && usage == TextureUsage::RenderTarget);
}

bool ValidCubeTexture(const DeviceCaps& caps, int edgeLength, Format format) {
    return TextureEdge(caps, edgeLength) && TextureFormat(format);
}

bool ValidDepthStencilSurface(int width, int height, Format format) {
    return width > 0 && height > 0 && IsDepthFormat(format);
}

// Only target index 0 is accepted.
bool ValidRenderTarget(int index, const Surface* surface) {
    return index == 0 && ColourSurface(surface);
}

bool ValidDepthTarget(const Surface* surface) {
    return surface == nullptr || IsDepthFormat(surface->GetFormat());
}

bool ValidViewport(const Rect& viewport, const Surface* target) {
    return target != nullptr && Within(viewport, *target);
}

bool ValidStretch(const Surface* source, const Rect* sourceRect, const Surface* destination) {
    // A surface copied onto itself reads what it is writing.
    return ColourSurface(source) && ColourSurface(destination) && source != destination &&
           (sourceRect == nullptr || Within(*sourceRect, *source));
}

bool ValidClear(std::uint32_t flags) {
    return (flags & (ClearTarget | ClearZBuffer | ClearStencil)) != 0;
}

bool ValidReadback(const Surface* surface) {
    return ColourSurface(surface);
}

// Checking offset first keeps bufferSize - offset from wrapping, and no sum is formed that could
// overflow. With bufferSize 100, offset 100 and size 0 pass as an empty range, while offset 90
// with size 20 fails because 20 > 10.
bool ValidLockRange(std::uint32_t offset, std::uint32_t size, std::uint32_t bufferSize) {
    return offset <= bufferSize && (size == 0 || size <= bufferSize - offset);
}

bool ValidLevel(int level, int levelCount) {
    return level >= 0 && level < levelCount;
}

bool ValidCubeLevel(CubeFace face, int level, int levelCount) {
    const int index = static_cast<int>(face);
    // Faces are the values 0 to 5.
    return index >= 0 && index < 6 && ValidLevel(level, levelCount);
}

bool ValidUniform(const Program* program, int location, int count) {
    return program != nullptr && location >= 0 && count > 0;
}

bool ValidDraw(const DrawBindings& bindings, bool indexed) {
    return bindings.inScene && bindings.program != nullptr && bindings.declaration != nullptr &&
           bindings.stream != nullptr && (!indexed || bindings.indices != nullptr);
}

} // namespace engine::platform
