#pragma once
// Components that draw a mesh every frame: MeshFilter holds the mesh, MeshRenderer draws it with its
// materials (sub-mesh i with material i; sub-meshes beyond the materials are not drawn), and
// SkinnedMeshRenderer deforms its mesh by bones before drawing.
//
// Renderers draw on their object's layer, for every camera whose culling mask has that layer and
// whose view their world bounds touch.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshFilter : public Component {
public:
    [[nodiscard]] const std::shared_ptr<Mesh>& SharedMesh() const { return mesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> m) { mesh = std::move(m); }

private:
    std::shared_ptr<Mesh> mesh;
};

// What the render system asks of a drawing component.
class DrawableRenderer : public Renderer {
public:
    // The mesh to draw this frame (skinned renderers deform theirs on the CPU first); may be null.
    [[nodiscard]] virtual const Mesh* MeshForDrawing() = 0;
    // For a backend that skins on the GPU: the bind-pose mesh and this frame's bone matrices (mesh space),
    // when this renderer skins and its mesh has at most maxBones bones. False: draw MeshForDrawing().
    // The span stays valid until the renderer changes or is destroyed.
    virtual bool GpuSkin(int maxBones, const Mesh*& mesh, std::span<const Matrix4x4>& bones) {
        (void)maxBones, (void)mesh, (void)bones;
        return false;
    }
    // Object-to-world matrix of that mesh.
    [[nodiscard]] virtual Matrix4x4 DrawMatrix() const { return transform().LocalToWorldMatrix(); }

    // WorldBounds(), worked out once per drawn frame (the scene stands still while a frame is drawn);
    // outside drawing it is worked out on each call.
    [[nodiscard]] const Bounds& FrameBounds();

    // The render system marks the span in which the scene does not change: between BeginDrawing and
    // EndDrawing, per-frame results (bounds, poses) are computed once and kept.
    static void BeginDrawing();
    static void EndDrawing();
    // Non-zero while a frame is drawn; a new value for each drawn frame.
    [[nodiscard]] static uint64_t DrawingStamp();

    // Active and enabled drawing renderers, in the order they were enabled.
    [[nodiscard]] static const std::vector<DrawableRenderer*>& All();

    void OnEnable() override;
    void OnDisable() override;

private:
    Bounds frameBounds;
    uint64_t boundsStamp = 0;
};

class MeshRenderer : public DrawableRenderer {
public:
    [[nodiscard]] const Mesh* MeshForDrawing() override;
    [[nodiscard]] Bounds WorldBounds() const override;

private:
    [[nodiscard]] const Mesh* FilterMesh() const;
    mutable Ref<MeshFilter> filter;
};

// Each vertex is blended by up to four bones (bone world matrix x bind pose, in the renderer's own
// space). A backend that skins on the GPU gets the bind-pose mesh, uploaded once, and the bone matrices
// of each frame; otherwise (the null backend, meshes with more bones than the GPU path takes) the
// vertices and normals are blended on the CPU into a dynamic copy. Bounds come from the bones either
// way: each bone's share of the mesh as a box, moved with the bone.
class SkinnedMeshRenderer : public DrawableRenderer {
public:
    // The bind-pose mesh: vertices, bone weights and one bind pose per bone.
    [[nodiscard]] const std::shared_ptr<Mesh>& SharedMesh() const { return sharedMesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> m);
    // Bone i deforms the vertices weighted to bone index i. A missing bone leaves its share in place.
    std::vector<Ref<Transform>> bones;
    Ref<Transform> rootBone;

    [[nodiscard]] const Mesh* MeshForDrawing() override;
    bool GpuSkin(int maxBones, const Mesh*& mesh, std::span<const Matrix4x4>& bones) override;
    [[nodiscard]] Bounds WorldBounds() const override;
    // The current deformed mesh, in the renderer's own space, into `out` (e.g. for a collider).
    void BakeMesh(Mesh& out);
    // Bone i's matrix of the current pose: mesh space to the renderer's space (bone x bind pose).
    [[nodiscard]] std::span<const Matrix4x4> BoneMatrices() const;

private:
    [[nodiscard]] bool Skins() const;
    void ComputePose() const;
    const std::vector<Matrix4x4>& PoseThisFrame() const;
    void UpdateBoneBoxes() const;
    void Skin(Mesh& out);
    std::shared_ptr<Mesh> sharedMesh;
    std::unique_ptr<Mesh> skinned;
    mutable std::vector<Matrix4x4> boneMatrices;
    mutable uint64_t poseStamp = 0;
    // Per bone, the box of the vertices it moves (mesh space); the last one holds unweighted vertices.
    mutable std::vector<Bounds> boneBoxes;
    mutable std::vector<bool> boneBoxUsed;
    mutable uint64_t boxesVersion = 0;
    uint64_t skinnedSourceVersion = 0;
    uint64_t skinnedStamp = 0;
};

}  // namespace engine
