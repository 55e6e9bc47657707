/*
 * Rebuilds a segment's tree mesh and shadow mesh from the listed trees, placing each model by the
 * transform stored in its tree. The meshes do not follow later changes until Combine runs again.
 * Trees are held by plain pointer, so one must be removed before it is freed.
 */
#include "src/vegetation/TreeCombiner.h"

#include <algorithm>

#include "src/vegetation/TreeObjectInstance.h"

namespace florimo {

void TreeCombiner::RemoveTree(TreeObjectInstance* tree) {
    if (auto it = std::find(trees.begin(), trees.end(), tree); it != trees.end()) trees.erase(it);
}

void TreeCombiner::Combine(bool useLODMeshs) {
    if (trees.empty()) {
        mesh.reset();
        shadowMesh.reset();
        return;
    }
    if (combineInstanceArray.size() != trees.size()) combineInstanceArray.resize(trees.size());
    for (size_t i = 0; i < trees.size(); ++i) {
        TreeObjectInstance& tree = *trees[i];
        const NatureObject& model = *tree.MasterObject;
        tree.HasFrozzen = true;
        const engine::Mesh* m = (useLODMeshs ? model.SharedLODMesh : model.SharedMesh).get();
        tree.MeshCombineInstance.mesh = m;
        // A model without a mesh at the requested detail leaves its tree's culling bounds as they
        // were.
        if (m) {
            const engine::Bounds& local = m->GetBounds();
            const engine::Vector3 centre(tree.MeshCombineInstance.transform * engine::Vector4(local.center, 1));
            tree.CullingBounds = engine::Bounds(centre, local.Size());
        }
        combineInstanceArray[i] = tree.MeshCombineInstance;
    }
    if (!mesh) mesh = std::make_shared<engine::Mesh>("CombinedTrees");
    mesh->CombineMeshes(combineInstanceArray, true, true);
    Bounds = mesh->GetBounds();

    // The array still holds the transforms of the first merge; only the mesh pointers are swapped,
    // so shadows line up with their trees.
    for (size_t i = 0; i < trees.size(); ++i) combineInstanceArray[i].mesh = trees[i]->MasterObject->SharedShadowMesh.get();
    if (!shadowMesh) shadowMesh = std::make_shared<engine::Mesh>("CombinedTreeShadows");
    shadowMesh->CombineMeshes(combineInstanceArray, true, true);
}

}  // namespace florimo
