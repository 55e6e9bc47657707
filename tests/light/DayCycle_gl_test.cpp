// The four light moods drawn with OpenGL (offscreen) over the default world: each one must read as
// itself, in brightness and in hue, sky included.
#include <gtest/gtest.h>

#include <map>

#include "content/light/LightContent.h"
#include "content/world/WorldScene.h"
#include "content/world/WorldTextures.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture2D.h"
#include "src/light_sound/LightController.h"
#include "tests/support/GlWindow.h"

using namespace engine;
using namespace florimo;

namespace {

struct Look {
    float brightness = 0;  // mean of (r + g + b) / 3
    float warmth = 0;      // mean of r - b
    float blueShare = 0;   // mean b / (r + g + b)
    Color corner;          // top-left pixel: sky around the island
};

Look Measure(const Texture2D& shot) {
    Look l;
    int n = 0;
    for (int y = 0; y < shot.Height(); y += 4)
        for (int x = 0; x < shot.Width(); x += 4) {
            const Color c = shot.GetPixel(x, y);
            const float sum = c.r + c.g + c.b;
            l.brightness += sum / 3;
            l.warmth += c.r - c.b;
            l.blueShare += sum > 0 ? c.b / sum : 0;
            ++n;
        }
    l.brightness /= n, l.warmth /= n, l.blueShare /= n;
    l.corner = shot.GetPixel(4, shot.Height() - 5);
    return l;
}

}  // namespace

TEST(DayCycleGlTest, EachMoodReadsAsItselfInBrightnessAndHue) {
    Log::SetEcho(false);
    Runtime runtime;
    std::string error;
    auto gl = test_support::GlWindow::Open(runtime, 480, 300, error);
    if (!gl.window) GTEST_SKIP() << "no GL window: " << error;
    ASSERT_TRUE(gl) << error;

    Scene& scene = runtime.ActiveScene();
    scene.BeginBuild();
    content::BuildWorld(scene);
    LightController& lc = content::BuildDayCycle(scene, DayTime::Day);
    scene.EndBuild();
    runtime.RunFrames(2);
    content::FinishTerrainTextures();

    std::map<DayTime, Look> looks;
    for (DayTime t : {DayTime::Day, DayTime::Dusk, DayTime::Night, DayTime::Dawn}) {
        lc.JumpTo(t);
        runtime.RunFrames(2);
        const auto shot = ScreenCapture::CaptureScreenshotAsTexture();
        ASSERT_TRUE(shot);
        looks[t] = Measure(*shot);
    }
    Log::SetEcho(true);
    const Look &day = looks[DayTime::Day], &dusk = looks[DayTime::Dusk], &night = looks[DayTime::Night],
               &dawn = looks[DayTime::Dawn];

    // Day is the brightest, night by far the darkest.
    EXPECT_GT(day.brightness, dawn.brightness);
    EXPECT_GT(day.brightness, dusk.brightness);
    EXPECT_GT(dusk.brightness, 1.5f * night.brightness);
    EXPECT_GT(dawn.brightness, 1.5f * night.brightness);
    // Dusk and dawn are warmer than the day, dusk the warmest; the night is the bluest.
    EXPECT_GT(dusk.warmth, day.warmth + 0.1f);
    EXPECT_GT(dawn.warmth, day.warmth + 0.05f);
    EXPECT_GT(dusk.warmth, dawn.warmth);
    for (const Look* other : {&day, &dusk, &dawn}) EXPECT_GT(night.blueShare, other->blueShare);
    // The sky itself turns: light blue by day, dark blue at night.
    EXPECT_GT(day.corner.b, day.corner.r);
    EXPECT_GT(day.corner.b, 0.6f);
    EXPECT_LT(night.corner.r + night.corner.g + night.corner.b, 0.75f);
    EXPECT_GT(night.corner.b, night.corner.r);
}
