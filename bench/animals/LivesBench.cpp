// The whole simulation frame of a busy zoom-view world, headless: 500 trees, grown ground cover, and 36
// animals at night living their lives among one another: hares and deer beside foxes and wolves (fleeing
// and chasing), a tool disturbing a few of them twice a second, bears and beavers eating food thrown
// beside them, and some asleep by the trees. The same world with no animals gives the world's own cost.
//   build/bench/animals/bench_animals_lives
// Counters: p50_ms and p99_ms of the frame by the wall clock, p99_cpu_ms by the thread's processor time,
// and the share of animal-frames spent fleeing a predator, running (from a predator or a tool, or after
// prey), chasing, eating and sleeping (so the figure is known to be a busy one).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

#include "content/animals/AnimalModels.h"
#include "content/animals/templates/AnimalTemplates.h"
#include "content/cameras/ViewsScene.h"
#include "content/ecosystem/EcosystemScene.h"
#include "content/food/FoodAssets.h"
#include "content/light/LightContent.h"
#include "content/vegetation/GroundCoverScene.h"
#include "content/vegetation/TreeScene.h"
#include "content/world/WorldScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/Screen.h"
#include "src/animals/AnimalGameObject.h"
#include "src/animals/Movement.h"
#include "src/animals/TerrestrialBehaviour.h"
#include "src/cameras/ZoomViewCameraController.h"
#include "src/ecosystem/AnimalController.h"
#include "src/ecosystem/AnimalObjectInstance.h"
#include "src/ecosystem/BioGrid.h"
#include "src/food/FoodGameObject.h"
#include "src/vegetation/SubFoilageController.h"
#include "src/vegetation/TreeController.h"
#include "src/vegetation/TreeObjectInstance.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"

using namespace engine;
using namespace florimo;

namespace {

constexpr float Step = 1.0f / 60;
constexpr Vector2 Centre(50, 50);

struct Busy {
    std::unique_ptr<Runtime> runtime;
    std::vector<Ref<AnimalGameObject>> animals;
    std::vector<Ref<AnimalGameObject>> eaters;
    SubFoilageController* sfc = nullptr;
};

void PlantTrees(TreeController& trees, const NatureController& world) {
    for (int placed = 0, tries = 0; placed < 500 && tries < 20000; ++tries) {
        const Vector2 p(Random::Range(3.0f, 97.0f), Random::Range(3.0f, 97.0f));
        if (NatureLib::GetDepth(p) < world.WaterLevel + 0.2f) continue;
        if (glm::length(p - Centre) < 9) continue;  // a clearing where the animals meet
        const TreeBrush& b = *trees.GetBrush(static_cast<TreeCategory>(placed % 5));
        if (TreeObjectInstance* t = trees.PlaceTree(p, b, b.Trees.front(), false)) {
            t->GrowTo(t->MaxGrowth);
            ++placed;
        }
    }
}

AnimalGameObject* SpawnNear(AnimalCategory kind, Vector2 around) {
    AnimalController& ac = *AnimalController::Instance();
    const auto prefab = Resources::Load<Prefab>(content::TemplatePath(kind));
    for (int tries = 0; tries < 50; ++tries) {
        const Vector2 at = around + Vector2(Random::Range(-4.0f, 4.0f), Random::Range(-4.0f, 4.0f));
        if (AnimalObjectInstance* r = ac.SpawnAnimal(at, *prefab, nullptr, nullptr, Vector3(at.x, 0, at.y)))
            return dynamic_cast<AnimalGameObject*>(r->animalGameObject.Get());
    }
    return nullptr;
}

void ThrowNear(Busy& w, const AnimalGameObject& a, const char* food) {
    const Vector3 p = a.transform().Position();
    const Vector2 at(p.x + Random::Range(1.5f, 2.5f), p.z + Random::Range(-1.0f, 1.0f));
    auto* item = dynamic_cast<FoodGameObject*>(w.sfc->SpawnFeedFood(*content::FindFoodTemplate(food), at));
    if (!item) return;
    item->transform().SetPosition({at.x, NatureLib::GetDepth(at) + 1.5f, at.y});
    item->Continue(nullptr);
}

std::unique_ptr<Busy> BuildBusy(bool withAnimals) {
    Log::SetEcho(false);
    Random::InitState(17);
    Screen::SetSize(1280, 800);
    auto w = std::make_unique<Busy>();
    w->runtime = std::make_unique<Runtime>();
    Scene& scene = w->runtime->ActiveScene();
    scene.BeginBuild();
    content::RegisterAnimalTemplates();
    content::BuildWorld(scene, false);
    content::BuildViews(scene, content::StartView::Zoom);
    TreeController& trees = content::BuildTrees(scene);
    trees.InitialForests = 0;
    (void)content::BuildGroundCover(scene, false);
    content::Ecosystem eco = content::BuildEcosystem(scene, &trees);
    eco.grid->AnimalPopulations.clear();  // the benchmark places its animals itself
    content::AssembleAnimals(scene, *eco.animals);
    (void)content::BuildDayCycle(scene, DayTime::Night);
    scene.EndBuild();
    w->runtime->Step(Step);
    NatureController& world = *NatureController::Instance();
    PlantTrees(trees, world);
    // Ten habitat cycles grow the ground cover and wild food the areas suit.
    for (int i = 0; i < 1810; ++i) w->runtime->Step(Step);
    w->sfc = SubFoilageController::Instance();
    if (ZoomViewCameraController* zoom = ZoomViewCameraController::Instance())
        zoom->ResetAt({Centre.x, 0, Centre.y});
    if (!withAnimals) return w;

    struct Group {
        AnimalCategory kind;
        int count;
        Vector2 around;
    } groups[] = {
        {AnimalCategory::Hare, 10, Centre + Vector2(-2, 0)},
        {AnimalCategory::Fox, 4, Centre + Vector2(-2, 2)},
        {AnimalCategory::Deer, 6, Centre + Vector2(3, -3)},
        {AnimalCategory::Wolf, 4, Centre + Vector2(4, -1)},
        {AnimalCategory::Bear, 4, Centre + Vector2(-14, 8)},
        {AnimalCategory::Beaver, 4, Centre + Vector2(12, 10)},
        {AnimalCategory::Bird, 4, Centre + Vector2(0, 12)},
    };
    for (const Group& g : groups)
        for (int i = 0; i < g.count; ++i)
            if (AnimalGameObject* a = SpawnNear(g.kind, g.around)) {
                w->animals.emplace_back(a);
                if (g.kind == AnimalCategory::Bear || g.kind == AnimalCategory::Beaver) {
                    // Half of them sleep at night, the other half stay up to eat.
                    if (i % 2 == 0) w->eaters.emplace_back(a);
                }
            }
    w->runtime->Step(Step);  // every animal started
    for (const auto& ref : w->animals)
        if (auto* b = dynamic_cast<TerrestrialBehaviour*>(ref->animalBehaviour)) {
            const bool eater = std::find(w->eaters.begin(), w->eaters.end(), ref) != w->eaters.end();
            const bool sleeper = !eater && (ref->AnimalCategory == AnimalCategory::Bear ||
                                            ref->AnimalCategory == AnimalCategory::Beaver);
            b->sleepOffset = sleeper ? -1.0f : 2.0f;  // only the chosen ones sleep
        }
    return w;
}

// The calling thread's processor time: unlike the wall clock it leaves out the time a shared machine
// gave to other work in the middle of a frame.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return 1e3 * static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_nsec);
}

double Percentile(std::vector<double> v, int p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * static_cast<size_t>(p) / 100)];
}

struct Shares {
    double frames = 0, fleeing = 0, running = 0, chasing = 0, eating = 0, sleeping = 0;
    void Count(const Busy& w) {
        for (const auto& ref : w.animals) {
            const AnimalGameObject* a = ref.Get();
            if (!a) continue;
            const auto* b = dynamic_cast<const TerrestrialBehaviour*>(a->animalBehaviour);
            frames += 1;
            if (!b) continue;
            const Movement& m = *b->movement;
            if (m.prosecutor && b->terrestrialState() == TerrestrialState::RUN) fleeing += 1;
            if (b->terrestrialState() == TerrestrialState::RUN) running += 1;
            if (m.quarry) chasing += 1;
            if (b->terrestrialState() == TerrestrialState::EAT) eating += 1;
            if (b->state() == florimo::AnimationState::SLEEP) sleeping += 1;
        }
    }
};

void BM_LivesFrame(benchmark::State& state) {
    const bool withAnimals = state.range(0) != 0;
    auto w = BuildBusy(withAnimals);
    // Settle: the meals, the sleepers going to bed, the first chases.
    for (int i = 0; i < 600; ++i) w->runtime->Step(Step);
    std::vector<double> ms, cpuMs;
    Shares shares;
    int frame = 0;
    for (auto _ : state) {
        // A tool at work near a random animal twice a second, and fresh food for the eaters.
        if (withAnimals && frame % 30 == 0 && !w->animals.empty()) {
            const AnimalGameObject* a =
                w->animals[static_cast<size_t>(Random::Range(0, static_cast<int>(w->animals.size())))].Get();
            if (a) {
                const Vector3 p = a->transform().Position();
                for (AnimalObjectInstance* r : AnimalController::Instance()->GetAnimalsInArea({p.x, p.z}, 10))
                    r->ToolInteractionAt(p);
            }
        }
        if (withAnimals && frame % 600 == 0)
            for (const auto& e : w->eaters)
                if (e) ThrowNear(*w, *e, e->AnimalCategory == AnimalCategory::Bear ? "BlueBerry" : "Acorn");
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = ThreadCpuMs();
        w->runtime->Step(Step);
        cpuMs.push_back(ThreadCpuMs() - c0);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (withAnimals) shares.Count(*w);
        ++frame;
    }
    state.counters["p50_ms"] = Percentile(ms, 50);
    state.counters["p99_ms"] = Percentile(ms, 99);
    state.counters["p99_cpu_ms"] = Percentile(cpuMs, 99);
    state.counters["animals"] = static_cast<double>(AnimalController::Instance()->AnimalCount());
    state.counters["trees"] = NatureLib::TestAllCollisionsMasked(Vector2(50, 50), 80, CollisionMask::Tree);
    state.counters["plants"] =
        NatureLib::TestAllCollisionsMasked(Vector2(50, 50), 80, CollisionMask::SubFoilage);
    if (shares.frames > 0) {
        state.counters["fleeing"] = shares.fleeing / shares.frames;
        state.counters["running"] = shares.running / shares.frames;
        state.counters["chasing"] = shares.chasing / shares.frames;
        state.counters["eating"] = shares.eating / shares.frames;
        state.counters["sleeping"] = shares.sleeping / shares.frames;
    }
}
BENCHMARK(BM_LivesFrame)->Arg(0)->Arg(36)->Iterations(3600)->Unit(benchmark::kMicrosecond);

}  // namespace
