// Frame cost of the renderer: the test scene drawn by OpenGL off-screen at 1280 x 800 (software GL on
// machines without a GPU: a figure to track), and the CPU side of culling and sorting many draws.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "content/demo/TestScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/Graphics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shaders.h"
#include "engine/render/gl/GlBackend.h"
#include "engine/render/Texture2D.h"
#include "engine/render/null/NullBackend.h"

using namespace engine;

namespace {
// One frame of the test scene per iteration, waited for (a one-pixel read-back ends the frame's GL work).
void BM_TestSceneFrameGl(benchmark::State& state) {
    // The level, the log echo and the environment variable belong to the process rather than to
    // this function, so they carry over into benchmarks that run later in the same executable.
    Log::SetEcho(false);
    // Has to come before the window is opened, because SDL reads the driver name when its video
    // part starts. The last argument 0 keeps a value already set in the environment, so a run can
    // still choose another driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
    Runtime runtime;
    WindowSettings ws;
    ws.width = 1280;
    ws.height = 800;
    ws.hidden = true;
    std::string error;
    auto window = SdlWindow::Open(ws, error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto gl = GlBackend::Create({window->GetProcLoader(), false, nullptr}, error);
    if (!gl) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The renderer takes over the backend here and gl is empty afterwards. Locals are destroyed in
    // reverse order, so the renderer and its backend go before the window that supplied the GL
    // loader, and before the runtime.
    RenderSystem renderer(runtime, std::move(gl));
    runtime.Scenes().RegisterScene("Test", florimo::content::BuildTestScene);
    runtime.Scenes().LoadScene("Test");
    std::vector<Color32> pixel;
    for (int i = 0; i < 5; ++i) runtime.Step(1.0f / 60);  // shaders compiled, meshes uploaded
    for (auto _ : state) {
        runtime.Step(1.0f / 60);
        renderer.Backend().ReadPixels(nullptr, {0, 0, 1, 1}, pixel);
    }
    // The argument serves twice, as the quality level set above and as the index into the list of
    // level names, so a new Arg must be valid for both.
    state.SetLabel(QualitySettings::Names()[static_cast<size_t>(state.range(0))]);
    // Puts the process-wide level at 2 for whichever benchmark runs next.
    QualitySettings::SetQualityLevel(2);
}
// Wall time is reported because CPU time of this thread would miss work done by the GPU or by the
// driver's own threads.
BENCHMARK(BM_TestSceneFrameGl)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Culling, sorting and submitting N renderers plus N queued meshes to the null backend.
void BM_CollectAndSortNull(benchmark::State& state) {
    Log::SetEcho(false);
    QualitySettings::SetQualityLevel(0);
    Runtime runtime;
    RenderSystem renderer(runtime, std::make_unique<NullBackend>());
    Scene& scene = runtime.ActiveScene();
    GameObject& camObject = scene.CreateGameObject("cam");
    camObject.transform().SetPosition({50, 40, -20});
    camObject.transform().LookAt(Vector3(50, 0, 50));
    camObject.AddComponent<Camera>();
    const int n = static_cast<int>(state.range(0));
    auto cube = Primitives::Cube(1);
    std::vector<std::shared_ptr<Material>> materials;
    // Odd materials are transparent and even ones opaque, four of each. Renderer i takes material
    // i % 8, so neighbours in creation order differ in both material and shader.
    for (int i = 0; i < 8; ++i) materials.push_back(std::make_shared<Material>(Shaders::Builtin(i % 2 ? "Unlit/Transparent" : "Standard")));
    for (int i = 0; i < n; ++i) {
        GameObject& go = scene.CreateGameObject("r");
        // Rows of 100 along x: i = 250 stands at x 50, z 2. The integer division is intended, and
        // 10000 renderers fill a 100 by 100 square.
        go.transform().SetPosition({static_cast<float>(i % 100), 0, static_cast<float>(i / 100)});
        go.AddComponent<MeshFilter>().SetSharedMesh(cube);
        go.AddComponent<MeshRenderer>().SetSharedMaterial(materials[static_cast<size_t>(i) % materials.size()]);
    }
    // Declared outside the loop because the queued draws receive its address, so it has to outlive
    // the step that consumes them.
    MaterialPropertyBlock block;
    block.SetFloat("_Fade", 0.5f);
    for (auto _ : state) {
        // Queued again for every frame, so the cost of queueing is part of the measured time.
        // Every fourth mesh carries the property block; those have i % 8 equal to 0 or 4, so they
        // all use an opaque material.
        for (int i = 0; i < n; ++i)
            Graphics::DrawMesh(cube, glm::translate(Matrix4x4(1), Vector3(i % 100, 2, i / 100)),
                               materials[static_cast<size_t>(i) % materials.size()], 0, nullptr, i % 4 ? nullptr : &block);
        runtime.Step(1.0f / 60);
    }
    // Each iteration handles n renderers and n queued meshes, so 1000 counts as 2000 items,
    // whether or not culling drops some of them.
    state.SetItemsProcessed(state.iterations() * n * 2);
    QualitySettings::SetQualityLevel(2);
}
BENCHMARK(BM_CollectAndSortNull)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
// The CPU side of 2 000 draws with 50 materials (10 textures among them) into a small target, so that
// pixel work does not count: arg 1 sends each material's uniforms and textures only when they change
// between draws, arg 0 sends everything on every draw (as before that cache).
void BM_ManyMaterialsGl(benchmark::State& state) {
    Log::SetEcho(false);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    QualitySettings::SetQualityLevel(0);
    Runtime runtime;
    WindowSettings ws;
    ws.width = 64;
    ws.height = 64;
    ws.hidden = true;
    std::string error;
    auto window = SdlWindow::Open(ws, error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    GlBackend::Settings gs;
    gs.loader = window->GetProcLoader();
    gs.sendCaching = state.range(0) != 0;
    auto gl = GlBackend::Create(gs, error);
    if (!gl) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Taken before the move, since gl is null after it. The pointer is valid as long as the
    // renderer that owns the backend, and is needed for the GL counters.
    GlBackend* backend = gl.get();
    RenderSystem renderer(runtime, std::move(gl));
    Scene& scene = runtime.ActiveScene();
    GameObject& camObject = scene.CreateGameObject("cam");
    camObject.transform().SetPosition({25, 60, -30});
    camObject.transform().LookAt(Vector3(25, 0, 20));
    // The farthest cubes are about 95 units from the camera, well inside this distance.
    camObject.AddComponent<Camera>().farClipPlane = 300;
    std::vector<std::shared_ptr<Texture2D>> textures;
    for (int t = 0; t < 10; ++t) {
        auto tex = std::make_shared<Texture2D>(16, 16);
        // 256 is 16 x 16 pixels and must follow the texture's size. Red reaches 9 * 25 = 225,
        // which still fits a byte.
        std::vector<Color32> px(256, Color32{static_cast<uint8_t>(t * 25), 200, 100, 255});
        tex->SetPixels32(px);
        tex->Apply();
        textures.push_back(tex);
    }
    std::vector<std::shared_ptr<Material>> materials;
    for (int i = 0; i < 50; ++i) {
        auto m = std::make_shared<Material>(Shaders::Builtin(i % 5 == 4 ? "Unlit" : "Standard"));
        m->SetColor(Color(0.5f + 0.01f * static_cast<float>(i), 0.6f, 0.7f, 1));
        // Each texture is shared by five materials. Every fifth material is unlit, so textures 4
        // and 9 appear on unlit materials alone and the other eight on standard ones alone.
        m->SetMainTexture(textures[static_cast<size_t>(i % 10)]);
        materials.push_back(m);
    }
    auto cube = Primitives::Cube(0.8f);
    for (int i = 0; i < 2000; ++i) {
        GameObject& go = scene.CreateGameObject("r");
        go.transform().SetPosition({static_cast<float>(i % 50), 0, static_cast<float>(i / 50)});
        go.AddComponent<MeshFilter>().SetSharedMesh(cube);
        // 7 and 50 share no factor, so each run of 50 cubes uses every material once (0, 7, 14,
        // and so on, with i = 8 wrapping to 6) and each material ends up on 40 cubes.
        go.AddComponent<MeshRenderer>().SetSharedMaterial(materials[static_cast<size_t>(i * 7) % materials.size()]);
    }
    std::vector<Color32> pixel;
    for (int i = 0; i < 5; ++i) runtime.Step(1.0f / 60);
    // Read after the warm-up steps, so that their sends and binds stay out of the differences
    // taken below, which are then divided by the iterations to give figures per frame.
    const GlBackend::Counters before = backend->GetCounters();
    for (auto _ : state) {
        runtime.Step(1.0f / 60);
        renderer.Backend().ReadPixels(nullptr, {0, 0, 1, 1}, pixel);
    }
    const GlBackend::Counters after = backend->GetCounters();
    const double frames = static_cast<double>(state.iterations());
    state.counters["draws"] = static_cast<double>(after.draws - before.draws) / frames;
    state.counters["materialSends"] = static_cast<double>(after.materialSends - before.materialSends) / frames;
    state.counters["textureBinds"] = static_cast<double>(after.textureBinds - before.textureBinds) / frames;
    state.counters["programChanges"] = static_cast<double>(after.programChanges - before.programChanges) / frames;
    state.SetLabel(gs.sendCaching ? "sent on change" : "sent every draw");
    QualitySettings::SetQualityLevel(2);
}
BENCHMARK(BM_ManyMaterialsGl)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
