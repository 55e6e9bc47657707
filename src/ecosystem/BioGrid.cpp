/*
 * Lays the habitat areas over the map and keeps them evaluated by moving them between two lists,
 * one still to visit in this cycle and one done. Both lists hold plain pointers into the owned
 * areas, so they have to be rebuilt whenever the areas are. Growth reported from outside first
 * credits a population and is then offered to the areas around the point.
 */
#include "src/ecosystem/BioGrid.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "src/world/NatureController.h"

namespace florimo {
using namespace engine;

namespace {
// Every area is evaluated once this long after start, whatever the per-frame stepping reached.
constexpr float FirstEvaluationDelay = 0.2f;
}  // namespace

void BioGrid::Start() {
    BuildSpheres();
    bioSpheres.clear();
    for (auto& s : spheres) bioSpheres.push_back(s.get());
    activeList = bioSpheres;
    inactiveList.clear();
    Populations.clear();
    for (const auto& pop : AnimalPopulations)
        if (pop) Populations.push_back(std::make_unique<AnimalPopulationInstance>(*pop));
    // A full timer makes the first Update evaluate an area without waiting.
    evaluateTimer = evaluateInterval;
    for (BioSphere* s : bioSpheres) s->FetchCollaborators();
    StartCoroutine(FirstEvaluation());
}

void BioGrid::BuildSpheres() {
    spheres.clear();
    // A count of 1 would make n zero and the spacing below a division by zero.
    if (SphereCount < 2) {
        Log::Error("BioGrid: SphereCount " + std::to_string(SphereCount) + " is below 2; using 2");
        SphereCount = 2;
    }
    const NatureController* world = NatureController::Instance();
    const float size = world ? world->Size : 100;
    const int s = SphereCount;
    const int n = s - 1;
    // With size 100 and 10 areas per side, n is 9, the spacing about 11.11 and the radius about
    // 5.56.
    const float a = size / static_cast<float>(n);
    const float r = a * 0.5f;
    for (int i = 0; i < s; ++i)
        for (int j = 0; j < s; ++j) {
            const bool animalSphere = i != 0 && j != 0 && i != n && j != n;
            spheres.push_back(std::make_unique<BioSphere>(Vector2(a * static_cast<float>(j), a * static_cast<float>(i)), r,
                                                          MaxFoodPerSphere, animalSphere));
        }
    // Corner circles reach only half a spacing, but the middle of a cell lies about 0.71 spacings
    // from its corners; these areas fill that gap.
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k)
            spheres.push_back(std::make_unique<BioSphere>(
                Vector2(r + a * static_cast<float>(k), r + a * static_cast<float>(j)), r, MaxFoodPerSphere, true));
}

Sequence BioGrid::FirstEvaluation() {
    co_await WaitSeconds{FirstEvaluationDelay};
    // Leaves the two lists alone, so areas are still visited by the normal cycle as well.
    for (BioSphere* s : bioSpheres) s->Evaluate(Populations, SubFoilageHabitats);
}

void BioGrid::Update() {
    evaluateTimer += Time::deltaTime;
    if (evaluateTimer < evaluateInterval) return;
    // Set to 0 instead of reduced by the interval, so a long frame brings one evaluation and no
    // catching up.
    evaluateTimer = 0;
    EvaluateNext();
}

void BioGrid::EvaluateNext() {
    if (activeList.empty()) return;
    const int index = Random::Range(0, static_cast<int>(activeList.size()));
    BioSphere* s = activeList[static_cast<size_t>(index)];
    s->Evaluate(Populations, SubFoilageHabitats);
    activeList.erase(activeList.begin() + index);
    inactiveList.push_back(s);
    // The last area of a cycle has just moved over, so the swap makes the full list active again
    // and leaves the other empty.
    if (activeList.empty()) std::swap(activeList, inactiveList);
}

void BioGrid::OnDestroy() {
    for (auto& s : spheres) s->ReleaseFood();
}

AnimalPopulationInstance* BioGrid::PopulationOf(const AnimalPopulation* population) const {
    for (const auto& record : Populations)
        if (record->MasterPopulation == population) return record.get();
    return nullptr;
}

void BioGrid::SpawnAnimals(const Vector3& mapPos, const AnimalPopulation* animalPopulation) {
    AnimalPopulationInstance* record = PopulationOf(animalPopulation);
    if (!record || !animalPopulation) return;
    // Credited once per call, however many overlapping areas contain the point.
    ++record->TreeCount;
    for (BioSphere* s : bioSpheres) {
        // An area's Position is a map point, so its y is compared with the world z.
        const float dx = s->Position.x - mapPos.x, dz = s->Position.y - mapPos.z;
        if (dx * dx + dz * dz < s->Radius * s->Radius) s->SpawnAnimals(*record, mapPos);
    }
}

}  // namespace florimo
