#pragma once
// The habitat grid: overlapping circular habitat areas (BioSphere) over the whole map, kept evaluated
// one area per frame in a random order that visits every area once per cycle, and the run-time
// record of every animal population. The tools announce growth through SpawnAnimals.
//
// Layout, S = SphereCount, n = S - 1, spacing a = map size / n, radius a / 2: a corner lattice of
// S x S areas at (a j, a i) (its border ring hosts no animals) and a centre lattice of n x n areas at
// (a/2 + a k, a/2 + a j). Default S = 10: 181 areas, 145 of them animal areas.
//
// Lifecycle: Start builds the areas and records (after the world exists), evaluates one area on the
// first frame and, 0.2 s after start, every area once in creation order. One live instance,
// BioGrid::Instance(). Owns its areas and records; not copyable.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "src/ecosystem/AnimalPopulation.h"
#include "src/ecosystem/BioSphere.h"
#include "src/foundation/SingleBehaviour.h"

namespace florimo {

class BioGrid final : public SingleBehaviour<BioGrid> {
public:
    // --- Scene values ---
    int SphereCount = 10;  // areas per side of the corner lattice; at least 2
    int MaxFoodPerSphere = 2;
    std::vector<std::shared_ptr<const AnimalPopulation>> AnimalPopulations;
    std::vector<std::shared_ptr<const SubFoilageHabitat>> SubFoilageHabitats;
    float evaluateInterval = 0.01f;  // least time between two evaluations, seconds

    // --- Records ---
    // One per entry of AnimalPopulations, same order; made at start.
    std::vector<std::unique_ptr<AnimalPopulationInstance>> Populations;

    // --- Lifecycle ---
    void Start() override;
    void Update() override;
    // Wild food still held by the areas goes with them.
    void OnDestroy() override;

    // Growth of the population's kind at a world position: credits the population and lets the areas
    // around the point try to spawn one of its animals. A population not on the map changes nothing.
    void SpawnAnimals(const engine::Vector3& mapPos, const AnimalPopulation* animalPopulation);

    // --- Reading ---
    [[nodiscard]] const std::vector<std::unique_ptr<BioSphere>>& Spheres() const { return spheres; }
    [[nodiscard]] const std::vector<BioSphere*>& ActiveList() const { return activeList; }
    [[nodiscard]] const std::vector<BioSphere*>& InactiveList() const { return inactiveList; }
    // The record of a population asset; null when it is not on the map.
    [[nodiscard]] AnimalPopulationInstance* PopulationOf(const AnimalPopulation* population) const;

private:
    void BuildSpheres();
    void EvaluateNext();
    engine::Sequence FirstEvaluation();

    std::vector<std::unique_ptr<BioSphere>> spheres;
    float evaluateTimer = 0;
    std::vector<BioSphere*> bioSpheres;
    std::vector<BioSphere*> activeList;
    std::vector<BioSphere*> inactiveList;
};

}  // namespace florimo
