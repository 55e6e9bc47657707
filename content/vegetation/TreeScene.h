#pragma once
// The trees of the main scene: the tree controller with the brushes and forest settings of the content
// folder. Build it in the same scene build as the world (content::BuildWorld), before or after it.
namespace engine {
class Scene;
}

namespace florimo {
class TreeController;
}

namespace florimo::content {

// Registers the tree models and their colour texture (idempotent). The world's texture controller
// picks the texture up when it starts, so this runs before the world's first Awake.
void RegisterTreeContent();

// Brushes and forest settings from the content JSON.
void ConfigureTreeController(TreeController& controller);

// Adds the "Trees" object with its configured tree controller to the scene being built.
TreeController& BuildTrees(engine::Scene& scene);

}  // namespace florimo::content
