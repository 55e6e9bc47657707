// Program variants compile out the lighting features a frame does not use. Where a feature is off, the
// picture must be byte for byte the one the all-features program draws with that feature switched off
// by its uniforms; on OpenGL 3.3 core and OpenGL ES 3.0.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "RenderTestScene.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlBackend.h"

using namespace engine;
using namespace render_test;

namespace {
// Renders one small lit scene twice for each feature combination, once with program variants and
// once with the all-features program, and compares the pixels read back. The fixture opens a
// hidden window and builds the scene once per test; Render then sets the features, creates a new
// backend on that window, steps one frame and returns its picture. The whole comparison runs once
// per graphics API, chosen by the bool test parameter.
constexpr int kVariantWidth = 160, kVariantHeight = 100;

struct Features {
    bool shadows;
    bool pointLight;
    bool fog;
};

class VariantsGlTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        // The last argument keeps a video driver already set in the environment, so a run can
        // choose another one.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        RenderSettings::Reset();
        WindowSettings ws;
        ws.width = kVariantWidth;
        ws.height = kVariantHeight;
        ws.hidden = true;
        ws.gles = GetParam();
        std::string error;
        window = SdlWindow::Open(ws, error);
        ASSERT_NE(window, nullptr) << error;
        AddCamera(scene, "main", {0, 5, -9}, {0, 0, 0}, Colors::Black);
        AddMeshObject(scene, "ground", Primitives::Plane(30), ColorMaterial("Standard", Colors::Green, "ground"));
        AddMeshObject(scene, "box", Primitives::Cube(2), ColorMaterial("Standard", Colors::White, "box"), {0, 1, 0});
        GameObject& sun = scene.CreateGameObject("sun");
        sun.transform().SetRotation(Quat::Euler(50, 60, 0));
        sunLight = &sun.AddComponent<Light>();
        GameObject& lamp = scene.CreateGameObject("lamp");
        lamp.transform().SetPosition({-2, 1, -2});
        pointLight = &lamp.AddComponent<Light>();
        pointLight->type = LightType::Point;
        pointLight->color = Colors::Red;
        // The box centre is about 2.8 units from the lamp, so it lies well within this range.
        pointLight->range = 6;
    }
    void TearDown() override {
        // The renderer goes first, while the window its backend was created on is still open.
        renderer.reset();
        RenderSettings::Reset();
        QualitySettings::SetQualityLevel(2);
    }

    // Draws one frame with the given features and returns its pixels, or an empty vector if no
    // backend could be created. The caller's size check then fails the test, as ASSERT macros
    // cannot be used in a function that returns a value.
    std::vector<Color32> Render(const Features& f, bool variants) {
        QualitySettings::SetQualityLevel(f.shadows ? 2 : 0);
        // Must follow the level change, which sets the sample count to the level's own value.
        QualitySettings::SetAntiAliasing(0);
        sunLight->shadows = f.shadows ? LightShadows::Soft : LightShadows::None;
        pointLight->SetEnabled(f.pointLight);
        RenderSettings::fog = f.fog;
        // The camera is about 10 units from the box, between start and end, so fog tints it
        // without hiding it.
        RenderSettings::fogStartDistance = 4;
        RenderSettings::fogEndDistance = 20;
        // Drops the previous backend before the next one is created on the same window.
        renderer.reset();
        GlBackend::Settings gs;
        gs.loader = window->GetProcLoader();
        gs.gles = window->IsGles();
        gs.featureVariants = variants;
        std::string error;
        auto gl = GlBackend::Create(gs, error);
        EXPECT_NE(gl, nullptr) << error;
        if (!gl) return {};
        renderer = std::make_unique<RenderSystem>(runtime, std::move(gl));
        runtime.Step(1.0f / 60);
        std::vector<Color32> px;
        EXPECT_TRUE(renderer->Backend().ReadPixels(nullptr, {0, 0, kVariantWidth, kVariantHeight}, px));
        return px;
    }

    Runtime runtime;
    Scene& scene = runtime.ActiveScene();
    // Declared after the runtime and before the renderer: members are destroyed in reverse order,
    // so the renderer never outlives either.
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<RenderSystem> renderer;
    Light* sunLight = nullptr;
    Light* pointLight = nullptr;
};
}  // namespace

TEST_P(VariantsGlTest, PicturesAreByteIdenticalWhereAFeatureIsOff) {
    // The case with everything off must come first, because its picture is the reference for the
    // others.
    const Features cases[] = {
        {false, false, false},
        {true, false, false},
        {false, true, true},
        {true, true, false},
        {true, false, true},
    };
    std::vector<Color32> allOff;
    for (const Features& f : cases) {
        SCOPED_TRACE(testing::Message() << "shadows " << f.shadows << ", point light " << f.pointLight << ", fog " << f.fog);
        const std::vector<Color32> variant = Render(f, true);
        const std::vector<Color32> uniforms = Render(f, false);
        ASSERT_EQ(variant.size(), static_cast<size_t>(kVariantWidth * kVariantHeight));
        ASSERT_EQ(uniforms.size(), variant.size());
        // Counting the pixels, instead of comparing the whole buffer at once, lets a failure show
        // how far the pictures differ.
        size_t differing = 0;
        for (size_t i = 0; i < variant.size(); ++i)
            if (std::memcmp(&variant[i], &uniforms[i], sizeof(Color32)) != 0) ++differing;
        EXPECT_EQ(differing, 0u);
        // Without this check, both programs could ignore a feature and still match each other.
        if (allOff.empty()) {
            allOff = variant;
        } else {
            // Each feature shows: the pictures differ from the one with all of them off.
            EXPECT_NE(std::memcmp(allOff.data(), variant.data(), allOff.size() * sizeof(Color32)), 0);
        }
    }
}

// The parameter goes to the window's gles setting: false runs on desktop OpenGL, true on OpenGL
// ES.
INSTANTIATE_TEST_SUITE_P(Apis, VariantsGlTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Gles30" : "Gl33"; });
