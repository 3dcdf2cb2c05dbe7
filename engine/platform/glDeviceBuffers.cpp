/*
 * Implements the device's buffer, vertex layout and draw calls for OpenGL. The Set calls only
 * record bindings and raise the link's dirty flags, except SetIndices, which binds at once.
 * PrepareDraw, run by both draw calls, validates the bindings, rebuilds attribute pointers when
 * the flags ask for it, and sends the alpha test uniforms before the draw is issued.
 */
#include "engine/platform/deviceValidation.h"
#include "engine/platform/glDeviceState.h"
#include "engine/platform/glEnums.h"

#include <cstdint>

namespace engine::platform {

std::unique_ptr<VertexBuffer> GlDevice::CreateVertexBuffer(std::uint32_t size, BufferUsage usage) {
    if (!ValidBufferSize(size)) {
        return nullptr;
    }
    return std::make_unique<GlVertexBuffer>(mState->link, size, usage);
}

std::unique_ptr<IndexBuffer> GlDevice::CreateIndexBuffer(std::uint32_t size, IndexFormat format,
                                                         BufferUsage usage) {
    return !ValidBufferSize(size)
               ? nullptr
               : std::make_unique<GlIndexBuffer>(mState->link, size, format, usage);
}

std::unique_ptr<VertexDeclaration>
GlDevice::CreateVertexDeclaration(std::span<const VertexElement> elements) {
    return ValidDeclaration(elements) ? std::make_unique<GlDeclaration>(mState->link, elements)
                                      : nullptr;
}

// The pointer is cast to the GL type, so only declarations this device created may be passed.
// Attributes are rebuilt at the next draw.
void GlDevice::SetVertexDeclaration(VertexDeclaration* declaration) {
    if (declaration != mState->declaration) {
        mState->declaration = static_cast<GlDeclaration*>(declaration);
        mState->link->vertexSetupDirty = true;
    }
}

void GlDevice::SetStreamSource(VertexBuffer* buffer, std::uint32_t offset, std::uint32_t stride) {
    State& s = *mState;
    if (buffer != s.stream || offset != s.streamOffset || stride != s.streamStride) {
        s.stream = static_cast<GlVertexBuffer*>(buffer);
        s.streamOffset = offset;
        s.streamStride = stride;
        s.link->vertexSetupDirty = true;
    }
}

void GlDevice::SetIndices(IndexBuffer* buffer) {
    State& s = *mState;
    // A destroyed buffer's address can come back for a new one, so equal pointers alone do not
    // prove the binding is current. indicesStale, raised whenever a buffer dies, forces the bind.
    if (buffer == s.indices && !s.link->indicesStale) {
        return;
    }
    s.indices = static_cast<GlIndexBuffer*>(buffer);
    s.link->indicesStale = false;
    // The element binding belongs to the vertex array, which stays bound, so it lasts until the
    // next SetIndices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer != nullptr ? s.indices->Name() : 0);
}

bool GlDevice::PrepareDraw(bool indexed) {
    State& s = *mState;
    if (!ValidDraw({s.inScene, s.program, s.declaration, s.stream, s.indices}, indexed)) {
        return false;
    }
    BindTargets();
    if (s.link->vertexSetupDirty) {
        // glVertexAttribPointer takes its buffer from the current GL_ARRAY_BUFFER binding, so the
        // stream is bound first.
        glBindBuffer(GL_ARRAY_BUFFER, s.stream->Name());
        std::uint32_t slots = 0;
        for (const VertexElement& element : s.declaration->Elements()) {
            const auto slot = static_cast<GLuint>(AttributeSlot(element.usage, element.usageIndex));
            // These are byte offsets into the bound buffer: stream offset 64 plus element offset
            // 12 reads from byte 76.
            const auto* offset =
                reinterpret_cast<const void*>(std::uintptr_t{s.streamOffset} + element.offset);
            const auto stride = static_cast<GLsizei>(s.streamStride);
            switch (element.type) {
            case DeclType::Color:
                // GL_BGRA as the size reads each colour's four bytes in B, G, R, A order and
                // normalizes them to 0..1.
                glVertexAttribPointer(slot, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset);
                break;
            case DeclType::UByte4:
                glVertexAttribPointer(slot, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride, offset);
                break;
            default:
                // The component count is the type's value plus one, so value 2 gives three floats.
                glVertexAttribPointer(slot, static_cast<GLint>(element.type) + 1, GL_FLOAT,
                                      GL_FALSE, stride, offset);
                break;
            }
            // Slots that are already enabled are not enabled again, and slots the old layout used
            // but this one does not are disabled below. slots holds this layout's set as one bit
            // per slot.
            if ((s.enabledSlots & (1u << slot)) == 0) {
                glEnableVertexAttribArray(slot);
            }
            slots |= 1u << slot;
        }
        for (GLuint slot = 0; slot < kAttributeSlots; ++slot) {
            if ((s.enabledSlots & ~slots) & (1u << slot)) {
                glDisableVertexAttribArray(slot);
            }
        }
        s.enabledSlots = slots;
        s.link->vertexSetupDirty = false;
    }
    GlProgram& program = *s.program;
    // A negative location means the program has no alpha test uniform. With the test off, Always
    // is sent; alphaRef 128 becomes about 0.502. The last values sent are kept per program, so
    // unchanged values cost no uniform call.
    if (program.mAlphaFunc >= 0) {
        const int func =
            static_cast<int>(s.states.alphaTestEnable ? s.states.alphaFunc : CompareFunc::Always);
        const float ref = static_cast<float>(s.states.alphaRef) / 255.0f;
        if (func != program.mSentAlphaFunc || ref != program.mSentAlphaRef) {
            glUniform1i(program.mAlphaFunc, func);
            glUniform1f(program.mAlphaRef, ref);
            program.mSentAlphaFunc = func;
            program.mSentAlphaRef = ref;
        }
    }
    return true;
}

// The minimum index and vertex count go unused; baseVertexIndex is added to every index read.
Result GlDevice::DrawIndexedPrimitive(PrimitiveType type, int baseVertexIndex, std::uint32_t,
                                      std::uint32_t, std::uint32_t startIndex,
                                      std::uint32_t primitiveCount) {
    if (!PrepareDraw(true)) {
        return Result::Failed;
    }
    const bool wide = mState->indices->GetFormat() == IndexFormat::Index32;
    const DrawMode draw = DrawModeOf(type, primitiveCount);
    // Index data is addressed in bytes: startIndex 30 is byte 60 for 16-bit indices and byte 120
    // for 32-bit indices.
    const auto* offset =
        reinterpret_cast<const void*>(std::uintptr_t{startIndex} * (wide ? 4u : 2u));
    glDrawElementsBaseVertex(draw.mode, draw.count, wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             offset, baseVertexIndex);
    return Result::Ok;
}

Result GlDevice::DrawPrimitive(PrimitiveType type, std::uint32_t startVertex,
                               std::uint32_t primitiveCount) {
    if (!PrepareDraw(false)) {
        return Result::Failed;
    }
    const DrawMode draw = DrawModeOf(type, primitiveCount);
    glDrawArrays(draw.mode, static_cast<GLint>(startVertex), draw.count);
    return Result::Ok;
}

} // namespace engine::platform
