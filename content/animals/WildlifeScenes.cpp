#include "content/animals/WildlifeScenes.h"

#include <memory>

#include "content/animals/AnimalModels.h"
#include "content/animals/templates/AnimalTemplates.h"
#include "content/effects/EffectsContent.h"
#include "content/light/LightContent.h"
#include "content/sounds/SoundCatalogue.h"
#include "content/vegetation/TreeScene.h"
#include "content/world/WorldScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "src/cameras/ZoomViewCameraController.h"
#include "src/ecosystem/AnimalController.h"
#include "src/ecosystem/AnimalObjectInstance.h"
#include "src/ecosystem/BioGrid.h"
#include "src/ecosystem/BioSphere.h"
#include "src/ecosystem/EcosystemEffects.h"
#include "src/vegetation/TreeController.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"

namespace florimo::content {
using engine::Vector2;
using engine::Vector3;

namespace {

AnimalObjectInstance* SpawnAt(AnimalCategory kind, const Vector2& at, BioSphere* home) {
    AnimalController* animals = AnimalController::Instance();
    const auto prefab = engine::Resources::Load<engine::Prefab>(TemplatePath(kind));
    if (!animals || !prefab) return nullptr;
    return animals->SpawnAnimal(at, *prefab, nullptr, home, Vector3(at.x, 0, at.y));
}

// Aims the zoom view at the point `height` above the ground, `dz` south of the map's centre, a few
// frames in (once the views have started and placed it over the centre).
class ZoomAim final : public engine::Component {
public:
    float dz = 0, height = 1;
    void Update() override {
        if (++frames != 5) return;
        const NatureController* world = NatureController::Instance();
        ZoomViewCameraController* zoom = ZoomViewCameraController::Instance();
        if (!world || !zoom) return;
        const float c = world->Size / 2;
        zoom->ResetAt({c, NatureLib::GetDepth(c, c + dz) + height, c + dz});
    }

private:
    int frames = 0;
};

// The zoom view over the centre looks south from the north (+z) side: what it shows lies at z < centre.
class BirdsSetup final : public engine::Component {
public:
    std::unique_ptr<BioSphere> home;
    void Start() override {
        const NatureController* world = NatureController::Instance();
        TreeController* trees = TreeController::Instance();
        if (!world || !trees) return;
        const float c = world->Size / 2;
        const TreeCategory kinds[] = {TreeCategory::Oak, TreeCategory::Birch, TreeCategory::Pine};
        const Vector2 spots[] = {{c - 2.6f, c - 1}, {c + 2.6f, c - 2}, {c + 0.2f, c - 5.5f}};
        for (int i = 0; i < 3; ++i)
            if (const TreeBrush* brush = trees->GetBrush(kinds[i]))
                if (TreeObjectInstance* t = trees->PlaceTree(spots[i], *brush, brush->Trees.front(), true))
                    t->GrowTo(t->MaxGrowth);
        home = std::make_unique<BioSphere>(Vector2(c, c - 2), 6.0f, 0, true);
        for (int i = 0; i < 4; ++i) SpawnAt(AnimalCategory::Bird, {c - 3 + 2.0f * static_cast<float>(i), c + 3}, home.get());
    }
};

// The meadow is raised to the ground's ceiling a unit above the water (so it stays level), then the
// pond is dug before the zoom camera.
class BeaverPondSetup final : public engine::Component {
public:
    std::unique_ptr<BioSphere> home;
    void Start() override {
        const NatureController* world = NatureController::Instance();
        if (!world) return;
        const float c = world->Size / 2;
        NatureLib::ToolRaise(c, c, world->Size, 100, 0, 0);
        const Vector2 pond(c, c - 3);
        for (int i = 0; i < 20 && NatureLib::GetDepth(pond) > world->WaterLevel - 4.5f; ++i)
            NatureLib::ToolRaise(pond.x, pond.y, 8, -1.6f, 0.15f, 0.5f);
        home = std::make_unique<BioSphere>(pond, 2.5f, 0, true);
        SpawnAt(AnimalCategory::Beaver, {pond.x - 1.2f, pond.y + 0.5f}, home.get());
        SpawnAt(AnimalCategory::Beaver, {pond.x + 1.5f, pond.y - 0.8f}, home.get());
    }
};

// Every few seconds a deer appears at the centre the way the habitat areas spawn one: the burst at
// the animal and the three arcs from a tree that grew a way off.
class SpawnBurstShow final : public engine::Component {
public:
    float period = 3;
    float next = 0.3f;
    void Update() override {
        next -= engine::Time::deltaTime;
        if (next > 0) return;
        next = period;
        const NatureController* world = NatureController::Instance();
        if (!world) return;
        const float c = world->Size / 2;
        const Vector2 at(c + engine::Random::Range(-3.0f, 3.0f), c - 5 + engine::Random::Range(-2.0f, 2.0f));
        AnimalObjectInstance* spawned = SpawnAt(AnimalCategory::Deer, at, nullptr);
        if (!spawned) return;
        const Vector3 animalPos(spawned->CollisionPosition.x, NatureLib::GetDepth(spawned->CollisionPosition),
                                spawned->CollisionPosition.y);
        const Vector3 from(c - 7, NatureLib::GetDepth(c - 7, c - 9) + 2, c - 9);
        if (EcosystemEffects::Boom) EcosystemEffects::Boom(animalPos, 1);
        if (EcosystemEffects::Trail) EcosystemEffects::Trail(from, animalPos, 1);
    }
};

// The zoom view aimed `dz` south of the centre, `height` above the ground.
void AimZoom(engine::Scene& scene, float dz, float height) {
    ZoomAim& aim = scene.CreateGameObject("ZoomAim").AddComponent<ZoomAim>();
    aim.dz = dz;
    aim.height = height;
}

}  // namespace

void RegisterWildlifeScenes(engine::SceneManager& scenes, StartView view) {
    scenes.RegisterScene("Birds", [view](engine::Scene& scene) {
        BuildMeadowStage(scene, {.view = view});
        scene.CreateGameObject("BirdsSetup").AddComponent<BirdsSetup>();
        AimZoom(scene, -2, 3);  // at the crowns' height, so whole trees show
    });
    scenes.RegisterScene("BeaverPond", [view](engine::Scene& scene) {
        BuildMeadowStage(scene, {.view = view, .pond = true});
        scene.CreateGameObject("BeaverPondSetup").AddComponent<BeaverPondSetup>();
        AimZoom(scene, -3, 0);  // into the pond (the aim stays on the water)
    });
    scenes.RegisterScene("SpawnBurst", [view](engine::Scene& scene) {
        BuildMeadowStage(scene, {.view = view});
        scene.CreateGameObject("SpawnBurstShow").AddComponent<SpawnBurstShow>();
        AimZoom(scene, -5, 1);
    });
}

}  // namespace florimo::content
