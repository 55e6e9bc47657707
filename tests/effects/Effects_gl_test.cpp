// Real OpenGL, off-screen: each family of effects, built from the game's content, draws where it was
// fired and nowhere else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "content/effects/EffectsContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "src/animals/AnimalEffects.h"
#include "src/animals/effects/AnimalParticleEffects.h"
#include "src/animals/effects/FoodParticleEffects.h"
#include "src/animals/effects/SwimEffects.h"
#include "src/ecosystem/EcosystemEffects.h"
#include "src/effects/HabitatEffects.h"
#include "src/food/FoodEffects.h"
#include "tests/support/GlWindow.h"

using namespace engine;
using namespace florimo;

namespace {

constexpr int kSize = 128;

struct Case {
    const char* name;
    int frames;
    bool everyFrame;  // fired before every frame, or once before the first
    std::function<void(const Vector3&)> fire;
    // Fired this far left of the view's centre, seen from three times as high; lit pixels are counted
    // in a square of 2 x `half` + 1 around the firing point and around its mirror image on the right.
    float span = 1.5f;
    int half = 12;
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

class EffectsGl : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        RenderSettings::Reset();
        std::string error;
        gl = test_support::GlWindow::Open(runtime, kSize, kSize, error);
        ASSERT_TRUE(gl) << error;
        auto& camObject = scene.CreateGameObject("camera");
        camObject.SetTag("MainCamera");
        camera = &camObject.AddComponent<Camera>();
        camera->backgroundColor = Colors::Black;
        camera->fieldOfView = 60;
        // Straight down: x to the right on the screen, z up.
        camObject.transform().SetPositionAndRotation({0, 3 * GetParam().span, 0},
                                                     Quat::LookRotation(Vec::Down, Vec::Forward));
        content::BuildEffects(scene);
    }
    void TearDown() override {
        Camera::SetMain(nullptr);
        FoodEffects::Reset();
        EcosystemEffects::Reset();
        AnimalEffects::Reset();
        Log::SetEcho(true);
    }

    // Lit pixels in a square of 2 x half + 1 around the screen point of p.
    int LitAround(const Vector3& p, int half) {
        const Vector3 s = camera->WorldToScreenPoint(p);
        const int x0 = std::clamp(static_cast<int>(s.x) - half, 0, kSize - 1);
        const int y0 = std::clamp(static_cast<int>(s.y) - half, 0, kSize - 1);
        const int x1 = std::clamp(static_cast<int>(s.x) + half, 0, kSize - 1);
        const int y1 = std::clamp(static_cast<int>(s.y) + half, 0, kSize - 1);
        std::vector<Color32> px;
        EXPECT_TRUE(gl.render->Backend().ReadPixels(nullptr, {x0, y0, x1 - x0 + 1, y1 - y0 + 1}, px));
        int lit = 0;
        for (const Color32& c : px) lit += std::max({c.r, c.g, c.b}) > 40;
        return lit;
    }

    Runtime runtime;
    Scene& scene = runtime.ActiveScene();
    test_support::GlWindow gl;
    Camera* camera = nullptr;
};

}  // namespace

TEST_P(EffectsGl, DrawsWhereItWasFired) {
    const Case& c = GetParam();
    const Vector3 at(-c.span, 0, 0), mirror(c.span, 0, 0);
    runtime.Step(1.0f / 60);  // the effects wake and start
    if (!c.everyFrame) c.fire(at);
    for (int f = 0; f < c.frames; ++f) {
        if (c.everyFrame) c.fire(at);
        runtime.Step(1.0f / 60);
    }
    const int here = LitAround(at, c.half), there = LitAround(mirror, c.half);
    EXPECT_GE(here, 8) << "drawn at the firing point";
    EXPECT_EQ(there, 0) << "and not on the other side";
}

INSTANTIATE_TEST_SUITE_P(
    Families, EffectsGl,
    ::testing::Values(
        // Water around swimmers
        Case{"SwimRipple", 6, false, [](const Vector3& p) { AnimalSwimRipple::Instance()->Fire(p, 1, 30); }},
        Case{"SwimFoam", 8, false, [](const Vector3& p) { AnimalSwimFoam::Instance()->Fire(p, 1, 0); }},
        Case{"DiveSplash", 10, false, [](const Vector3& p) { WaterDiveSplash::Instance()->Fire(p, 1); }},
        Case{"Paddling", 8, false, [](const Vector3& p) { WaterPaddlingEffect::Instance()->Fire(p); }},
        Case{"BackTrail", 20, true, [](const Vector3& p) { WaterBackTrail::Instance()->Fire(p); }},
        Case{"Bubbles", 20, true, [](const Vector3& p) { BubblesEffect::Instance()->Fire(p); }},
        Case{"Drips", 20, true, [](const Vector3& p) { WaterDripleBubbles::Instance()->Fire(p); }},
        // Glows
        Case{"AnimalGlow", 20, true, [](const Vector3& p) { AnimalGlow::Instance()->Fire(p); }},
        Case{"FoodGlowByHook", 20, true, [](const Vector3& p) { FoodEffects::FoodGlow(p); }},
        // Dust and bursts
        Case{"SpawnBurstByHook", 12, false, [](const Vector3& p) { EcosystemEffects::Boom(p, 0); }},
        Case{"DropFood", 10, false, [](const Vector3& p) { DropFoodEffect::Instance()->Fire(p); }},
        Case{"PickFood", 10, false, [](const Vector3& p) { PickFoodEffect::Instance()->Fire(p); }},
        Case{"PickWaterFood", 10, false, [](const Vector3& p) { PickWaterFoodEffect::Instance()->Fire(p); }},
        Case{"Eat", 10, true, [](const Vector3& p) { EatEffect::Instance()->Fire(p, Color(0.9f, 0.3f, 0.3f, 1)); }},
        Case{"FoodBoxDust", 10, false, [](const Vector3& p) { FoodBoxDust::Instance()->Fire(p); }},
        Case{"BigDirt", 12, false, [](const Vector3& p) { BigDirtEffect::Instance()->Fire(p); }},
        // Sleep
        Case{"SleepPuff", 30, true,
             [](const Vector3& p) {
                 SleepEffect& e = *SleepEffect::Instance();
                 e.StartCoroutine(e.FireCO(p));  // the zoom view's range check has tests of its own
             }},
        Case{"Snore", 30, true, [](const Vector3& p) { SnoreEffect::Instance()->Fire(p, {0, 0, 1}); }},
        // Over the habitats (their boxes are 10 units wide)
        Case{"Snow", 90, true, [](const Vector3& p) { EcosystemEffects::Snow(p); }, 7, 30},
        Case{"FallingLeaves", 90, true, [](const Vector3& p) { EcosystemEffects::FallingLeaves(p); }, 7, 30},
        Case{"Forest", 90, true, [](const Vector3& p) { EcosystemEffects::Forest(p); }, 7, 30},
        // Markers on the water
        Case{"WaterRing", 20, true, [](const Vector3& p) { EcosystemEffects::WaterRing(p); }, 4},
        Case{"TreeToolSplash", 20, true, [](const Vector3& p) { WaterSurcfaceEffect::Instance()->MarkAtPos(p); }, 4, 16}),
    CaseName);
