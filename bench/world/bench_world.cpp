// One dab of the raise tool through the whole world path: the native sculpting call and its
// report, the world controller's rebuild of every reported segment (ground mesh, border walls,
// water borders, materials, collider marked, objects moved) and the next draw of those meshes,
// which in the GL variant re-uploads every rewritten vertex buffer. Headless by default (null
// backend); the GL variant opens an off-screen window and waits for the GPU after each draw.
//
// Also: building the world scene (controller, native map, 100 segments with their meshes).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "content/world/WorldScene.h"
#include "content/world/WorldTextures.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlBackend.h"
#include "engine/render/null/NullBackend.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"
#include "src/world/NatureSegment.h"
#include "src/world/SegmentWater.h"
#include "src/world/TextureController.h"

using namespace engine;
using namespace florimo;

namespace {

// The raise tool's brush (content/tools/tools.json).
constexpr float kRadiance = 7, kStrength = 1.4f, kSmooth = 0.15f, kResistance = 0.5f;

// A world scene in a runtime with a render system on the given backend.
class World {
public:
    explicit World(bool gl) {
        Log::SetEcho(false);
        runtime = std::make_unique<Runtime>();
        std::unique_ptr<RenderBackend> backend;
        if (gl) {
            WindowSettings ws;
            ws.width = ws.height = 64;
            ws.hidden = true;
            std::string error;
            window = SdlWindow::Open(ws, error);
            if (window) {
                GlBackend::Settings gs;
                gs.loader = window->GetProcLoader();
                gs.gles = window->IsGles();
                backend = GlBackend::Create(gs, error);
            }
            if (!backend) {
                failure = "no GL: " + error;
                return;
            }
        } else {
            backend = std::make_unique<NullBackend>();
        }
        render = std::make_unique<RenderSystem>(*runtime, std::move(backend));
        Scene& scene = runtime->ActiveScene();
        scene.BeginBuild();
        content::BuildWorld(scene);
        scene.EndBuild();
        runtime->RunFrames(2);  // segments start and make their water
        nc = NatureController::Instance();
        reportSubscription = NatureLib::OnSegmentsUpdated.Subscribe([this](int length, float, float) { reported = length; });
        changed.resize(static_cast<size_t>(nc->Segments * nc->Segments));
    }
    ~World() {
        reportSubscription.Reset();
        render.reset();
        runtime.reset();
        window.reset();
        Log::SetEcho(true);
    }

    // One dab at the i-th point of a walk over the map; every other lap digs back down, so the
    // ground keeps its shape however long the benchmark runs. Returns the number of segments rebuilt.
    int Dab(int i) {
        const int lap = i / kPoints;
        const float t = static_cast<float>(i % kPoints) / kPoints;
        const float x = 15 + 70 * t, z = 50 + 30 * std::sin(t * 6.2831853f);
        NatureLib::ToolRaise(x, z, kRadiance, lap % 2 ? -kStrength : kStrength, kSmooth, kResistance);
        return reported;
    }

    // The next draw of the rebuilt segments' meshes: ground, walls and water borders.
    void DrawChanged(int count) {
        const int n = NatureLib::GetSegmentRegister(std::span<int>(changed).first(static_cast<size_t>(count)));
        RenderBackend& b = render->Backend();
        b.BeginFrame(64, 64);
        CameraPass pass;
        pass.viewport = {0, 0, 64, 64};
        b.BeginCamera(pass);
        const TextureController& texc = *TextureController::Instance();
        auto draw = [&b](const Mesh* mesh, const Material* material) {
            if (!mesh || !material) return;
            DrawCommand c;
            c.mesh = mesh;
            c.material = material;
            c.queue = material->GetRenderQueue();
            b.Draw(c);
        };
        for (int k = 0; k < n; ++k) {
            const NatureSegment* s = nc->GetSegement(changed[static_cast<size_t>(k)]);
            if (!s) continue;
            draw(s->GroundMesh().get(), s->ActiveGroundMaterial().get());
            for (const EdgeMesh& e : s->Edges()) draw(e.DisplayMesh.get(), texc.EdgeMaterial.get());
            if (const SegmentWater* w = s->WaterObject()) {
                for (const auto* edge : {&w->XEdge(), &w->ZEdge()})
                    if (*edge) draw((*edge)->EdgeMesh.get(), w->EdgeMaterial.get());
            }
        }
        b.EndCamera();
        b.EndFrame();
        // Reading a pixel waits until the GPU has taken every upload and draw.
        (void)b.ReadPixels(nullptr, {0, 0, 1, 1}, pixel);
    }

    [[nodiscard]] const std::string& Failure() const { return failure; }
    [[nodiscard]] int SegmentVertices() const { return nc->GetSegement(0)->GroundMesh()->VertexCount(); }

private:
    static constexpr int kPoints = 32;
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<RenderSystem> render;
    NatureController* nc = nullptr;
    engine::Subscription reportSubscription;
    int reported = 0;
    std::vector<int> changed;
    std::vector<Color32> pixel;
    std::string failure;
};

void DabThroughTheWorld(benchmark::State& state, bool gl) {
    World world(gl);
    if (!world.Failure().empty()) {
        state.SkipWithError(world.Failure().c_str());
        return;
    }
    int i = 0;
    int64_t segments = 0;
    for (auto _ : state) {
        const int count = world.Dab(i++);
        world.DrawChanged(count);
        segments += count;
    }
    state.counters["segments/dab"] = benchmark::Counter(static_cast<double>(segments) / static_cast<double>(std::max(1, i)));
    state.counters["vertices/segment"] = world.SegmentVertices();
}

// The same draw of one dab's segments without the dab: what the GL variant costs besides the
// uploads and the rebuild (frame set-up, drawing, waiting for the GPU).
void DrawWithoutDab(benchmark::State& state, bool gl) {
    World world(gl);
    if (!world.Failure().empty()) {
        state.SkipWithError(world.Failure().c_str());
        return;
    }
    const int count = world.Dab(0);
    for (auto _ : state) world.DrawChanged(count);
    state.counters["segments"] = count;
}

void BM_DabHeadless(benchmark::State& state) { DabThroughTheWorld(state, false); }
void BM_DabGl(benchmark::State& state) { DabThroughTheWorld(state, true); }
void BM_DrawOnlyGl(benchmark::State& state) { DrawWithoutDab(state, true); }
BENCHMARK(BM_DabHeadless)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DabGl)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawOnlyGl)->Unit(benchmark::kMicrosecond);

// Building the world scene and its first frame: controller, native map, every segment with its
// meshes and water (the terrain textures' pixels are made on worker threads meanwhile).
void BM_BuildWorld(benchmark::State& state) {
    Log::SetEcho(false);
    for (auto _ : state) {
        Runtime runtime;
        Scene& scene = runtime.ActiveScene();
        scene.BeginBuild();
        content::BuildWorld(scene);
        scene.EndBuild();
        runtime.Step(1.0f / 60.0f);
        // The textures' pixels are made off the main thread and not part of the build.
        state.PauseTiming();
        content::FinishTerrainTextures();
        state.ResumeTiming();
    }
    Log::SetEcho(true);
}
BENCHMARK(BM_BuildWorld)->Unit(benchmark::kMillisecond);

// Making one terrain texture (the start-up pays for four at the device's ground resolution).
void BM_TerrainTexture(benchmark::State& state) {
    const auto kind = static_cast<content::TerrainTexture>(state.range(0));
    const int size = static_cast<int>(state.range(1));
    for (auto _ : state) benchmark::DoNotOptimize(content::MakeTerrainTexture(kind, size));
    state.SetLabel(kind == content::TerrainTexture::Border ? "border" : "ground");
}
BENCHMARK(BM_TerrainTexture)->ArgsProduct({{0, 3}, {1024, 2048}})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The GL variant draws off-screen when there is no display.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
