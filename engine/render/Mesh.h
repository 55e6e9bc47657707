#pragma once
// A mesh on the CPU side: vertex attributes, sub-meshes of indices, skinning data and bounds.
// Every change bumps Version(); the renderer re-uploads a changed mesh before its next draw, rewriting
// the buffers of a dynamic mesh (MarkDynamic) in place. The GPU copy is owned by the mesh and freed with it.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Backend-owned data hung on an asset (GPU buffers, textures, programs).
class GpuResource {
public:
    virtual ~GpuResource() = default;
};

struct BoneWeight {
    int boneIndex0 = 0, boneIndex1 = 0, boneIndex2 = 0, boneIndex3 = 0;
    float weight0 = 0, weight1 = 0, weight2 = 0, weight3 = 0;
};

enum class MeshTopology { Triangles, Lines, Points };

class Mesh;

// One mesh of a CombineMeshes call, placed by its matrix.
struct CombineInstance {
    const Mesh* mesh = nullptr;
    int subMeshIndex = 0;
    Matrix4x4 transform{1};
};

class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string n) : name(std::move(n)) {}
    Mesh(const Mesh&) = delete;  // use MeshExtensions::Clone for a copy
    Mesh& operator=(const Mesh&) = delete;

    std::string name;

    // --- Vertex attributes (each either empty or VertexCount() long) ---
    [[nodiscard]] const std::vector<Vector3>& Vertices() const { return vertices; }
    [[nodiscard]] const std::vector<Vector3>& Normals() const { return normals; }
    [[nodiscard]] const std::vector<Vector4>& Tangents() const { return tangents; }
    [[nodiscard]] const std::vector<Vector2>& Uv() const { return uv; }
    [[nodiscard]] const std::vector<Vector2>& Uv2() const { return uv2; }
    [[nodiscard]] const std::vector<Color>& Colors() const { return colors; }
    [[nodiscard]] const std::vector<BoneWeight>& BoneWeights() const { return boneWeights; }
    [[nodiscard]] const std::vector<Matrix4x4>& Bindposes() const { return bindposes; }
    [[nodiscard]] int VertexCount() const { return static_cast<int>(vertices.size()); }

    // Copy into the kept arrays: no allocation when the size is unchanged.
    void SetVertices(std::span<const Vector3> v);
    void SetNormals(std::span<const Vector3> v);
    void SetTangents(std::span<const Vector4> v);
    void SetUv(std::span<const Vector2> v);
    void SetUv2(std::span<const Vector2> v);
    void SetColors(std::span<const Color> v);
    void SetBoneWeights(std::span<const BoneWeight> v);
    void SetBindposes(std::span<const Matrix4x4> v);

    // In-place editing; the mesh counts as changed.
    [[nodiscard]] std::vector<Vector3>& EditVertices() { return Touch(), vertices; }
    [[nodiscard]] std::vector<Vector3>& EditNormals() { return Touch(), normals; }
    [[nodiscard]] std::vector<Vector2>& EditUv() { return Touch(), uv; }
    [[nodiscard]] std::vector<Color>& EditColors() { return Touch(), colors; }

    // --- Indices ---
    [[nodiscard]] int SubMeshCount() const { return static_cast<int>(subMeshes.size()); }
    void SetSubMeshCount(int count);
    // Indices of one sub-mesh; an out-of-range sub-mesh gives an empty list.
    [[nodiscard]] const std::vector<int>& GetIndices(int subMesh = 0) const;
    [[nodiscard]] const std::vector<int>& GetTriangles(int subMesh = 0) const { return GetIndices(subMesh); }
    [[nodiscard]] MeshTopology GetTopology(int subMesh = 0) const;
    // Every sub-mesh's triangles, in order.
    [[nodiscard]] std::vector<int> Triangles() const;
    // Replaces one sub-mesh's indices (growing the sub-mesh count when needed). Indices must be < VertexCount().
    void SetTriangles(std::span<const int> indices, int subMesh = 0, bool calculateBounds = true);
    void SetIndices(std::span<const int> indices, MeshTopology topology, int subMesh = 0, bool calculateBounds = true);
    // All triangles as sub-mesh 0 (the sub-mesh count becomes 1).
    void SetTriangles(std::span<const int> indices) { SetTriangles(indices, 0, true); }

    // --- Bounds and derived data ---
    [[nodiscard]] const Bounds& GetBounds() const { return bounds; }
    void SetBounds(const Bounds& b) { bounds = b; }
    void RecalculateBounds();
    // Area-weighted smooth normals from the triangles.
    void RecalculateNormals();
    void Clear();

    // Appends the given meshes, transformed by their matrices. mergeSubMeshes puts everything in one sub-mesh.
    void CombineMeshes(std::span<const CombineInstance> parts, bool mergeSubMeshes = true, bool useMatrices = true);

    void MarkDynamic() { dynamic = true; }
    [[nodiscard]] bool IsDynamic() const { return dynamic; }
    [[nodiscard]] uint64_t Version() const { return version; }
    // Bumped only when the index lists change, so a renderer can keep its index buffer otherwise.
    [[nodiscard]] uint64_t IndexVersion() const { return indexVersion; }
    void Touch() { ++version; }

    // Owned by the renderer backend; reset to force a re-upload.
    mutable std::unique_ptr<GpuResource> gpu;

private:
    struct SubMesh {
        std::vector<int> indices;
        MeshTopology topology = MeshTopology::Triangles;
    };
    template <class T>
    void Assign(std::vector<T>& dst, std::span<const T> src) {
        dst.assign(src.begin(), src.end());
        Touch();
    }
    std::vector<Vector3> vertices, normals;
    std::vector<Vector4> tangents;
    std::vector<Vector2> uv, uv2;
    std::vector<Color> colors;
    std::vector<BoneWeight> boneWeights;
    std::vector<Matrix4x4> bindposes;
    std::vector<SubMesh> subMeshes;
    Bounds bounds;
    bool dynamic = false;
    uint64_t version = 1;
    uint64_t indexVersion = 1;
};

}  // namespace engine
