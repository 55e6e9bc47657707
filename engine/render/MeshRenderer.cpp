#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
std::vector<DrawableRenderer*>& Registry() {
    static std::vector<DrawableRenderer*> renderers;
    return renderers;
}
}  // namespace

const std::vector<DrawableRenderer*>& DrawableRenderer::All() { return Registry(); }
void DrawableRenderer::OnEnable() { Registry().push_back(this); }
void DrawableRenderer::OnDisable() { std::erase(Registry(), this); }

// --- MeshRenderer ---

const Mesh* MeshRenderer::FilterMesh() const {
    if (!filter) filter = GetComponent<MeshFilter>();
    return filter ? filter->SharedMesh().get() : nullptr;
}

const Mesh* MeshRenderer::MeshForDrawing() { return FilterMesh(); }

Bounds MeshRenderer::WorldBounds() const {
    const Mesh* m = FilterMesh();
    if (!m) return Bounds(transform().Position(), Vector3(0));
    return m->GetBounds().Transformed(transform().LocalToWorldMatrix());
}

// --- SkinnedMeshRenderer ---

void SkinnedMeshRenderer::SetSharedMesh(std::shared_ptr<Mesh> m) {
    sharedMesh = std::move(m);
    skinnedSourceVersion = 0;
    skinnedFrame = -1;
}

const Mesh* SkinnedMeshRenderer::MeshForDrawing() {
    if (!sharedMesh) return nullptr;
    if (sharedMesh->BoneWeights().empty() || sharedMesh->Bindposes().empty()) return sharedMesh.get();
    if (!skinned) skinned = std::make_unique<Mesh>(sharedMesh->name + " (Skinned)");
    if (skinnedFrame != Time::frameCount) {
        Skin(*skinned);
        skinnedFrame = Time::frameCount;
    }
    return skinned.get();
}

Bounds SkinnedMeshRenderer::WorldBounds() const {
    const Matrix4x4 m = DrawMatrix();
    if (skinned && skinned->VertexCount() > 0) return skinned->GetBounds().Transformed(m);
    if (sharedMesh) return sharedMesh->GetBounds().Transformed(m);
    return Bounds(transform().Position(), Vector3(0));
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) {
    if (!sharedMesh) {
        out.Clear();
        return;
    }
    skinnedSourceVersion = 0;  // `out` is not our copy: give it the full structure
    Skin(out);
    skinnedSourceVersion = 0;  // and rebuild our own copy's structure next time
}

void SkinnedMeshRenderer::Skin(Mesh& out) {
    const Mesh& src = *sharedMesh;
    const int count = src.VertexCount();
    if (skinnedSourceVersion != src.Version() || out.VertexCount() != count) {
        out.SetVertices(src.Vertices());
        out.SetNormals(src.Normals());
        out.SetUv(src.Uv());
        out.SetUv2(src.Uv2());
        out.SetColors(src.Colors());
        out.SetSubMeshCount(src.SubMeshCount());
        for (int i = 0; i < src.SubMeshCount(); ++i) out.SetIndices(src.GetIndices(i), src.GetTopology(i), i, false);
        out.MarkDynamic();
        skinnedSourceVersion = src.Version();
    }
    const auto& bindposes = src.Bindposes();
    const Matrix4x4 toLocal = glm::inverse(transform().LocalToWorldMatrix());
    boneMatrices.resize(bindposes.size());
    for (size_t i = 0; i < bindposes.size(); ++i) {
        Transform* bone = i < bones.size() ? bones[i].Get() : nullptr;
        boneMatrices[i] = bone ? toLocal * bone->LocalToWorldMatrix() * bindposes[i] : Matrix4x4(1);
    }
    const auto& weights = src.BoneWeights();
    const auto& srcV = src.Vertices();
    const auto& srcN = src.Normals();
    auto& dstV = out.EditVertices();
    const bool hasNormals = srcN.size() == srcV.size();
    std::vector<Vector3>* dstN = hasNormals ? &out.EditNormals() : nullptr;
    const int boneCount = static_cast<int>(boneMatrices.size());
    auto matrixOf = [&](int index) -> const Matrix4x4* {
        return index >= 0 && index < boneCount ? &boneMatrices[static_cast<size_t>(index)] : nullptr;
    };
    for (int v = 0; v < count; ++v) {
        if (static_cast<size_t>(v) >= weights.size()) break;
        const BoneWeight& w = weights[static_cast<size_t>(v)];
        Matrix4x4 m(0);
        float total = 0;
        const int idx[4] = {w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3};
        const float wt[4] = {w.weight0, w.weight1, w.weight2, w.weight3};
        for (int k = 0; k < 4; ++k) {
            if (wt[k] <= 0) continue;
            if (const Matrix4x4* bm = matrixOf(idx[k])) {
                m += *bm * wt[k];
                total += wt[k];
            }
        }
        if (total <= 0) {
            m = Matrix4x4(1);
        } else if (std::fabs(total - 1) > 1e-4f) {
            m *= 1.0f / total;
        }
        const size_t i = static_cast<size_t>(v);
        dstV[i] = Vector3(m * Vector4(srcV[i], 1));
        if (dstN) (*dstN)[i] = Vec::Normalized(glm::mat3(m) * srcN[i]);
    }
    out.RecalculateBounds();
    localBounds = out.GetBounds();
}

}  // namespace engine
