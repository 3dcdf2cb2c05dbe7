/*
 * Implements buffers, declarations, textures and programs for RecordingDevice, keeping their data
 * in CPU memory. Each call on them that can fail first records itself on the device, with its
 * arguments as doubles. It then asks FailureOf for that call kind, so a configured failure is
 * returned only after the call is logged. Buffers and texture levels allow one lock at a time.
 * RecordedProgram builds its uniform table by scanning the GLSL text. The Make* functions at the
 * end are the only way other files can create these types.
 */
#include "engine/platform/recordedObjects.h"

#include "engine/platform/deviceValidation.h"

#include <algorithm>
#include <sstream>

namespace engine::platform {

namespace {

using Call = RecordingDevice::Call;

// Byte store used by both buffer classes. self is the owning buffer, so the log names the object
// the caller sees.
class RecordedBuffer {
public:
    RecordedBuffer(RecordingDevice& device, std::uint32_t size) : mDevice(device), mBytes(size) {}

    void* LockBytes(const void* self, std::uint32_t offset, std::uint32_t size,
                    std::uint32_t flags) {
        // Recorded before any check, so rejected locks still appear in the log.
        mDevice.Record(Call::Lock, self, nullptr, {double(offset), double(size), double(flags)});
        // Fails on an injected Lock failure, on a second lock, or on a range ValidLockRange
        // rejects against the buffer size.
        if (mDevice.FailureOf(Call::Lock) != Result::Ok || mLocked ||
            !ValidLockRange(offset, size, ByteSize())) {
            return nullptr;
        }
        mLocked = true;
        return mBytes.data() + offset;
    }

    Result UnlockBytes(const void* self) {
        mDevice.Record(Call::Unlock, self);
        if (!mLocked) {
            return Result::Failed;
        }
        // The lock is released even when an Unlock failure is injected.
        mLocked = false;
        return mDevice.FailureOf(Call::Unlock);
    }

    std::uint32_t ByteSize() const { return static_cast<std::uint32_t>(mBytes.size()); }

private:
    RecordingDevice& mDevice;
    // Zero-filled at construction.
    std::vector<std::uint8_t> mBytes;
    bool mLocked = false;
};

class RecordedVertexBuffer final : public VertexBuffer {
public:
    RecordedVertexBuffer(RecordingDevice& device, std::uint32_t size) : mBuffer(device, size) {}
    std::uint32_t Size() const override { return mBuffer.ByteSize(); }
    void* Lock(std::uint32_t offset, std::uint32_t size, std::uint32_t flags) override {
        return mBuffer.LockBytes(this, offset, size, flags);
    }
    Result Unlock() override { return mBuffer.UnlockBytes(this); }

private:
    RecordedBuffer mBuffer;
};

class RecordedIndexBuffer final : public IndexBuffer {
public:
    RecordedIndexBuffer(RecordingDevice& device, std::uint32_t size, IndexFormat format)
        : mBuffer(device, size), mFormat(format) {}
    std::uint32_t Size() const override { return mBuffer.ByteSize(); }
    IndexFormat GetFormat() const override { return mFormat; }
    void* Lock(std::uint32_t offset, std::uint32_t size, std::uint32_t flags) override {
        return mBuffer.LockBytes(this, offset, size, flags);
    }
    Result Unlock() override { return mBuffer.UnlockBytes(this); }

private:
    RecordedBuffer mBuffer;
    IndexFormat mFormat;
};

class RecordedDeclaration final : public VertexDeclaration {
public:
    explicit RecordedDeclaration(std::span<const VertexElement> elements)
        : mElements(elements.begin(), elements.end()) {}
    std::span<const VertexElement> Elements() const override { return mElements; }

private:
    std::vector<VertexElement> mElements;
};

// Counts halvings of the larger edge down to 1. For 256x64 the edge runs 256,128,...,2, giving 9.
// Levels of 0 or less take all 9; larger requests are capped at 9.
int LevelCountFor(int width, int height, int levels) {
    int full = 1;
    for (int edge = std::max(width, height); edge > 1; edge /= 2) {
        ++full;
    }
    return levels <= 0 ? full : std::min(levels, full);
}

// Whether a GLSL declaration's type word names a uniform type, and which.
UniformType TypeOfGlsl(const std::string& word) {
    static const std::pair<const char*, UniformType> kTypes[] = {
        {"float", UniformType::Float},
        {"vec2", UniformType::Float2},
        {"vec3", UniformType::Float3},
        {"vec4", UniformType::Float4},
        {"mat3", UniformType::Float3x3},
        {"mat4", UniformType::Float4x4},
        {"int", UniformType::Int},
        {"bool", UniformType::Bool},
        {"sampler2D", UniformType::Sampler2D},
        {"samplerCube", UniformType::SamplerCube},
    };
    for (const auto& [name, type] : kTypes) {
        if (word == name) {
            return type;
        }
    }
    return UniformType::Other;
}

// The uniforms a GLSL source declares as "uniform <type> <name>[<n>];",
// with consecutive locations the way a linker might hand them out.
void CollectUniforms(const std::string& source, std::vector<UniformInfo>& uniforms,
                     int& nextLocation) {
    std::string text = source;
    // Brackets and semicolons become spaces, so "uniform vec4 lights[4];" splits into uniform,
    // vec4, lights and 4.
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == ';' || c == '[' || c == ']'; }, ' ');
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        if (word != "uniform") {
            continue;
        }
        std::string type, name;
        // A source that ends right after a "uniform" word ends the scan.
        if (!(words >> type >> name)) {
            return;
        }
        int arraySize = 1;
        // A positive integer after the name is the array size. Otherwise the failed read's flags
        // are cleared and the stream rewinds, so that word is scanned again; it may be the next
        // "uniform".
        const auto mark = words.tellg();
        int count = 0;
        if (words >> count && count > 0) {
            arraySize = count;
        } else {
            words.clear();
            words.seekg(mark);
        }
        // A name already collected, as when both stages declare it, keeps its first type and
        // location.
        const bool known =
            std::any_of(uniforms.begin(), uniforms.end(),
                        [&](const UniformInfo& uniform) { return uniform.name == name; });
        if (!known) {
            uniforms.push_back({name, TypeOfGlsl(type), arraySize, nextLocation});
            // Arrays take one location per element: "uniform mat4 m; uniform vec4 c[3];" puts m at
            // 0, c at 1 and the next uniform at 4.
            nextLocation += arraySize;
        }
    }
}

class RecordedProgram final : public Program {
public:
    explicit RecordedProgram(const ProgramSource& source) {
        // The counter carries over, so fragment-only uniforms follow the vertex ones.
        int location = 0;
        CollectUniforms(source.vertex, mUniforms, location);
        CollectUniforms(source.fragment, mUniforms, location);
    }
    const std::vector<UniformInfo>& Uniforms() const override { return mUniforms; }

private:
    std::vector<UniformInfo> mUniforms;
};

// Texture levels, a cube's faces one after another, each locked once until
// it is unlocked.
class LevelStore {
public:
    // Each entry starts zero-filled and unlocked. Indexes aren't checked here; both textures
    // validate level and face first.
    void Add(std::uint32_t bytes) {
        mBytes.emplace_back(bytes);
        mLocked.push_back(false);
    }
    // nullptr when the entry is already locked.
    std::uint8_t* Lock(int index) {
        if (mLocked[index]) {
            return nullptr;
        }
        mLocked[index] = true;
        return mBytes[index].data();
    }
    // Reports whether it was locked, so the second of two unlocks fails.
    bool Unlock(int index) {
        const bool locked = mLocked[index];
        mLocked[index] = false;
        return locked;
    }

private:
    std::vector<std::vector<std::uint8_t>> mBytes;
    std::vector<bool> mLocked;
};

class RecordedTexture final : public Texture {
public:
    RecordedTexture(RecordingDevice& device, int width, int height, int levels, Format format)
        : mDevice(device), mWidth(width), mHeight(height), mFormat(format) {
        // Levels and surfaces are added together, so LevelCount can use the surface count.
        const int count = LevelCountFor(width, height, levels);
        for (int level = 0; level < count; ++level) {
            const int w = std::max(1, width >> level);
            const int h = std::max(1, height >> level);
            mLevels.Add(LevelSize(format, w, h));
            mSurfaces.push_back(std::make_unique<RecordedSurface>(w, h, format));
        }
    }
    int LevelCount() const override { return static_cast<int>(mSurfaces.size()); }
    Format GetFormat() const override { return mFormat; }
    int Width() const override { return mWidth; }
    int Height() const override { return mHeight; }
    LockedRect Lock(int level) override {
        mDevice.Record(Call::Lock, this, nullptr, {double(level)});
        // An injected failure or an invalid level returns an empty rect. So does a level already
        // locked, through the store's nullptr.
        if (mDevice.FailureOf(Call::Lock) != Result::Ok || !ValidLevel(level, LevelCount())) {
            return {};
        }
        std::uint8_t* bits = mLevels.Lock(level);
        return bits ? LockedRect{bits, RowPitch(mFormat, std::max(1, mWidth >> level))}
                    : LockedRect{};
    }
    Result Unlock(int level) override {
        mDevice.Record(Call::Unlock, this, nullptr, {double(level)});
        // The && short-circuits, so an invalid level never reaches the store; the injected Unlock
        // result applies only to a real unlock.
        return ValidLevel(level, LevelCount()) && mLevels.Unlock(level)
                   ? mDevice.FailureOf(Call::Unlock)
                   : Result::Failed;
    }
    Surface* GetSurfaceLevel(int level) override {
        // Also recorded, and also subject to an injected failure.
        mDevice.Record(Call::GetSurfaceLevel, this, nullptr, {double(level)});
        if (mDevice.FailureOf(Call::GetSurfaceLevel) != Result::Ok ||
            !ValidLevel(level, LevelCount())) {
            return nullptr;
        }
        return mSurfaces[level].get();
    }

private:
    RecordingDevice& mDevice;
    int mWidth, mHeight;
    Format mFormat;
    LevelStore mLevels;
    std::vector<std::unique_ptr<RecordedSurface>> mSurfaces;
};

class RecordedCubeTexture final : public CubeTexture {
public:
    RecordedCubeTexture(RecordingDevice& device, int edge, int levels, Format format)
        : mDevice(device), mEdge(edge), mFormat(format),
          mLevelCount(LevelCountFor(edge, edge, levels)) {
        // Face-major order matches the face*mLevelCount+level index that Lock and Unlock use.
        for (int face = 0; face < 6; ++face) {
            for (int level = 0; level < mLevelCount; ++level) {
                const int e = std::max(1, edge >> level);
                mLevels.Add(LevelSize(format, e, e));
            }
        }
    }
    int LevelCount() const override { return mLevelCount; }
    Format GetFormat() const override { return mFormat; }
    int EdgeLength() const override { return mEdge; }
    LockedRect Lock(CubeFace face, int level) override {
        mDevice.Record(Call::Lock, this, nullptr, {Code(face), double(level)});
        if (mDevice.FailureOf(Call::Lock) != Result::Ok ||
            !ValidCubeLevel(face, level, mLevelCount)) {
            return {};
        }
        std::uint8_t* bits = mLevels.Lock(static_cast<int>(face) * mLevelCount + level);
        return bits ? LockedRect{bits, RowPitch(mFormat, std::max(1, mEdge >> level))}
                    : LockedRect{};
    }
    Result Unlock(CubeFace face, int level) override {
        mDevice.Record(Call::Unlock, this, nullptr, {Code(face), double(level)});
        return ValidCubeLevel(face, level, mLevelCount) &&
                       mLevels.Unlock(static_cast<int>(face) * mLevelCount + level)
                   ? mDevice.FailureOf(Call::Unlock)
                   : Result::Failed;
    }

private:
    RecordingDevice& mDevice;
    int mEdge;
    Format mFormat;
    int mLevelCount;
    LevelStore mLevels;
};

} // namespace

// Buffers and textures keep a reference to device, so it must outlive them.
std::unique_ptr<VertexBuffer> MakeRecordedVertexBuffer(RecordingDevice& device,
                                                       std::uint32_t size) {
    return std::make_unique<RecordedVertexBuffer>(device, size);
}

std::unique_ptr<IndexBuffer> MakeRecordedIndexBuffer(RecordingDevice& device, std::uint32_t size,
                                                     IndexFormat format) {
    return std::make_unique<RecordedIndexBuffer>(device, size, format);
}

std::unique_ptr<VertexDeclaration>
MakeRecordedDeclaration(std::span<const VertexElement> elements) {
    return std::make_unique<RecordedDeclaration>(elements);
}

std::unique_ptr<Texture> MakeRecordedTexture(RecordingDevice& device, int width, int height,
                                             int levels, Format format) {
    return std::make_unique<RecordedTexture>(device, width, height, levels, format);
}

std::unique_ptr<CubeTexture> MakeRecordedCubeTexture(RecordingDevice& device, int edgeLength,
                                                     int levels, Format format) {
    return std::make_unique<RecordedCubeTexture>(device, edgeLength, levels, format);
}

// The uniform table is built from the source text immediately, and nothing is recorded.
std::unique_ptr<Program> MakeRecordedProgram(const ProgramSource& source) {
    return std::make_unique<RecordedProgram>(source);
}

} // namespace engine::platform
