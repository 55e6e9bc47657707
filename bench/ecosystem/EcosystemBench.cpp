// The habitat grid on a busy map (500 trees, ground cover and wild food, 36 animals): one area evaluation, median and worst of a
// full cycle, measured afresh (ground and trees changed) and cached; and the growth announcement of
// one sculpting step.
//   build/bench/ecosystem/bench_ecosystem
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "content/tools/ToolsContent.h"
#include "content/vegetation/GroundCoverAssets.h"
#include "content/vegetation/GroundCoverScene.h"
#include "content/vegetation/TreeScene.h"
#include "content/world/WorldScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/Screen.h"
#include "src/ecosystem/AnimalController.h"
#include "src/ecosystem/AnimalObjectInstance.h"
#include "src/ecosystem/BioGrid.h"
#include "src/vegetation/TreeController.h"
#include "src/vegetation/TreeObjectInstance.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"

namespace {
using namespace florimo;
using engine::Vector2;
using engine::Vector3;

// An animal that stands still.
class StillAnimal final : public EcosystemAnimal {
public:
    void ShowOverViewVersion() override {}
    void ShowZoomViewVersion() override {}
    void MakePolar() override {}
    void MakeVariant() override {}
    void OnFleeFrom(const Vector3&, float) override {}
    void EmigrateTo(const Vector2&, float) override {}
    void GoDie() override {}
    void UpdateAudio() override {}
    [[nodiscard]] Vector3 MovementPosition() const override { return transform().Position(); }
};

struct BusyMap {
    BusyMap() {
        engine::Log::SetEcho(false);
        engine::Random::InitState(3);
        engine::Screen::SetSize(1280, 800);
        runtime = std::make_unique<engine::Runtime>();
        engine::Scene& scene = runtime->ActiveScene();
        scene.BeginBuild();
        content::BuildWorld(scene);
        trees = &content::BuildTrees(scene);
        trees->InitialForests = 0;
        (void)content::BuildGroundCover(scene, false);
        tools = content::CreateTools(scene);
        engine::GameObject& eco = scene.CreateGameObject("Ecosystem");
        ac = &eco.AddComponent<AnimalController>();
        grid = &eco.AddComponent<BioGrid>();
        // Seven populations that every area suits, one template each.
        for (int i = 0; i < 7; ++i) {
            auto p = std::make_shared<AnimalPopulation>();
            p->Name = "P" + std::to_string(i);
            p->MinimumSpawnDelay = 0;
            p->Animals.push_back(std::make_shared<engine::Prefab>("Still", [](engine::Scene& s) -> engine::GameObject& {
                engine::GameObject& go = s.CreateGameObject("Still");
                go.AddComponent<StillAnimal>();
                return go;
            }));
            populations.push_back(p);
            grid->AnimalPopulations.push_back(p);
        }
        grid->SubFoilageHabitats = content::LoadGroundCover().habitats;
        scene.EndBuild();
        for (int i = 0; i < 30; ++i) runtime->Step(1.0f / 60);
        nc = NatureController::Instance();
        // 500 trees of the five kinds on land.
        for (int placed = 0, tries = 0; placed < 500 && tries < 20000; ++tries) {
            const Vector2 p(engine::Random::Range(3.0f, 97.0f), engine::Random::Range(3.0f, 97.0f));
            if (NatureLib::GetDepth(p) < nc->WaterLevel + 0.2f) continue;
            const TreeBrush& b = *trees->GetBrush(static_cast<TreeCategory>(placed % 5));
            if (TreeObjectInstance* t = trees->PlaceTree(p, b, b.Trees.front(), false)) {
                t->GrowTo(t->MaxGrowth);  // grown up, as the player's forests are: no decline
                ++placed;
            }
        }
        // 36 animals, spread over the populations.
        for (int placed = 0, tries = 0; placed < 36 && tries < 5000; ++tries) {
            AnimalPopulationInstance& record = *grid->Populations[static_cast<size_t>(placed % 7)];
            const Vector2 p(engine::Random::Range(10.0f, 90.0f), engine::Random::Range(10.0f, 90.0f));
            if (ac->SpawnAnimal(p, *record.MasterPopulation->Animals[0], &record, nullptr, Vector3(0))) ++placed;
        }
        // Ten cycles grow the ground cover and wild food the areas suit.
        for (int i = 0; i < 1810; ++i) runtime->Step(1.0f / 60);
    }

    std::unique_ptr<engine::Runtime> runtime;
    TreeController* trees = nullptr;
    content::Tools tools;
    AnimalController* ac = nullptr;
    BioGrid* grid = nullptr;
    NatureController* nc = nullptr;
    std::vector<std::shared_ptr<AnimalPopulation>> populations;
};

BusyMap& Map() {
    static BusyMap map;
    return map;
}

// One benchmark iteration = one full cycle of 181 evaluations; the counters give the median and the
// worst single evaluation of the cycle in milliseconds.
void EvaluateCycle(benchmark::State& state, bool fresh) {
    BusyMap& m = Map();
    std::vector<double> ms, all, cycleWorst;
    for (auto _ : state) {
        ms.clear();
        for (const auto& sphere : m.grid->Spheres()) {
            if (fresh) {  // the ground and the trees changed since the last measurement
                ++m.nc->GroundVersion;
                ++m.nc->TreeVersion;
            }
            const auto t0 = std::chrono::steady_clock::now();
            sphere->Evaluate(m.grid->Populations, m.grid->SubFoilageHabitats);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        all.insert(all.end(), ms.begin(), ms.end());
        cycleWorst.push_back(*std::max_element(ms.begin(), ms.end()));
    }
    // The median evaluation, the worst evaluation of a typical cycle (the median over cycles of each
    // cycle's worst), and the worst of all cycles (which includes the machine's own interruptions).
    std::sort(all.begin(), all.end());
    std::sort(cycleWorst.begin(), cycleWorst.end());
    state.counters["median_ms"] = all[all.size() / 2];
    state.counters["cycle_worst_ms"] = cycleWorst[cycleWorst.size() / 2];
    state.counters["all_worst_ms"] = cycleWorst.back();
    state.counters["animals"] = m.ac->AnimalCount();
    state.counters["plants"] = NatureLib::TestAllCollisionsMasked(Vector2(50, 50), 80, CollisionMask::SubFoilage);
    state.counters["trees"] = NatureLib::TestAllCollisionsMasked(Vector2(50, 50), 80, CollisionMask::Tree);
}
void BM_BioSphereEvaluateFresh(benchmark::State& state) { EvaluateCycle(state, true); }
void BM_BioSphereEvaluateCached(benchmark::State& state) { EvaluateCycle(state, false); }
BENCHMARK(BM_BioSphereEvaluateFresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BioSphereEvaluateCached)->Unit(benchmark::kMillisecond);

// The growth announcement of one sculpting step in the middle of the map: the credit, and the spawn
// attempt of every area over the point (refused: the population is full of credit-hungry animals).
void BM_SpawnAnimalsFromSculptStep(benchmark::State& state) {
    BusyMap& m = Map();
    const AnimalPopulation* pop = m.populations[0].get();
    AnimalPopulationInstance* record = m.grid->PopulationOf(pop);
    for (auto _ : state) {
        record->TreeCount = 0;  // below what the next animal needs
        m.grid->SpawnAnimals(Vector3(50, 2, 50), pop);
    }
}
BENCHMARK(BM_SpawnAnimalsFromSculptStep)->Unit(benchmark::kMicrosecond);

// The same announcement when it spawns an animal (the animal is removed again outside the timing).
void BM_SpawnAnimalsSpawning(benchmark::State& state) {
    BusyMap& m = Map();
    const AnimalPopulation* pop = m.populations[1].get();
    AnimalPopulationInstance* record = m.grid->PopulationOf(pop);
    m.ac->MaxGlobalAnimalPopulation = 1000;
    int spawned = 0;
    for (auto _ : state) {
        record->TreeCount = 1000;
        const size_t before = record->Animals.size();
        m.grid->SpawnAnimals(Vector3(50, 2, 50), pop);
        state.PauseTiming();
        if (record->Animals.size() > before) {
            ++spawned;
            record->Animals.back()->RemoveMe();
        }
        m.runtime->Step(1.0f / 60);
        state.ResumeTiming();
    }
    state.counters["spawned"] = spawned;
}
BENCHMARK(BM_SpawnAnimalsSpawning)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
