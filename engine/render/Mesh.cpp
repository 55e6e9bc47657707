/*
 * Stores mesh data on the CPU and counts changes to it, with a separate counter for the index
 * lists, so that a renderer can tell what to upload again. Vertices must be set before indices,
 * because SetIndices checks each index against the current vertex count. Setting vertices alone
 * leaves the bounds as they were; SetIndices recalculates them by default, and CombineMeshes does
 * so at its end.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Log.h"

namespace engine {

void Mesh::SetVertices(std::span<const Vector3> v) { Assign(vertices, v); }
void Mesh::SetNormals(std::span<const Vector3> v) { Assign(normals, v); }
void Mesh::SetTangents(std::span<const Vector4> v) { Assign(tangents, v); }
void Mesh::SetUv(std::span<const Vector2> v) { Assign(uv, v); }
void Mesh::SetUv2(std::span<const Vector2> v) { Assign(uv2, v); }
void Mesh::SetColors(std::span<const Color> v) { Assign(colors, v); }
void Mesh::SetBoneWeights(std::span<const BoneWeight> v) { Assign(boneWeights, v); }
void Mesh::SetBindposes(std::span<const Matrix4x4> v) { Assign(bindposes, v); }

void Mesh::SetSubMeshCount(int count) {
    if (count < 0) count = 0;
    subMeshes.resize(static_cast<size_t>(count));
    ++indexVersion;
    Touch();
}

const std::vector<int>& Mesh::GetIndices(int subMesh) const {
    static const std::vector<int> empty;
    if (subMesh < 0 || subMesh >= SubMeshCount()) return empty;
    return subMeshes[static_cast<size_t>(subMesh)].indices;
}

MeshTopology Mesh::GetTopology(int subMesh) const {
    if (subMesh < 0 || subMesh >= SubMeshCount()) return MeshTopology::Triangles;
    return subMeshes[static_cast<size_t>(subMesh)].topology;
}

std::vector<int> Mesh::Triangles() const {
    std::vector<int> out;
    for (auto& s : subMeshes)
        if (s.topology == MeshTopology::Triangles) out.insert(out.end(), s.indices.begin(), s.indices.end());
    return out;
}

void Mesh::SetTriangles(std::span<const int> indices, int subMesh, bool calculateBounds) {
    SetIndices(indices, MeshTopology::Triangles, subMesh, calculateBounds);
}

void Mesh::SetIndices(std::span<const int> indices, MeshTopology topology, int subMesh, bool calculateBounds) {
    if (subMesh < 0) {
        Log::Error("Mesh::SetIndices: negative sub-mesh index on '" + name + "'");
        return;
    }
    // All indices are checked before anything is written, so a rejected call leaves the mesh
    // unchanged.
    for (int i : indices) {
        if (i < 0 || i >= VertexCount()) {
            Log::Error("Mesh::SetIndices: index " + std::to_string(i) + " out of range on '" + name + "' (" +
                       std::to_string(VertexCount()) + " vertices)");
            return;
        }
    }
    // Setting sub-mesh 3 on a mesh that has one makes four; those in between stay empty.
    if (subMesh >= SubMeshCount()) subMeshes.resize(static_cast<size_t>(subMesh) + 1);
    auto& s = subMeshes[static_cast<size_t>(subMesh)];
    s.indices.assign(indices.begin(), indices.end());
    s.topology = topology;
    ++indexVersion;
    Touch();
    if (calculateBounds) RecalculateBounds();
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = Bounds();
        return;
    }
    // Starting from a real vertex keeps the origin out of the box unless the mesh reaches it.
    Vector3 mn = vertices[0], mx = vertices[0];
    for (auto& v : vertices) {
        mn = glm::min(mn, v);
        mx = glm::max(mx, v);
    }
    bounds.SetMinMax(mn, mx);
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3(0));
    for (auto& s : subMeshes) {
        if (s.topology != MeshTopology::Triangles) continue;
        // Leftover indices that do not fill a triangle are ignored: 7 indices give two triangles.
        for (size_t i = 0; i + 2 < s.indices.size(); i += 3) {
            int a = s.indices[i], b = s.indices[i + 1], c = s.indices[i + 2];
            // Clockwise triangles seen from the front face +normal (left-handed, like the axes).
            Vector3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
            // The cross product's length is twice the triangle's area, so adding it unnormalised
            // gives larger triangles more weight.
            normals[a] += n;
            normals[b] += n;
            normals[c] += n;
        }
    }
    for (auto& n : normals) n = Vec::Normalized(n);
    Touch();
}

void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    tangents.clear();
    uv.clear();
    uv2.clear();
    colors.clear();
    boneWeights.clear();
    bindposes.clear();
    subMeshes.clear();
    bounds = Bounds();
    ++indexVersion;
    Touch();
}

// Replaces the current content. This mesh must not be among the parts, since Clear empties it
// before they are read. Tangents, bone weights and bindposes are not carried over.
void Mesh::CombineMeshes(std::span<const CombineInstance> parts, bool mergeSubMeshes, bool useMatrices) {
    Clear();
    bool anyNormals = false, anyUv = false, anyColors = false, anyUv2 = false;
    size_t total = 0;
    for (auto& p : parts) {
        if (!p.mesh) continue;
        total += p.mesh->vertices.size();
        // One part with an attribute is enough for the result to have it; the second pass fills in
        // defaults for the others, keeping each such array as long as the vertices.
        anyNormals |= !p.mesh->normals.empty();
        anyUv |= !p.mesh->uv.empty();
        anyUv2 |= !p.mesh->uv2.empty();
        anyColors |= !p.mesh->colors.empty();
    }
    vertices.reserve(total);
    if (anyNormals) normals.reserve(total);
    if (anyUv) uv.reserve(total);
    if (anyColors) colors.reserve(total);
    if (mergeSubMeshes) subMeshes.resize(1);
    for (auto& p : parts) {
        if (!p.mesh) continue;
        const Mesh& m = *p.mesh;
        int base = static_cast<int>(vertices.size());
        // The inverse transpose keeps normals perpendicular to stretched surfaces: with scale (2,
        // 1, 1), normal (1, 1, 0) becomes (0.5, 1, 0) before normalising.
        glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(p.transform)));
        // All of a part's vertices are copied, even those its sub-mesh does not use, so its
        // indices need only an offset.
        for (size_t i = 0; i < m.vertices.size(); ++i) {
            vertices.push_back(useMatrices ? Vector3(p.transform * Vector4(m.vertices[i], 1)) : m.vertices[i]);
            if (anyNormals) {
                Vector3 n = i < m.normals.size() ? m.normals[i] : Vec::Up;
                normals.push_back(useMatrices ? Vec::Normalized(nm * n) : n);
            }
            if (anyUv) uv.push_back(i < m.uv.size() ? m.uv[i] : Vector2(0));
            if (anyUv2) uv2.push_back(i < m.uv2.size() ? m.uv2[i] : Vector2(0));
            if (anyColors) colors.push_back(i < m.colors.size() ? m.colors[i] : Colors::White);
        }
        const auto& src = m.GetIndices(p.subMeshIndex);
        if (!mergeSubMeshes) subMeshes.emplace_back();
        auto& dst = subMeshes.back().indices;
        // After a first part of 4 vertices, index 2 of the second becomes 6.
        for (int i : src) dst.push_back(base + i);
    }
    ++indexVersion;
    Touch();
    RecalculateBounds();
}

}  // namespace engine
