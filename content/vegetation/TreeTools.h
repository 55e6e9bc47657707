#pragma once
// The scene objects of the tree tool and the axe: the tools, the grow marker's sparkle, the chips of a
// felled tree and the axe's trail. Values and looks come from vegetation/treetools.json.
namespace engine {
class Scene;
}

namespace florimo {
class CutEffect;
class CutTrail;
class GrowMarker;
class RemoveTreeTool;
class TreeTool;
}  // namespace florimo

namespace florimo::content {

struct Tools;

struct TreeTools {
    TreeTool* tree = nullptr;
    RemoveTreeTool* axe = nullptr;
    GrowMarker* growMarker = nullptr;
    CutEffect* cutEffect = nullptr;
    CutTrail* cutTrail = nullptr;
};

// Adds the tree tools under the player's tools (content::CreateTools).
TreeTools AddTreeTools(engine::Scene& scene, Tools& tools);

}  // namespace florimo::content
