#pragma once
// One circular habitat area of the map. An evaluation measures what lies under it (water, lowland and
// mountain shares of the ground, the crown area of each tree kind), decides which populations and
// ground-cover habitats it suits, grows and clears ground cover and wild food for them, marks rings on
// deep water and, in the zoom view, fires weather and forest particles near the camera. Asked by the
// habitat grid, it tries to spawn one animal of a population inside its circle.
//
// A plain object created and owned by BioGrid; lives as long as the grid. Measurements are cached by
// the world's ground and tree version counters; the two registers are refreshed on demand within an
// evaluation and marked stale at its end.
#include <array>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "naturelib.h"
#include "src/ecosystem/AnimalPopulation.h"
#include "src/vegetation/SubFoilageFood.h"

namespace florimo {

class AnimalController;
class NatureController;
class SubFoilageController;
class SubFoilageInstance;
struct HabitatSO;
struct SubFoilageHabitat;
struct SubFoilageObject;

class BioSphere final : public IFoodSphere {
public:
    static constexpr int RegisterSize = 128;

    BioSphere(const engine::Vector2& position, float radius, int maxFood, bool animalSphere);
    ~BioSphere() override;
    BioSphere(const BioSphere&) = delete;
    BioSphere& operator=(const BioSphere&) = delete;

    // --- Measurements (shares 0...1; tree shares can exceed 1 where crowns overlap) ---
    engine::Vector2 Position{0};  // centre: x and map z
    float Radius = 1;
    float waterP = 0, midP = 0, mountainP = 0;
    float birchP = 0, pineP = 0, spruceP = 0, alderP = 0, oakP = 0;
    float emptyP = 1;  // 1 - treeP
    float treeP = 0;   // pine + birch + spruce crown area over the circle's area
    bool AnimalSphere = false;
    int MaxFood = 2;

    // --- Collaborators (fetched when the grid starts) ---
    // Takes the single instances of the world, the animal controller and the ground-cover controller.
    void FetchCollaborators();

    // --- Evaluation ---
    // The full evaluation against the grid's population records and ground-cover habitats.
    void Evaluate(std::vector<std::unique_ptr<AnimalPopulationInstance>>& animalPopulations,
                  const std::vector<std::shared_ptr<const SubFoilageHabitat>>& subFoilageHabitats = {});
    // Whether this sphere suits the habitat's thresholds.
    [[nodiscard]] bool Evaluate(const HabitatSO& habitat);
    // Room for one more animal of the population here.
    [[nodiscard]] bool EvaluatePopulation(const AnimalPopulationInstance& popInst);
    // Any tree under the sphere with a density within [minMax.x, minMax.y].
    [[nodiscard]] bool CheckTreeDencity(const engine::Vector2& minMax);

    // --- Ground cover and food ---
    // A spot for a new plant or food item of footprint Radius at `scale`: around a tree stem for a tree
    // hugger, else within r of the centre. (0, 0) when none was found.
    [[nodiscard]] engine::Vector2 GetFoilagePos(float r, float Radius, bool TreeHugger, float scale,
                                                const SubFoilageHabitat& hab);
    // A wild food item of this sphere is gone (eaten, withered or destroyed).
    void RemoveFood(IFoodItem& foodGameObject) override;
    // Destroys the wild food this sphere still holds (the grid is going away).
    void ReleaseFood();
    [[nodiscard]] const std::vector<IFoodItem*>& FoodObjects() const { return foodObjects; }
    [[nodiscard]] const std::vector<std::shared_ptr<SubFoilageInstance>>& SubFoilageInstances() const {
        return subFoilageInstances;
    }
    [[nodiscard]] const std::vector<const SubFoilageHabitat*>& ActiveSubFoilageHabitats() const {
        return activeSubFoilageHabitats;
    }

    // --- Spawning ---
    // Tries to spawn one animal of the population; emitPos is where the growth happened (the trail's start).
    void SpawnAnimals(AnimalPopulationInstance& popInst, const engine::Vector3& emitPos);

    // --- Reading ---
    [[nodiscard]] int TreeCount() const { return treeCount; }
    [[nodiscard]] int AnimalCount() const { return animalCount; }
    [[nodiscard]] int LastGroundVersion() const { return lastGroundVersion; }

private:
    void MeasureGround();
    void MeasureTrees();
    void EvaluatePopulations(std::vector<std::unique_ptr<AnimalPopulationInstance>>& animalPopulations);
    void EvaluateSubFoilage(const SubFoilageHabitat& h);
    void SpawnFood(const SubFoilageHabitat& h);
    void SpawnCover(const SubFoilageHabitat& h);
    void SpawnObject(const SubFoilageHabitat& h, const std::shared_ptr<const SubFoilageObject>& o);
    void SpawnPlate(const SubFoilageHabitat& h, const std::shared_ptr<const SubFoilageObject>& p);
    void Keep(std::shared_ptr<SubFoilageInstance> instance);
    void ClearHabitat(const SubFoilageHabitat& h);
    void MarkWaterRing();
    void FireAmbientParticles();
    void FillTreeRegister();
    void FillAnimalRegister();

    std::array<NlHandle, RegisterSize> treeRegister{};
    int treeCount = 0;
    bool gotTrees = false;
    std::array<NlHandle, RegisterSize> animalRegister{};
    int animalCount = 0;
    bool gotAnimals = false;
    engine::Ref<NatureController> nc;
    engine::Ref<AnimalController> ac;
    engine::Ref<SubFoilageController> sfc;
    int lastGroundVersion = -1;
    int lastObjectVersion = 0;
    float totalArea_div = 1;
    float lastWaterRing = 0;
    std::vector<const SubFoilageHabitat*> activeSubFoilageHabitats;  // not owned: habitats are assets
    std::vector<std::shared_ptr<SubFoilageInstance>> subFoilageInstances;
    std::vector<IFoodItem*> foodObjects;  // not owned: each leaves through RemoveFood
    float lastFoodSpawn = 0;
};

}  // namespace florimo
