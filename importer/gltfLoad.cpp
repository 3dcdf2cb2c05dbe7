#include "importer/gltfLoad.h"

#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace kovra::importer {

namespace {

// Embedded images (a buffer view or a data: URI) keep their bytes as they
// are, to be copied into the show; external ones keep only their URI, which
// the importer checks before it reads the file itself. TinyGLTF hands over a
// buffer view's bytes without checking that the view lies in its buffer.
bool KeepImageBytes(tinygltf::Image* image, const int, std::string* error, std::string*, int, int,
                    const unsigned char* bytes, int size, void* loading) {
    if (!image->uri.empty())
        return true;
    if (image->bufferView >= 0) {
        const tinygltf::Model& model = *static_cast<const tinygltf::Model*>(loading);
        const tinygltf::BufferView& view = model.bufferViews[image->bufferView];
        if (view.byteOffset > model.buffers[view.buffer].data.size() ||
            view.byteLength > model.buffers[view.buffer].data.size() - view.byteOffset) {
            *error += "image \"" + image->name + "\": its buffer view runs past its buffer";
            return false;
        }
    }
    image->image.assign(bytes, bytes + size);
    return true;
}

std::string OneLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at))
        text.replace(at, 1, "; ");
    return text;
}

} // namespace

tinygltf::Model ParseGltf(const std::string& bytes, const std::string& name,
                          const std::string& folder) {
    if (bytes.size() > std::numeric_limits<unsigned int>::max())
        throw std::runtime_error(name + ": too large");
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    loader.SetImageLoader(KeepImageBytes, &model);
    std::string error;
    std::string warning;
    const auto size = static_cast<unsigned int>(bytes.size());
    const bool loaded =
        bytes.starts_with("glTF")
            ? loader.LoadBinaryFromMemory(&model, &error, &warning,
                                          reinterpret_cast<const unsigned char*>(bytes.data()),
                                          size, folder)
            : loader.LoadASCIIFromString(&model, &error, &warning, bytes.data(), size, folder);
    if (!loaded)
        throw std::runtime_error(name + ": " +
                                 (error.empty() ? "not a glTF 2.0 file" : OneLine(error)));
    return model;
}

tinygltf::Model LoadGltf(const std::filesystem::path& path) {
    std::error_code ec;
    std::ifstream in(path, std::ios::binary);
    if (!std::filesystem::is_regular_file(path, ec) || !in)
        throw std::runtime_error(path.string() + ": no such file");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return ParseGltf(bytes.str(), path.string(), path.parent_path().string());
}

} // namespace kovra::importer
