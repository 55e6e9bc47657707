// The overview as the player first sees it: the world, its trees, the views and the daylight, drawn by
// real GL off-screen at 1280 x 800 for N frames from the scene's start (software GL on machines without
// a GPU, which like a weak tablet is bound by pixel work). Reports the mean and 99th-percentile frame,
// the slowest frame after the first (the texture installs land there), and per frame the draws, texture
// binds, material sends and program changes.
//
// Args: extra trees (0 or 500) and the mode: 1 as the game draws now; 0 with every feature compiled in
// and switched off by uniforms, everything sent on every draw and 4x multisampling (as before those
// savings; the water and the texture installs are as now in both).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <numeric>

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
#include "src/vegetation/TreeController.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"

using namespace engine;
using namespace florimo;

namespace {
constexpr int kFrames = 150;

// Trees on dry ground at random places, as a child planting for a while would leave them.
void PlantTrees(TreeController& trees, const NatureController& world, int count) {
    int planted = 0;
    for (int attempt = 0; planted < count && attempt < count * 40; ++attempt) {
        const Vector2 p(Random::Range(2.0f, world.Size - 2), Random::Range(2.0f, world.Size - 2));
        if (NatureLib::GetDepth(p.x, p.y) < world.WaterLevel + 0.3f) continue;
        const TreeBrush* brush = nullptr;
        for (const auto& b : trees.treeBrushes)
            if (b && (!brush || Random::Range(0, 2) == 0)) brush = b.get();
        if (!brush) return;
        if (TreeObjectInstance* t = trees.PlaceTree(p, *brush, brush->GetRandomTree(), false)) {
            t->GrowTo(t->MaxGrowth);
            ++planted;
        }
    }
}

void BM_OverviewFrameGl(benchmark::State& state) {
    Log::SetEcho(false);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const int extraTrees = static_cast<int>(state.range(0));
    const bool now = state.range(1) != 0;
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
        gs.featureVariants = now;
        gs.sendCaching = now;
        auto gl = GlBackend::Create(gs, error);
        if (!gl) {
            state.SkipWithError(error.c_str());
            return;
        }
        GlBackend* backend = gl.get();
        RenderSystem renderer(runtime, std::move(gl));
        TreeController* trees = nullptr;
        runtime.Scenes().RegisterScene("Main", [&trees](Scene& scene) {
            content::RegisterTreeContent();
            content::BuildWorld(scene, false);
            content::BuildViews(scene, content::StartView::Overview);
            content::BuildDayCycle(scene, DayTime::Day);
            trees = &content::BuildTrees(scene);
        });
        runtime.Scenes().LoadScene("Main");
        std::vector<Color32> pixel;
        std::vector<double> ms;
        int64_t draws = 0;
        GlBackend::Counters first{};
        using Clock = std::chrono::steady_clock;
        for (int f = 0; f < kFrames + 2; ++f) {
            if (f == 2 && extraTrees > 0 && trees && NatureController::Instance())
                PlantTrees(*trees, *NatureController::Instance(), extraTrees);
            if (!now) QualitySettings::SetAntiAliasing(4);  // the world always raised it before
            const auto start = Clock::now();
            runtime.Step(1.0f / 60);
            renderer.Backend().ReadPixels(nullptr, {0, 0, 1, 1}, pixel);
            const double t = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (f >= 2) {
                ms.push_back(t);
                draws += renderer.LastFrameStats().draws;
            }
            if (f == 1) first = backend->GetCounters();
        }
        const GlBackend::Counters last = backend->GetCounters();
        const double n = static_cast<double>(ms.size());
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        // The first frames after the scene starts install the textures; the steady frames follow.
        state.counters["worstStart_ms"] = *std::max_element(ms.begin(), ms.begin() + 30);
        const std::vector<double> steady(ms.begin() + 30, ms.end());
        std::vector<double> steadySorted = steady;
        std::sort(steadySorted.begin(), steadySorted.end());
        state.counters["mean_ms"] = std::accumulate(steady.begin(), steady.end(), 0.0) / static_cast<double>(steady.size());
        state.counters["p99_ms"] = steadySorted[static_cast<size_t>(0.99 * static_cast<double>(steadySorted.size() - 1))];
        state.counters["draws"] = static_cast<double>(draws) / n;
        state.counters["textureBinds"] = static_cast<double>(last.textureBinds - first.textureBinds) / n;
        state.counters["materialSends"] = static_cast<double>(last.materialSends - first.materialSends) / n;
        state.counters["programChanges"] = static_cast<double>(last.programChanges - first.programChanges) / n;
        state.counters["programsBuilt"] = static_cast<double>(last.programsBuilt);
        state.counters["samples"] = QualitySettings::EffectiveSamples();
        (void)sorted;
    }
    state.SetLabel(now ? "now" : "before the savings");
    QualitySettings::SetQualityLevel(2);
}
BENCHMARK(BM_OverviewFrameGl)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({500, 0})
    ->Args({500, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
}  // namespace
