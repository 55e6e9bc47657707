#include "src/gui/LoaderController.h"

#include <chrono>
#include <set>
#include <utility>

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "src/foundation/Ease.h"

namespace florimo {

void LoaderController::Start() { StartCoroutine(Run()); }

void LoaderController::SetAlpha(float a) {
    alpha = a;
    if (fadeMat) fadeMat->SetColor("_Color", engine::Color(1, 1, 1, a));
    if (engine::Renderer* r = fadeRender.Get()) r->SetEnabled(a > 0);
}

engine::Sequence LoaderController::Run() {
    const float d = FadeSeconds;
    if (engine::Renderer* r = fadeRender.Get()) fadeMat = r->GetMaterial();
    if (WarmUp) WarmUp();
    // 1. In from white.
    float t = 0;
    do {
        t += engine::Time::deltaTime;
        SetAlpha(Ease::SineEaseIn(std::min(t, d), 1, -1, d));
        co_await engine::EndOfFrame{};
    } while (t < d);
    // 2. Warmed up, then the main scene in the background.
    SetAlpha(0);
    while (WarmedUp && !WarmedUp()) co_await engine::EndOfFrame{};
    load = engine::Runtime::Current().Scenes().LoadSceneAsync(MainScene);
    if (!load) {
        engine::Log::Error("Loader: no scene " + MainScene + " to load");
        co_return;
    }
    load->allowSceneActivation = false;
    // 3. Ready: the hare looks around for a moment while the main scene's shaders are warmed up.
    while (load->Progress() < 0.9f) co_await engine::EndOfFrame{};
    if (engine::Scene* main = engine::Runtime::Current().Scenes().LoadingScene()) GatherWarmups(*main);
    if (engine::Animation* hare = hareAnimation.Get()) hare->CrossFade("hare_lookAround", 0.2f);
    float waited = 0;
    do {
        WarmUpSome();
        co_await engine::EndOfFrame{};
        waited += engine::Time::deltaTime;
    } while (waited < ReadyWait || warmed < WarmupShaders.size());
    // 4. Out to white.
    t = 0;
    while (t < d) {
        t += engine::Time::deltaTime;
        SetAlpha(Ease::SineEaseOut(std::min(t, d), 0, 1, d));
        co_await engine::EndOfFrame{};
    }
    SetAlpha(1);
    co_await engine::EndOfFrame{};
    // 5. The main scene replaces this one.
    activated = true;
    load->allowSceneActivation = true;
}

void LoaderController::GatherWarmups(engine::Scene& main) {
    std::set<std::pair<const engine::Shader*, unsigned>> seen;
    for (const ShaderWarmup& w : WarmupShaders) seen.emplace(w.shader.get(), w.features);
    const auto add = [&](const std::shared_ptr<engine::Shader>& shader, unsigned features) {
        if (shader && seen.emplace(shader.get(), features).second) WarmupShaders.push_back({shader, features});
    };
    // The scene's draws are fogged as its settings say; its first view has no shadows (the zoom view,
    // which has them, is a dive away).
    const unsigned fog = engine::RenderSettings::fog ? engine::ShaderFeature::Fog : 0u;
    // Not yet awake, the scene's components are not live: its objects are walked instead.
    std::vector<engine::Renderer*> renderers;
    for (engine::GameObject* root : main.RootObjects())
        for (engine::Renderer* r : root->GetComponentsInChildren<engine::Renderer>(true)) renderers.push_back(r);
    for (engine::Renderer* r : renderers) {
        const unsigned skinned = dynamic_cast<engine::SkinnedMeshRenderer*>(r) ? engine::ShaderFeature::Skinned : 0u;
        for (const auto& m : r->SharedMaterials())
            if (m) add(m->GetShader(), skinned | fog);
    }
    // The shaders made for the scene's materials that no renderer holds yet (the ground's, the trees').
    for (const std::string& path : engine::Resources::Paths("Shaders/"))
        add(engine::Resources::TryLoad<engine::Shader>(path), fog);
}

void LoaderController::WarmUpSome() {
    engine::RenderSystem* renderer = engine::RenderSystem::Current();
    if (!renderer) {
        warmed = WarmupShaders.size();
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    while (warmed < WarmupShaders.size()) {
        const ShaderWarmup& w = WarmupShaders[warmed++];
        if (w.shader) (void)renderer->Backend().WarmUpShader(*w.shader, w.features);
        if (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >= WarmupBudgetMs) break;
    }
}

}  // namespace florimo
