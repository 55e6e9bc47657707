/*
 * Fades the animal's shown model by swapping its material to the fade shader and writing "_Fade"
 * from tween steps. FadeIn and FadeOut each start a tween whose steps end in UpdateProgress, which
 * marks the fade finished; Update then holds the end look. The fadeIn flag decides which of two
 * opposite tweens still counts. The renderer is looked up afresh at each step, so a view change in
 * mid-fade is followed.
 */
#include "src/animals/AnimalFade.h"

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "src/animals/AnimalGameObject.h"
#include "src/ecosystem/AnimalController.h"
#include "src/foundation/SimplyTween.h"

namespace florimo {

void AnimalFade::Awake() {
    if (!animalGameObject) animalGameObject = GetComponent<AnimalGameObject>();
    if (animalGameObject) animalGameObject->AnimalFade = this;
}

void AnimalFade::Start() { TakeShaders(); }

// Called by both fades as well as by Start, because a fade may be asked for before this component
// has started. Shaders already set are kept.
void AnimalFade::TakeShaders() {
    if (!animalController) animalController = AnimalController::Instance();
    if (!animalController) return;
    if (!fadeShader) fadeShader = animalController->FadeAnimalShader;
    if (!normalShader) normalShader = animalController->AnimalShader;
}

engine::Renderer* AnimalFade::ActiveRenderer() const {
    return animalGameObject ? animalGameObject->ActiveMeshRenderer.Get() : nullptr;
}

bool AnimalFade::CarriesFadeShader() const {
    engine::Renderer* r = ActiveRenderer();
    const auto& material = r ? r->SharedMaterial() : nullptr;
    return material && fadeShader && material->GetShader() == fadeShader;
}

bool AnimalFade::SetShader(engine::Renderer* renderer, const std::shared_ptr<engine::Shader>& shader) {
    if (!renderer) return false;
    // A missing shader counts as success and leaves the material as it is.
    if (!shader) return true;
    engine::Material* m = renderer->GetMaterial();
    if (m && m->GetShader() != shader) m->SetShader(shader);
    return true;
}

void AnimalFade::FadeIn(float duration) {
    TakeShaders();
    fadeIn = true;
    finished = false;
    if (engine::Renderer* r = ActiveRenderer()) r->SetEnabled(false);
    StartCoroutine(SimplyTween::StartTweenCO([this](float p) { return UpdateFadeIn(p); }, duration, FadeInCurve,
                                             FadeInDelay));
}

void AnimalFade::FadeOut(float duration) {
    TakeShaders();
    fadeIn = false;
    finished = false;
    SetShader(ActiveRenderer(), fadeShader);
    StartCoroutine(SimplyTween::StartTweenCO([this](float p) { return UpdateFadeOut(p); }, duration, FadeOutCurve, 0));
}

bool AnimalFade::UpdateFadeIn(float progress) {
    if (!fadeIn) return false;
    UpdateProgress(progress);
    return fadeIn;
}

bool AnimalFade::UpdateFadeOut(float progress) {
    if (fadeIn) return false;
    UpdateProgress(progress);
    return !fadeIn;
}

void AnimalFade::UpdateProgress(float progress) {
    if (progress < 1) {
        engine::Renderer* r = ActiveRenderer();
        // Catches the renderer hidden by FadeIn and one that a view change made active during the
        // fade.
        if (r && !CarriesFadeShader()) {
            r->SetEnabled(true);
            SetShader(r, fadeShader);
        }
        if (r)
            if (engine::Material* m = r->GetMaterial()) m->SetFloat("_Fade", progress);
        return;
    }
    finished = true;
}

void AnimalFade::Update() {
    if (!finished) return;
    engine::Renderer* r = ActiveRenderer();
    if (!r) return;
    if (fadeIn) {
        r->SetEnabled(true);
        SetShader(r, normalShader);
        return;
    }
    // A model switched in after the fade-out would otherwise show in full, so it is put at 0 too.
    if (!CarriesFadeShader()) {
        SetShader(r, fadeShader);
        if (engine::Material* m = r->GetMaterial()) m->SetFloat("_Fade", 0);
    }
}

}  // namespace florimo
