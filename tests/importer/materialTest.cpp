// Imported materials as kovra-player draws them: a textured card before the
// camera over a yellow wall, in each alpha mode; and the ways a texture
// reaches the show folder.
#include "support/programRun.h"
#include "support/scratchDir.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

using kovra::test::Outcome;
using kovra::test::ReadFile;
using kovra::test::RunProgram;
using kovra::test::ScratchDir;
using kovra::test::WriteFile;

using Rgba = std::array<unsigned char, 4>;

// A 2x2 image, rows from the top: red, green (transparent); blue, white
// (alpha 0.4). Turned over in u or v, each colour lands elsewhere.
const std::vector<Rgba> kPicture = {
    {255, 0, 0, 255}, {0, 255, 0, 0}, {0, 0, 255, 255}, {255, 255, 255, 102}};

void Append(void* bytes, void* data, int size) {
    static_cast<std::string*>(bytes)->append(static_cast<const char*>(data), size);
}

std::string Png(const std::vector<Rgba>& texels) {
    std::string bytes;
    stbi_write_png_to_func(Append, &bytes, 2, 2, 4, texels.data(), 8);
    return bytes;
}

std::string Base64(const std::string& bytes) {
    const char* const digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 3; ++k)
            word =
                word << 8 | (i + k < bytes.size() ? static_cast<unsigned char>(bytes[i + k]) : 0);
        for (std::size_t k = 0; k < 4; ++k)
            text += i + k <= bytes.size() ? digits[(word >> (18 - 6 * k)) & 63] : '=';
    }
    return text;
}

// A square of 2 m facing glTF's +z, its image upright, then the picture.
std::string Buffer() {
    const float vertices[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0, // positions
                              0,  0,  1, 0, 0,  1, 0, 0, 1, 0,  0, 1, // normals
                              0,  1,  1, 1, 1,  0, 0, 0};             // uvs
    const std::uint16_t indices[] = {0, 1, 2, 0, 2, 3, 0, 0};
    std::string bytes(sizeof vertices + sizeof indices, '\0');
    std::memcpy(bytes.data(), vertices, sizeof vertices);
    std::memcpy(bytes.data() + sizeof vertices, indices, sizeof indices);
    return bytes + Png(kPicture);
}

// The camera at the origin looking down -z at the card 5 m away, a yellow
// wall 7 m away behind it, the lamp at `lamp`; the card's material as given.
std::string Document(const std::string& material, const std::string& image,
                     const std::string& lamp = "0, 0, 0") {
    return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0, 1, 2, 3]}],
  "extensions": {"KHR_lights_punctual": {"lights": [{"type": "point"}]}},
  "nodes": [{"name": "Cam", "camera": 0}, {"name": "Card", "mesh": 0, "translation": [0, 0, -5]},
    {"name": "Wall", "mesh": 1, "translation": [0, 0, -7], "scale": [3, 3, 1]},
    {"translation": [)" +
           lamp + R"(], "extensions": {"KHR_lights_punctual": {"light": 0}}}],
  "cameras": [{"type": "perspective", "perspective": {"yfov": 0.785, "znear": 0.1}}],
  "materials": [)" +
           material + R"(, {"pbrMetallicRoughness": {"baseColorFactor": [1, 1, 0, 1]}}],
  "textures": [{"source": 0}], "images": [)" +
           image + R"(],
  "meshes": [{"name": "Card", "primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1, "TEXCOORD_0": 2}, "indices": 3, "material": 0}]},
    {"primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1}, "indices": 3, "material": 1}]}],
  "buffers": [{"uri": "q.bin", "byteLength": )" +
           std::to_string(Buffer().size()) + R"(}],
  "bufferViews": [{"buffer": 0, "byteLength": 48}, {"buffer": 0, "byteOffset": 48, "byteLength": 48},
    {"buffer": 0, "byteOffset": 96, "byteLength": 32}, {"buffer": 0, "byteOffset": 128, "byteLength": 12},
    {"buffer": 0, "byteOffset": 144, "byteLength": )" +
           std::to_string(Buffer().size() - 144) + R"(}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3", "min": [-1, -1, 0], "max": [1, 1, 0]},
    {"bufferView": 1, "componentType": 5126, "count": 4, "type": "VEC3"},
    {"bufferView": 2, "componentType": 5126, "count": 4, "type": "VEC2"},
    {"bufferView": 3, "componentType": 5123, "count": 6, "type": "SCALAR"}]}
)";
}

std::string Textured(const std::string& mode, const std::string& extra = "") {
    return R"({"name": "Paint", "alphaMode": ")" + mode +
           R"(", "pbrMetallicRoughness": {"baseColorFactor": [1, 0.5, 1, 1], "baseColorTexture": {"index": 0)" +
           extra + "}}}";
}

const std::string kPictureFile = R"({"name": "Pic", "uri": "pic.png"})";

// The document as ".glb", its buffer inside.
std::string Glb(std::string json) {
    json.erase(json.find(R"("uri": "q.bin", )"), 16);
    json.resize((json.size() + 3) / 4 * 4, ' ');
    std::string buffer = Buffer();
    buffer.resize((buffer.size() + 3) / 4 * 4, '\0');
    std::string glb = "glTF";
    for (const std::size_t word : {std::size_t{2}, 28 + json.size() + buffer.size(), json.size()})
        glb.append(reinterpret_cast<const char*>(&word), 4);
    glb += "JSON" + json;
    const std::size_t size = buffer.size();
    return glb + std::string(reinterpret_cast<const char*>(&size), 4) + std::string("BIN\0", 4) +
           buffer;
}

Outcome Import(const std::string& arguments) {
    return RunProgram(KOVRA_IMPORT, arguments);
}

// The frame's colours at the centres of the card's four quarters (top left,
// top right, bottom left, bottom right), 0.5 m from its middle, with the
// pixel-shader version capped by the player's word `cap`.
std::array<std::array<int, 3>, 4> Quarters(const std::string& cap = "") {
    const Outcome play = RunProgram(KOVRA_PLAYER, "show nodialog " + cap + " --capture frames" +
                                                      cap + " --frames png --size 160x90 --to 0.1");
    EXPECT_EQ(play.status, 0) << play.err;
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels =
        stbi_load(("frames" + cap + "/frame_000000.png").c_str(), &width, &height, &channels, 3);
    std::array<std::array<int, 3>, 4> colours{};
    const float metresToPixels = (height / 2.0f) / (5.0f * std::tan(0.3926991f));
    for (int q = 0; pixels && q < 4; ++q) {
        const long column = std::lround(width / 2.0f + (q % 2 - 0.5f) * metresToPixels);
        const long row = std::lround(height / 2.0f + (q / 2 - 0.5f) * metresToPixels);
        for (int c = 0; c < 3; ++c)
            colours[q][c] = pixels[3 * (row * width + column) + c];
    }
    stbi_image_free(pixels);
    return colours;
}

struct AlphaCase {
    const char* mode;
    std::array<std::array<int, 3>, 4> quarters; // as lit, within 24 a channel
};

void PrintTo(const AlphaCase& input, std::ostream* out) {
    *out << input.mode;
}

class MaterialDrawTest : public testing::TestWithParam<AlphaCase> {
protected:
    ScratchDir mScratch{false};
};

TEST_P(MaterialDrawTest, TheCardShowsItsPictureUprightInItsAlphaMode) {
    WriteFile("q.bin", Buffer());
    WriteFile("pic.png", Png(kPicture));
    WriteFile("scene.gltf", Document(Textured(GetParam().mode), kPictureFile));
    const Outcome run = Import("scene.gltf show");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The ps_2_0 fallback draws the same.
    for (const std::string cap : {"", "ps20"}) {
        const auto quarters = Quarters(cap);
        for (int quarter = 0; quarter < 4; ++quarter)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(quarters[quarter][c], GetParam().quarters[quarter][c], 24)
                    << cap << " quarter " << quarter << " channel " << c;
    }
}

// Lit at 5 m: 0.94 of the colour; the wall at 7 m: 0.92. The base colour
// factor halves green.
INSTANTIATE_TEST_SUITE_P(
    Modes, MaterialDrawTest,
    testing::Values(AlphaCase{"OPAQUE", {{{241, 0, 0}, {0, 120, 0}, {0, 0, 241}, {241, 120, 241}}}},
                    // The transparent and the 0.4 quarters are cut out.
                    AlphaCase{"MASK", {{{241, 0, 0}, {235, 235, 0}, {0, 0, 241}, {235, 235, 0}}}},
                    // Drawn after the wall, mixed with it.
                    AlphaCase{"BLEND",
                              {{{241, 0, 0}, {235, 235, 0}, {0, 0, 241}, {237, 189, 96}}}}),
    [](const auto& info) { return std::string(info.param.mode); });

// Lit from the right and above, the card in the lamp's plane: only the
// normal texture's tilts turn it to the light, each quarter its own way
// (towards +u, -u, up the image, down it).
TEST(MaterialNormalTest, TheNormalTextureTurnsEachQuarterItsOwnWay) {
    ScratchDir scratch(false);
    WriteFile("q.bin", Buffer());
    WriteFile("normals.png", Png({{218, 128, 218, 255},
                                  {37, 128, 218, 255},
                                  {128, 218, 218, 255},
                                  {128, 37, 218, 255}}));
    WriteFile("scene.gltf", Document(R"({"name": "Bumps", "normalTexture": {"index": 0}})",
                                     R"({"name": "Normals", "uri": "normals.png"})", "5, 5, -5"));
    const Outcome run = Import("scene.gltf show");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto quarters = Quarters();
    EXPECT_GT(quarters[0][0], quarters[1][0] + 40) << "towards the lamp on the right";
    EXPECT_GT(quarters[2][0], quarters[3][0] + 40) << "towards the lamp above";
}

// How the picture reaches the importer, and what it makes of it: the error
// that stops it, or else the warning and the texture file the script names.
struct Source {
    const char* name;
    std::string gltf; // written as scene.glb when it starts with "glTF"
    std::string error{};
    std::string warning{};
    std::string texture{};
};

void PrintTo(const Source& source, std::ostream* out) {
    *out << source.name;
}

class TextureSourceTest : public testing::TestWithParam<Source> {
protected:
    ScratchDir mScratch{false};
};

TEST_P(TextureSourceTest, CopiesTheImageByteForByteOrSaysWhyNot) {
    std::filesystem::create_directory("tex dir");
    WriteFile("q.bin", Buffer());
    WriteFile("pic.png", Png(kPicture));
    WriteFile("tex dir/pic.png", Png(kPicture));
    WriteFile("pic.gif", "GIF89a");
    std::string jpeg;
    stbi_write_jpg_to_func(Append, &jpeg, 2, 2, 4, kPicture.data(), 90);
    WriteFile("pic.jpg", jpeg);
    const std::string source = GetParam().gltf.starts_with("glTF") ? "scene.glb" : "scene.gltf";
    WriteFile(source, GetParam().gltf);
    const Outcome run = Import(source + " show");
    if (!GetParam().error.empty()) {
        EXPECT_EQ(run.status, 1);
        EXPECT_FALSE(std::filesystem::exists("show"));
        EXPECT_EQ(run.err, "kovra-import: " + source + ": " + GetParam().error + "\n");
        return;
    }
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string& warning = GetParam().warning;
    EXPECT_EQ(run.err, warning.empty() ? "" : "WARNING: " + source + ": " + warning + "\n");
    const std::string script = ReadFile("show/data/scene.demo_scene/Card.kvr.efx");
    const std::string& texture = GetParam().texture;
    EXPECT_EQ(script.find(R"({ "tex", "baseMap", ")" + texture + "\" }") != std::string::npos,
              !texture.empty())
        << script;
    EXPECT_EQ(ReadFile("show/" + texture), texture.empty()             ? ""
                                           : texture.ends_with(".jpg") ? jpeg
                                                                       : Png(kPicture));
}

const std::string kOpaque = Textured("OPAQUE");
const std::string kPaint = R"(material "Paint": its base colour texture)";

// The document with the picture at `image`, `from` replaced.
std::string Changed(const std::string& image, const std::string& from, const std::string& to) {
    std::string gltf = Document(kOpaque, image);
    return gltf.replace(gltf.find(from), from.size(), to);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, TextureSourceTest,
    testing::Values(
        Source{"ExternalFile", Document(kOpaque, kPictureFile), "", "", "data/textures/Pic.png"},
        Source{"PercentEncodedPath", Document(kOpaque, R"({"uri": "tex%20dir/pic.png"})"), "", "",
               "data/textures/pic.png"},
        Source{"DataUri",
               Document(kOpaque, R"({"name": "Pic", "uri": "data:image/png;base64,)" +
                                     Base64(Png(kPicture)) + "\"}"),
               "", "", "data/textures/Pic.png"},
        Source{"EmbeddedInGlb",
               Glb(Document(kOpaque, R"({"bufferView": 4, "mimeType": "image/png"})")), "", "",
               "data/textures/image0.png"},
        Source{"LeavingTheFolder", Document(kOpaque, R"({"name": "Pic", "uri": "../pic.png"})"),
               R"(image "Pic": "../pic.png" lies outside the glTF file's folder)"},
        Source{"AbsolutePath", Document(kOpaque, R"({"name": "Pic", "uri": "/tmp/pic.png"})"),
               R"(image "Pic": "/tmp/pic.png" lies outside the glTF file's folder)"},
        Source{"MissingFile", Document(kOpaque, R"({"name": "Pic", "uri": "gone.png"})"),
               R"(image "Pic": "gone.png" cannot be read)"},
        Source{"Jpeg", Document(kOpaque, R"({"name": "Pic", "uri": "pic.jpg"})"), "", "",
               "data/textures/Pic.jpg"},
        Source{"NotPngOrJpeg", Document(kOpaque, R"({"name": "Anim", "uri": "pic.gif"})"), "",
               kPaint + R"('s image "Anim" is neither PNG nor JPEG; it is left out)"},
        Source{"TextureTransform",
               Document(Textured("OPAQUE", R"(, "extensions": {"KHR_texture_transform": {}})"),
                        kPictureFile),
               "", kPaint + "'s KHR_texture_transform is not imported", "data/textures/Pic.png"},
        Source{"SecondUvSet", Document(Textured("OPAQUE", R"(, "texCoord": 1)"), kPictureFile), "",
               kPaint + " reads UV set 1, which is not imported; it reads the first",
               "data/textures/Pic.png"},
        Source{"ViewPastItsBuffer",
               Changed(R"({"name": "Pic", "bufferView": 4})", R"("byteOffset": 144)",
                       R"("byteOffset": 9999)"),
               R"(image "Pic": its buffer view runs past its buffer)"},
        Source{
            "ClampedSampler",
            Changed(kPictureFile, R"("textures": [{"source": 0}])",
                    R"("samplers": [{"wrapT": 33071}], "textures": [{"source": 0, "sampler": 0}])"),
            "", kPaint + "'s wrap mode CLAMP_TO_EDGE is not imported; it repeats",
            "data/textures/Pic.png"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
