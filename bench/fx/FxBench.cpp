// Particle budget: 10 000 live particles simulated and built into vertex data in at most 2 ms a frame on
// one core, with no allocation per frame once running. Allocations are counted by replacing the global
// operator new; a benchmark that allocates in its timed loop fails.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/TrailRenderer.h"

namespace {
std::atomic<long> allocations{0};
// Out of line, so the compiler does not pair the malloc inside new with a free it can see.
[[gnu::noinline]] void* Acquire(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void Release(void* p) noexcept {
    std::free(p);
}
}  // namespace

void* operator new(std::size_t n) {
    return Acquire(n);
}
void* operator new[](std::size_t n) {
    return Acquire(n);
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Release(p);
}

using namespace engine;

namespace {

constexpr int kParticles = 10000;
constexpr float kFrame = 1.0f / 60;

void NextFrame() {
    ++Time::frameCount;
    Time::deltaTime = Time::unscaledDeltaTime = kFrame;
    Time::time += kFrame;
}

// A busy effect: steady emission into the cap, gravity, drag, spin, colour and size over lifetime.
ParticleSystem& MakeSystem(Scene& scene, ParticleBlendMode blend) {
    auto& go = scene.CreateGameObject("bench");
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.main.maxParticles = kParticles;
    ps.main.startLifetime = {2.0f, 3.0f};
    ps.main.startSpeed = {1.0f, 4.0f};
    ps.main.startSize = {0.1f, 0.4f};
    ps.main.startRotation = {0.0f, 6.28f};
    ps.main.gravityModifier = 0.3f;
    ps.main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps.emission.rateOverTime = 2 * kParticles;  // more than dies: stays at the cap
    ps.shape.shapeType = ParticleSystemShapeType::Sphere;
    ps.colorOverLifetime.enabled = true;
    ps.colorOverLifetime.color =
        Gradient({{{1, 0.9f, 0.5f, 1}, 0}, {{1, 0.3f, 0.1f, 1}, 1}}, {{0, 0}, {1, 0.1f}, {0, 1}});
    ps.sizeOverLifetime.enabled = true;
    ps.sizeOverLifetime.size = MinMaxCurve(1, AnimationCurve::EaseInOut(0, 0.5f, 1, 1.5f));
    ps.rotationOverLifetime.enabled = true;
    ps.rotationOverLifetime.angularVelocity = {-2.0f, 2.0f};
    ps.limitVelocityOverLifetime.enabled = true;
    ps.limitVelocityOverLifetime.drag = 0.2f;
    ps.renderer.blendMode = blend;
    ps.Play();
    return ps;
}

// One frame of the system as the game runs it: simulate, build the mesh (sorted for alpha), queue the draw.
void BM_Particles10k(benchmark::State& state) {
    Log::SetEcho(false);
    Runtime runtime;
    const auto blend = state.range(0) ? ParticleBlendMode::Alpha : ParticleBlendMode::Additive;
    ParticleSystem& ps = MakeSystem(runtime.ActiveScene(), blend);
    // Warm up until the cap is reached and every buffer has its final size.
    for (int i = 0; i < 240; ++i) {
        NextFrame();
        ps.transform().SetPosition({std::sin(Time::time), 0, std::cos(Time::time)});
        ps.LateUpdate();
    }
    if (ps.ParticleCount() < kParticles * 95 / 100) {
        state.SkipWithError("the system did not fill up");
        return;
    }
    const long before = allocations.load();
    int frames = 0;
    for (auto _ : state) {
        NextFrame();
        ps.transform().SetPosition({std::sin(Time::time), 0, std::cos(Time::time)});
        ps.LateUpdate();
        benchmark::DoNotOptimize(ps.GetMesh()->Vertices().data());
        ++frames;
    }
    const long allocated = allocations.load() - before;
    state.counters["particles"] = ps.ParticleCount();
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocated) / frames : 0.0;
    if (allocated != 0) state.SkipWithError("allocated while running");
}
BENCHMARK(BM_Particles10k)->Arg(1)->Arg(0)->ArgName("sorted")->Unit(benchmark::kMillisecond);

// A long trail following a moving object.
void BM_Trail(benchmark::State& state) {
    Log::SetEcho(false);
    Runtime runtime;
    auto& go = runtime.ActiveScene().CreateGameObject("trail");
    auto& trail = go.AddComponent<TrailRenderer>();
    trail.time = 2;
    trail.minVertexDistance = 0.05f;
    trail.SetWidths(0.5f, 0);
    trail.colorGradient = Gradient::TwoColors({1, 1, 1, 1}, {1, 1, 1, 0});
    auto move = [&] {
        NextFrame();
        go.transform().SetPosition({std::sin(Time::time * 3) * 5, 1, std::cos(Time::time * 2) * 5});
        trail.LateUpdate();
    };
    for (int i = 0; i < 240; ++i) move();
    const long before = allocations.load();
    int frames = 0;
    for (auto _ : state) {
        move();
        ++frames;
    }
    state.counters["points"] = trail.PositionCount();
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(allocations.load() - before) / frames : 0.0;
}
BENCHMARK(BM_Trail)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
