/*
 * Decides when a population may grow and keeps its animals matched to the spheres they can live
 * in. Credit gathers in TreeCount, CanSpawn weighs it against the number of living animals, and
 * OnSpawn resets it. Sphere changes update AvailableBioSpheres and are then passed on to each
 * living animal, which reacts for itself.
 */
#include "src/ecosystem/AnimalPopulation.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "src/ecosystem/AnimalObjectInstance.h"
#include "src/ecosystem/BioSphere.h"

namespace florimo {
using namespace engine;

const Prefab* AnimalPopulation::GetRandomAnimal() const {
    if (Animals.empty()) return nullptr;
    return Animals[static_cast<size_t>(Random::Range(0, static_cast<int>(Animals.size())))].get();
}

AnimalPopulationInstance::~AnimalPopulationInstance() {
    // The animals' records can outlive this one, so their back pointers are cleared before they
    // dangle.
    for (AnimalObjectInstance* animal : Animals) {
        animal->PopulationInstance = nullptr;
        animal->BioSphere = nullptr;
    }
}

void AnimalPopulationInstance::AddBioSphere(BioSphere* bioSphere) {
    AvailableBioSpheres.push_back(bioSphere);
    // Copy: a told animal may leave the list.
    const std::vector<AnimalObjectInstance*> living = Animals;
    for (AnimalObjectInstance* animal : living) animal->OnBioSphereAdded(bioSphere);
}

void AnimalPopulationInstance::RemoveBioSphere(BioSphere* bioSphere) {
    // Taken out before the animals are told, so that a search for a new home cannot return the
    // lost sphere.
    std::erase(AvailableBioSpheres, bioSphere);
    const std::vector<AnimalObjectInstance*> living = Animals;
    for (AnimalObjectInstance* animal : living) animal->OnBioSphereRemoved(bioSphere);
}

int AnimalPopulationInstance::CreditNeeded() const {
    // With base 1, multiplier 1 and 3 living animals this gives 4, and CanSpawn then needs a
    // TreeCount of at least 5.
    return MasterPopulation->TreeDelayBase + static_cast<int>(Animals.size()) * MasterPopulation->TreeDelayMultiplier;
}

bool AnimalPopulationInstance::CanSpawn() const {
    const int living = static_cast<int>(Animals.size());
    if (TreeCount <= CreditNeeded()) return false;
    return Time::time - lastSpawnTime > MasterPopulation->MinimumSpawnDelay && living < MasterPopulation->MaxPopulation;
}

void AnimalPopulationInstance::OnSpawn() {
    lastSpawnTime = Time::time;
    TreeCount = 0;
}

BioSphere* AnimalPopulationInstance::FindClosestBioAvalibleBioSphere(const Vector2& pos) const {
    BioSphere* best = nullptr;
    // Compared with squared distances, so only centres within about 316 units qualify. On a tie
    // the earlier sphere stays.
    float bestD = 99999;
    for (BioSphere* s : AvailableBioSpheres) {
        const Vector2 d = s->Position - pos;
        const float sq = d.x * d.x + d.y * d.y;
        if (sq < bestD) {
            bestD = sq;
            best = s;
        }
    }
    return best;
}

}  // namespace florimo
