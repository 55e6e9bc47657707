// CPU cost of the world's effects a frame: idle (nothing fired), and in a busy zoom view, with the
// null renderer recording every draw. The goal: at most 0.3 ms a frame for all effects together, busy.
//
// The busy view: 8 swimmers (a wake every frame, two strokes a second each with ripple, foam and a
// paddling paw), 4 animals drying (drips every frame), a diving beaver (bubbles every frame, a dive
// splash every 4 s), 2 growing animals (a glow every frame), 10 glowing food items (every 4th frame),
// 3 sleepers (a puff a second), 2 eaters (crumbs twice a second), the habitat areas near the camera
// (snow, forest motes and leaves every frame), a water ring marked every frame, a food drop and pick
// every 2 s, and a new animal's burst with its three arcs every 3 s.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "content/animals/templates/AnimalTemplates.h"
#include "content/effects/EffectsContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/null/NullBackend.h"
#include "src/animals/effects/AnimalParticleEffects.h"
#include "src/animals/effects/FoodParticleEffects.h"
#include "src/animals/effects/SwimEffects.h"
#include "src/ecosystem/AnimalController.h"
#include "src/ecosystem/EcosystemEffects.h"
#include "src/effects/HabitatEffects.h"

using namespace engine;
using namespace florimo;

namespace {

constexpr float kStep = 1.0f / 60;

struct EffectsWorld {
    Runtime runtime;
    std::unique_ptr<RenderSystem> render;

    explicit EffectsWorld(bool withEffects) {
        Log::SetEcho(false);
        render = std::make_unique<RenderSystem>(runtime, std::make_unique<NullBackend>());
        Scene& scene = runtime.ActiveScene();
        auto& cam = scene.CreateGameObject("camera");
        cam.SetTag("MainCamera");
        cam.AddComponent<Camera>();
        cam.transform().SetPositionAndRotation({0, 6, -12}, Quat::Euler(20, 0, 0));
        if (withEffects) {
            content::BuildEffects(scene);
            content::AssembleAnimals(scene, scene.CreateGameObject("animals").AddComponent<AnimalController>());
        }
        runtime.Step(kStep);
    }

    // One frame of the busy zoom view: what the animals, food and habitats fire, then the frame itself.
    void BusyFrame() {
        const int f = Time::frameCount;
        for (int i = 0; i < 8; ++i) {
            const float a = 0.3f * static_cast<float>(f) * kStep + static_cast<float>(i);
            const Vector3 swimmer(-8 + 2 * static_cast<float>(i) + std::sin(a), 0, 4 + std::cos(a));
            WaterBackTrail::Instance()->Fire(swimmer);
            if ((f + 4 * i) % 30 == 0) {
                AnimalSwimRipple::Instance()->Fire(swimmer, 0.6f, 30.0f * static_cast<float>(i));
                AnimalSwimFoam::Instance()->Fire(swimmer + Vector3(0, 0, 0.6f), 0.6f, 0);
                WaterPaddlingEffect::Instance()->Fire(swimmer + Vector3(0.2f, 0, 0.3f));
            }
        }
        for (int i = 0; i < 4; ++i) WaterDripleBubbles::Instance()->Fire({static_cast<float>(i), 0.8f, 1});
        BubblesEffect::Instance()->Fire({-3, -0.5f, 6});
        if (f % 240 == 0) WaterDiveSplash::Instance()->Fire({-3, 0, 6}, 1);
        for (int i = 0; i < 2; ++i) AnimalGlow::Instance()->Fire({3 + static_cast<float>(i), 0.6f, 2});
        if (f % 4 == 1)
            for (int i = 0; i < 10; ++i) FoodGlow::Instance()->Fire({-5 + static_cast<float>(i), 0.3f, 0});
        if (f % 60 < 3) SleepEffect::Instance()->Fire({4.0f + static_cast<float>(f % 60), 0.5f, -6});
        if (f % 30 < 2) EatEffect::Instance()->Fire({2.0f + static_cast<float>(f % 30), 0.4f, -2}, Colors::Red);
        SnowEffect::Instance()->Fire({8, 5, 10});
        ForestParticles::Instance()->Fire({-8, 2, 10});
        FallingLeafs::Instance()->Fire({-8, 5, 10});
        WaterRingEffect::Instance()->MarkAtPos({-6, 0, 8});
        if (f % 120 == 0) {
            DropFoodEffect::Instance()->Fire({1, 0, -1});
            PickFoodEffect::Instance()->Fire({2, 0, -1});
        }
        if (f % 180 == 0) {
            BoomEffect::Instance()->Fire({5, 0, 3}, 0);
            if (EcosystemEffects::Trail) EcosystemEffects::Trail({-10, 2, 14}, {5, 0, 3}, 1);
        }
        runtime.Step(kStep);
    }
};

// The frame loop alone, with nothing in it but a camera (what the other two figures stand on).
void BM_EmptyFrame(benchmark::State& state) {
    EffectsWorld w(false);
    for (auto _ : state) w.runtime.Step(kStep);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

// Every effect in the scene, none fired.
void BM_EffectsIdle(benchmark::State& state) {
    EffectsWorld w(true);
    for (auto _ : state) w.runtime.Step(kStep);
}
BENCHMARK(BM_EffectsIdle)->Unit(benchmark::kMicrosecond);

// The busy zoom view after 10 s of warm-up, so every system is at its steady (capped) count.
void BM_EffectsBusyZoomView(benchmark::State& state) {
    EffectsWorld w(true);
    for (int i = 0; i < 600; ++i) w.BusyFrame();
    for (auto _ : state) w.BusyFrame();
    int particles = 0;
    for (ParticleSystem* ps : w.runtime.ActiveScene().FindObjectsOfType<ParticleSystem>()) particles += ps->ParticleCount();
    state.counters["particles"] = particles;
}
BENCHMARK(BM_EffectsBusyZoomView)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
