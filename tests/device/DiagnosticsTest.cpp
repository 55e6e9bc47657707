// The frame counter's rates and colours, and the components that apply filters.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/QualitySettings.h"
#include "engine/render/Light.h"
#include "src/device/Diagnostics.h"
#include "src/device/DeviceLockFilter.h"

using namespace florimo;
using namespace engine;

// Checks the frame counter's colours and texts, and the components that act on a device filter.
// The runtime is stepped by hand with fixed times, so the rates do not depend on the machine's
// speed. A failing filter switches its object off by the end of the scene build, while shadows are
// only removed by the first step after it.
TEST(DiagnosticsTest, RateColoursByThreshold) {
    EXPECT_EQ(FPSCounter::RateColor(60), Colors::Green);
    EXPECT_EQ(FPSCounter::RateColor(30), Colors::Green);
    // Green starts at exactly 30, and red covers what lies between 10 and 30.
    EXPECT_EQ(FPSCounter::RateColor(29.9f), Colors::Red);
    EXPECT_EQ(FPSCounter::RateColor(10.1f), Colors::Red);
    // 10 itself already belongs to the lowest band, which is yellow.
    EXPECT_EQ(FPSCounter::RateColor(10), Colors::Yellow);
    EXPECT_EQ(FPSCounter::RateColor(0), Colors::Yellow);
}

TEST(DiagnosticsTest, CounterReportsFrameAndPhysicsRates) {
    Runtime runtime;
    auto& counter = runtime.ActiveScene().CreateGameObject("fps").AddComponent<FPSCounter>();
    // No decimals, so the rate reads "40". The milliseconds below keep their one decimal
    // regardless.
    counter.nbDecimal = 0;
    // The steps add up to 40 * 0.025 = 1 s.
    for (int i = 0; i < 40; ++i) runtime.Step(0.025f);  // 40 frames/s, past one sampling period
    EXPECT_EQ(counter.FpsText(), "40");
    EXPECT_EQ(counter.FixedFpsText(), "50");  // the physics step is 0.02 s
    EXPECT_EQ(counter.MsText(), "25.0");
    EXPECT_EQ(counter.FpsColor(), Colors::Green);
}

TEST(DiagnosticsTest, FiltersRemoveObjectsAndShadows) {
    Runtime runtime;
    Scene& scene = runtime.ActiveScene();
    auto failing = std::make_shared<DeviceLockFilter>();
    // Set before OnEnable, so the flag is in place when the filter is enabled.
    failing->androidPass = false;
    failing->OnEnable();
    auto passing = std::make_shared<DeviceLockFilter>();
    passing->OnEnable();

    // Each component gets its filter only after AddComponent has returned, so it must not act
    // before EndBuild.
    scene.BeginBuild();
    GameObject& locked = scene.CreateGameObject("locked");
    locked.AddComponent<DeviceLock>().LockFilter = failing;
    GameObject& kept = scene.CreateGameObject("kept");
    kept.AddComponent<DeviceLock>().LockFilter = passing;
    GameObject& lamp = scene.CreateGameObject("lamp");
    auto& light = lamp.AddComponent<Light>();
    light.shadows = LightShadows::Soft;
    lamp.AddComponent<ShadowFilter>().ShadowDeviceLockFilter = failing;
    scene.EndBuild();
    EXPECT_FALSE(locked.ActiveSelf());
    EXPECT_TRUE(kept.ActiveSelf());
    EXPECT_EQ(light.shadows, LightShadows::Soft) << "shadows go on the first frame";
    runtime.Step(1.0f / 60);
    EXPECT_EQ(light.shadows, LightShadows::None);
}
