// A skinned strip drawn by real OpenGL (off-screen), posed by the GPU path and by the CPU path: the two
// pictures agree, on OpenGL 3.3 core and on OpenGL ES 3.0.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlBackend.h"
#include "RenderTestScene.h"

using namespace engine;
using namespace render_test;

namespace {
constexpr int kSkinWidth = 160, kSkinHeight = 120;
// Sixteen gaps over 4 units put the rows 0.25 apart, so several of them fall within the blend zone
// and the bend is a curve, not a single fold.
constexpr int kRows = 17;  // rows of two vertices from y = 0 to y = 4

// A strip one unit wide and four high, on bone 0 (at the origin) below y = 1.5, on bone 1 (at y = 2)
// above y = 2.5, blended in between; both faces drawn.
std::shared_ptr<Mesh> Strip() {
    auto mesh = std::make_shared<Mesh>("strip");
    std::vector<Vector3> v, n;
    std::vector<BoneWeight> w;
    for (int r = 0; r < kRows; ++r) {
        const float y = 4.0f * static_cast<float>(r) / (kRows - 1);
        // The share of bone 1: 0 up to y = 1.5, then for example 0.25 at y = 1.75 and 0.5 at y =
        // 2, and 1 from y = 2.5. Bone 0 gets the rest, so the weights add up to 1.
        const float upper = std::clamp(y - 1.5f, 0.0f, 1.0f);
        for (float x : {-0.5f, 0.5f}) {
            v.emplace_back(x, y, 0);
            n.emplace_back(0, 0, -1);
            BoneWeight bw;
            bw.boneIndex1 = 1;
            bw.weight0 = 1 - upper;
            bw.weight1 = upper;
            w.push_back(bw);
        }
    }
    std::vector<int> tris;
    for (int r = 0; r + 1 < kRows; ++r) {
        const int a = 2 * r, b = a + 1, c = a + 2, d = a + 3;
        // Two triangles fill the cell, and the same two follow with reversed winding, so face
        // culling does not hide the strip from either side. The first cell gives 0 2 1, 1 2 3,
        // then 0 1 2, 1 3 2.
        tris.insert(tris.end(), {a, c, b, b, c, d, a, b, c, b, d, c});
    }
    mesh->SetVertices(v);
    mesh->SetNormals(n);
    mesh->SetBoneWeights(w);
    mesh->SetTriangles(std::span<const int>(tris), 0, true);
    // The second matrix undoes bone 1's rest position: a vertex at y = 2 becomes that bone's
    // origin, the point the strip bends around.
    const Matrix4x4 bind[] = {Matrix4x4(1), glm::translate(Matrix4x4(1), Vector3(0, -2, 0))};
    mesh->SetBindposes(bind);
    return mesh;
}

// SetUp opens the window and poses the scene but makes no renderer; Render builds one for the
// skinning path asked for. Window, scene and pose are shared, so two pictures of one test differ
// in that path alone.
class SkinningGlTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        RenderSettings::Reset();
        QualitySettings::SetQualityLevel(0);
        WindowSettings ws;
        ws.width = kSkinWidth;
        ws.height = kSkinHeight;
        ws.hidden = true;
        ws.gles = GetParam();
        std::string error;
        window = SdlWindow::Open(ws, error);
        ASSERT_NE(window, nullptr) << error;

        camera = &AddCamera(scene, "cam", {0, 2, -8}, {0, 2, 0});
        GameObject& sun = scene.CreateGameObject("sun");
        sun.transform().SetRotation(Quat::Euler(20, 10, 0));
        Light& light = sun.AddComponent<Light>();
        light.type = LightType::Directional;
        light.shadows = LightShadows::None;
        GameObject& body = scene.CreateGameObject("body");
        GameObject& b0 = scene.CreateGameObject("b0", &body.transform());
        GameObject& b1 = scene.CreateGameObject("b1", &b0.transform());
        b1.transform().SetLocalPosition({0, 2, 0});
        // The upper bone bends 60 degrees: the strip's top end swings from (0, 4) to (-1.73, 3).
        b1.transform().SetLocalRotation(Quat::Euler(0, 0, 60));
        auto& skin = body.AddComponent<SkinnedMeshRenderer>();
        skin.SetSharedMesh(Strip());
        skin.SetSharedMaterial(ColorMaterial("Standard", Color(0.9f, 0.8f, 0.3f, 1), "strip"));
        skin.bones = {&b0.transform(), &b1.transform()};
    }
    void TearDown() override {
        // The renderer goes before the settings are put back, and while the window's context is
        // still open.
        renderer.reset();
        RenderSettings::Reset();
        QualitySettings::SetQualityLevel(2);
    }

    // Draws one frame with a fresh renderer and returns the whole window, bottom row first. If the
    // backend cannot be created it records a failure and returns an empty vector, which callers
    // must check before indexing.
    std::vector<Color32> Render(bool gpuSkinning) {
        // The previous backend is released before the next one is created on the same context.
        renderer.reset();
        GlBackend::Settings gs;
        gs.loader = window->GetProcLoader();
        gs.gles = window->IsGles();
        gs.gpuSkinning = gpuSkinning;
        std::string error;
        auto gl = GlBackend::Create(gs, error);
        EXPECT_NE(gl, nullptr) << error;
        if (!gl) return {};
        renderer = std::make_unique<RenderSystem>(runtime, std::move(gl));
        runtime.Step(1.0f / 60);
        std::vector<Color32> px;
        EXPECT_TRUE(renderer->Backend().ReadPixels(nullptr, {0, 0, kSkinWidth, kSkinHeight}, px));
        return px;
    }
    // Looks up the pixel holding a world point in a picture from Render. px must be a full frame
    // and the point in view, since the index is not checked.
    Color32 At(const std::vector<Color32>& px, const Vector3& world) const {
        const Vector3 s = camera->WorldToScreenPoint(world);
        return px[static_cast<size_t>(static_cast<int>(s.y)) * kSkinWidth + static_cast<size_t>(static_cast<int>(s.x))];
    }

    Runtime runtime;
    Scene& scene = runtime.ActiveScene();
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<RenderSystem> renderer;
    Camera* camera = nullptr;
};

// Matches the blue that AddCamera clears to by default. The strip's material has a blue share of
// just 0.3 and plenty of red and green, so lit parts of it stay outside these limits.
bool IsBackground(Color32 c) { return c.r < 30 && c.g < 30 && c.b > 200; }
}  // namespace

TEST_P(SkinningGlTest, GpuPoseMatchesTheCpuPose) {
    const std::vector<Color32> gpu = Render(true);
    const std::vector<Color32> cpu = Render(false);
    ASSERT_EQ(gpu.size(), cpu.size());
    // Comes before the lookups below, because two failed renders would both be empty and so equal
    // in size.
    ASSERT_FALSE(gpu.empty());
    for (const auto* px : {&gpu, &cpu}) {
        // The bend carries the upper part along (-0.87, 0.5) from (0, 2): 1.6 units on is about
        // (-1.4, 2.8), so this point is well within the strip's width.
        EXPECT_FALSE(IsBackground(At(*px, {-1.4f, 2.9f, 0}))) << "the bent top";
        EXPECT_TRUE(IsBackground(At(*px, {0, 3.8f, 0}))) << "where the top stood unbent";
        EXPECT_FALSE(IsBackground(At(*px, {0, 0.5f, 0}))) << "the lower half";
    }
    // Edges may differ by rounding; the colours inside may not.
    int differing = 0, lit = 0;
    for (size_t i = 0; i < gpu.size(); ++i) {
        const int d = std::max({std::abs(gpu[i].r - cpu[i].r), std::abs(gpu[i].g - cpu[i].g), std::abs(gpu[i].b - cpu[i].b)});
        if (d > 3) ++differing;
        if (!IsBackground(cpu[i])) ++lit;
    }
    // Makes sure there is a strip to compare; two pictures of bare background would agree
    // perfectly.
    EXPECT_GT(lit, 300);
    EXPECT_LE(differing, 12) << "of " << lit << " pixels of the strip";
}

INSTANTIATE_TEST_SUITE_P(Apis, SkinningGlTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Gles30" : "Gl33"; });
