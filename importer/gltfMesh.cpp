/*
 * Converts one glTF triangle primitive into a tools::MeshModel in the engine's axes. PrimitiveMesh
 * reads positions, then indices or an implicit 0..n-1 list, applies FlipWinding, takes normals
 * from NORMAL or else from FaceNormals, and copies TEXCOORD_0 when present. Each per-vertex
 * attribute must have one element per position; failures throw std::runtime_error.
 */
#include "importer/gltfMesh.h"

#include "importer/gltfAccessor.h"
#include "importer/gltfAxes.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace kovra::importer {

namespace {

using engine::math::Vector2f;
using engine::math::Vector3f;

// The float vectors of an attribute, which must have `components` of them.
AccessorView FloatAttribute(const tinygltf::Model& model, int index, const std::string& what,
                            std::size_t components, std::size_t vertices) {
    AccessorView view(model, index, what);
    // Only float data passes, so normalised integer normals or UVs are refused rather than
    // rescaled.
    if (view.ComponentType() != TINYGLTF_COMPONENT_TYPE_FLOAT || view.Components() != components)
        throw std::runtime_error(what + " must hold " + std::to_string(components) +
                                 " floats a vertex");
    // The count must match, e.g. 24 UVs for 24 positions, because every attribute is read by the
    // same vertex index.
    if (view.Count() != vertices)
        throw std::runtime_error(what + " has " + std::to_string(view.Count()) + " elements for " +
                                 std::to_string(vertices) + " positions");
    return view;
}

Vector3f EnginePoint(const AccessorView& view, std::size_t i) {
    // Points and normals both go through EngineVector, so they share one axis change, and are then
    // narrowed from double to float.
    const Vec3 v = EngineVector({view.Float(i, 0), view.Float(i, 1), view.Float(i, 2)});
    return Vector3f(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
}

// glTF's rule for a primitive without normals: flat shading; the faces'
// normals averaged at each vertex come closest with shared vertices.
void FaceNormals(tools::MeshModel& mesh) {
    mesh.normals.assign(mesh.positions.size(), Vector3f());
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vector3f& a = mesh.positions[mesh.indices[i]];
        const Vector3f& b = mesh.positions[mesh.indices[i + 1]];
        const Vector3f& c = mesh.positions[mesh.indices[i + 2]];
        const Vector3f u(b.x - a.x, b.y - a.y, b.z - a.z);
        const Vector3f v(c.x - a.x, c.y - a.y, c.z - a.z);
        // Left unnormalised, so each face adds in proportion to its area and larger faces weigh
        // more in the average.
        const Vector3f n(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
        for (int k = 0; k < 3; ++k) {
            Vector3f& sum = mesh.normals[mesh.indices[i + k]];
            sum = Vector3f(sum.x + n.x, sum.y + n.y, sum.z + n.z);
        }
    }
    for (Vector3f& n : mesh.normals) {
        const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        // A vertex used by no triangle, or only by degenerate ones, keeps a zero normal.
        if (length > 0.0f)
            n = Vector3f(n.x / length, n.y / length, n.z / length);
    }
}

int Attribute(const tinygltf::Primitive& primitive, const char* name) {
    const auto found = primitive.attributes.find(name);
    // -1 matches what tinygltf uses for absent indices such as primitive.indices, so callers test
    // for < 0.
    return found == primitive.attributes.end() ? -1 : found->second;
}

} // namespace

tools::MeshModel PrimitiveMesh(const tinygltf::Model& model, const tinygltf::Primitive& primitive) {
    // Strips and fans are refused, not unrolled.
    if (primitive.mode != TINYGLTF_MODE_TRIANGLES)
        throw std::runtime_error("is not made of triangles (mode " +
                                 std::to_string(primitive.mode) + ")");
    const int positionIndex = Attribute(primitive, "POSITION");
    if (positionIndex < 0)
        throw std::runtime_error("has no POSITION attribute");
    tools::MeshModel mesh;
    {
        AccessorView positions(model, positionIndex, "POSITION");
        if (positions.ComponentType() != TINYGLTF_COMPONENT_TYPE_FLOAT ||
            positions.Components() != 3)
            throw std::runtime_error("POSITION must hold 3 floats a vertex");
        for (std::size_t i = 0; i < positions.Count(); ++i)
            mesh.positions.push_back(EnginePoint(positions, i));
    }
    const std::size_t vertices = mesh.positions.size();

    if (primitive.indices >= 0) {
        AccessorView indices(model, primitive.indices, "the index accessor");
        const int type = indices.ComponentType();
        // Any unsigned scalar width is accepted; Index gives each as 32 bits.
        if (indices.Components() != 1 || (type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
                                          type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
                                          type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT))
            throw std::runtime_error("the index accessor must hold unsigned integers");
        for (std::size_t i = 0; i < indices.Count(); ++i) {
            const std::uint32_t index = indices.Index(i);
            if (index >= vertices)
                throw std::runtime_error("index " + std::to_string(index) + " is past the " +
                                         std::to_string(vertices) + " positions");
            mesh.indices.push_back(index);
        }
    } else {
        // Without indices each run of three positions is a triangle: 6 positions give 0, 1, 2 and
        // 3, 4, 5.
        for (std::uint32_t i = 0; i < vertices; ++i)
            mesh.indices.push_back(i);
    }
    // Checked for both paths; e.g. a non-indexed primitive of 4 positions fails with "has 4
    // indices".
    if (mesh.indices.size() % 3 != 0)
        throw std::runtime_error("has " + std::to_string(mesh.indices.size()) +
                                 " indices, not whole triangles");
    // After the whole-triangle check and before FaceNormals, so computed normals use the indices
    // as FlipWinding leaves them.
    FlipWinding(mesh.indices);

    if (const int normalIndex = Attribute(primitive, "NORMAL"); normalIndex >= 0) {
        const AccessorView normals = FloatAttribute(model, normalIndex, "NORMAL", 3, vertices);
        for (std::size_t i = 0; i < vertices; ++i)
            mesh.normals.push_back(EnginePoint(normals, i));
    } else {
        FaceNormals(mesh);
    }
    if (const int uvIndex = Attribute(primitive, "TEXCOORD_0"); uvIndex >= 0) {
        // Both put the texture's first row at v = 0.
        const AccessorView uvs = FloatAttribute(model, uvIndex, "TEXCOORD_0", 2, vertices);
        for (std::size_t i = 0; i < vertices; ++i)
            mesh.texCoords.emplace_back(uvs.Float(i, 0), uvs.Float(i, 1));
    }
    return mesh;
}

} // namespace kovra::importer
