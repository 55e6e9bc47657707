// A demo scene of the ground animals' lives in front of the zoom view over the map's centre: a fox
// among hares in a clearing (it chases them, they flee), beside it a bear that wild blueberries grow
// next to (it goes to them and eats), and a herd of deer farther off, in a small wood with its ground
// cover.
#include <optional>

#include "content/animals/AnimalModels.h"
#include "content/animals/templates/AnimalTemplates.h"
#include "content/effects/EffectsContent.h"
#include "content/food/FoodAssets.h"
#include "content/light/LightContent.h"
#include "content/sounds/SoundCatalogue.h"
#include "content/vegetation/GroundCoverScene.h"
#include "content/vegetation/TreeScene.h"
#include "content/world/WorldScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "src/animals/AnimalGameObject.h"
#include "src/animals/TerrestrialBehaviour.h"
#include "src/ecosystem/AnimalController.h"
#include "src/ecosystem/AnimalObjectInstance.h"
#include "src/ecosystem/BioGrid.h"
#include "src/vegetation/SubFoilageController.h"
#include "src/vegetation/TreeController.h"
#include "src/vegetation/TreeObjectInstance.h"
#include "src/world/NatureController.h"

namespace florimo::content {
using engine::Vector2;
using engine::Vector3;

namespace {

// On the first frame: the wood around the clearing, the animals, and the bear's wild blueberries.
class LivesSetup final : public engine::Component {
public:
    void Start() override {
        NatureController* world = NatureController::Instance();
        AnimalController* animals = AnimalController::Instance();
        TreeController* trees = TreeController::Instance();
        if (!world || !animals) return;
        const float c = world->Size / 2;
        if (trees) PlantWood(*trees, c);

        // The zoom view over the centre looks south from the north (+z) side.
        AnimalGameObject* fox = Spawn(*animals, AnimalCategory::Fox, {c + 1.5f, c + 1});
        for (const Vector2 at :
             {Vector2(c - 1, c - 1.5f), Vector2(c - 2.5f, c + 0.5f), Vector2(c + 0.5f, c - 3)})
            Spawn(*animals, AnimalCategory::Hare, at);
        if (fox) fox->Growth = GrowthState::Adult;
        // A herd of deer farther off, out of the fox's and the bear's reach, keeps to its leader.
        for (const Vector2 d : {Vector2(0, 0), Vector2(1.2f, 0.8f), Vector2(-1, 1.1f), Vector2(0.4f, -1.3f)})
            Spawn(*animals, AnimalCategory::Deer, Vector2(c - 8, c - 9) + d);

        const Vector2 bearAt(c + 6, c - 4);
        if (AnimalGameObject* bear = Spawn(*animals, AnimalCategory::Bear, bearAt)) {
            bear->Growth = GrowthState::Adult;
            bearRef = bear;
        }
        if (SubFoilageController* sfc = SubFoilageController::Instance())
            if (const auto berry = FindFoodTemplate("BlueBerry"))
                for (const Vector2 d : {Vector2(-2.5f, 1.5f), Vector2(-3.2f, 2.3f)})
                    (void)sfc->SpawnFood(*berry, bearAt + d, nullptr, nullptr);
    }

    void Update() override {
        // Once started, the bear is hungry three seconds into the demo.
        if (!bearRef || bearPrimed) return;
        if (auto* b = dynamic_cast<TerrestrialBehaviour*>(bearRef->animalBehaviour);
            b && b->terrestrialState() != TerrestrialState::NONE) {
            b->eatTime = b->eatPeriod - 3;
            bearPrimed = true;
        }
    }

private:
    engine::Ref<AnimalGameObject> bearRef;
    bool bearPrimed = false;

    static AnimalGameObject* Spawn(AnimalController& animals, AnimalCategory kind, const Vector2& at) {
        const auto prefab = engine::Resources::Load<engine::Prefab>(TemplatePath(kind));
        if (!prefab) return nullptr;
        AnimalObjectInstance* record =
            animals.SpawnAnimal(at, *prefab, nullptr, nullptr, Vector3(at.x, 0, at.y));
        return record ? dynamic_cast<AnimalGameObject*>(record->animalGameObject.Get()) : nullptr;
    }

    // Grown trees on a ring around the clearing, thicker beyond it, so the ground cover grows.
    static void PlantWood(TreeController& trees, float c) {
        for (int placed = 0, tries = 0; placed < 60 && tries < 2000; ++tries) {
            const Vector2 p(c + engine::Random::Range(-25.0f, 25.0f),
                            c + engine::Random::Range(-25.0f, 25.0f));
            const float d = glm::length(p - Vector2(c, c));
            if (d < 11 || (p.y > c + 4 && d < 20)) continue;  // the clearing, and the camera's side
            const TreeCategory kind = static_cast<TreeCategory>(placed % 5);
            const TreeBrush* b = trees.GetBrush(kind);
            if (!b || b->Trees.empty()) continue;
            if (TreeObjectInstance* t = trees.PlaceTree(p, *b, b->Trees.front(), false)) {
                t->GrowTo(t->MaxGrowth);
                ++placed;
            }
        }
    }
};

}  // namespace

void BuildLivesScene(engine::Scene& scene, StartView view, std::optional<DayTime> time) {
    // At dusk nobody sleeps: the fox by day, the hares and the bear at night.
    BuildMeadowStage(scene, {.view = view, .time = time.value_or(DayTime::Dusk), .groundCover = true, .playerTools = true});
    scene.CreateGameObject("LivesSetup").AddComponent<LivesSetup>();
}

}  // namespace florimo::content
