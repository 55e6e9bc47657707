#include "src/gui/LoaderController.h"

#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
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
    // 3. Ready: the hare looks around for a moment.
    while (load->Progress() < 0.9f) co_await engine::EndOfFrame{};
    if (engine::Animation* hare = hareAnimation.Get()) hare->CrossFade("hare_lookAround", 0.2f);
    co_await engine::WaitSeconds{ReadyWait};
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

}  // namespace florimo
