#pragma once
// The scene objects of the tree tool and the axe: the tools, the grow marker's sparkle, the chips of a
// felled tree, the axe's trail, and the keys that select them until the tool bars exist (T the tree
// tool, X the axe; P, B, S, A, O a tree kind). Values and looks come from vegetation/treetools.json.
namespace engine {
class Scene;
}

namespace florimo {
class CutEffect;
class CutTrail;
class GrowMarker;
class RemoveTreeTool;
class TreeTool;
class TreeToolKeys;
}  // namespace florimo

namespace florimo::content {

struct Tools;

struct TreeTools {
    TreeTool* tree = nullptr;
    RemoveTreeTool* axe = nullptr;
    GrowMarker* growMarker = nullptr;
    CutEffect* cutEffect = nullptr;
    CutTrail* cutTrail = nullptr;
    TreeToolKeys* keys = nullptr;
};

// Adds the tree tools under the player's tools (content::CreateTools) and binds their keys there.
TreeTools AddTreeTools(engine::Scene& scene, Tools& tools);

}  // namespace florimo::content
