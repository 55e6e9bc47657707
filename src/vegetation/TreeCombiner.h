#pragma once
// The trees of one segment merged into one mesh and one shadow mesh, so that a whole forest costs one
// draw (and one shadow draw) per segment while nothing changes.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace florimo {

class TreeObjectInstance;

class TreeCombiner {
public:
    void AddTree(TreeObjectInstance* tree) { trees.push_back(tree); }
    // Takes the tree out of the list only; the meshes keep it until the next Combine.
    void RemoveTree(TreeObjectInstance* tree);
    // Merges every listed tree (low-detail meshes when asked) and their shadow meshes; with no trees
    // both meshes are dropped. Marks each tree as combined and refreshes its culling bounds.
    void Combine(bool useLODMeshs);

    [[nodiscard]] const std::vector<TreeObjectInstance*>& Trees() const { return trees; }
    // Null while there is nothing to draw.
    [[nodiscard]] const std::shared_ptr<engine::Mesh>& Mesh() const { return mesh; }
    [[nodiscard]] const std::shared_ptr<engine::Mesh>& ShadowMesh() const { return shadowMesh; }
    engine::Bounds Bounds;

private:
    std::vector<TreeObjectInstance*> trees;
    std::vector<engine::CombineInstance> combineInstanceArray;
    std::shared_ptr<engine::Mesh> mesh;
    std::shared_ptr<engine::Mesh> shadowMesh;
};

}  // namespace florimo
