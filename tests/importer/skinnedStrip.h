#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace kovra::test {

using Point = std::array<double, 3>;

// A turn about an axis, then a shift, for column vectors.
struct Rigid {
    std::array<Point, 3> r{Point{1, 0, 0}, Point{0, 1, 0}, Point{0, 0, 1}}; // rows
    Point t{};

    static Rigid Turn(Point axis, double angle, Point shift = {}) {
        const double n = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
        const double x = axis[0] / n, y = axis[1] / n, z = axis[2] / n;
        const double c = std::cos(angle), s = std::sin(angle), k = 1 - c;
        return {{Point{c + x * x * k, x * y * k - z * s, x * z * k + y * s},
                 Point{y * x * k + z * s, c + y * y * k, y * z * k - x * s},
                 Point{z * x * k - y * s, z * y * k + x * s, c + z * z * k}},
                shift};
    }
    Point operator()(const Point& p) const {
        Point q = t;
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k)
                q[i] += r[i][k] * p[k];
        return q;
    }
    Rigid operator*(const Rigid& b) const { // b first
        Rigid m;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m.r[i][j] = r[i][0] * b.r[0][j] + r[i][1] * b.r[1][j] + r[i][2] * b.r[2][j];
        m.t = (*this)(b.t);
        return m;
    }
    Rigid Inverse() const {
        Rigid m;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m.r[i][j] = r[j][i];
        for (int i = 0; i < 3; ++i)
            m.t[i] = -(m.r[i][0] * t[0] + m.r[i][1] * t[1] + m.r[i][2] * t[2]);
        return m;
    }
    // glTF's column-major matrix.
    std::array<float, 16> Matrix() const {
        std::array<float, 16> m{};
        for (int c = 0; c < 3; ++c)
            for (int row = 0; row < 3; ++row)
                m[4 * c + row] = static_cast<float>(r[row][c]);
        for (int row = 0; row < 3; ++row)
            m[12 + row] = static_cast<float>(t[row]);
        m[15] = 1;
        return m;
    }
};

// How the strip's JOINTS_0 and WEIGHTS_0 are stored; `extraSet` adds
// JOINTS_1 and WEIGHTS_1 giving the elbow's vertices a fifth of a hand too.
enum class StripWeights { Float, UnsignedByte, UnsignedShort };
struct StripEncoding {
    StripWeights weights = StripWeights::Float;
    bool shortJoints = false;
    bool extraSet = false;
};

// An arm of three joints (Shoulder, Elbow, Hand) under an Armature node
// turned about y, skinning a strip five metres before a camera at the
// origin: over the first second the elbow bends a quarter turn about a
// tilted axis (up, to the camera's left) and the hand slides towards the
// camera. glTF files of it, and where glTF's skinning formula puts its
// vertices at a time.
struct SkinnedStrip {
    static constexpr int kColumns = 6; // along the arm, 0.5 apart, two vertices each
    static constexpr double kQuarter = std::numbers::pi / 2;
    // Joint weights of each column: the elbow at column 2, the hand at 4.
    static constexpr std::array<std::array<float, 3>, kColumns> kWeights{
        {{1, 0, 0}, {1, 0, 0}, {0.5f, 0.5f, 0}, {0, 1, 0}, {0, 0.5f, 0.5f}, {0, 0, 1}}};

    static Rigid Armature() { return Rigid::Turn({0, 1, 0}, 0.25, {-1.2, -0.6, -5}); }
    static Rigid Shoulder() { return Rigid::Turn({0, 0, 1}, 0.2); }
    // Bound turned further and shifted: the rest differs from the bind pose.
    static Rigid ShoulderBind() { return Rigid::Turn({0, 0, 1}, 0.35, {0.1, 0, 0}); }
    static Point BendAxis() { return {0, 0.2, 1}; }
    static Rigid Elbow(double seconds, double sense = 1) {
        return Rigid::Turn(BendAxis(), sense * kQuarter * std::min(seconds, 1.0), {1, 0, 0});
    }
    static Rigid Hand(double seconds) {
        return Rigid::Turn({1, 0, 0}, 0, {1, 0, 0.5 * std::min(seconds, 1.0)});
    }
    // Each joint's world placement; `sense` -1 bends the elbow the other way.
    static std::array<Rigid, 3> Joints(double seconds, double sense = 1, bool bind = false) {
        const Rigid shoulder = Armature() * (bind ? ShoulderBind() : Shoulder());
        const Rigid elbow = shoulder * Elbow(seconds, sense);
        return {shoulder, elbow, elbow * Hand(seconds)};
    }
    // The vertex in the mesh's space (the Armature's: the strip's node hangs
    // there without a placement of its own), as authored along the arm.
    static Point Vertex(int v) { return ShoulderBind()({0.5 * (v / 2), v % 2 ? 0.15 : -0.15, 0}); }
    // glTF's skinning: the sum of weight * joint world * inverse bind matrix.
    static Point Skinned(int v, double seconds, double sense = 1) {
        const std::array<Rigid, 3> bind = Joints(0, 1, true), now = Joints(seconds, sense);
        const Point world = Armature()(Vertex(v));
        Point sum{};
        for (int j = 0; j < 3; ++j) {
            const Point p = (now[j] * bind[j].Inverse())(world);
            for (int i = 0; i < 3; ++i)
                sum[i] += kWeights[v / 2][j] * p[i];
        }
        return sum;
    }

    using Weights = StripWeights;
    using Encoding = StripEncoding;

    // The glTF document, its buffer in `bin` (a file of that name beside it).
    static std::string Document(const std::string& bin, std::string& bytes,
                                const Encoding& encoding = {}) {
        bytes.clear();
        std::string views, accessors;
        int count = 0;
        const auto add = [&](const void* data, std::size_t size, const std::string& accessor) {
            while (bytes.size() % 4)
                bytes += '\0';
            views += std::string(count ? ", " : "") + R"({"buffer": 0, "byteOffset": )" +
                     std::to_string(bytes.size()) + R"(, "byteLength": )" + std::to_string(size) +
                     "}";
            accessors += std::string(count ? ",\n    " : "") + R"({"bufferView": )" +
                         std::to_string(count) + ", " + accessor + "}";
            bytes.append(static_cast<const char*>(data), size);
            return count++;
        };
        std::vector<float> positions, normals;
        for (int v = 0; v < 2 * kColumns; ++v) {
            const Point p = Vertex(v);
            positions.insert(positions.end(), {static_cast<float>(p[0]), static_cast<float>(p[1]),
                                               static_cast<float>(p[2])});
            normals.insert(normals.end(), {0, 0, 1});
        }
        std::vector<std::uint16_t> indices;
        for (std::uint16_t c = 0; c + 1 < kColumns; ++c) {
            const std::uint16_t a = 2 * c;
            indices.insert(indices.end(),
                           {a, static_cast<std::uint16_t>(a + 2), static_cast<std::uint16_t>(a + 3),
                            a, static_cast<std::uint16_t>(a + 3),
                            static_cast<std::uint16_t>(a + 1)});
        }
        const int vertices = 2 * kColumns;
        const std::string vec3 = R"("componentType": 5126, "count": 12, "type": "VEC3")";
        add(positions.data(), positions.size() * 4,
            vec3 + R"(, "min": [-1, -1, -1], "max": [3, 3, 1])");
        add(normals.data(), normals.size() * 4, vec3);
        const auto set = [&](const std::vector<std::array<float, 3>>& weights, char n) {
            std::vector<std::uint16_t> joints;
            std::vector<double> values;
            for (int v = 0; v < vertices; ++v) {
                joints.insert(joints.end(), {0, 1, 2, 0});
                values.insert(values.end(),
                              {weights[v / 2][0], weights[v / 2][1], weights[v / 2][2], 0.0});
            }
            std::vector<std::uint8_t> narrow(joints.begin(), joints.end());
            const std::string vec4 = R"(, "count": 12, "type": "VEC4")";
            const int jointAccessor =
                encoding.shortJoints
                    ? add(joints.data(), joints.size() * 2, R"("componentType": 5123)" + vec4)
                    : add(narrow.data(), narrow.size(), R"("componentType": 5121)" + vec4);
            std::vector<float> floats(values.begin(), values.end());
            std::vector<std::uint8_t> bytes8;
            std::vector<std::uint16_t> shorts;
            for (double w : values) {
                bytes8.push_back(static_cast<std::uint8_t>(std::lround(w * 255)));
                shorts.push_back(static_cast<std::uint16_t>(std::lround(w * 65535)));
            }
            const int weightAccessor =
                encoding.weights == Weights::Float
                    ? add(floats.data(), floats.size() * 4, R"("componentType": 5126)" + vec4)
                : encoding.weights == Weights::UnsignedByte
                    ? add(bytes8.data(), bytes8.size(),
                          R"("componentType": 5121, "normalized": true)" + vec4)
                    : add(shorts.data(), shorts.size() * 2,
                          R"("componentType": 5123, "normalized": true)" + vec4);
            return std::string(", \"JOINTS_") + n + "\": " + std::to_string(jointAccessor) +
                   ", \"WEIGHTS_" + n + "\": " + std::to_string(weightAccessor);
        };
        std::string attributes =
            R"("POSITION": 0, "NORMAL": 1)" + set({kWeights.begin(), kWeights.end()}, '0');
        if (encoding.extraSet) {
            std::vector<std::array<float, 3>> second(kColumns, {0, 0, 0});
            second[2] = {0, 0, 0.2f};
            attributes += set(second, '1');
        }
        const int indexAccessor = add(indices.data(), indices.size() * 2,
                                      R"("componentType": 5123, "count": )" +
                                          std::to_string(indices.size()) + R"(, "type": "SCALAR")");
        std::vector<float> inverseBind;
        for (const Rigid& joint : Joints(0, 1, true)) {
            const std::array<float, 16> m = (Armature().Inverse() * joint).Inverse().Matrix();
            inverseBind.insert(inverseBind.end(), m.begin(), m.end());
        }
        const int bindAccessor = add(inverseBind.data(), inverseBind.size() * 4,
                                     R"("componentType": 5126, "count": 3, "type": "MAT4")");
        const std::vector<float> times{0, 1};
        const double s = std::sin(kQuarter / 2) / std::sqrt(1.04), c = std::cos(kQuarter / 2);
        const std::vector<float> turns{0,
                                       0,
                                       0,
                                       1,
                                       0,
                                       static_cast<float>(0.2 * s),
                                       static_cast<float>(s),
                                       static_cast<float>(c)};
        const std::vector<float> slides{1, 0, 0, 1, 0, 0.5f};
        const int timeAccessor =
            add(times.data(), 8,
                R"("componentType": 5126, "count": 2, "type": "SCALAR", "min": [0], "max": [1])");
        const int turnAccessor =
            add(turns.data(), 32, R"("componentType": 5126, "count": 2, "type": "VEC4")");
        const int slideAccessor =
            add(slides.data(), 24, R"("componentType": 5126, "count": 2, "type": "VEC3")");
        const auto number = [](int n) { return std::to_string(n); };
        const auto quaternion = [](double angle, const Point& axis) {
            const double n = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
            const double h = std::sin(angle / 2) / n;
            return "[" + std::to_string(axis[0] * h) + ", " + std::to_string(axis[1] * h) + ", " +
                   std::to_string(axis[2] * h) + ", " + std::to_string(std::cos(angle / 2)) + "]";
        };
        return R"({
  "asset": {"version": "2.0"},
  "extensionsUsed": ["KHR_lights_punctual"],
  "extensions": {"KHR_lights_punctual": {"lights": [{"name": "Bulb", "type": "point", "intensity": 5}]}},
  "scene": 0,
  "scenes": [{"nodes": [0, 1, 5]}],
  "nodes": [
    {"name": "Cam", "camera": 0},
    {"name": "Armature", "translation": [-1.2, -0.6, -5], "rotation": )" +
               quaternion(0.25, {0, 1, 0}) + R"(, "children": [2, 4]},
    {"name": "Shoulder", "rotation": )" +
               quaternion(0.2, {0, 0, 1}) + R"(, "children": [3]},
    {"name": "Elbow", "translation": [1, 0, 0], "children": [6]},
    {"name": "Strip", "mesh": 0, "skin": 0},
    {"name": "Bulb", "translation": [0, 1, -3], "extensions": {"KHR_lights_punctual": {"light": 0}}},
    {"name": "Hand", "translation": [1, 0, 0]}],
  "skins": [{"joints": [2, 3, 6], "inverseBindMatrices": )" +
               number(bindAccessor) + R"(}],
  "animations": [{"name": "Bend",
    "channels": [{"sampler": 0, "target": {"node": 3, "path": "rotation"}},
                 {"sampler": 1, "target": {"node": 6, "path": "translation"}}],
    "samplers": [{"input": )" +
               number(timeAccessor) + R"(, "output": )" + number(turnAccessor) +
               R"(}, {"input": )" + number(timeAccessor) + R"(, "output": )" +
               number(slideAccessor) + R"(}]}],
  "cameras": [{"name": "Lens", "type": "perspective", "perspective": {"yfov": 0.785, "znear": 0.1, "zfar": 100}}],
  "materials": [{"name": "Clay", "pbrMetallicRoughness": {"baseColorFactor": [0.9, 0.5, 0.2, 1]}}],
  "meshes": [{"name": "Strip", "primitives": [{"attributes": {)" +
               attributes + R"(}, "indices": )" + number(indexAccessor) + R"(, "material": 0}]}],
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
