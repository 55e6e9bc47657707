// A demo scene with animals of every species on a hill beside the map's centre.
#include <memory>

#include "content/interface/InterfaceScene.h"
#include "content/animals/AnimalModels.h"
#include "content/animals/templates/AnimalTemplates.h"
#include "content/ecosystem/EcosystemScene.h"
#include "content/effects/EffectsContent.h"
#include "content/light/LightContent.h"
#include "content/sounds/SoundCatalogue.h"
#include "content/tools/ToolsContent.h"
#include "content/vegetation/GroundCoverScene.h"
#include "content/vegetation/TreeScene.h"
#include "content/vegetation/TreeTools.h"
#include "content/world/WorldScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "src/ecosystem/AnimalController.h"
#include "src/ecosystem/BioGrid.h"
#include "src/ecosystem/BioSphere.h"
#include "src/vegetation/TreeController.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"

namespace florimo::content {
using engine::Vector2;
using engine::Vector3;

namespace {

// Sculpts the hill on the first frame and sets two animals of each species on its slope, at home on it
// (so they keep wandering over it).
class SlopeSetup final : public engine::Component {
public:
    std::unique_ptr<BioSphere> home;

    void Start() override {
        NatureController* world = NatureController::Instance();
        AnimalController* animals = AnimalController::Instance();
        if (!world || !animals) return;
        const float c = world->Size / 2;
        // The zoom view over the centre looks south from the north (+z) side: the hill rises beyond its aim.
        for (int i = 0; i < 5; ++i) NatureLib::ToolRaise(c, c - 5, 7, 1.4f, 0.15f, 0.5f);
        home = std::make_unique<BioSphere>(Vector2(c, c - 4), 5.0f, 0, true);
        int n = 0;
        for (int round = 0; round < 2; ++round)
            for (AnimalCategory kind : AllSpecies) {
                const auto prefab = engine::Resources::Load<engine::Prefab>(TemplatePath(kind));
                if (!prefab) continue;
                const float x = c - 4.5f + 1.5f * static_cast<float>(n % 7);
                const float z = c - 4.5f + 2.2f * static_cast<float>(round) + 0.4f * static_cast<float>(n % 2);
                animals->SpawnAnimal(Vector2(x, z), *prefab, nullptr, home.get(), Vector3(x, 0, z));
                ++n;
            }
    }
};

}  // namespace

void BuildMeadowStage(engine::Scene& scene, const MeadowStage& stage) {
    RegisterAnimalTemplates();
    BuildWorld(scene, false);
    if (engine::GameObject* w = scene.Find("World"))
        if (NatureController* nc = w->GetComponent<NatureController>()) {
            nc->RandomStartFactor = nc->RandomMaxFactor = 0;
            if (stage.pond)
                nc->MaxY = nc->WaterLevel + 1;
            else
                nc->MinY = nc->WaterLevel + 1;
        }
    BuildViews(scene, stage.view);
    BuildDayCycle(scene, stage.time);
    TreeController& trees = BuildTrees(scene);
    trees.InitialForests = 0;
    if (stage.groundCover) BuildGroundCover(scene);
    Tools tools;
    if (stage.playerTools) {
        tools = AddPlayerTools(scene);
        TreeTools treeTools = AddTreeTools(scene, tools);
        BuildInterface(scene, tools, treeTools);
    }
    Ecosystem eco = BuildEcosystem(scene, &trees, stage.playerTools ? &tools : nullptr);
    eco.grid->AnimalPopulations.clear();
    if (eco.animals) AssembleAnimals(scene, *eco.animals);
    if (stage.effects) BuildEffects(scene);
    AddAudio(scene);
}

void BuildAnimalSlopeScene(engine::Scene& scene, StartView view) {
    // Level meadow but for the hill, so the zoom view over the centre sees it.
    BuildMeadowStage(scene, {.view = view, .playerTools = true, .effects = false});
    scene.CreateGameObject("SlopeSetup").AddComponent<SlopeSetup>();
}

}  // namespace florimo::content
