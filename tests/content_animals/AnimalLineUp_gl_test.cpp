// The line-up drawn with OpenGL (offscreen): where each species stands, the picture shows its coat.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/animals/AnimalLineUp.h"
#include "content/animals/AnimalModels.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture2D.h"
#include "tests/support/GlWindow.h"

using namespace engine;
using namespace florimo;

namespace {
// How far a colour is from the coat under some light: the best brightness factor k for the coat,
// then the distance that is left.
float CoatDistance(const Color& seen, const Color& coat) {
    const Vector3 s(seen), c(coat);
    const float k = std::clamp(glm::dot(s, c) / std::max(glm::dot(c, c), 1e-6f), 0.4f, 1.8f);
    return glm::length(s - k * c);
}
}  // namespace

TEST(AnimalLineUpGlTest, EachAnimalsPlaceShowsItsOwnCoat) {
    Log::SetEcho(false);
    Runtime runtime;
    std::string error;
    auto gl = test_support::GlWindow::Open(runtime, 960, 600, error);
    if (!gl.window) GTEST_SKIP() << "no GL window: " << error;
    ASSERT_TRUE(gl) << error;

    content::SetLineUpClip("Idle");  // a still pose, so the body is where the test looks
    Scene& scene = runtime.ActiveScene();
    scene.BeginBuild();
    content::BuildAnimalLineUp(scene);
    scene.EndBuild();
    runtime.RunFrames(3);
    content::SetLineUpClip("");

    const auto shot = ScreenCapture::CaptureScreenshotAsTexture();
    ASSERT_TRUE(shot);
    const Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    std::vector<Color> coats;
    for (AnimalCategory c : content::AllSpecies) coats.push_back(content::LoadedSpecies(c).Texture->GetPixel(0, 0));
    for (const content::LineUpPlace& place : content::LineUpPlaces()) {
        const auto& species = content::LoadedSpecies(place.category);
        SCOPED_TRACE(species.name);
        const Vector3 p = cam->WorldToScreenPoint(place.bodyCentre);
        // The most coat-like of the pixels around the body's centre.
        const Color coat = species.Texture->GetPixel(0, 0);
        int near = 0, n = 0;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx, ++n) {
                const Color seen = shot->GetPixel(std::clamp(static_cast<int>(p.x) + dx, 0, shot->Width() - 1),
                                                  std::clamp(static_cast<int>(p.y) + dy, 0, shot->Height() - 1));
                near += CoatDistance(seen, coat) < 0.08f;
            }
        EXPECT_GT(near, n / 2) << "pixels near the coat colour: " << near << " of " << n;
    }
    // The coats themselves tell the species apart (the test would prove nothing otherwise).
    for (size_t i = 0; i < coats.size(); ++i)
        for (size_t j = i + 1; j < coats.size(); ++j) EXPECT_GT(glm::length(Vector3(coats[i]) - Vector3(coats[j])), 0.08f);
}

namespace {
float Luminance(const Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }
float Distance(const Color& a, const Color& b) { return glm::length(Vector3(a) - Vector3(b)); }
}  // namespace

// Seen from where the overview camera stands, at the game's screen size, each species is tall enough
// to tell apart and keeps its coat in the middle, with a dark rim between it and the grass.
TEST(AnimalLineUpGlTest, FromTheOverviewCameraEachAnimalIsTallAndOutlined) {
    Log::SetEcho(false);
    Runtime runtime;
    std::string error;
    auto gl = test_support::GlWindow::Open(runtime, 1280, 800, error);
    if (!gl.window) GTEST_SKIP() << "no GL window: " << error;
    ASSERT_TRUE(gl) << error;

    content::SetLineUpClip("Idle");
    Scene& scene = runtime.ActiveScene();
    scene.BeginBuild();
    content::BuildAnimalOverView(scene);
    scene.EndBuild();
    runtime.RunFrames(3);
    content::SetLineUpClip("");

    const auto shot = ScreenCapture::CaptureScreenshotAsTexture();
    ASSERT_TRUE(shot);
    const Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    auto pixel = [&](int x, int y) {
        return shot->GetPixel(std::clamp(x, 0, shot->Width() - 1), std::clamp(y, 0, shot->Height() - 1));
    };
    // Open meadow in front of the row.
    const Vector3 meadow = cam->WorldToScreenPoint(Vector3(0, 0, -20));
    const Color grass = pixel(static_cast<int>(meadow.x), static_cast<int>(meadow.y));
    for (const content::LineUpPlace& place : content::OverViewPlaces()) {
        const auto& species = content::LoadedSpecies(place.category);
        SCOPED_TRACE(species.name);
        const Vector3 p = cam->WorldToScreenPoint(place.bodyCentre);
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        const Color middle = pixel(x, y);
        EXPECT_GT(Distance(middle, grass), 0.15f) << "the body's middle is not grass";
        // The animal's outline on screen: the rows of a window round it that hold pixels other than grass
        // (grass, lit or in shadow, is green above all; a coat, its rim and the sky are not).
        auto isGrass = [](const Color& c) { return c.g > 1.05f * c.r && c.g > 1.05f * c.b; };
        int top = y, bottom = y;
        for (int at = y - 25; at <= y + 35; ++at)
            for (int dx = -18; dx <= 18; ++dx)
                if (!isGrass(pixel(x + dx, at))) {
                    top = std::max(top, at);
                    bottom = std::min(bottom, at);
                }
        // At 1280 x 800 an animal of 16 pixels and more shows its ears, tail, legs and coat.
        EXPECT_GE(top - bottom, 16) << "pixels tall";
        // Above the back, between the coat and the grass, a rim darker than both.
        int edge = y;
        while (edge < y + 60 && !isGrass(pixel(x, edge + 1))) ++edge;
        float darkest = 1;
        for (int at = y; at <= edge; ++at) darkest = std::min(darkest, Luminance(pixel(x, at)));
        EXPECT_LT(darkest, 0.7f * std::min(Luminance(middle), Luminance(grass))) << "a dark rim above the back";
    }
}
