// The interface's cost per frame with every overview bar shown (the tool bar, the tree bar open, the
// home button, the globe), headless: a frame of the views, tools and interface against the same scene
// without the interface (the difference is the interface's CPU time), and the draws the interface camera
// makes (goals: 0.2 ms of CPU, 40 draws).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "content/cameras/ViewsScene.h"
#include "content/interface/InterfaceScene.h"
#include "content/light/LightContent.h"
#include "content/tools/ToolsContent.h"
#include "content/vegetation/TreeScene.h"
#include "content/vegetation/TreeTools.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/null/NullBackend.h"
#include "src/gui/GuiController.h"

using namespace engine;
using namespace florimo;

namespace {
constexpr float kStep = 1.0f / 60;

void BM_InterfaceFrame(benchmark::State& state) {
    const bool withInterface = state.range(0) != 0;
    Log::SetEcho(false);
    Random::InitState(5);
    Screen::SetSize(1280, 800);
    Runtime runtime;
    auto backend = std::make_unique<NullBackend>(48);
    NullBackend& null = *backend;
    RenderSystem render(runtime, std::move(backend));
    Scene& scene = runtime.ActiveScene();
    scene.BeginBuild();
    content::RegisterTreeContent();
    CameraController& cc = content::BuildViews(scene, content::StartView::Overview);
    content::BuildDayCycle(scene, DayTime::Day);
    (void)content::BuildTrees(scene);
    content::Tools tools = content::AddPlayerTools(scene);
    content::TreeTools treeTools = content::AddTreeTools(scene, tools);
    if (withInterface) content::BuildInterface(scene, tools, treeTools);
    scene.EndBuild();
    (void)cc;
    runtime.RunFrames(60, kStep);
    if (GuiController* gui = GuiController::Instance()) {
        gui->EnableOverViewToolBar();
        if (withInterface) gui->ShowTreeBar();
    }
    runtime.RunFrames(90, kStep);  // every bar and button at rest

    for (auto _ : state) runtime.Step(kStep);

    const GuiController* gui = GuiController::Instance();
    state.counters["interface_draws"] = gui && gui->GuiCamera ? static_cast<double>(null.DrawsBy(gui->GuiCamera.Get()).size()) : 0;
}
BENCHMARK(BM_InterfaceFrame)->Arg(0)->Arg(1)->ArgName("with_interface")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
