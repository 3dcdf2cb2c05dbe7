/*
 * Turns a loaded glTF model into the files of a show folder and writes them. SceneFiles drives a
 * SceneBuilder: it first warns of what is not imported, then walks the default scene's node tree
 * into scene objects, and finally makes sure a camera exists. During the walk each used
 * primitive's files (mesh, effect script and, for a skinned node, bone animation) go into a map
 * from show path to contents. The scene file and the camera schedule join that map. ImportGltf
 * adds the manifest, music and effect files, then writes every entry under the show folder.
 */
#include "importer/gltfShow.h"

#include "importer/gltfAnimation.h"
#include "importer/gltfAxes.h"
#include "importer/gltfCamera.h"
#include "importer/gltfCuts.h"
#include "importer/gltfLoad.h"
#include "importer/gltfMaterial.h"
#include "importer/gltfMesh.h"
#include "importer/gltfSkin.h"
#include "importer/gltfSkinnedEffect.h"

#include "tools/generators/fileWriter.h"
#include "tools/generators/mp3Encoder.h"
#include "tools/generators/sceneFile.h"
#include "tools/generators/showTime.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

namespace kovra::importer {

namespace {

namespace fs = std::filesystem;
using tools::SceneObject;

// A scene without animation is held still this long.
constexpr double kStillSeconds = 5.0;
// Sample rate and bit rate of the silent music made when no music file is given.
constexpr int kMusicRate = 44100;
constexpr int kMusicKilobits = 64;
// Paths inside the show folder: the manifest names the scene file, and every mesh file goes under
// the mesh folder.
constexpr const char* kScene = "data/scene.demo";
constexpr const char* kMeshFolder = "data/scene.demo_scene/";

// Scene file names and camera schedule lines are words: anything else
// becomes '_'.
std::string Word(const std::string& name, const std::string& fallback) {
    // An empty name takes the fallback, and "Arm L/1" becomes "Arm_L_1".
    std::string word = name.empty() ? fallback : name;
    for (char& c : word)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.')
            c = '_';
    return word;
}

// Names made unique by a number after the first that was taken.
class UniqueNames {
public:
    // The first taker gets the name unchanged and later ones get ".2", ".3" and so on, e.g. Cube,
    // Cube.2, Cube.3. If "Cube.2" was itself taken earlier, the count just moves on to ".3".
    std::string Take(const std::string& name) {
        std::string unique = name;
        for (int n = 2; !mTaken.insert(unique).second; ++n)
            unique = name + "." + std::to_string(n);
        return unique;
    }

private:
    std::set<std::string> mTaken;
};

// Any size other than three, including an absent (empty) glTF array, gives the fallback on all
// three axes.
std::array<double, 3> Triple(const std::vector<double>& v, double fallback) {
    return v.size() == 3 ? std::array<double, 3>{v[0], v[1], v[2]}
                         : std::array<double, 3>{fallback, fallback, fallback};
}

// A full 16-number matrix wins over translation, rotation and scale. Otherwise missing parts take
// rest values: no shift, the unit quaternion in x, y, z, w order, and unit scale.
Placement NodePlacement(const tinygltf::Node& node) {
    if (node.matrix.size() == 16) {
        std::array<double, 16> m{};
        std::copy(node.matrix.begin(), node.matrix.end(), m.begin());
        return EnginePlacement(m);
    }
    std::array<double, 4> rotation{0.0, 0.0, 0.0, 1.0};
    if (node.rotation.size() == 4)
        std::copy(node.rotation.begin(), node.rotation.end(), rotation.begin());
    return EnginePlacement(Triple(node.translation, 0.0), rotation, Triple(node.scale, 1.0));
}

// Gives the index of the node's KHR_lights_punctual light, or -1 when the node names none.
int LightOf(const tinygltf::Node& node) {
    const auto found = node.extensions.find("KHR_lights_punctual");
    if (found == node.extensions.end() || !found->second.Has("light"))
        return -1;
    return found->second.Get("light").GetNumberAsInt();
}

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Walks the default scene, parents before children, into scene objects and
// the files of their meshes.
class SceneBuilder {
public:
    // The warning lambda given to mAnimation uses mWarnings and mSource, which are set before
    // mAnimation because members start in declaration order.
    SceneBuilder(const tinygltf::Model& model, const std::string& source, std::ostream& warnings)
        : mModel(model), mSource(source), mWarnings(warnings), mMaterials(model, source, warnings),
          mAnimation(model, source, [this](const std::string& line) { Warn(line); }) {}

    // What the file holds that the show cannot show yet, a line each.
    void WarnOfUnimported() {
        // CameraWarning returns an empty string when a camera needs no line.
        for (const tinygltf::Camera& camera : mModel.cameras)
            if (const std::string warning = CameraWarning(camera); !warning.empty())
                Warn(warning);
        for (const tinygltf::Light& light : mModel.lights)
            if (light.type != "point")
                Warn("light \"" + light.name + "\": a " + light.type +
                     " light is imported as a point lamp at its node");
    }

    void AddScene() {
        std::vector<int> roots;
        // A defaultScene of -1 means none was chosen, so scene 0 is used; a model without scenes
        // adds no nodes.
        const int scene = mModel.defaultScene >= 0 ? mModel.defaultScene : 0;
        if (scene < static_cast<int>(mModel.scenes.size()))
            roots = mModel.scenes[scene].nodes;
        // Depth first with a stack of its own, so that a deep chain of
        // nodes cannot exhaust the program's.
        std::vector<Pending> pending;
        // Roots and children are pushed in reverse, so they pop, and become objects, in their glTF
        // order.
        for (auto root = roots.rbegin(); root != roots.rend(); ++root)
            pending.push_back({*root, "", false});
        while (!pending.empty()) {
            const Pending next = pending.back();
            pending.pop_back();
            // The node's object is made before its children are pushed, so each child carries its
            // parent's final unique name and whether that parent is a camera. The reference is
            // read before the next AddNode grows mObjects, which may move its elements.
            const SceneObject& object = AddNode(next);
            const std::vector<int>& children = mModel.nodes[next.index].children;
            for (auto child = children.rbegin(); child != children.rend(); ++child)
                pending.push_back({*child, object.name, object.kind == "Camera"});
        }
    }

    // The first camera, made up looking at the origin when the scene has none.
    std::string FirstCamera() {
        for (const SceneObject& object : mObjects)
            if (object.kind == "Camera")
                return object.name;
        // No camera node was found, so one is added; it is placed 10 units back at z -10.
        SceneObject camera = tools::Object("Camera", mNames.Take("Camera").c_str());
        camera.location[2] = -10.0f;
        mObjects.push_back(camera);
        return camera.name;
    }

    const std::vector<SceneObject>& Objects() const { return mObjects; }
    // The camera objects by their glTF node's name.
    const std::map<std::string, std::string>& Cameras() const { return mCameras; }
    // Holds every file written so far, from path in the show folder to contents.
    const std::map<std::string, std::string>& Files() const { return mFiles; }

private:
    // A node waiting in the walk: its index, its parent's object name (empty for a root) and
    // whether that parent is a camera.
    struct Pending {
        int index;
        std::string parent;
        bool underCamera;
    };

    // Builds one node's scene object, plus a child object for each further primitive, and returns
    // the node's own object. mVisited refuses a node reached twice, so a node under two parents,
    // or a cycle, throws instead of repeating.
    const SceneObject& AddNode(const Pending& pending) {
        const int index = pending.index;
        if (index < 0 || index >= static_cast<int>(mModel.nodes.size()) ||
            !mVisited.insert(index).second)
            throw std::runtime_error(mSource + ": node " + std::to_string(index) +
                                     " is missing or has two parents");
        const tinygltf::Node& node = mModel.nodes[index];
        if (node.skin >= 0 && node.mesh < 0)
            Warn("node \"" + node.name + "\": a skin without a mesh is not imported");
        SceneObject object;
        // An unnamed node 7 becomes "Node7", made unique among all objects.
        object.name = mNames.Take(Word(node.name, "Node" + std::to_string(index)));
        object.parent = pending.parent;
        const Placement placement = NodePlacement(node);
        for (int axis = 0; axis < 3; ++axis) {
            object.location[axis] = placement.location[axis];
            object.rotation[axis] = placement.rotation[axis];
        }
        // The scene loader turns the z of a camera's children round.
        if (pending.underCamera)
            object.location[2] = -object.location[2];
        const char* scaleChannels[3] = {"ScaleX", "ScaleY", "ScaleZ"};
        // Scale is only written when some axis differs from 1, as three hold curves.
        if (placement.scale != std::array<float, 3>{1.0f, 1.0f, 1.0f})
            for (int axis = 0; axis < 3; ++axis)
                object.curves.push_back(
                    tools::HoldCurve(scaleChannels[axis], placement.scale[axis]));
        // A node's animation curves replace everything added so far, the scale hold curves
        // included.
        if (auto curves = mAnimation.Curves(index, pending.underCamera); !curves.empty())
            object.curves = std::move(curves);

        std::vector<std::string> meshes;
        if (node.mesh >= static_cast<int>(mModel.meshes.size()))
            throw std::runtime_error(mSource + ": node " + std::to_string(index) +
                                     " names no mesh");
        if (node.mesh >= 0) {
            std::optional<Skin> skin;
            try {
                if (node.skin >= 0)
                    skin.emplace(mModel, index, [this](const std::string& line) { Warn(line); });
            } catch (const std::runtime_error& e) {
                // Skin errors get the source file's name in front.
                throw std::runtime_error(mSource + ": " + e.what());
            }
            meshes = AddMesh(node.mesh, skin ? &*skin : nullptr);
        }
        if (node.camera >= static_cast<int>(mModel.cameras.size()))
            throw std::runtime_error(mSource + ": node " + std::to_string(index) +
                                     " names no camera");
        // A node has one kind: camera first, then lamp, then mesh, then empty. A camera or lamp
        // node's primitives all become child objects.
        if (node.camera >= 0) {
            object.kind = "Camera";
            for (tools::SceneCurve& curve : CameraCurves(mModel.cameras[node.camera]))
                object.curves.push_back(std::move(curve));
            // When two camera nodes share a name, emplace keeps the first.
            mCameras.emplace(node.name, object.name);
        } else if (LightOf(node) >= 0)
            object.kind = "Lamp";
        else if (!meshes.empty()) {
            object.kind = "Mesh";
            object.data = meshes.front();
            meshes.erase(meshes.begin());
        } else
            object.kind = "Empty";
        mObjects.push_back(object);
        // An index is kept rather than a reference, since the pushes below may move mObjects'
        // elements.
        const std::size_t at = mObjects.size() - 1;
        // Further primitives hang below the node where it stands.
        for (const std::string& mesh : meshes) {
            SceneObject part =
                tools::Object("Mesh", mNames.Take(object.name + "." + mesh).c_str(), mesh.c_str());
            part.parent = object.name;
            mObjects.push_back(part);
        }
        return mObjects[at];
    }

    // The mesh files of the mesh's primitives, written once however many
    // nodes use it; a skinned node's files, with the skin's ".anim", its own.
    std::vector<std::string> AddMesh(int index, const Skin* skin) {
        // Only unskinned meshes are looked up and stored in mMeshes.
        if (const auto done = mMeshes.find(index); !skin && done != mMeshes.end())
            return done->second;
        const tinygltf::Mesh& mesh = mModel.meshes[index];
        const std::string base = Word(mesh.name, "Mesh" + std::to_string(index));
        std::vector<std::string> names;
        for (std::size_t p = 0; p < mesh.primitives.size(); ++p) {
            const tinygltf::Primitive& primitive = mesh.primitives[p];
            const std::string what =
                "mesh \"" + mesh.name + "\" primitive " + std::to_string(p) + " ";
            if (!primitive.targets.empty())
                Warn(what + "has morph targets, which are not imported");
            if (primitive.attributes.count("TEXCOORD_1"))
                Warn(what + "has a second UV set, which is not imported");
            tools::MeshModel model;
            try {
                model = PrimitiveMesh(mModel, primitive);
                if (skin)
                    skin->Apply(primitive, model, what);
            } catch (const std::runtime_error& e) {
                throw std::runtime_error(mSource + ": " + what + e.what());
            }
            // File names are unique across all meshes; a mesh with several primitives gets
            // suffixes, e.g. Body_0 and Body_1.
            const std::string name =
                mFileNames.Take(mesh.primitives.size() > 1 ? base + "_" + std::to_string(p) : base);
            mFiles[kMeshFolder + name + ".kvr"] = tools::EncodeKvr(model);
            if (skin) {
                // A base colour texture, a normal texture or an alpha mode other than OPAQUE draws
                // this warning.
                if (const tinygltf::Material* material = MaterialOf(primitive);
                    material &&
                    (material->pbrMetallicRoughness.baseColorTexture.index >= 0 ||
                     material->normalTexture.index >= 0 || material->alphaMode != "OPAQUE"))
                    Warn(what + "is skinned: only its material's base colour is imported");
                mFiles[kMeshFolder + name + ".kvr.efx"] =
                    SkinnedEffectScript(mModel, primitive.material);
                mFiles[kMeshFolder + name + ".anim"] = skin->Animation();
            } else {
                // Script is handed mFiles too; its text is obtained before the ".kvr.efx" entry is
                // made.
                std::string script = mMaterials.Script(primitive, what, mFiles);
                mFiles[kMeshFolder + name + ".kvr.efx"] = std::move(script);
            }
            names.push_back(name);
        }
        if (!skin)
            mMeshes[index] = names;
        return names;
    }

    const tinygltf::Material* MaterialOf(const tinygltf::Primitive& primitive) const {
        const int m = primitive.material;
        // Returns nullptr for no material (-1) or an index past the list.
        return m >= 0 && m < static_cast<int>(mModel.materials.size()) ? &mModel.materials[m]
                                                                       : nullptr;
    }

    void Warn(const std::string& line) {
        mWarnings << "WARNING: " << mSource << ": " << line << '\n';
    }

    const tinygltf::Model& mModel;
    // mSource refers to the caller's string, which must outlive the builder.
    const std::string& mSource;
    std::ostream& mWarnings;
    MaterialScripts mMaterials;
    UniqueNames mNames;
    UniqueNames mFileNames;
    // Holds the node indices already added; a second visit throws.
    std::set<int> mVisited;
    // Maps an unskinned mesh index to its primitive file names, so a shared mesh is written once.
    std::map<int, std::vector<std::string>> mMeshes;
    std::vector<SceneObject> mObjects;
    std::map<std::string, std::string> mFiles;
    std::map<std::string, std::string> mCameras;
    NodeAnimation mAnimation;
};

// The longest animation, a frame at least.
double ShowSeconds(const tinygltf::Model& model, const std::string& source) {
    // Without animation the show lasts kStillSeconds. A zero-length animation still yields one
    // frame, 1 / kFramesPerSecond seconds.
    if (model.animations.empty())
        return kStillSeconds;
    return std::max(AnimationSeconds(model, source), 1.0 / tools::kFramesPerSecond);
}

std::string Manifest(const std::string& title, double showSeconds) {
    std::string quoted;
    // Quotes, backslashes and newlines are dropped so the title can sit inside the Lua string
    // literal below.
    for (char c : title)
        if (c != '"' && c != '\\' && c != '\n')
            quoted += c;
    char seconds[32];
    // %g prints e.g. 5 or 2.5 with no trailing zeros.
    std::snprintf(seconds, sizeof seconds, "%g", showSeconds);
    return "-- Written by kovra-import; paths are relative to this folder.\n"
           "show = {\n"
           "  title = \"" +
           quoted +
           "\",\n"
           "  scene = \"" +
           kScene +
           "\",\n"
           "  cameras = \"data/camera.txt\",\n"
           "  music = \"data/music.mp3\",\n"
           "  length = " +
           seconds +
           ",\n"
           "}\n";
}

} // namespace

std::map<std::string, std::string> SceneFiles(const tinygltf::Model& model,
                                              const std::string& source, std::ostream& warnings) {
    SceneBuilder scene(model, source, warnings);
    scene.WarnOfUnimported();
    scene.AddScene();
    // FirstCamera runs after the walk so a camera node in the scene wins. It may add an object, so
    // Objects is encoded only afterwards.
    const std::string camera = scene.FirstCamera();
    std::map<std::string, std::string> files = scene.Files();
    const auto frames = static_cast<std::uint32_t>(
        std::ceil(ShowSeconds(model, source) * tools::kFramesPerSecond - 1e-6));
    files[kScene] = tools::EncodeScene(scene.Objects(), frames);
    const int index = model.defaultScene >= 0 ? model.defaultScene : 0;
    // The schedule reads the default scene's extras, or an empty value when that scene does not
    // exist.
    files["data/camera.txt"] =
        CameraSchedule(index < static_cast<int>(model.scenes.size()) ? model.scenes[index].extras
                                                                     : tinygltf::Value(),
                       scene.Cameras(), camera, [&](const std::string& line) {
                           warnings << "WARNING: " << source << ": " << line << '\n';
                       });
    return files;
}

void ImportGltf(const fs::path& gltf, const fs::path& show, std::ostream& warnings,
                const fs::path& music) {
    std::error_code ec;
    // A missing path or an empty directory passes; anything else is refused before the glTF is
    // read.
    if (fs::exists(show, ec) && !(fs::is_directory(show, ec) && fs::is_empty(show, ec)))
        throw std::runtime_error(show.string() + ": not a new or empty folder");
    // Every file is built in memory first, so an error while loading or converting throws before
    // anything is written.
    std::map<std::string, std::vector<std::uint8_t>> files;
    const tinygltf::Model model = LoadGltf(gltf);
    for (const auto& [path, bytes] : SceneFiles(model, gltf.string(), warnings))
        files[path] = Bytes(bytes);
    const double seconds = ShowSeconds(model, gltf.string());
    files["show.lua"] = Bytes(Manifest(gltf.stem().string(), seconds));
    if (music.empty()) {
        // Silent stereo music of seconds * 44100 samples, with the fraction dropped.
        files["data/music.mp3"] = tools::EncodeMp3(
            tools::StereoBuffer(kMusicRate, static_cast<std::size_t>(seconds * kMusicRate)),
            kMusicKilobits);
    } else {
        std::ifstream in(music, std::ios::binary);
        if (!fs::is_regular_file(music, ec) || !in)
            throw std::runtime_error(music.string() + ": no such file");
        files["data/music.mp3"] = {std::istreambuf_iterator<char>(in), {}};
    }
    for (const auto& [path, text] : EffectFiles())
        files[path] = Bytes(text);
    for (const auto& [path, bytes] : files) {
        const fs::path target = show / path;
        // Errors go to ec unchecked here; a folder that cannot be made surfaces as WriteBytes
        // failing for that path.
        fs::create_directories(target.parent_path(), ec);
        if (!tools::WriteBytes(target, bytes))
            throw std::runtime_error(target.string() + ": cannot be written");
    }
}

} // namespace kovra::importer
