// The day cycle's cost a frame: one step of the light controller with the content's light sets (the
// blend of two sets into the six global shader values, the two lights and the ambient term).
#include <benchmark/benchmark.h>

#include "content/light/LightContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Light.h"
#include "src/light_sound/LightController.h"

using namespace engine;
using namespace florimo;

static void BM_LightBlendFrame(benchmark::State& state) {
    Log::SetEcho(false);
    Runtime runtime;
    Scene& scene = runtime.ActiveScene();
    scene.BeginBuild();
    GameObject& key = scene.CreateGameObject("Key");
    key.AddComponent<Light>();
    GameObject& fill = scene.CreateGameObject("Fill");
    fill.AddComponent<Light>();
    GameObject& go = scene.CreateGameObject("Lights");
    auto& lc = go.AddComponent<LightController>();
    lc.LightCycle = content::LoadLightCycle();
    lc.KeyLight = key.GetComponent<Light>();
    lc.FillLight = fill.GetComponent<Light>();
    scene.EndBuild();
    runtime.Step(1.0f / 60);
    for (auto _ : state) {
        lc.Update();
        benchmark::DoNotOptimize(lc.Progress);
    }
}
BENCHMARK(BM_LightBlendFrame);

BENCHMARK_MAIN();
