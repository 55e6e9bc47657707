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
#include "naturelib.h"
#include "src/ecosystem/AnimalPopulation.h"

namespace florimo {

class AnimalController;
class NatureController;
struct HabitatSO;

class BioSphere {
public:
    static constexpr int RegisterSize = 128;

    BioSphere(const engine::Vector2& position, float radius, int maxFood, bool animalSphere);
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
    // The full evaluation against the grid's population records.
    void Evaluate(std::vector<std::unique_ptr<AnimalPopulationInstance>>& animalPopulations);
    // Whether this sphere suits the habitat's thresholds.
    [[nodiscard]] bool Evaluate(const HabitatSO& habitat);
    // Room for one more animal of the population here.
    [[nodiscard]] bool EvaluatePopulation(const AnimalPopulationInstance& popInst);
    // Any tree under the sphere with a density within [minMax.x, minMax.y].
    [[nodiscard]] bool CheckTreeDencity(const engine::Vector2& minMax);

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
    NatureController* nc = nullptr;
    AnimalController* ac = nullptr;
    int lastGroundVersion = -1;
    int lastObjectVersion = 0;
    float totalArea_div = 1;
    float lastWaterRing = 0;
};

}  // namespace florimo
