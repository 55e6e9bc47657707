// The CPU cost of skinned animals: posing (the animation player on 24 bones) and submitting N animals of
// 1 500 vertices a frame. "Gpu" hands the bind-pose mesh and the bone matrices to the backend, as the GL
// backend takes them; "Cpu" blends every vertex on the CPU first, as the null backend wants it. The
// backend here only counts, so the figures are the engine's side alone. The Gl variants draw for real,
// off-screen, with the vertex upload of the CPU path or the bone upload of the GPU path.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shaders.h"
#include "engine/render/gl/GlBackend.h"

using namespace engine;

namespace {
constexpr int kBones = 24, kRings = 60, kRingVertices = 25;  // 1 500 vertices

class CountingBackend final : public RenderBackend {
public:
    explicit CountingBackend(int gpuBones) : gpuBones(gpuBones) {}
    [[nodiscard]] const char* Name() const override { return "counting"; }
    [[nodiscard]] int MaxGpuBones() const override { return gpuBones; }
    void BeginFrame(int, int) override {}
    void RenderShadows(const ShadowData&, std::span<const DrawCommand* const>) override {}
    void BeginCamera(const CameraPass&) override {}
    void Draw(const DrawCommand& d) override {
        ++draws;
        vertices += d.mesh->VertexCount();
    }
    void DrawLines(std::span<const LineVertex>, bool) override {}
    void EndCamera() override {}
    void EndFrame() override {}
    bool ReadPixels(const RenderTexture*, const RectInt&, std::vector<Color32>&) override { return false; }
    void Blit(const std::shared_ptr<Texture>&, RenderTexture*, const Material&) override {}
    bool CreateRenderTexture(RenderTexture&) override { return false; }
    int gpuBones;
    int64_t draws = 0, vertices = 0;
};

// Bone i's parent: a spine of eight, then legs, ears and tail of two bones each hung on the spine.
int ParentOf(int i) { return i == 0 ? -1 : i < 8 ? i - 1 : (i % 2 == 0 ? (i - 8) / 2 : i - 1); }

struct AnimalAssets {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<AnimationClip> clip;
    std::shared_ptr<Material> material;
};

std::vector<std::string> BonePaths() {
    std::vector<std::string> paths(kBones);
    for (int i = 0; i < kBones; ++i) {
        const int p = ParentOf(i);
        paths[static_cast<size_t>(i)] = (p < 0 ? "" : paths[static_cast<size_t>(p)] + "/") + "b" + std::to_string(i);
    }
    return paths;
}

// A tube along the bones: ring r belongs to bones k and k + 1 by its place along the tube.
AnimalAssets MakeAssets() {
    AnimalAssets a;
    a.mesh = std::make_shared<Mesh>("animal");
    std::vector<Vector3> v, n;
    std::vector<BoneWeight> w;
    for (int r = 0; r < kRings; ++r) {
        const float along = static_cast<float>(r) / (kRings - 1) * (kBones - 1);
        const int k = std::min(static_cast<int>(along), kBones - 2);
        for (int j = 0; j < kRingVertices; ++j) {
            const float angle = 6.2831853f * static_cast<float>(j) / kRingVertices;
            v.emplace_back(0.1f * std::cos(angle), along * 0.1f, 0.1f * std::sin(angle));
            n.emplace_back(std::cos(angle), 0, std::sin(angle));
            BoneWeight bw;
            bw.boneIndex0 = k;
            bw.boneIndex1 = k + 1;
            bw.weight1 = along - static_cast<float>(k);
            bw.weight0 = 1 - bw.weight1;
            w.push_back(bw);
        }
    }
    std::vector<int> tris;
    for (int r = 0; r + 1 < kRings; ++r)
        for (int j = 0; j < kRingVertices; ++j) {
            const int a0 = r * kRingVertices + j, a1 = r * kRingVertices + (j + 1) % kRingVertices;
            const int b0 = a0 + kRingVertices, b1 = a1 + kRingVertices;
            tris.insert(tris.end(), {a0, b0, a1, a1, b0, b1});
        }
    a.mesh->SetVertices(v);
    a.mesh->SetNormals(n);
    a.mesh->SetBoneWeights(w);
    a.mesh->SetTriangles(std::span<const int>(tris), 0, true);
    // Bone i stands at height 0.1 i in the bind pose; its bind pose takes mesh space into its own.
    std::vector<Matrix4x4> bind;
    for (int i = 0; i < kBones; ++i) bind.push_back(glm::translate(Matrix4x4(1), Vector3(0, -0.1f * i, 0)));
    a.mesh->SetBindposes(bind);

    a.clip = std::make_shared<AnimationClip>();
    a.clip->SetWrapMode(WrapMode::Loop);
    const auto paths = BonePaths();
    for (int i = 0; i < kBones; ++i) {
        const float swing = 10.0f + static_cast<float>(i % 5) * 4.0f;
        for (float t : {0.0f, 0.5f, 1.0f}) a.clip->AddEulerKey(paths[static_cast<size_t>(i)], t, {t == 0.5f ? swing : -swing, 0, swing * 0.5f});
    }
    a.material = std::make_shared<Material>(Shaders::Builtin("Standard"), "fur");
    return a;
}

void AddAnimal(Scene& scene, const AnimalAssets& a, const Vector3& at, int index) {
    GameObject& root = scene.CreateGameObject("animal");
    root.transform().SetPosition(at);
    std::vector<Transform*> bones(kBones);
    for (int i = 0; i < kBones; ++i) {
        const int p = ParentOf(i);
        Transform* parent = p < 0 ? &root.transform() : bones[static_cast<size_t>(p)];
        GameObject& b = scene.CreateGameObject("b" + std::to_string(i), parent);
        b.transform().SetLocalPosition({0, i == 0 ? 0.0f : 0.1f, 0});
        bones[static_cast<size_t>(i)] = &b.transform();
    }
    auto& skin = root.AddComponent<SkinnedMeshRenderer>();
    skin.SetSharedMesh(a.mesh);
    skin.SetSharedMaterial(a.material);
    for (Transform* b : bones) skin.bones.emplace_back(b);
    auto& player = root.AddComponent<Animation>();
    player.AddClip(a.clip, "walk");
    player.Play("walk");
    if (AnimationState* s = player["walk"]) s->SetTime(0.037f * static_cast<float>(index));
}

void FillScene(Runtime& runtime, int count) {
    Scene& scene = runtime.ActiveScene();
    GameObject& cam = scene.CreateGameObject("camera");
    cam.transform().SetPosition({0, 30, -40});
    cam.transform().LookAt(Vector3(0, 0, 0));
    cam.AddComponent<Camera>().farClipPlane = 500;
    static const AnimalAssets assets = MakeAssets();
    for (int i = 0; i < count; ++i)
        AddAnimal(scene, assets, {static_cast<float>(i % 20) * 2 - 20, 0, static_cast<float>(i / 20) * 2 - 10}, i);
}

void RunCounting(benchmark::State& state, int gpuBones) {
    Log::SetEcho(false);
    QualitySettings::SetQualityLevel(0);
    Runtime runtime;
    auto backend = std::make_unique<CountingBackend>(gpuBones);
    CountingBackend* counting = backend.get();
    RenderSystem renderer(runtime, std::move(backend));
    const int count = static_cast<int>(state.range(0));
    FillScene(runtime, count);
    for (int i = 0; i < 3; ++i) runtime.Step(1.0f / 60);
    counting->draws = 0;
    for (auto _ : state) runtime.Step(1.0f / 60);
    if (counting->draws != static_cast<int64_t>(state.iterations()) * count)
        state.SkipWithError("not every animal was drawn");
    QualitySettings::SetQualityLevel(2);
}

void BM_SkinnedAnimals(benchmark::State& state) { RunCounting(state, 48); }
void BM_SkinnedAnimalsCpu(benchmark::State& state) { RunCounting(state, 0); }
BENCHMARK(BM_SkinnedAnimals)->Arg(36)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkinnedAnimalsCpu)->Arg(36)->Arg(200)->Unit(benchmark::kMillisecond);

// Real GL off-screen (1280 x 800, no multisampling): args are the animal count and 1 for the GPU path.
void BM_SkinnedAnimalsGl(benchmark::State& state) {
    Log::SetEcho(false);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    QualitySettings::SetQualityLevel(0);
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
    GlBackend::Settings gs;
    gs.loader = window->GetProcLoader();
    gs.gpuSkinning = state.range(1) != 0;
    auto gl = GlBackend::Create(gs, error);
    if (!gl) {
        state.SkipWithError(error.c_str());
        return;
    }
    RenderSystem renderer(runtime, std::move(gl));
    FillScene(runtime, static_cast<int>(state.range(0)));
    std::vector<Color32> pixel;
    for (int i = 0; i < 5; ++i) runtime.Step(1.0f / 60);
    for (auto _ : state) {
        runtime.Step(1.0f / 60);
        renderer.Backend().ReadPixels(nullptr, {0, 0, 1, 1}, pixel);
    }
    state.SetLabel(gs.gpuSkinning ? "gpu skinning" : "cpu skinning");
    QualitySettings::SetQualityLevel(2);
}
BENCHMARK(BM_SkinnedAnimalsGl)->Args({36, 0})->Args({36, 1})->Args({200, 0})->Args({200, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
