// Home, overview, zoom view and back, drawn with OpenGL (offscreen): each stage shows what it should.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/cameras/ViewsScene.h"
#include "content/light/LightContent.h"
#include "content/world/WorldScene.h"
#include "content/world/WorldTextures.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture2D.h"
#include "src/cameras/CameraController.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"
#include "tests/support/GlWindow.h"

using namespace engine;
using namespace florimo;

namespace {

struct Shot {
    std::shared_ptr<Texture2D> pixels;
    float green = 0;  // share of grass-coloured samples
};

// Every fifth pixel in both directions is sampled, so a 320 x 200 picture gives 64 x 40 = 2560
// samples. Green must lead both red and blue by more than 0.08, which keeps grey, white and blue
// pixels out of the share.
Shot Capture() {
    Shot s;
    s.pixels = ScreenCapture::CaptureScreenshotAsTexture();
    int n = 0, g = 0;
    for (int y = 0; y < s.pixels->Height(); y += 5)
        for (int x = 0; x < s.pixels->Width(); x += 5) {
            const Color c = s.pixels->GetPixel(x, y);
            g += c.g > c.r + 0.08f && c.g > c.b + 0.08f;
            ++n;
        }
    s.green = static_cast<float>(g) / n;
    return s;
}

// Both pictures must have the same size, because the loop bounds come from the first alone.
// Channels are averaged: a sample that differs by 0.3 in one channel only adds 0.1.
float MeanDifference(const Shot& a, const Shot& b) {
    float sum = 0;
    int n = 0;
    for (int y = 0; y < a.pixels->Height(); y += 5)
        for (int x = 0; x < a.pixels->Width(); x += 5) {
            const Color d = glm::abs(a.pixels->GetPixel(x, y) - b.pixels->GetPixel(x, y));
            sum += (d.r + d.g + d.b) / 3;
            ++n;
        }
    return sum / n;
}

}  // namespace

TEST(ViewsGlTest, HomeOverviewZoomAndBackEachLookAsTheyShould) {
    Log::SetEcho(false);
    Random::InitState(5);
    Runtime runtime;
    std::string error;
    auto gl = test_support::GlWindow::Open(runtime, 320, 200, error);
    // A machine that cannot open a window skips the test; a window that opened without a usable
    // result fails it.
    if (!gl.window) GTEST_SKIP() << "no GL window: " << error;
    ASSERT_TRUE(gl) << error;

    Scene& scene = runtime.ActiveScene();
    scene.BeginBuild();
    content::BuildWorld(scene, false);
    CameraController& cc = content::BuildViews(scene, content::StartView::Home);
    content::BuildDayCycle(scene, DayTime::Day);
    scene.EndBuild();
    runtime.RunFrames(2);
    content::FinishTerrainTextures();
    // 45 frames of 1/30 s are 1.5 s, enough for the start cover to clear before the picture is
    // taken.
    runtime.RunFrames(45, 1.0f / 30);
    const Shot home = Capture();

    cc.SwitchToOverviewFromHome();
    runtime.RunFrames(100, 1.0f / 30);
    const Shot overview = Capture();

    // Dive to a meadow near the centre: above the beach, below the snow.
    const NatureController& nc = *NatureController::Instance();
    // A height of 0 means nothing found yet. The inner break leaves only the current ring, and the
    // outer condition then ends the search. Rings run from radius 0 to 38 with 16 angles each; if
    // none fits, the centre at height 0 remains.
    Vector3 meadow{50, 0, 50};
    for (float r = 0; r < 40 && meadow.y == 0; r += 2)
        for (float a = 0; a < 6.28f; a += 0.4f) {
            const float x = 50 + r * std::cos(a), z = 50 + r * std::sin(a), h = NatureLib::GetDepth(x, z);
            if (h > nc.WaterLevel + 1 && h < nc.MountainLevel - 1) {
                meadow = {x, h, z};
                break;
            }
        }
    cc.SwitchToZoomView(meadow);
    // 2.5 s covers the mode change at 1 s and the 0.68 s zoom-in after it.
    runtime.RunFrames(75, 1.0f / 30);
    const Shot zoom = Capture();

    cc.SwtichToOverView();
    runtime.RunFrames(100, 1.0f / 30);
    const Shot back = Capture();
    Log::SetEcho(true);
    if (const char* dir = std::getenv("FLORIMO_TEST_SHOTS")) {
        int i = 0;
        for (const Shot* s : {&home, &overview, &zoom, &back}) {
            const auto png = s->pixels->EncodeToPNG();
            // The number advances even when a file cannot be opened, so each stage keeps its own:
            // home 0, overview 1, zoom 2, back 3.
            if (FILE* f = std::fopen((std::string(dir) + "/views" + std::to_string(i++) + ".png").c_str(), "wb")) {
                std::fwrite(png.data(), 1, png.size(), f);
                std::fclose(f);
            }
        }
    }

    EXPECT_LT(home.green, 0.03f) << "the home pose looks at the sky";
    EXPECT_GT(overview.green, 0.1f) << "the overview shows the map";
    EXPECT_GT(zoom.green, overview.green) << "the zoom view is close to the meadow";
    EXPECT_GT(MeanDifference(zoom, overview), 0.08f);
    // The limit is well under the 0.08 that separates zoom from overview, yet leaves room for
    // small changes between the two moments.
    EXPECT_LT(MeanDifference(back, overview), 0.03f) << "back in the overview, as before";
    EXPECT_EQ(cc.CurrentView(), CameraController::View::Overview);
}
