#pragma once

#include "engine/math/matrixHelpers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace kovra::test {

using engine::math::Matrix4x4;
using engine::math::Vector3f;

// An arm of three joints (Shoulder, Elbow, Hand) under an Armature node
// turned about y, skinning a strip five metres before a camera at the
// origin: over the first second the elbow bends a quarter turn about a
// tilted axis (up) and the hand slides towards the camera. The shoulder is
// bound further turned and shifted than it rests. glTF's placements are
// kept here as the engine's row-vector matrices: point * local * parent.
struct SkinnedStrip {
    static constexpr int kColumns = 6; // along the arm, 0.5 apart, two vertices each
    // Joint weights of each column; kSecond those of JOINTS_1/WEIGHTS_1.
    static constexpr float kWeights[kColumns][3] = {{1, 0, 0}, {1, 0, 0},       {0.5f, 0.5f, 0},
                                                    {0, 1, 0}, {0, 0.5f, 0.5f}, {0, 0, 1}};
    static constexpr float kSecond[kColumns][3] = {{}, {}, {0, 0, 0.2f}, {}, {}, {}};

    static Matrix4x4 Turn(Vector3f axis, float angle, Vector3f shift = {}) {
        axis.Normalize();
        return engine::math::MatrixRotationAxis(axis, angle) *
               engine::math::MatrixTranslation(shift.x, shift.y, shift.z);
    }
    static Matrix4x4 Armature() { return Turn({0, 1, 0}, 0.25f, {-1.2f, -0.6f, -5}); }
    // Each joint's world placement; `sense` -1 bends the elbow the other way.
    static std::array<Matrix4x4, 3> Joints(float seconds, float sense = 1, bool bind = false) {
        const float t = std::min(seconds, 1.0f);
        const Matrix4x4 shoulder =
            (bind ? Turn({0, 0, 1}, 0.35f, {0.1f, 0, 0}) : Turn({0, 0, 1}, 0.2f)) * Armature();
        const Matrix4x4 elbow = Turn({0, 0.2f, 1}, sense * 1.5707963f * t, {1, 0, 0}) * shoulder;
        return {shoulder, elbow, Turn({1, 0, 0}, 0, {1, 0, 0.5f * t}) * elbow};
    }
    // The vertex in the mesh's space (the Armature's: the strip's node hangs
    // there without a placement of its own), along the bound shoulder.
    static Vector3f Vertex(int v) {
        return engine::math::TransformCoord(Vector3f(0.5f * (v / 2), v % 2 ? 0.15f : -0.15f, 0),
                                            Turn({0, 0, 1}, 0.35f, {0.1f, 0, 0}));
    }
    // glTF's skinning: the sum of weight * joint world * inverse bind matrix.
    static Vector3f Skinned(int v, float seconds, float sense = 1) {
        const auto bind = Joints(0, 1, true), now = Joints(seconds, sense);
        const Vector3f world = engine::math::TransformCoord(Vertex(v), Armature());
        Vector3f sum(0, 0, 0);
        for (int j = 0; j < 3; ++j) {
            Matrix4x4 unbind;
            engine::math::MatrixInverse(bind[j], unbind);
            sum += engine::math::TransformCoord(world, unbind * now[j]) * kWeights[v / 2][j];
        }
        return sum;
    }

    // The glTF document with its buffer (`bytes`) in the file `bin`; with
    // `secondSet`, JOINTS_1 and WEIGHTS_1 as well, and the weights in
    // normalised unsigned bytes (the joints in shorts) instead of floats.
    static std::string Document(const std::string& bin, std::string& bytes, bool secondSet) {
        std::string views, accessors;
        int count = 0;
        const auto add = [&](const auto& values, const std::string& accessor) {
            bytes.resize((bytes.size() + 3) / 4 * 4, '\0');
            const std::size_t size = values.size() * sizeof values[0];
            const std::string n = std::to_string(count++);
            views += std::string(views.empty() ? "" : ", ") + R"({"buffer": 0, "byteOffset": )" +
                     std::to_string(bytes.size()) + R"(, "byteLength": )" + std::to_string(size) +
                     "}";
            accessors += std::string(accessors.empty() ? "" : ",\n    ") + R"({"bufferView": )" +
                         n + ", " + accessor + "}";
            bytes.append(reinterpret_cast<const char*>(values.data()), size);
            return n;
        };
        std::vector<float> positions, normals, floats, inverseBind;
        std::vector<std::uint16_t> indices, joints;
        std::vector<std::uint8_t> narrow;
        for (int v = 0; v < 2 * kColumns; ++v) {
            const Vector3f p = Vertex(v);
            positions.insert(positions.end(), {p.x, p.y, p.z});
            normals.insert(normals.end(), {0, 0, 1});
        }
        for (std::uint16_t a = 0; a + 2 < 2 * kColumns; a += 2)
            indices.insert(indices.end(), {a, std::uint16_t(a + 2), std::uint16_t(a + 3), a,
                                           std::uint16_t(a + 3), std::uint16_t(a + 1)});
        const std::string vec3 = R"("componentType": 5126, "count": 12, "type": "VEC3")";
        std::string attributes;
        const auto attribute = [&](const std::string& name, const auto& values,
                                   const std::string& accessor) {
            const std::string index = add(values, accessor);
            attributes += (attributes.empty() ? "\"" : ", \"") + name + "\": " + index;
        };
        attribute("POSITION", positions, vec3 + R"(, "min": [-1, -1, -1], "max": [3, 3, 1])");
        attribute("NORMAL", normals, vec3);
        const auto set = [&](const float(&weights)[kColumns][3], const std::string& n) {
            joints.clear(), floats.clear(), narrow.clear();
            for (int v = 0; v < 2 * kColumns; ++v)
                for (int j = 0; j < 4; ++j) {
                    joints.push_back(static_cast<std::uint16_t>(j % 3));
                    floats.push_back(j < 3 ? weights[v / 2][j] : 0);
                    narrow.push_back(static_cast<std::uint8_t>(std::lround(floats.back() * 255)));
                }
            const std::string vec4 = R"(, "count": 12, "type": "VEC4")";
            if (secondSet) {
                attribute("JOINTS_" + n, joints, R"("componentType": 5123)" + vec4);
                attribute("WEIGHTS_" + n, narrow,
                          R"("componentType": 5121, "normalized": true)" + vec4);
            } else {
                attribute("JOINTS_" + n, std::vector<std::uint8_t>(joints.begin(), joints.end()),
                          R"("componentType": 5121)" + vec4);
                attribute("WEIGHTS_" + n, floats, R"("componentType": 5126)" + vec4);
            }
        };
        set(kWeights, "0");
        if (secondSet)
            set(kSecond, "1");
        const std::string index =
            add(indices, R"("componentType": 5123, "count": 30, "type": "SCALAR")");
        Matrix4x4 mesh, m;
        engine::math::MatrixInverse(Armature(), mesh);
        for (const Matrix4x4& joint : Joints(0, 1, true)) {
            // glTF's column-major matrix of a column-vector transform holds
            // the row-vector matrix's numbers in their row-major order.
            engine::math::MatrixInverse(joint * mesh, m);
            inverseBind.insert(inverseBind.end(), m.m, m.m + 16);
        }
        const std::string bindMatrices =
            add(inverseBind, R"("componentType": 5126, "count": 3, "type": "MAT4")");
        const float s = std::sin(0.7853982f) / std::sqrt(1.04f), c = std::cos(0.7853982f);
        const std::string times =
            add(std::vector<float>{0, 1},
                R"("componentType": 5126, "count": 2, "type": "SCALAR", "min": [0], "max": [1])");
        const std::string turns = add(std::vector<float>{0, 0, 0, 1, 0, 0.2f * s, s, c},
                                      R"("componentType": 5126, "count": 2, "type": "VEC4")");
        const std::string slides = add(std::vector<float>{1, 0, 0, 1, 0, 0.5f},
                                       R"("componentType": 5126, "count": 2, "type": "VEC3")");
        return R"({
  "asset": {"version": "2.0"},
  "extensionsUsed": ["KHR_lights_punctual"],
  "extensions": {"KHR_lights_punctual": {"lights": [{"name": "Bulb", "type": "point", "intensity": 5}]}},
  "scene": 0,
  "scenes": [{"nodes": [0, 1, 5]}],
  "nodes": [
    {"name": "Cam", "camera": 0},
    {"name": "Armature", "translation": [-1.2, -0.6, -5], "rotation": [0, 0.12467473, 0, 0.99219767], "children": [2, 4]},
    {"name": "Shoulder", "rotation": [0, 0, 0.09983342, 0.99500417], "children": [3]},
    {"name": "Elbow", "translation": [1, 0, 0], "children": [6]},
    {"name": "Strip", "mesh": 0, "skin": 0},
    {"name": "Bulb", "translation": [0, 1, -3], "extensions": {"KHR_lights_punctual": {"light": 0}}},
    {"name": "Hand", "translation": [1, 0, 0]}],
  "skins": [{"joints": [2, 3, 6], "inverseBindMatrices": )" +
               bindMatrices + R"(}],
  "animations": [{"name": "Bend",
    "channels": [{"sampler": 0, "target": {"node": 3, "path": "rotation"}},
                 {"sampler": 1, "target": {"node": 6, "path": "translation"}}],
    "samplers": [{"input": )" +
               times + R"(, "output": )" + turns + R"(}, {"input": )" + times + R"(, "output": )" +
               slides + R"(}]}],
  "cameras": [{"name": "Lens", "type": "perspective", "perspective": {"yfov": 0.785, "znear": 0.1, "zfar": 100}}],
  "materials": [{"name": "Clay", "pbrMetallicRoughness": {"baseColorFactor": [0.9, 0.5, 0.2, 1]}}],
  "meshes": [{"name": "Strip", "primitives": [{"attributes": {)" +
               attributes + R"(}, "indices": )" + index + R"(, "material": 0}]}],
  "buffers": [{"uri": ")" +
               bin + R"(", "byteLength": )" + std::to_string(bytes.size()) + R"(}],
  "bufferViews": [)" +
               views + R"(],
  "accessors": [
    )" + accessors +
               R"(]
}
)";
    }
};

} // namespace kovra::test
