// The first frame of the overview with no shader cache: loading the world, its trees, the views and the
// daylight, and drawing the first frame, which compiles every program it needs (software GL compiles on
// the processor, as a tablet's driver does on its first start). This executable runs with the driver's
// disk cache of shaders switched off, so every run starts cold (unless MESA_SHADER_CACHE_DISABLE=false
// is given: then a second run measures a warm start).
//
// Arg: 1 compiles only the feature variants the frame uses (as the game does), 0 one program per shader
// with every feature compiled in (as before the variants).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "content/cameras/ViewsScene.h"
#include "content/light/LightContent.h"
#include "content/vegetation/TreeScene.h"
#include "content/world/WorldScene.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SystemInfo.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlBackend.h"

using namespace engine;
using namespace florimo;

namespace {
// Before the first GL context is made.
const bool kNoShaderCache = [] {
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);  // MESA_SHADER_CACHE_DISABLE=false measures a warm start
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    return true;
}();

void BM_FirstOverviewFrameCold(benchmark::State& state) {
    Log::SetEcho(false);
    const bool variants = state.range(0) != 0;
    double loadMs = 0, frameMs = 0;
    int64_t programs = 0;
    for (auto _ : state) {
        Random::InitState(5);
        SystemInfo::Detect();
        Screen::SetSize(1280, 800);
        Runtime runtime;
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
        gs.featureVariants = variants;
        auto gl = GlBackend::Create(gs, error);
        if (!gl) {
            state.SkipWithError(error.c_str());
            return;
        }
        GlBackend* backend = gl.get();
        RenderSystem renderer(runtime, std::move(gl));
        runtime.Scenes().RegisterScene("Main", [](Scene& scene) {
            content::RegisterTreeContent();
            content::BuildWorld(scene, false);
            content::BuildViews(scene, content::StartView::Overview);
            content::BuildDayCycle(scene, DayTime::Day);
            (void)content::BuildTrees(scene);
        });
        using Clock = std::chrono::steady_clock;
        std::vector<Color32> pixel;
        const auto start = Clock::now();
        runtime.Scenes().LoadScene("Main");
        runtime.Step(1.0f / 60);  // the scene is built and becomes active
        const auto loaded = Clock::now();
        runtime.Step(1.0f / 60);  // its first frame
        renderer.Backend().ReadPixels(nullptr, {0, 0, 1, 1}, pixel);
        const auto drawn = Clock::now();
        loadMs += std::chrono::duration<double, std::milli>(loaded - start).count();
        frameMs += std::chrono::duration<double, std::milli>(drawn - loaded).count();
        programs += backend->GetCounters().programsBuilt;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["load_ms"] = loadMs / n;
    state.counters["firstFrame_ms"] = frameMs / n;
    state.counters["programs"] = static_cast<double>(programs) / n;
    state.SetLabel(variants ? "variants in use" : "all features in each program");
    QualitySettings::SetQualityLevel(2);
}
BENCHMARK(BM_FirstOverviewFrameCold)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
