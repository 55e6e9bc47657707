/*
 * Puts a tree controller into a scene, registering the models first and then filling the new
 * controller from the content files before handing it back.
 */
#include "content/vegetation/TreeScene.h"

#include "content/vegetation/TreeAssets.h"
#include "content/vegetation/TreeModels.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "src/vegetation/TreeController.h"

namespace florimo::content {

void RegisterTreeContent() { RegisterTreeModels(); }

// Replaces the brushes and all seven forest values, so anything set on the controller earlier is
// lost. A field added to ForestSettings has to be copied here too.
void ConfigureTreeController(TreeController& controller) {
    controller.treeBrushes = LoadTreeBrushes();
    const ForestSettings s = LoadForestSettings();
    controller.InitialForests = s.InitialForests;
    controller.ForestsTreeRange = s.ForestsTreeRange;
    controller.DenseForestPercentage = s.DenseForestPercentage;
    controller.ForestTreesInnerSpread = s.ForestTreesInnerSpread;
    controller.ForestIterations = s.ForestIterations;
    controller.ForestSpread = s.ForestSpread;
    controller.TreeDensityRadius = s.TreeDensityRadius;
}

TreeController& BuildTrees(engine::Scene& scene) {
    RegisterTreeContent();
    auto& controller = scene.CreateGameObject("Trees").AddComponent<TreeController>();
    ConfigureTreeController(controller);
    return controller;
}

}  // namespace florimo::content
