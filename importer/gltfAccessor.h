#pragma once

#include <tiny_gltf.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace kovra::importer {

// The bytes of each element of the accessor, checked against its buffer.
class AccessorView {
public:
    AccessorView(const tinygltf::Model& model, int index, const std::string& what);

    std::size_t Count() const { return mCount; }
    std::size_t Components() const { return mComponents; }
    int ComponentType() const { return mComponentType; }

    float Float(std::size_t element, std::size_t component) const {
        float value = 0.0f;
        std::memcpy(&value, mBytes + element * mStride + component * sizeof(float), sizeof value);
        return value;
    }
    // Any component type as a number; normalised integers (glTF's
    // "normalized", as weights and quaternions may be) mapped to [0, 1] or
    // [-1, 1].
    double Number(std::size_t element, std::size_t component) const;
    std::uint32_t Index(std::size_t element) const {
        const unsigned char* at = mBytes + element * mStride;
        switch (mComponentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return *at;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t value = 0;
            std::memcpy(&value, at, sizeof value);
            return value;
        }
        default: { // unsigned int, as PrimitiveMesh checks
            std::uint32_t value = 0;
            std::memcpy(&value, at, sizeof value);
            return value;
        }
        }
    }

private:
    const unsigned char* mBytes = nullptr;
    int mComponentType = 0;
    bool mNormalized = false;
    std::size_t mComponents = 0;
    std::size_t mElementSize = 0;
    std::size_t mStride = 0;
    std::size_t mCount = 0;
};

} // namespace kovra::importer
