#pragma once
// Covers and uncovers the screen during view switches: a full-screen quad drawn by the interface camera
// over everything else. The cover's strength is `alpha`: 0.5 and below is clear, 1 and above covered.
#include <memory>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {
class Camera;
}

namespace florimo {

class CameraFade final : public engine::Component {
public:
    // --- Scene values ---
    std::shared_ptr<engine::Shader> FadeShader;
    engine::AnimationCurve FadeInCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::AnimationCurve FadeOutCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);

    // Cover at once.
    void ShowFade();
    // Cover over `duration` seconds (alpha 0.5 -> 1); the cover stays.
    void StartFadeIn(float duration);
    // Uncover over `duration` seconds (alpha 1 -> 0.5); the cover is then no longer drawn.
    void StartFadeOut(float duration);

    [[nodiscard]] bool Drawing() const { return draw; }
    [[nodiscard]] float Alpha() const { return alpha; }

    void Start() override;
    void LateUpdate() override;

private:
    void Begin();
    void ApplyColor();

    bool draw = false;
    std::shared_ptr<engine::Material> fadeMaterial;
    std::shared_ptr<engine::Mesh> quad;
    float alpha = 0;
    engine::Camera* cam = nullptr;
    bool started = false;
    int fadeRun = 0;  // a newer fade takes over from one still running
};

}  // namespace florimo
