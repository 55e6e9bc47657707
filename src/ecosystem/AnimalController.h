#pragma once
// The registry of living animals: spawning one from a template, removing it, the collision queries
// animals and tools use, the view-model switch, and the choice of which animals near the zoom-view
// camera make ambient sounds.
//
// Lifecycle: Start fetches the world controller; Update runs the ambient sound selection (zoom view
// only). OnDestroy removes every animal still registered. One live instance, AnimalController::Instance().
// Not copyable: the registry owns the animal records.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "src/ecosystem/EcosystemAnimal.h"
#include "src/foundation/SingleBehaviour.h"
#include "src/world/NatureLib.h"

namespace engine {
class Mesh;
class Shader;
class Texture;
}  // namespace engine

namespace florimo {

class AnimalObjectInstance;
class AnimalPopulationInstance;
class BioSphere;
class NatureController;

class AnimalController final : public SingleBehaviour<AnimalController> {
public:
    using Action = std::function<void(AnimalObjectInstance&)>;
    using AnimalSpawnedHandler = std::function<void(AnimalCategory)>;

    // --- Scene values ---
    int MaxGlobalAnimalPopulation = 35;  // spawning stops once more than this many live
    std::shared_ptr<engine::Shader> AnimalShader;
    std::shared_ptr<engine::Shader> FadeAnimalShader;
    float AnimalAmbientSoundRadius = 25;  // world units around the zoom-view camera
    float AmbientSoundPeriod = 2;         // seconds between ambient selections
    int MaxAmbientLoops = 5;              // selection stops once more than this many were chosen
    engine::Prefab TrailPrefab;
    std::shared_ptr<engine::Mesh> ThoughtModel;
    std::shared_ptr<engine::Texture> SurpriseTexture, AcornTexture, MushroomTexture, BlueBerryTexture,
        RedBerryTexture, FishTexture;
    float GrowDuration = 1.48f;
    float FullGrowDuration = 1.48f;
    engine::AnimationCurve GrowCurve;
    engine::AnimationCurve FullGrowCurve;
    float HungerTime = 30;  // a population is hungry this long after its last favourite meal

    // Collision radius of every animal and the clearance a spawn needs, world units.
    static constexpr float ANIMAL_SPAWN_RADIUS = 0.6f;

    // Raised with the new animal's category after every spawn.
    engine::Event<AnimalCategory> OnAnimalSpawned;

    AnimalController();
    ~AnimalController() override;

    // --- Lifecycle ---
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // --- Spawning and removal ---
    // A new animal from the template near the map point (x, z) for the population and sphere; null when
    // refused (more than MaxGlobalAnimalPopulation live, the place is taken, or the template is unusable).
    // EmitPos is accepted for the caller's trail and not used here.
    AnimalObjectInstance* SpawnAnimal(const engine::Vector2& position, const engine::Prefab& animal,
                                      AnimalPopulationInstance* popInst, BioSphere* bioSphere,
                                      const engine::Vector3& EmitPos);
    // Unregisters the animal and destroys it (its object and its collision record).
    void RemoveAnimal(AnimalObjectInstance* animalInst);

    // --- Collision queries ---
    [[nodiscard]] static int GetCollsionFilter(bool flying);
    [[nodiscard]] bool TestCollision(const engine::Vector2& position, float radius, bool flying) const;
    // The records an animal there would touch, written into `out`.
    [[nodiscard]] CollisionHits TestAllCollisions(const engine::Vector2& position, float radius, bool flying,
                                                  std::span<NlHandle> out) const;
    // Tree stems, respectively animals, within the circle clamped into the map.
    [[nodiscard]] int TestNatureCollision(const engine::Vector2& position, float radius) const;
    [[nodiscard]] int TestAnimalCollision(const engine::Vector2& position, float radius) const;
    // Every animal within the circle clamped into the map.
    [[nodiscard]] std::vector<AnimalObjectInstance*> GetAnimalsInArea(const engine::Vector2& position,
                                                                      float radius) const;

    // --- All animals ---
    // Calls action for every registered animal (the action may remove animals).
    void ForeachAnimal(const Action& action);
    void ShowOverViewAnimals();
    void ShowZoomViewAnimals();
    [[nodiscard]] int AnimalCount() const { return static_cast<int>(animalRegister.size()); }
    [[nodiscard]] AnimalObjectInstance* Find(int64_t key) const;

    // --- Ambient sounds (zoom view) ---
    [[nodiscard]] const std::vector<engine::Ref<EcosystemAnimal>>& CurrentLoops() const { return currentLoops; }
    [[nodiscard]] float AmbientTimer() const { return ambientTimer; }
    // Where the zoom-view camera is; the main camera's position when unset.
    std::function<engine::Vector3()> ZoomViewCameraPosition;

private:
    void UpdateAmbient();
    void SelectAmbient();

    engine::Ref<NatureController> natureController;
    CollisionConfig animalCollisionConfig{CollisionMask::Animal};
    engine::Transform* trans = nullptr;
    // Every living animal by its collision key; `animals` owns them in spawn order, so that walks over
    // all animals run in the same order in every run of a seed.
    std::unordered_map<int64_t, AnimalObjectInstance*> animalRegister;
    std::vector<std::unique_ptr<AnimalObjectInstance>> animals;
    std::vector<engine::Ref<EcosystemAnimal>> currentLoops;
    std::vector<engine::Ref<EcosystemAnimal>> newLoops;
    float ambientTimer = 0;
    engine::Subscription viewSubscription;
    std::unordered_set<std::string> reportedTemplates;  // unusable templates, each logged once
};

}  // namespace florimo
