#pragma once
// Animal populations: the data asset that says which animals a species spawns from and within which
// limits (a habitat record, so the habitat test reads its thresholds too), and its run-time record.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "src/vegetation/HabitatSO.h"

namespace engine {
class Prefab;
}

namespace florimo {

class AnimalObjectInstance;
class BioSphere;

// --- Asset ---

struct AnimalPopulation : HabitatSO {
    // Templates, one of which each spawn picks uniformly at random. TemplatePaths are the resource
    // paths the content names; Animals holds those that resolved to a registered prefab.
    std::vector<std::string> TemplatePaths;
    std::vector<std::shared_ptr<const engine::Prefab>> Animals;
    int MaxPopulation = 10;             // living animals of this population on the whole map
    int MaxSelfPopulationDensity = 10;  // animals of this population inside one sphere
    int MaxPopulationDensity = 10;      // animals of any population inside one sphere
    float MinimumSpawnDelay = 1;        // seconds between two spawns
    int TreeDelayBase = 1;              // growth credit needed before the first spawn
    int TreeDelayMultiplier = 1;        // extra credit needed per living animal
    bool CanBePolar = false;            // spawned at or above the mountain level: polar look
    bool UsesVariant = false;
    float VariantChance = 0;            // 0...1

    // A uniformly random template; null when the population has none.
    [[nodiscard]] const engine::Prefab* GetRandomAnimal() const;
};

// --- Run-time record (one per population, owned by the habitat grid) ---

class AnimalPopulationInstance {
public:
    explicit AnimalPopulationInstance(const AnimalPopulation& master) : MasterPopulation(&master) {}
    // Animals still living lose their population and their home (the grid's spheres go with it).
    ~AnimalPopulationInstance();
    AnimalPopulationInstance(const AnimalPopulationInstance&) = delete;
    AnimalPopulationInstance& operator=(const AnimalPopulationInstance&) = delete;

    const AnimalPopulation* MasterPopulation;  // not owned; outlives the record
    std::vector<BioSphere*> AvailableBioSpheres;   // animal spheres that suit the population
    std::vector<AnimalObjectInstance*> Animals;     // living animals (their records own themselves)
    float lastSpawnTime = 0;  // game time of the last spawn
    bool HasBeenActivated = false;
    int TreeCount = 0;  // growth credit since the last spawn
    int treeLimit = 0;
    float LastFavTime = -9999;  // when a hungry animal last began a favourite food the player dropped

    // A new home: homeless animals adopt it and emigrate there.
    void AddBioSphere(BioSphere* bioSphere);
    // A lost home: its animals move to the nearest remaining home or die.
    void RemoveBioSphere(BioSphere* bioSphere);
    // The growth credit the next animal needs: the base plus the multiplier for each living animal.
    // A spawn waits until the credit is above it.
    [[nodiscard]] int CreditNeeded() const;
    // Enough growth credit for one more animal, the spawn delay passed and the population not full.
    [[nodiscard]] bool CanSpawn() const;
    // Bookkeeping of a spawn: the time, and the credit back to 0.
    void OnSpawn();
    // The available sphere with the nearest centre; null when there is none.
    [[nodiscard]] BioSphere* FindClosestBioAvalibleBioSphere(const engine::Vector2& pos) const;
};

}  // namespace florimo
