#pragma once

#include <tiny_gltf.h>

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace kovra::importer {

// The effect scripts of imported primitives, from their glTF materials,
// drawn through the importer's "data/fx/material.fx", and the PNG and JPEG
// images those scripts name, copied byte for byte into "data/textures/".
// `source` names the glTF file in errors and warnings; its folder holds the
// external images.
class MaterialScripts {
public:
    MaterialScripts(const tinygltf::Model& model, const std::string& source,
                    std::ostream& warnings);

    // The script for the primitive (`what` names it in warnings); the
    // textures it names are added to `files` (path in the show folder,
    // bytes). Throws std::runtime_error "SOURCE: ..." for a texture or image
    // that is missing, unreadable, or whose URI leaves the source's folder.
    std::string Script(const tinygltf::Primitive& primitive, const std::string& what,
                       std::map<std::string, std::string>& files);

private:
    struct Material {
        std::vector<double> colour{1.0, 1.0, 1.0, 1.0};
        std::string mode = "OPAQUE";
        double cutoff = 0.0;
        std::string baseMap;   // path in the show folder, empty when untextured
        std::string normalMap; // likewise
        double normalScale = 1.0;
    };

    const Material& MaterialOf(int index, std::map<std::string, std::string>& files);
    std::string TextureFile(const std::string& material, const std::string& role, int index,
                            int texCoord, const tinygltf::ExtensionMap& extensions,
                            std::map<std::string, std::string>& files);
    std::string ImageFile(int index, const std::string& its,
                          std::map<std::string, std::string>& files);
    std::string ImageBytes(const tinygltf::Image& image) const;
    void Warn(const std::string& line);

    const tinygltf::Model& mModel;
    const std::string& mSource;
    std::ostream& mWarnings;
    std::map<int, Material> mMaterials;
    std::map<int, std::string> mImages; // image index: path, or empty when not PNG or JPEG
    std::set<std::string> mImageNames;
};

} // namespace kovra::importer
