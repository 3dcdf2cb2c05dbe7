/*
 * Resolves a glTF accessor to a pointer into its buffer, after checking that every element it
 * spans lies inside its buffer view, and then reads components from it as numbers. The constructor
 * throws std::runtime_error, prefixed with the caller's `what`, on any bad index or out-of-range
 * layout. The reads do no bounds checks of their own, so `element` must stay below Count().
 */
#include "importer/gltfAccessor.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <type_traits>

namespace kovra::importer {

AccessorView::AccessorView(const tinygltf::Model& model, int index, const std::string& what) {
    if (index < 0 || index >= static_cast<int>(model.accessors.size()))
        throw std::runtime_error(what + " names no accessor");
    const tinygltf::Accessor& accessor = model.accessors[index];
    if (accessor.sparse.isSparse)
        throw std::runtime_error(what + " is a sparse accessor, which is not supported");
    if (accessor.bufferView < 0 ||
        accessor.bufferView >= static_cast<int>(model.bufferViews.size()))
        throw std::runtime_error(what + " has no buffer view");
    const tinygltf::BufferView& view = model.bufferViews[accessor.bufferView];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(model.buffers.size()))
        throw std::runtime_error(what + " has no buffer");
    const std::vector<unsigned char>& data = model.buffers[view.buffer].data;
    const int components = tinygltf::GetNumComponentsInType(accessor.type);
    const int componentSize = tinygltf::GetComponentSizeInBytes(accessor.componentType);
    if (components <= 0 || componentSize <= 0)
        throw std::runtime_error(what + " has an unknown element type");
    mComponentType = accessor.componentType;
    mNormalized = accessor.normalized;
    mComponents = static_cast<std::size_t>(components);
    mElementSize = mComponents * static_cast<std::size_t>(componentSize);
    // A byteStride of zero means the elements are tightly packed, so the stride falls back to the
    // element size; for example, a float VEC3 gives 3 × 4 = 12 bytes.
    mStride = view.byteStride ? view.byteStride : mElementSize;
    mCount = accessor.count;
    // Each bound on its own first, so that no sum or product below wraps.
    const std::size_t size = data.size();
    if (view.byteOffset > size || view.byteLength > size - view.byteOffset ||
        accessor.byteOffset > view.byteLength || mCount > size || mStride > size)
        throw std::runtime_error(what + " runs past the end of its buffer");
    const std::size_t start = view.byteOffset + accessor.byteOffset;
    // The last element starts at (count − 1) × stride and needs only elementSize bytes, not a full
    // stride; for example, 10 elements with stride 16 and size 12 end at start + 156. An empty
    // accessor spans no bytes.
    const std::size_t end = mCount ? start + mStride * (mCount - 1) + mElementSize : start;
    if (end > view.byteOffset + view.byteLength)
        throw std::runtime_error(what + " runs past the end of its buffer");
    mBytes = data.data() + start;
}

namespace {

template <typename T> double Read(const unsigned char* at, bool normalized) {
    T value{};
    std::memcpy(&value, at, sizeof value);
    if (!normalized || std::is_floating_point_v<T>)
        return static_cast<double>(value);
    // Signed values are divided by the type's maximum and clamped at -1, because the most negative
    // integer would otherwise land just below -1; for example, -128 / 127 becomes -1.
    return std::max(static_cast<double>(value) / std::numeric_limits<T>::max(), -1.0);
}

} // namespace

double AccessorView::Number(std::size_t element, std::size_t component) const {
    // This is the byte size of one component, derived back from the element size; the constructor
    // rejects non-positive component counts, so the division is never by zero.
    const std::size_t size = mElementSize / mComponents;
    const unsigned char* at = mBytes + element * mStride + component * size;
    switch (mComponentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
        return Read<std::int8_t>(at, mNormalized);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return Read<std::uint8_t>(at, mNormalized);
    case TINYGLTF_COMPONENT_TYPE_SHORT:
        return Read<std::int16_t>(at, mNormalized);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        return Read<std::uint16_t>(at, mNormalized);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        return Read<std::uint32_t>(at, mNormalized);
    case TINYGLTF_COMPONENT_TYPE_DOUBLE:
        return Read<double>(at, false);
    default:
        // Any component type not listed above, floats included, is read as a float.
        return Read<float>(at, false);
    }
}

} // namespace kovra::importer
