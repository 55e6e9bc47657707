// Ground cover: merging one segment's 200 plants, the CPU cost of a frame in which 20 plants pop up and
// 20 wither (against the same world's idle frame), and the overview's draw calls once every segment
// is covered. Headless: the null backend records the draws.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

#include "content/vegetation/GroundCoverAssets.h"
#include "content/vegetation/GroundCoverScene.h"
#include "content/vegetation/TreeScene.h"
#include "content/world/WorldScene.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/null/NullBackend.h"
#include "src/vegetation/SubFoilageCombiner.h"
#include "src/vegetation/SubFoilageController.h"
#include "src/vegetation/SubFoilageInstance.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"

namespace {
using namespace florimo;
using engine::Vector2;
using engine::Vector3;

// The kinds a meadow segment holds, in the shares of the shipped meadow habitat.
std::vector<std::shared_ptr<const SubFoilageObject>> MeadowKinds() {
    const auto& cover = content::LoadGroundCover();
    return cover.Habitat("Meadow")->Objects;
}

void BM_SegmentPlantRecombine(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::Random::InitState(1);
    const auto kinds = MeadowKinds();
    std::vector<std::unique_ptr<SubFoilageInstance>> plants;
    SubFoilageCombiner combiner;
    for (int i = 0; i < state.range(0); ++i) {
        const Vector3 at(engine::Random::Range(0.0f, 10.0f), engine::Random::Range(0.0f, 2.0f), engine::Random::Range(0.0f, 10.0f));
        plants.push_back(std::make_unique<SubFoilageInstance>(kinds[static_cast<size_t>(i) % kinds.size()], nullptr, at,
                                                              Vector3(1), 0.3f,
                                                              engine::Quat::AngleAxis(engine::Random::Range(0.0f, 360.0f), engine::Vec::Up),
                                                              NlHandle(0)));
        combiner.AddObject(plants.back().get());
    }
    const bool overview = state.range(1) != 0;
    for (auto _ : state) {
        combiner.Combine(overview, overview);
        benchmark::DoNotOptimize(combiner.Mesh().get());
    }
    state.counters["vertices"] = combiner.Mesh() ? combiner.Mesh()->VertexCount() : 0;
}
// (plants, overview): the zoom view merges every full mesh, the overview the low-detail overview kinds.
BENCHMARK(BM_SegmentPlantRecombine)->Args({200, 0})->Args({200, 1})->Unit(benchmark::kMicrosecond);

// A headless world covered by the scripted spawner.
struct CoveredWorld {
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::RenderSystem> render;
    engine::NullBackend* null = nullptr;

    explicit CoveredWorld(bool spawner) {
        engine::Log::SetEcho(false);
        engine::Random::InitState(5);
        engine::Screen::SetSize(1280, 800);
        runtime = std::make_unique<engine::Runtime>();
        auto backend = std::make_unique<engine::NullBackend>();
        null = backend.get();
        render = std::make_unique<engine::RenderSystem>(*runtime, std::move(backend));
        engine::Scene& scene = runtime->ActiveScene();
        scene.BeginBuild();
        content::RegisterTreeContent();
        content::BuildWorld(scene);
        content::BuildTrees(scene);
        content::BuildGroundCover(scene, false);
        if (spawner) content::AddGroundCoverSpawner(scene);
        scene.EndBuild();
        runtime->RunFrames(spawner ? 90 : 2);
    }
};

// 20 plants pop up and 20 wither (fast) on a meadow; every frame of their 0.2 s is measured.
void BM_FramePopAndWither(benchmark::State& state) {
    CoveredWorld world(true);
    SubFoilageController& sfc = *SubFoilageController::Instance();
    const auto kinds = MeadowKinds();
    const int changes = static_cast<int>(state.range(0));
    std::vector<std::shared_ptr<SubFoilageInstance>> standing;
    auto plant = [&] {
        for (int tries = 0; tries < 200; ++tries) {
            const Vector2 p(engine::Random::Range(5.0f, 95.0f), engine::Random::Range(5.0f, 95.0f));
            if (auto s = sfc.SpawnSubFoilage(nullptr, kinds[static_cast<size_t>(tries) % kinds.size()], p, 1, true)) return s;
        }
        return std::shared_ptr<SubFoilageInstance>();
    };
    for (int i = 0; i < changes; ++i) standing.push_back(plant());
    world.runtime->RunFrames(20);
    int frames = 0;
    for (auto _ : state) {
        if (changes > 0 && frames % 13 == 0) {
            state.PauseTiming();
            for (auto& s : standing)
                if (s) s->Die(true);
            standing.clear();
            for (int i = 0; i < changes; ++i) standing.push_back(plant());
            state.ResumeTiming();
        }
        world.runtime->Step(1.0f / 60.0f);
        ++frames;
    }
    state.counters["plants"] = static_cast<double>(sfc.InstanceCount());
}
// 0: the same world idle, the baseline to subtract.
BENCHMARK(BM_FramePopAndWither)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

// The overview's draws in one frame with ground cover on every segment.
void BM_OverviewDrawCalls(benchmark::State& state) {
    CoveredWorld world(true);
    world.runtime->RunFrames(60);
    for (auto _ : state) world.runtime->Step(1.0f / 60.0f);
    // All draws of the frame, and where they go: the ground cover (one combined mesh a segment), the
    // ground, the water, the trees with their shadows, and the walls of the map's sides.
    int plants = 0, ground = 0, water = 0, trees = 0, walls = 0;
    for (const auto& d : world.null->LastFrame().draws) {
        const std::string& m = d.materialName;
        plants += m == "SubFoilage";
        ground += m.starts_with("Ground");
        water += m == "Water";
        trees += m == "Tree" || m == "FadeTree" || m == "Shadow";
        walls += m == "Edge" || m == "WaterEdge";
    }
    state.counters["draws"] = static_cast<double>(world.null->LastFrame().draws.size());
    state.counters["groundCoverDraws"] = plants;
    state.counters["groundDraws"] = ground;
    state.counters["waterDraws"] = water;
    state.counters["treeDraws"] = trees;
    state.counters["wallDraws"] = walls;
    state.counters["plants"] = static_cast<double>(SubFoilageController::Instance()->InstanceCount());
}
BENCHMARK(BM_OverviewDrawCalls)->Iterations(20)->Unit(benchmark::kMicrosecond);

}  // namespace
