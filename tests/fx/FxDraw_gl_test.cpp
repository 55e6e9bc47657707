// Real OpenGL, off-screen: particle quads and trail ribbons drawn by their own shaders, facing the camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/TrailRenderer.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/GlBackend.h"

using namespace engine;

namespace {
// Width and height of the window in pixels. The sample positions below are fractions of it, so the
// middle of the view is at pixel 48.
constexpr int kSize = 96;

// Opens a hidden window, creates a GL backend on it and attaches a render system to the runtime,
// so that stepping a frame draws the scene and the tests can read pixels back. The parameter
// selects OpenGL ES (true) or desktop OpenGL (false).
class FxGlTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        Log::SetEcho(false);
        // The last argument 0 keeps a driver already set in the environment. The variable has to
        // be in place before the window is opened.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        RenderSettings::Reset();
        WindowSettings ws;
        ws.width = ws.height = kSize;
        ws.hidden = true;
        ws.gles = GetParam();
        std::string error;
        window = SdlWindow::Open(ws, error);
        ASSERT_NE(window, nullptr) << error;
        // The backend needs the function loader of an open window and must know which kind of
        // context it got, so the window comes first.
        auto gl = GlBackend::Create({window->GetProcLoader(), window->IsGles(), nullptr}, error);
        ASSERT_NE(gl, nullptr) << error;
        renderer = std::make_unique<RenderSystem>(runtime, std::move(gl));
        auto& camObject = scene.CreateGameObject("camera");
        camera = &camObject.AddComponent<Camera>();
        camera->backgroundColor = Colors::Black;
        camObject.SetTag("MainCamera");
    }
    // Runs while the members still exist, so no main camera pointer is left behind to an object
    // that dies with this runtime.
    void TearDown() override { Camera::SetMain(nullptr); }

    // Reads back one pixel. A failed read is reported as a test failure and yields a default
    // colour, so the caller never indexes an empty vector.
    Color32 Pixel(int x, int y) {
        std::vector<Color32> px;
        EXPECT_TRUE(renderer->Backend().ReadPixels(nullptr, {x, y, 1, 1}, px));
        return px.empty() ? Color32{} : px[0];
    }
    // Takes the strongest channel, so a background check fails on a tint of any colour.
    int Brightness(Color32 c) { return std::max({c.r, c.g, c.b}); }

    Runtime runtime;
    Scene& scene = runtime.ActiveScene();
    // Members are destroyed in reverse order: the renderer goes before the window whose context it
    // draws with, and both go before the runtime.
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<RenderSystem> renderer;
    Camera* camera = nullptr;
};

}  // namespace

TEST_P(FxGlTest, ParticlesFaceTheCameraFromAnySide) {
    auto& go = scene.CreateGameObject("fx");
    go.transform().SetPosition({0, 0, 0});
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.main.playOnAwake = false;
    ps.main.startSpeed = 0;
    ps.main.startSize = 1.5f;
    ps.main.startLifetime = 100;
    ps.main.startColor = Color(1, 0.5f, 0.25f, 1);
    ps.shape.enabled = false;
    ps.Emit(1);
    // Looked at from the front, from the side and from above: always a round, soft spot in the middle.
    const Vector3 eyes[] = {{0, 0, -4}, {4, 0, 0}, {0, 4, 0.01f}};
    // Each eye is about 4 units from the particle. The small z offset in the last one keeps the
    // view direction from being exactly vertical, where looking at a target with an upright up
    // axis has no defined roll.
    for (const Vector3& eye : eyes) {
        camera->transform().SetPosition(eye);
        camera->transform().LookAt(Vector3(0));
        runtime.Step(1.0f / 60);
        const Color32 centre = Pixel(kSize / 2, kSize / 2);
        EXPECT_GT(centre.r, 200) << eye.x << "," << eye.y << "," << eye.z;
        EXPECT_NEAR(centre.g, 128, 20);          // the start colour, drawn as given
        EXPECT_LT(Brightness(Pixel(2, 2)), 10);  // background in the corner
        // Soft edge: halfway out the disc is dimmer than the centre but not gone.
        const int quadHalf = static_cast<int>(0.75f / (4 * std::tan(30 * Mathf::Deg2Rad)) * kSize / 2);
        // The half-size 0.75 seen from distance 4 with a half angle of 30 degrees covers 15 whole
        // pixels, so this reads x = 48 + 7, about halfway to the edge of the quad.
        const Color32 mid = Pixel(kSize / 2 + quadHalf / 2, kSize / 2);
        EXPECT_LT(mid.r, centre.r);
        EXPECT_GT(mid.r, 20);
    }
}

TEST_P(FxGlTest, AdditiveParticlesAddUp) {
    auto& go = scene.CreateGameObject("fx");
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.main.playOnAwake = false;
    ps.main.startSpeed = 0;
    ps.main.startSize = 2;
    ps.main.startLifetime = 100;
    ps.main.startColor = Color(0.3f, 0.3f, 0.3f, 1);
    ps.shape.enabled = false;
    ps.renderer.blendMode = ParticleBlendMode::Additive;
    camera->transform().SetPosition({0, 0, -4});
    ps.Emit(1);
    runtime.Step(1.0f / 60);
    const int one = Pixel(kSize / 2, kSize / 2).r;
    // Adds two particles to the one that is still alive, all at the same spot. Three times 77 is
    // 231, below 255, so the sum is not cut off by the colour range.
    ps.Emit(2);
    runtime.Step(1.0f / 60);
    const int three = Pixel(kSize / 2, kSize / 2).r;
    EXPECT_NEAR(one, 77, 8);
    EXPECT_NEAR(three, 3 * one, 8);
}

TEST_P(FxGlTest, TrailRibbonFollowsItsPath) {
    auto& go = scene.CreateGameObject("trail");
    auto& trail = go.AddComponent<TrailRenderer>();
    // Far longer than the half second of movement, so no part of the ribbon has expired when the
    // pixels are read.
    trail.time = 10;
    // Less than the 0.1 units moved per frame, so each frame's move is long enough to add a point.
    trail.minVertexDistance = 0.05f;
    trail.SetWidths(0.4f, 0.4f);
    trail.colorGradient = Gradient::TwoColors({0, 1, 0, 1}, {0, 1, 0, 1});
    camera->transform().SetPosition({0, 0, -4});
    // Left to right across the view at the height of the centre.
    for (int i = 0; i <= 30; ++i) {
        go.transform().SetPosition({-1.5f + 0.1f * i, 0, 0});
        runtime.Step(1.0f / 60);
    }
    // At distance 4 the outer samples lie near x = -1.15 and 1.15, inside the path from -1.5 to
    // 1.5. The sample off the ribbon is 16 pixels away, about 0.77 units, while the ribbon reaches
    // just 0.2 from its middle line.
    for (int x : {kSize / 4, kSize / 2, kSize * 3 / 4}) {
        EXPECT_GT(Pixel(x, kSize / 2).g, 200) << "on the ribbon at x " << x;
        EXPECT_LT(Brightness(Pixel(x, kSize / 2 + kSize / 6)), 10) << "above the ribbon";
    }
    // Seen along its length from the side (looking down the x axis) it still shows its width.
    camera->transform().SetPosition({0, 4, 0.5f});
    camera->transform().LookAt(Vector3(0, 0, 0));
    // The object has not moved, so this frame differs from the last by the camera alone. A ribbon
    // that kept facing the first view would now be almost edge-on and miss the centre.
    runtime.Step(1.0f / 60);
    EXPECT_GT(Pixel(kSize / 2, kSize / 2).g, 150);
}

// Runs each test above once per context kind, and the lambda turns the parameter into a readable
// suffix for the test name.
INSTANTIATE_TEST_SUITE_P(Gl, FxGlTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Gles3" : "Gl33"; });
