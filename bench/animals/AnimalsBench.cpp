// The CPU cost of the animals a frame: 36 animals (the global cap) of all seven species, each with its
// detailed and its low-detail model, in the zoom view, on a map with a hill, living their behaviour,
// movement, bones and animation. Each benchmark runs the same world with 0 and with 36 animals; the
// difference is what the animals cost.
//   Headless: no drawing at all (the frame's game work only).
//   Null:     drawn with the null backend, which takes skinned meshes as the GL backend does.
//   Gl:       drawn for real, off-screen at 1280 x 800 with GPU skinning (the zoom view's draw calls,
//             bone uploads and the driver's time, which on a software rasteriser is mostly pixels).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "content/animals/AnimalModels.h"
#include "content/animals/templates/AnimalTemplates.h"
#include "content/cameras/ViewsScene.h"
#include "content/ecosystem/EcosystemScene.h"
#include "content/vegetation/TreeScene.h"
#include "content/world/WorldScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlBackend.h"
#include "engine/render/null/NullBackend.h"
#include "src/ecosystem/AnimalController.h"
#include "src/ecosystem/BioGrid.h"
#include "src/vegetation/TreeController.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"

using namespace engine;
using namespace florimo;

namespace {

constexpr float kFrameStep = 1.0f / 60;

void BuildWorld(Runtime& runtime, int animals) {
    Random::InitState(11);
    Screen::SetSize(1280, 800);
    Scene& scene = runtime.ActiveScene();
    scene.BeginBuild();
    content::RegisterAnimalTemplates();
    content::BuildWorld(scene, false);
    content::BuildViews(scene, content::StartView::Zoom);
    TreeController& trees = content::BuildTrees(scene);
    trees.InitialForests = 0;
    content::Ecosystem eco = content::BuildEcosystem(scene, &trees);
    eco.grid->AnimalPopulations.clear();
    content::AssembleAnimals(scene, *eco.animals);
    scene.EndBuild();
    runtime.Step(kFrameStep);

    NatureController& world = *NatureController::Instance();
    const float c = world.Size / 2;
    for (int i = 0; i < 6; ++i) NatureLib::ToolRaise(c, c + 6, 7, 1.4f, 0.15f, 0.5f);
    AnimalController& controller = *AnimalController::Instance();
    controller.MaxGlobalAnimalPopulation = 35;
    for (int i = 0; i < animals; ++i) {
        const AnimalCategory kind = content::AllSpecies[static_cast<size_t>(i) % content::AllSpecies.size()];
        const auto prefab = Resources::Load<Prefab>(content::TemplatePath(kind));
        const Vector2 at(c - 7.5f + 3.0f * static_cast<float>(i % 6), c - 4 + 3.0f * static_cast<float>(i / 6));
        controller.SpawnAnimal(at, *prefab, nullptr, nullptr, Vector3(at.x, 0, at.y));
    }
    // Past the fade-in, with every animal going about its business.
    for (int i = 0; i < 180; ++i) runtime.Step(kFrameStep);
}

void Report(benchmark::State& state, int animals) {
    const AnimalController* controller = AnimalController::Instance();
    const int alive = controller ? controller->AnimalCount() : 0;
    if (alive != animals) state.SkipWithError("the world does not hold the animals asked for");
    state.counters["animals"] = static_cast<double>(alive);
}

void BM_AnimalsFrameHeadless(benchmark::State& state) {
    Log::SetEcho(false);
    const int animals = static_cast<int>(state.range(0));
    auto runtime = std::make_unique<Runtime>();
    BuildWorld(*runtime, animals);
    for (auto _ : state) runtime->Step(kFrameStep);
    Report(state, animals);
}
BENCHMARK(BM_AnimalsFrameHeadless)->Arg(0)->Arg(36)->Unit(benchmark::kMicrosecond);

void BM_AnimalsFrameNull(benchmark::State& state) {
    Log::SetEcho(false);
    QualitySettings::SetQualityLevel(2);
    const int animals = static_cast<int>(state.range(0));
    auto runtime = std::make_unique<Runtime>();
    RenderSystem renderer(*runtime, std::make_unique<NullBackend>(64));
    BuildWorld(*runtime, animals);
    for (auto _ : state) runtime->Step(kFrameStep);
    Report(state, animals);
}
BENCHMARK(BM_AnimalsFrameNull)->Arg(0)->Arg(36)->Unit(benchmark::kMicrosecond);

void BM_AnimalsFrameGl(benchmark::State& state) {
    Log::SetEcho(false);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    QualitySettings::SetQualityLevel(2);
    const int animals = static_cast<int>(state.range(0));
    auto runtime = std::make_unique<Runtime>();
    WindowSettings ws;
    ws.width = 1280;
    ws.height = 800;
    ws.hidden = true;
    std::string error;
    auto window = SdlWindow::Open(ws, error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    GlBackend::Settings gs;
    gs.loader = window->GetProcLoader();
    gs.gpuSkinning = true;
    auto gl = GlBackend::Create(gs, error);
    if (!gl) {
        state.SkipWithError(error.c_str());
        return;
    }
    RenderSystem renderer(*runtime, std::move(gl));
    BuildWorld(*runtime, animals);
    std::vector<Color32> pixel;
    for (auto _ : state) {
        runtime->Step(kFrameStep);
        renderer.Backend().ReadPixels(nullptr, {0, 0, 1, 1}, pixel);  // wait for the GPU's frame
    }
    Report(state, animals);
}
BENCHMARK(BM_AnimalsFrameGl)->Arg(0)->Arg(36)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
