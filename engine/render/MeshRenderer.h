#pragma once
// Components that draw a mesh every frame: MeshFilter holds the mesh, MeshRenderer draws it with its
// materials (sub-mesh i with material i; sub-meshes beyond the materials are not drawn), and
// SkinnedMeshRenderer deforms its mesh by bones before drawing.
//
// Renderers draw on their object's layer, for every camera whose culling mask has that layer and
// whose view their world bounds touch.
#include <memory>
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
    // The mesh to draw this frame (skinned renderers deform theirs first); may be null.
    [[nodiscard]] virtual const Mesh* MeshForDrawing() = 0;
    // Object-to-world matrix of that mesh.
    [[nodiscard]] virtual Matrix4x4 DrawMatrix() const { return transform().LocalToWorldMatrix(); }

    // Active and enabled drawing renderers, in the order they were enabled.
    [[nodiscard]] static const std::vector<DrawableRenderer*>& All();

    void OnEnable() override;
    void OnDisable() override;
};

class MeshRenderer : public DrawableRenderer {
public:
    [[nodiscard]] const Mesh* MeshForDrawing() override;
    [[nodiscard]] Bounds WorldBounds() const override;

private:
    [[nodiscard]] const Mesh* FilterMesh() const;
    mutable Ref<MeshFilter> filter;
};

// Skinning on the CPU: each frame it is drawn, the mesh's vertices and normals are blended by up to
// four bones (bone world matrix x bind pose) into a dynamic copy, in the renderer's own space.
class SkinnedMeshRenderer : public DrawableRenderer {
public:
    // The bind-pose mesh: vertices, bone weights and one bind pose per bone.
    [[nodiscard]] const std::shared_ptr<Mesh>& SharedMesh() const { return sharedMesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> m);
    // Bone i deforms the vertices weighted to bone index i. A missing bone leaves its share in place.
    std::vector<Ref<Transform>> bones;
    Ref<Transform> rootBone;

    [[nodiscard]] const Mesh* MeshForDrawing() override;
    [[nodiscard]] Bounds WorldBounds() const override;
    // The current deformed mesh, in the renderer's own space, into `out` (e.g. for a collider).
    void BakeMesh(Mesh& out);

private:
    void Skin(Mesh& out);
    std::shared_ptr<Mesh> sharedMesh;
    std::unique_ptr<Mesh> skinned;
    std::vector<Matrix4x4> boneMatrices;
    uint64_t skinnedSourceVersion = 0;
    int skinnedFrame = -1;
    Bounds localBounds;
};

}  // namespace engine
