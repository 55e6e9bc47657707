// Ground cover drawn with OpenGL (offscreen) close to the ground in the zoom view: over a meadow, a
// shore and a forest floor it covers a fair share of the picture, and the meadow shows its flowers.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/vegetation/GroundCoverView.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture2D.h"
#include "src/world/NatureController.h"
#include "src/world/TextureController.h"
#include "tests/support/GlWindow.h"

using namespace engine;
using namespace florimo;

namespace {

// Petals and berries: saturated reds and pinks, yellows, whites.
bool Accent(const Color& c) {
    return (c.r > 0.7f && c.g < 0.4f && c.b < 0.5f) || (c.r > 0.8f && c.g > 0.65f && c.b < 0.35f) ||
           (c.r > 0.9f && c.g > 0.9f && c.b > 0.85f);
}

struct Shares {
    float covered = 0;  // of the picture that changes when the ground cover is not drawn
    float accents = 0;  // of the picture in flower colours
};

Shares Look(content::CoverSpot spot) {
    Log::SetEcho(false);
    Random::InitState(5);
    Runtime runtime;
    std::string error;
    auto gl = test_support::GlWindow::Open(runtime, 480, 300, error);
    if (!gl.window) return {-1, -1};
    Scene& scene = runtime.ActiveScene();
    scene.BeginBuild();
    content::BuildGroundCoverView(scene, spot);
    scene.EndBuild();
    runtime.RunFrames(70);
    EXPECT_EQ(NatureController::Instance()->ViewMode, NatureViewMode::ZoomView);

    // Still frames: with the ground cover, then without it.
    const float scale = Time::timeScale;
    Time::timeScale = 0;
    runtime.RunFrames(1);
    const auto with = ScreenCapture::CaptureScreenshotAsTexture();
    TextureController& texc = *TextureController::Instance();
    const auto material = texc.SubFoilageMaterial;
    texc.SubFoilageMaterial = nullptr;
    runtime.RunFrames(1);
    const auto without = ScreenCapture::CaptureScreenshotAsTexture();
    texc.SubFoilageMaterial = material;
    Time::timeScale = scale;
    if (!with || !without) return {-1, -1};

    int changed = 0, accents = 0;
    const int n = with->Width() * with->Height();
    for (int y = 0; y < with->Height(); ++y)
        for (int x = 0; x < with->Width(); ++x) {
            const Color a = with->GetPixel(x, y), b = without->GetPixel(x, y);
            changed += std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 0.08f;
            accents += Accent(a);
        }
    return {static_cast<float>(changed) / static_cast<float>(n), static_cast<float>(accents) / static_cast<float>(n)};
}

}  // namespace

TEST(GroundCoverGlTest, MeadowShoreAndForestFloorAreCoveredAndTheMeadowFlowers) {
    struct Case {
        content::CoverSpot spot;
        const char* name;
        float minCovered;
        float minAccents;
    };
    const Case cases[] = {{content::CoverSpot::Meadow, "meadow", 0.1f, 0.002f},
                          {content::CoverSpot::Shore, "shore", 0.1f, 0},
                          {content::CoverSpot::Forest, "forest floor", 0.1f, 0}};
    for (const Case& c : cases) {
        const Shares s = Look(c.spot);
        if (s.covered < 0) GTEST_SKIP() << "no GL window";
        EXPECT_GT(s.covered, c.minCovered) << c.name;
        EXPECT_GE(s.accents, c.minAccents) << c.name;
    }
}
