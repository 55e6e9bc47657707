#pragma once
// The two shader fades of an animal: in (hidden for one second, then "_Fade" rising on the fade shader
// over the duration, then the normal shader back) and out (the fade shader at once, "_Fade" falling).
// A fade-out takes over a running fade-in; the steps of the replaced fade do nothing.
//
// Sits on the animal's root next to its AnimalGameObject; acts on that object's active renderer.
#include <memory>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Renderer;
class Shader;
}  // namespace engine

namespace florimo {

class AnimalController;
class AnimalGameObject;

class AnimalFade : public engine::Component {
public:
    // --- Template values ---
    engine::AnimationCurve FadeInCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::AnimationCurve FadeOutCurve = engine::AnimationCurve::Linear(0, 1, 1, 0);
    AnimalGameObject* animalGameObject = nullptr;

    // --- State ---
    engine::Ref<AnimalController> animalController;
    std::shared_ptr<engine::Shader> fadeShader, normalShader;
    bool fadeIn = false;
    bool finished = false;

    static constexpr float FadeInDelay = 1;

    void Awake() override;
    void Start() override;
    void Update() override;

    void FadeIn(float duration);
    void FadeOut(float duration);
    // Tween steps; each returns whether its fade is still the current one.
    bool UpdateFadeIn(float progress);
    bool UpdateFadeOut(float progress);
    void UpdateProgress(float progress);
    // False without a renderer; otherwise puts the shader on the renderer's material if it has another.
    static bool SetShader(engine::Renderer* renderer, const std::shared_ptr<engine::Shader>& shader);

private:
    void TakeShaders();
    [[nodiscard]] engine::Renderer* ActiveRenderer() const;
    [[nodiscard]] bool CarriesFadeShader() const;
};

}  // namespace florimo
