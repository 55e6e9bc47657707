// The default world drawn with OpenGL (offscreen): water, ground and walls where they must be.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/world/WorldScene.h"
#include "content/world/WorldTextures.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture2D.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"
#include "src/world/NatureSegment.h"
#include "src/world/TextureController.h"
#include "tests/support/GlWindow.h"

using namespace engine;
using namespace florimo;

namespace {

struct Counts {
    int water = 0, ground = 0, snow = 0, wall = 0;
};

bool Bluish(const Color& c) { return c.b > c.r + 0.12f && c.b > 0.3f; }
bool Greenish(const Color& c) { return c.g > c.r && c.g > c.b; }
bool Snowy(const Color& c) { return c.r > 0.6f && c.g > 0.6f && c.b > 0.65f && c.b >= c.r; }
// Soil and rock, brown to grey: neither the blue sky or water nor the green grass.
bool Earthy(const Color& c) { return c.r >= c.b - 0.03f && c.g <= c.r + 0.04f; }

}  // namespace

TEST(WorldRenderGlTest, DefaultWorldShowsWaterGroundAndWalls) {
    Log::SetEcho(false);
    Runtime runtime;
    std::string error;
    auto gl = test_support::GlWindow::Open(runtime, 640, 400, error);
    if (!gl.window) GTEST_SKIP() << "no GL window: " << error;
    ASSERT_TRUE(gl) << error;

    Scene& scene = runtime.ActiveScene();
    scene.BeginBuild();
    content::BuildWorld(scene);
    scene.EndBuild();
    runtime.RunFrames(2);
    content::FinishTerrainTextures();  // what the player sees a moment later
    runtime.RunFrames(1);

    const auto shot = ScreenCapture::CaptureScreenshotAsTexture();
    ASSERT_TRUE(shot);
    const Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    const NatureController& nc = *NatureController::Instance();
    auto onScreen = [&](const Vector3& s) { return s.z > 0 && s.x >= 0 && s.y >= 0 && s.x < shot->Width() && s.y < shot->Height(); };

    // The whole map is in view, walls included.
    float lowest = nc.WaterLevel;
    for (const NatureSegment* segment : nc.SegmentControllers()) lowest = std::min(lowest, segment->MinY());
    for (const float x : {0.0f, nc.Size})
        for (const float z : {0.0f, nc.Size})
            for (const float y : {nc.EdgeMinY, nc.WaterLevel})
                EXPECT_TRUE(onScreen(cam->WorldToScreenPoint({x, y, z}))) << x << ", " << y << ", " << z;

    // Sample the map on a grid: deep water must look blue, middle ground green, gentle heights white.
    Counts seen, expected;
    for (float x = 5; x < 100; x += 5) {
        for (float z = 5; z < 100; z += 5) {
            const float h = NatureLib::GetDepth(x, z);
            const bool water = h < nc.WaterLevel - 0.6f;
            const bool grass = h > nc.WaterLevel + nc.BeachOffset + 0.6f && h < nc.MountainLevel - 0.6f;
            const bool snow = h > nc.MountainLevel + 0.6f && NatureLib::GetNormal(x, z).y > 0.85f;
            if (!water && !grass && !snow) continue;
            const Vector3 s = cam->WorldToScreenPoint({x, water ? nc.WaterLevel : h, z});
            if (!onScreen(s)) continue;
            const Color c = shot->GetPixel(static_cast<int>(s.x), static_cast<int>(s.y));
            if (water) {
                ++expected.water;
                seen.water += Bluish(c) ? 1 : 0;
            } else if (snow) {
                ++expected.snow;
                seen.snow += Snowy(c) ? 1 : 0;
            } else {
                ++expected.ground;
                seen.ground += Greenish(c) ? 1 : 0;
            }
        }
    }
    // The walls of the two map sides facing the camera, below the lowest ground (where no water
    // border strip lies in front of them).
    const float wallY = nc.EdgeMinY + 0.3f * (lowest - nc.EdgeMinY);
    for (float t = 10; t < 100; t += 10) {
        for (const Vector3 p : {Vector3(t, wallY, 0), Vector3(0, wallY, t)}) {
            const Vector3 s = cam->WorldToScreenPoint(p);
            if (!onScreen(s)) continue;
            ++expected.wall;
            seen.wall += Earthy(shot->GetPixel(static_cast<int>(s.x), static_cast<int>(s.y))) ? 1 : 0;
        }
    }
    ASSERT_GT(expected.water, 3);
    ASSERT_GT(expected.ground, 10);
    ASSERT_GT(expected.wall, 8);
    // Hills in front may hide a few points; most must show what lies there.
    EXPECT_GE(seen.water * 10, expected.water * 8) << seen.water << " of " << expected.water;
    EXPECT_GE(seen.ground * 10, expected.ground * 8) << seen.ground << " of " << expected.ground;
    EXPECT_GE(seen.wall * 10, expected.wall * 8) << seen.wall << " of " << expected.wall;
    EXPECT_GE(seen.snow * 10, expected.snow * 6) << seen.snow << " of " << expected.snow;
    // The ground's pixels live on the GPU only once they are drawn: the CPU copy was given up.
    EXPECT_FALSE(std::static_pointer_cast<const Texture2D>(TextureController::Instance()->GroundMaterial->mainTexture())->HasPixels());
    // The sky shows above the map.
    const Color sky = shot->GetPixel(shot->Width() / 2, shot->Height() - 3);
    EXPECT_GT(sky.b, sky.r);
    Log::SetEcho(true);
}
