// The scene's bookkeeping cost: tearing a big scene down, a frame of many idle components, and a
// frame in which objects are born and die (plants, food and animals come and go every few frames).
#include <benchmark/benchmark.h>

#include <deque>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

// Overrides every per-frame callback, so a pass really calls it, and does nothing in it.
class Idle final : public Component {
public:
    void Update() override { benchmark::DoNotOptimize(this); }
    void LateUpdate() override { benchmark::DoNotOptimize(this); }
};

constexpr float kStep = 1.0f / 60.0f;

GameObject& MakeIdle(Scene& scene, int components) {
    auto& go = scene.CreateGameObject("idle");
    for (int i = 0; i < components; ++i) go.AddComponent<Idle>();
    return go;
}

// Destroys N objects of one component each, all in one frame.
void BM_TeardownObjects(benchmark::State& state) {
    Log::SetEcho(false);
    const int n = static_cast<int>(state.range(0));
    std::unique_ptr<Runtime> runtime;
    for (auto _ : state) {
        state.PauseTiming();
        runtime.reset();
        runtime = std::make_unique<Runtime>();
        Scene& scene = runtime->ActiveScene();
        std::vector<GameObject*> objects;
        objects.reserve(n);
        for (int i = 0; i < n; ++i) objects.push_back(&MakeIdle(scene, 1));
        runtime->Step(kStep);  // started, so the teardown is that of a running scene
        state.ResumeTiming();
        for (GameObject* go : objects) Destroy(go);
        scene.ProcessDestroyed();
        benchmark::DoNotOptimize(scene.ObjectCount());
    }
    runtime.reset();
}
BENCHMARK(BM_TeardownObjects)->Arg(20000)->Unit(benchmark::kMillisecond);

// One frame of N idle components, four to an object.
void BM_IdleFrame(benchmark::State& state) {
    Log::SetEcho(false);
    const int n = static_cast<int>(state.range(0));
    Runtime runtime;
    Scene& scene = runtime.ActiveScene();
    for (int i = 0; i < n / 4; ++i) MakeIdle(scene, 4);
    runtime.Step(kStep);
    for (auto _ : state) runtime.Step(kStep);
}
BENCHMARK(BM_IdleFrame)->Arg(40000)->Unit(benchmark::kMicrosecond);

// A frame of a scene of 10 000 idle objects in which 20 are born and the 20 oldest die.
void BM_ChurnFrame(benchmark::State& state) {
    Log::SetEcho(false);
    const int perFrame = static_cast<int>(state.range(0));
    Runtime runtime;
    Scene& scene = runtime.ActiveScene();
    std::deque<GameObject*> living;
    for (int i = 0; i < 10000; ++i) living.push_back(&MakeIdle(scene, 1));
    runtime.Step(kStep);
    for (auto _ : state) {
        for (int i = 0; i < perFrame; ++i) {
            Destroy(living.front());
            living.pop_front();
            living.push_back(&MakeIdle(scene, 1));
        }
        runtime.Step(kStep);
    }
}
BENCHMARK(BM_ChurnFrame)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
