// The view switches drawn offscreen with OpenGL at 1280 x 800: for each switch, its length and the
// worst and mean frame (simulation and drawing, wall clock), and the frames from the request to the
// first frame of the new view. Needs a GL context (SDL_VIDEODRIVER=offscreen); skipped without one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>

#include "content/cameras/ViewsScene.h"
#include "content/light/LightContent.h"
#include "content/world/WorldScene.h"
#include "content/world/WorldTextures.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "src/cameras/CameraController.h"
#include "src/world/NatureController.h"
#include "tests/support/GlWindow.h"

using namespace engine;
using namespace florimo;
using Clock = std::chrono::steady_clock;

namespace {
constexpr float kStep = 1.0f / 60;

struct Switch {
    const char* name;
    std::function<void(CameraController&)> start;
    std::function<bool(const CameraController&)> arrived;  // the new view shows
    float seconds;                                          // how long to watch
};

void BM_ViewSwitch(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Log::SetEcho(false);
    Random::InitState(5);
    Runtime runtime;
    std::string error;
    auto gl = test_support::GlWindow::Open(runtime, 1280, 800, error);
    if (!gl) {
        state.SkipWithError(("no GL window: " + error).c_str());
        return;
    }
    Scene& scene = runtime.ActiveScene();
    scene.BeginBuild();
    content::BuildWorld(scene, false);
    CameraController& cc = content::BuildViews(scene, content::StartView::Home);
    content::BuildDayCycle(scene, DayTime::Day);
    scene.EndBuild();
    runtime.RunFrames(2);
    content::FinishTerrainTextures();
    runtime.RunFrames(100);

    using View = CameraController::View;
    const Switch switches[] = {
        {"home_to_overview", [](CameraController& c) { c.SwitchToOverviewFromHome(); },
         [](const CameraController& c) { return c.CurrentView() == View::Overview; }, 2.6f},
        {"overview_to_zoom", [](CameraController& c) { c.SwitchToZoomView({40, 1, 55}); },
         [](const CameraController&) { return NatureController::Instance()->ViewMode == NatureViewMode::ZoomView; }, 1.8f},
        {"zoom_to_overview", [](CameraController& c) { c.SwtichToOverView(); },
         [](const CameraController&) { return NatureController::Instance()->ViewMode == NatureViewMode::OverView; }, 1.4f},
        {"overview_to_home", [](CameraController& c) { c.SwitchToHomeFromOverview(); },
         [](const CameraController& c) { return c.CurrentView() == View::Home; }, 2.6f},
    };
    const auto& s = switches[state.range(0)];
    for (auto _ : state) {
        // Run up to the view this switch starts from.
        for (int i = 0; i < static_cast<int>(state.range(0)); ++i) {
            switches[i].start(cc);
            runtime.RunFrames(static_cast<int>(switches[i].seconds / kStep));
        }
        s.start(cc);
        double worst = 0, total = 0;
        int frames = 0, arrivedAt = -1;
        for (; frames < static_cast<int>(s.seconds / kStep); ++frames) {
            const auto t0 = Clock::now();
            runtime.Step(kStep);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            worst = std::max(worst, ms);
            total += ms;
            if (arrivedAt < 0 && s.arrived(cc)) arrivedAt = frames + 1;
        }
        state.counters["worst_frame_ms"] = worst;
        state.counters["mean_frame_ms"] = total / frames;
        state.counters["frames_to_new_view"] = arrivedAt;
        state.counters["seconds_to_new_view"] = arrivedAt * kStep;
        state.SetLabel(s.name);
        // One measured pass (Iterations(1)): the switch changes the scene.
    }
}
BENCHMARK(BM_ViewSwitch)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
