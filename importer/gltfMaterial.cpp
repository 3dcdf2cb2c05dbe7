/*
 * Builds a Lua effect script per primitive from its glTF material and collects the PNG and JPEG
 * images it names. Script gets the material through MaterialOf, cached per material index, which
 * resolves each texture through TextureFile and ImageFile to a path under data/textures/ whose
 * bytes go into the caller's `files` map. ImageFile caches per image index and records used stems
 * in mImageNames, so a shared image is added once and two images never share a path.
 */
#include "importer/gltfMaterial.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kovra::importer {

namespace {

namespace fs = std::filesystem;

// The glTF sampler value for REPEAT, also its default; any other wrap mode is warned about.
constexpr int kRepeat = 10497;
constexpr const char* kTextureFolder = "data/textures/";

std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

// "%XX" sequences of a URI as their bytes; anything else as it stands.
std::string PercentDecoded(const std::string& uri) {
    std::string decoded;
    for (std::size_t i = 0; i < uri.size(); ++i) {
        // A '%' needs two hex digits after it: "my%20wood.png" becomes "my wood.png", while a
        // trailing "%2" is kept as it stands.
        if (uri[i] == '%' && i + 2 < uri.size() &&
            std::isxdigit(static_cast<unsigned char>(uri[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(uri[i + 2]))) {
            decoded += static_cast<char>(std::stoi(uri.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            decoded += uri[i];
        }
    }
    return decoded;
}

// The file name extension for the engine's image reader, by the bytes'
// magic; empty for anything but PNG and JPEG.
std::string ImageExtension(const std::string& bytes) {
    if (bytes.starts_with("\x89PNG\r\n\x1a\n"))
        return ".png";
    if (bytes.starts_with("\xff\xd8\xff"))
        return ".jpg";
    return "";
}

// Letters, digits, '_' and '-' of the name, the rest '_', so that it can
// stand in a file name and a Lua string.
std::string FileWord(const std::string& name) {
    std::string word = name;
    for (char& c : word)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-')
            c = '_';
    return word;
}

// Names the two other wrap modes glTF defines; any other value is shown as its number.
std::string WrapName(int mode) {
    return mode == 33071   ? "CLAMP_TO_EDGE"
           : mode == 33648 ? "MIRRORED_REPEAT"
                           : std::to_string(mode);
}

} // namespace

MaterialScripts::MaterialScripts(const tinygltf::Model& model, const std::string& source,
                                 std::ostream& warnings)
    : mModel(model), mSource(source), mWarnings(warnings) {}

std::string MaterialScripts::Script(const tinygltf::Primitive& primitive, const std::string& what,
                                    std::map<std::string, std::string>& files) {
    // Only the upper bound needs checking: a negative index means no material, which gets an
    // opaque grey of 0.8.
    if (primitive.material >= static_cast<int>(mModel.materials.size()))
        throw std::runtime_error(mSource + ": " + what + "names material " +
                                 std::to_string(primitive.material) + ", which does not exist");
    // MaterialOf's cached result is copied, so clearing the maps below for one primitive leaves
    // them for other primitives that share the material.
    Material material;
    if (primitive.material >= 0)
        material = MaterialOf(primitive.material, files);
    else
        material.colour = {0.8, 0.8, 0.8, 1.0};
    const bool textured = !material.baseMap.empty() || !material.normalMap.empty();
    const bool uvs = primitive.attributes.count("TEXCOORD_0") > 0;
    // Without UVs the maps go from this copy only; the "tex" stream below is listed only when a
    // map and TEXCOORD_0 are both present.
    if (textured && !uvs) {
        Warn(what + "has no TEXCOORD_0 for its material's textures, which are left out");
        material.baseMap.clear();
        material.normalMap.clear();
    }

    std::ostringstream script;
    script << "-- Imported: a glTF material (" << material.mode
           << "), lit by the scene's first lamp.\n"
              "local function surface(technique)\n"
              "  return { priority = "
           << (material.mode == "BLEND" ? 20 : 10) << ", fx = \"material\", tec = technique,\n"
           << "           streams = { \"pos\", \"normal\"" << (textured && uvs ? ", \"tex\"" : "")
           << " },\n"
              "           params = {\n";
    // The colour always has four entries, from the default or a four-element baseColorFactor, so
    // at() cannot throw; four %g numbers fit the buffer with room to spare.
    char colour[160];
    std::snprintf(colour, sizeof colour, "{ %g, %g, %g, %g }", material.colour.at(0),
                  material.colour.at(1), material.colour.at(2), material.colour.at(3));
    script << "             { \"float4\", \"baseColour\", " << colour << " },\n";
    if (material.mode == "MASK")
        script << "             { \"float\", \"alphaCutoff\", " << material.cutoff << " },\n";
    if (!material.baseMap.empty())
        script << "             { \"bool\", \"baseTextured\", true },\n"
               << "             { \"tex\", \"baseMap\", \"" << material.baseMap << "\" },\n";
    if (!material.normalMap.empty())
        script << "             { \"bool\", \"normalTextured\", true },\n"
               << "             { \"tex\", \"normalMap\", \"" << material.normalMap << "\" },\n"
               << "             { \"float\", \"normalScale\", " << material.normalScale << " },\n";
    const std::string technique = material.mode == "BLEND" ? "Blended" : "Solid";
    // E.g. a BLEND material yields the techniques "Blended30" and "Blended20"; every other mode
    // yields "Solid30" and "Solid20".
    script << "           } }\n"
              "end\n\n"
              "effect = {\n"
              "  { priority = 2, pass = { surface(\""
           << technique << "30\") } },\n  { priority = 1, pass = { surface(\"" << technique
           << "20\") } },\n}\n";
    return script.str();
}

const MaterialScripts::Material&
MaterialScripts::MaterialOf(int index, std::map<std::string, std::string>& files) {
    // Each material is built, and warned about, once; later primitives get the cached entry, so
    // its warnings are not repeated.
    if (const auto done = mMaterials.find(index); done != mMaterials.end())
        return done->second;
    const tinygltf::Material& gltf = mModel.materials[index];
    const std::string name = "material " + Quoted(gltf.name) + ": ";
    Material material;
    const tinygltf::PbrMetallicRoughness& pbr = gltf.pbrMetallicRoughness;
    // A factor of any other length keeps the default opaque white.
    if (pbr.baseColorFactor.size() == 4)
        material.colour = pbr.baseColorFactor;
    // An unknown alpha mode keeps "OPAQUE" and warns; an explicit "OPAQUE" passes silently.
    if (gltf.alphaMode == "MASK" || gltf.alphaMode == "BLEND")
        material.mode = gltf.alphaMode;
    else if (gltf.alphaMode != "OPAQUE")
        Warn(name + "alpha mode " + gltf.alphaMode + " is not imported; it is drawn opaque");
    material.cutoff = gltf.alphaCutoff;
    material.baseMap =
        TextureFile(name, "base colour", pbr.baseColorTexture.index, pbr.baseColorTexture.texCoord,
                    pbr.baseColorTexture.extensions, files);
    material.normalMap =
        TextureFile(name, "normal", gltf.normalTexture.index, gltf.normalTexture.texCoord,
                    gltf.normalTexture.extensions, files);
    material.normalScale = gltf.normalTexture.scale;
    const std::pair<const char*, int> unimported[] = {
        {"metallic-roughness", pbr.metallicRoughnessTexture.index},
        {"occlusion", gltf.occlusionTexture.index},
        {"emissive", gltf.emissiveTexture.index}};
    for (const auto& [role, texture] : unimported)
        if (texture >= 0)
            Warn(name + "its " + role + " texture is not imported");
    return mMaterials[index] = material;
}

std::string MaterialScripts::TextureFile(const std::string& material, const std::string& role,
                                         int index, int texCoord,
                                         const tinygltf::ExtensionMap& extensions,
                                         std::map<std::string, std::string>& files) {
    // A negative index means the material has no such texture; the empty path stands for
    // untextured.
    if (index < 0)
        return "";
    const std::string its = material + "its " + role + " texture";
    // Both indices are checked before use; a negative image source passes here and is warned about
    // just below.
    if (index >= static_cast<int>(mModel.textures.size()) ||
        mModel.textures[index].source >= static_cast<int>(mModel.images.size()))
        throw std::runtime_error(mSource + ": " + its + " " + std::to_string(index) +
                                 " or its image does not exist");
    const tinygltf::Texture& texture = mModel.textures[index];
    if (texture.source < 0) {
        Warn(its + " has no PNG or JPEG image; it is left out");
        return "";
    }
    if (extensions.count("KHR_texture_transform"))
        Warn(its + "'s KHR_texture_transform is not imported");
    if (texCoord != 0)
        Warn(its + " reads UV set " + std::to_string(texCoord) +
             ", which is not imported; it reads the first");
    // Only an in-range sampler is checked; the warning names wrapS when it differs from REPEAT,
    // else wrapT.
    if (texture.sampler >= 0 && texture.sampler < static_cast<int>(mModel.samplers.size())) {
        const tinygltf::Sampler& sampler = mModel.samplers[texture.sampler];
        if (sampler.wrapS != kRepeat || sampler.wrapT != kRepeat)
            Warn(its + "'s wrap mode " +
                 WrapName(sampler.wrapS != kRepeat ? sampler.wrapS : sampler.wrapT) +
                 " is not imported; it repeats");
    }
    return ImageFile(texture.source, its, files);
}

std::string MaterialScripts::ImageFile(int index, const std::string& its,
                                       std::map<std::string, std::string>& files) {
    const tinygltf::Image& image = mModel.images[index];
    // A repeat visit to a refused image warns again, naming the new texture through `its`, and
    // returns the same cached path.
    if (const auto done = mImages.find(index); done != mImages.end()) {
        if (done->second.empty())
            Warn(its + "'s image " + Quoted(image.name) +
                 " is neither PNG nor JPEG; it is left out");
        return done->second;
    }
    // Read before the cache entry exists, so an image that throws leaves no entry behind.
    const std::string bytes = ImageBytes(image);
    const std::string extension = ImageExtension(bytes);
    // Taken now so that a refused image is cached too, as an empty path.
    std::string& path = mImages[index];
    if (extension.empty()) {
        Warn(its + "'s image " + Quoted(image.name) + " is neither PNG nor JPEG; it is left out");
        return path;
    }
    // The stem falls back from the image name to the decoded URI's file stem, then to "image" and
    // the index.
    const std::string stem = !image.name.empty() ? image.name
                             : !image.uri.empty()
                                 ? fs::path(PercentDecoded(image.uri)).stem().string()
                                 : "image" + std::to_string(index);
    const std::string word = FileWord(stem);
    std::string unique = word;
    // E.g. two images named "wood" become "data/textures/wood.png" and "data/textures/wood_2.jpg";
    // stems are kept without extension, so a PNG and a JPEG of one name still differ.
    for (int n = 2; !mImageNames.insert(unique).second; ++n)
        unique = word + "_" + std::to_string(n);
    path = kTextureFolder + unique + extension;
    files[path] = bytes;
    return path;
}

// An external image is read only from the glTF file's folder or below it.
std::string MaterialScripts::ImageBytes(const tinygltf::Image& image) const {
    // Embedded images carry the bytes the loader kept, so only URIs reach the disk.
    if (image.uri.empty())
        return {reinterpret_cast<const char*>(image.image.data()), image.image.size()};
    const fs::path relative = PercentDecoded(image.uri);
    const std::string named = "image " + Quoted(image.name) + ": " + Quoted(image.uri);
    // Absolute paths, paths with a drive or root and any ".." component are refused before the
    // path is joined to the glTF file's folder.
    bool escapes = relative.has_root_name() || relative.has_root_directory();
    for (const fs::path& part : relative)
        escapes = escapes || part == "..";
    if (escapes)
        throw std::runtime_error(mSource + ": " + named + " lies outside the glTF file's folder");
    const fs::path path = fs::path(mSource).parent_path() / relative;
    std::error_code ec;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    // A missing file, a directory or a failed read all throw the same error.
    if (!fs::is_regular_file(path, ec) || !in || !(bytes << in.rdbuf()))
        throw std::runtime_error(mSource + ": " + named + " cannot be read");
    return bytes.str();
}

void MaterialScripts::Warn(const std::string& line) {
    mWarnings << "WARNING: " << mSource << ": " << line << '\n';
}

} // namespace kovra::importer
