#include "content/gui/BedtimeScene.h"

#include <memory>

#include "content/animals/templates/AnimalTemplates.h"
#include "content/effects/EffectsContent.h"
#include "content/light/LightContent.h"
#include "content/sounds/SoundCatalogue.h"
#include "content/vegetation/TreeScene.h"
#include "content/world/WorldScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "src/animals/AnimalBehaviour.h"
#include "src/animals/AnimalGameObject.h"
#include "src/animals/Movement.h"
#include "src/animals/SleepingBehaviour.h"
#include "src/ecosystem/AnimalController.h"
#include "src/ecosystem/AnimalObjectInstance.h"
#include "src/ecosystem/AnimalPopulation.h"
#include "src/ecosystem/BioGrid.h"
#include "src/light_sound/LightController.h"
#include "src/vegetation/TreeController.h"
#include "src/world/NatureController.h"

namespace florimo::content {
using engine::Vector2;
using engine::Vector3;

namespace {

// The zoom view over the map's centre looks along -z from 10 units north of it; the grove stands 4 to
// 12 units before the camera.
class BedtimeSetup final : public engine::Component {
public:
    AnimalPopulation master;
    std::unique_ptr<AnimalPopulationInstance> population = std::make_unique<AnimalPopulationInstance>(master);
    std::vector<engine::Ref<AnimalGameObject>> sleepers;
    engine::Ref<AnimalGameObject> kid;
    int frame = 0;

    void Start() override {
        NatureController* world = NatureController::Instance();
        AnimalController* animals = AnimalController::Instance();
        TreeController* trees = TreeController::Instance();
        if (!world || !animals || !trees) return;
        if (LightController* lc = LightController::Instance()) lc->ScrollTime(20);  // a third into the night
        const float c = world->Size / 2;
        for (Vector2 at : {Vector2(c - 2.2f, c + 2.2f), Vector2(c + 3.2f, c + 1.2f), Vector2(c - 6, c - 1),
                           Vector2(c + 6, c - 2)}) {
            const TreeBrush& brush = *trees->GetBrush(at.x > c ? TreeCategory::Birch : TreeCategory::Pine);
            if (TreeObjectInstance* tree = trees->PlaceTree(at, brush, brush.Trees.front(), false))
                tree->GrowTo(tree->MaxGrowth);
        }
        auto spawn = [&](AnimalCategory kind, Vector2 at, AnimalPopulationInstance* pop) -> AnimalGameObject* {
            const auto prefab = engine::Resources::Load<engine::Prefab>(TemplatePath(kind));
            AnimalObjectInstance* record = prefab ? animals->SpawnAnimal(at, *prefab, pop, nullptr, Vector3(at.x, 0, at.y)) : nullptr;
            return record ? dynamic_cast<AnimalGameObject*>(record->animalGameObject.Get()) : nullptr;
        };
        // Each sleeper lies by its own tree, more than a flight distance (5 units) from any animal it
        // flees: the deer and the hare from the bear and the fox.
        for (auto [kind, at] : {std::pair{AnimalCategory::Deer, Vector2(c + 3.5f, c + 2.4f)},
                                std::pair{AnimalCategory::Hare, Vector2(c + 6.2f, c - 0.8f)},
                                std::pair{AnimalCategory::Bear, Vector2(c - 6, c + 0.2f)}})
            if (AnimalGameObject* a = spawn(kind, at, nullptr)) sleepers.emplace_back(a);
        // Foxes are awake at night; a never-fed population is hungry.
        if (AnimalGameObject* fox = spawn(AnimalCategory::Fox, Vector2(c - 0.3f, c + 6.8f), population.get())) kid = fox;
    }

    void Update() override {
        ++frame;
        for (auto& ref : sleepers) {
            AnimalGameObject* a = ref.Get();
            AnimalBehaviour* b = a ? a->animalBehaviour : nullptr;
            if (!b || !b->sleepingBehaviour) continue;
            if (frame == 2) {
                b->sleepOffset = 0;
                b->SwitchState(AnimationState::SLEEP);
            }
            // The showcase has every sleeper puff (in the game about two in five do).
            if (b->sleepingBehaviour->state == SleepingState::SLEEPING)
                b->sleepingBehaviour->currentSleepingEffect = &SleepingBehaviour::ZEffect;
        }
        // The young fox stands before the camera, looking at it.
        if (AnimalGameObject* fox = kid.Get())
            if (fox->Movement && fox->Movement->Enabled() && frame > 2) {
                fox->Movement->SetEnabled(false);
                fox->transform().SetEulerAngles({0, 25, 0});
            }
    }
};

}  // namespace

void BuildBedtimeScene(engine::Scene& scene, StartView view) {
    BuildMeadowStage(scene, {.view = view, .time = DayTime::Night});
    scene.CreateGameObject("BedtimeSetup").AddComponent<BedtimeSetup>();
}

}  // namespace florimo::content
