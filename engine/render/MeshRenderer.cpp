/*
 * Keeps the list of enabled drawing components and works out what they draw: a mesh, its world
 * bounds and, for skinned ones, the bone matrices. A stamp, non-zero between BeginDrawing and
 * EndDrawing, is the key for cached bounds, poses and skinned vertices; while it is zero they are
 * recomputed on request. ComputePose fills boneMatrices, which Skin blends on the CPU, GpuSkin
 * hands out and WorldBounds uses to move one box per bone. Mesh versions separately decide when
 * the boxes and the copied mesh structure are redone.
 */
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

// The second counter only grows, so a stamp a renderer kept from an earlier span cannot match a
// later one.
uint64_t drawingStamp = 0, lastDrawingStamp = 0;
int drawingDepth = 0;
}  // namespace

// Nested spans (a camera rendered by hand while a frame is drawn) share the outer one's stamp.
void DrawableRenderer::BeginDrawing() {
    if (drawingDepth++ == 0) drawingStamp = ++lastDrawingStamp;
}
void DrawableRenderer::EndDrawing() {
    // Depth 2 to 1 keeps the stamp, 1 to 0 clears it; the first test stops an unmatched call from
    // taking the depth below zero.
    if (drawingDepth > 0 && --drawingDepth == 0) drawingStamp = 0;
}
uint64_t DrawableRenderer::DrawingStamp() { return drawingStamp; }

const Bounds& DrawableRenderer::FrameBounds() {
    // Outside a span both stamps can be 0, so equality alone would pass off an old box as current;
    // hence the separate zero test.
    if (drawingStamp == 0 || boundsStamp != drawingStamp) {
        frameBounds = WorldBounds();
        boundsStamp = drawingStamp;
    }
    return frameBounds;
}

const std::vector<DrawableRenderer*>& DrawableRenderer::All() { return Registry(); }
void DrawableRenderer::OnEnable() { Registry().push_back(this); }
// Enabling or disabling a renderer changes the vector that All() returns by reference, so neither
// may happen while a caller loops over it.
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
    // The caches below record a version or a stamp but not which mesh they came from, so they are
    // reset together with the mesh.
    skinnedSourceVersion = 0;
    skinnedStamp = 0;
    poseStamp = 0;
    boxesVersion = 0;
}

bool SkinnedMeshRenderer::Skins() const {
    return sharedMesh && !sharedMesh->BoneWeights().empty() && !sharedMesh->Bindposes().empty();
}

void SkinnedMeshRenderer::ComputePose() const {
    const auto& bindposes = sharedMesh->Bindposes();
    // The draw applies DrawMatrix to the result, so bone matrices are brought into the renderer's
    // own space first; without the inverse the object's transform would count twice.
    const Matrix4x4 toLocal = glm::inverse(transform().LocalToWorldMatrix());
    boneMatrices.resize(bindposes.size());
    for (size_t i = 0; i < bindposes.size(); ++i) {
        const Transform* bone = i < bones.size() ? bones[i].Get() : nullptr;
        boneMatrices[i] = bone ? toLocal * bone->LocalToWorldMatrix() * bindposes[i] : Matrix4x4(1);
    }
}

const std::vector<Matrix4x4>& SkinnedMeshRenderer::PoseThisFrame() const {
    const uint64_t stamp = DrawingStamp();
    if (stamp == 0 || stamp != poseStamp) {
        ComputePose();
        poseStamp = stamp;
    }
    return boneMatrices;
}

std::span<const Matrix4x4> SkinnedMeshRenderer::BoneMatrices() const {
    if (!Skins()) return {};
    return PoseThisFrame();
}

const Mesh* SkinnedMeshRenderer::MeshForDrawing() {
    if (!Skins()) return sharedMesh.get();
    if (!skinned) skinned = std::make_unique<Mesh>(sharedMesh->name + " (Skinned)");
    const uint64_t stamp = DrawingStamp();
    if (stamp == 0 || stamp != skinnedStamp) {
        // Skin reads boneMatrices, so the pose has to be current before it runs.
        PoseThisFrame();
        Skin(*skinned);
        skinnedStamp = stamp;
    }
    return skinned.get();
}

bool SkinnedMeshRenderer::GpuSkin(int maxBones, const Mesh*& mesh, std::span<const Matrix4x4>& matrices) {
    if (!Skins() || static_cast<int>(sharedMesh->Bindposes().size()) > maxBones) return false;
    mesh = sharedMesh.get();
    // This views boneMatrices itself, so a later ComputePose changes the values the caller sees.
    matrices = PoseThisFrame();
    return true;
}

void SkinnedMeshRenderer::UpdateBoneBoxes() const {
    if (boxesVersion == sharedMesh->Version()) return;
    const Mesh& src = *sharedMesh;
    const size_t boneCount = src.Bindposes().size();
    // One slot more than there are bones: with 3 bones, slot 3 takes the vertices that no valid
    // bone moves.
    boneBoxes.assign(boneCount + 1, Bounds());
    boneBoxUsed.assign(boneCount + 1, false);
    auto add = [&](size_t box, const Vector3& p) {
        // The first point replaces the default box instead of growing it, so the box covers
        // nothing but its own vertices.
        if (boneBoxUsed[box]) {
            boneBoxes[box].Encapsulate(p);
        } else {
            boneBoxes[box] = Bounds(p, Vector3(0));
            boneBoxUsed[box] = true;
        }
    };
    const auto& weights = src.BoneWeights();
    const auto& vertices = src.Vertices();
    for (size_t v = 0; v < vertices.size(); ++v) {
        bool weighted = false;
        if (v < weights.size()) {
            const BoneWeight& w = weights[v];
            const int idx[4] = {w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3};
            const float wt[4] = {w.weight0, w.weight1, w.weight2, w.weight3};
            // A vertex joins the box of each bone that pulls on it: weights of 0.7 on bone 0 and
            // 0.3 on bone 2 put it in boxes 0 and 2. The conditions match those in Skin, so the
            // bounds cover what gets drawn.
            for (int k = 0; k < 4; ++k)
                if (wt[k] > 0 && idx[k] >= 0 && static_cast<size_t>(idx[k]) < boneCount) {
                    add(static_cast<size_t>(idx[k]), vertices[v]);
                    weighted = true;
                }
        }
        if (!weighted) add(boneCount, vertices[v]);
    }
    boxesVersion = src.Version();
}

Bounds SkinnedMeshRenderer::WorldBounds() const {
    const Matrix4x4 m = DrawMatrix();
    if (!sharedMesh) return Bounds(transform().Position(), Vector3(0));
    if (!Skins()) return sharedMesh->GetBounds().Transformed(m);
    UpdateBoneBoxes();
    const auto& pose = PoseThisFrame();
    // A blend of points that each lie in a moved box lies in the boxes' hull. Each box is moved by
    // its centre and the absolute linear part (the box around its eight moved corners).
    Vector3 lo(0), hi(0);
    bool any = false;
    for (size_t i = 0; i < boneBoxes.size(); ++i) {
        if (!boneBoxUsed[i]) continue;
        const Bounds& box = boneBoxes[i];
        Vector3 c = box.center, e = box.extents;
        // The pose has one matrix per bone, so the extra last box fails this test and stays
        // unmoved, just as Skin leaves its vertices.
        if (i < pose.size()) {
            const Matrix4x4& p = pose[i];
            c = Vector3(p * Vector4(box.center, 1));
            // glm indexes by column, then row. A quarter turn about z has p[0][1] = 1 and p[1][0]
            // = -1, so extents (2, 1, 0) become (1, 2, 0).
            e = Vector3(std::fabs(p[0][0]) * box.extents.x + std::fabs(p[1][0]) * box.extents.y + std::fabs(p[2][0]) * box.extents.z,
                        std::fabs(p[0][1]) * box.extents.x + std::fabs(p[1][1]) * box.extents.y + std::fabs(p[2][1]) * box.extents.z,
                        std::fabs(p[0][2]) * box.extents.x + std::fabs(p[1][2]) * box.extents.y + std::fabs(p[2][2]) * box.extents.z);
        }
        if (any) {
            lo = glm::min(lo, c - e);
            hi = glm::max(hi, c + e);
        } else {
            lo = c - e;
            hi = c + e;
            any = true;
        }
    }
    Bounds local;
    local.SetMinMax(lo, hi);
    // Each vertex lands in some box, so this is reached only for a mesh without vertices.
    if (!any) return Bounds(transform().Position(), Vector3(0));
    return local.Transformed(m);
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) {
    if (!sharedMesh) {
        out.Clear();
        return;
    }
    ComputePose();
    // The pose just computed overwrote the one cached for the frame; clearing both stamps makes
    // the next draw compute pose and vertices again.
    poseStamp = 0;
    skinnedStamp = 0;
    skinnedSourceVersion = 0;  // `out` is not our copy: give it the full structure
    Skin(out);
    skinnedSourceVersion = 0;  // and rebuild our own copy's structure next time
}

// Blends the vertices by the bone matrices of the last ComputePose.
void SkinnedMeshRenderer::Skin(Mesh& out) {
    const Mesh& src = *sharedMesh;
    const int count = src.VertexCount();
    // Uvs, colours and indices do not depend on the pose, so they are copied only when the source
    // changed or the vertex count differs. Otherwise just positions and normals are rewritten
    // below.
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
        // Vertices past the end of the weights keep the bind-pose values from the structure copy.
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
            // Scales up for skipped bones: with weights 0.5, 0.3 and 0.2 where the last index is
            // out of range, the total is 0.8 and the sum is multiplied by 1.25. Unscaled, the
            // vertex would be pulled towards the origin.
            m *= 1.0f / total;
        }
        const size_t i = static_cast<size_t>(v);
        dstV[i] = Vector3(m * Vector4(srcV[i], 1));
        // The 3x3 part drops the translation, and normalising removes any scale the bones bring.
        if (dstN) (*dstN)[i] = Vec::Normalized(glm::mat3(m) * srcN[i]);
    }
    out.RecalculateBounds();
}

}  // namespace engine
