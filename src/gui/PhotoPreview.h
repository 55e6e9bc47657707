#pragma once
// The photograph just taken, sliding up from below the viewfinder's centre with a springy ease and a
// small random tilt over a dimmed backdrop; a tap on the backdrop closes it. After a close, no new
// preview shows for PreviewDuration + 0.5 s; then the photo tool may take the next picture and the
// picture is freed.
#include "engine/core/AnimationCurve.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"
#include "src/foundation/SingleBehaviour.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace florimo {

class Button;

class PhotoPreview final : public SingleBehaviour<PhotoPreview> {
public:
    // --- Scene values ---
    float PreviewDuration = 1.5f;
    engine::Ref<engine::Transform> Preview;  // the photo quad
    engine::Ref<Button> Background;          // full-screen backdrop, also a button
    engine::AnimationCurve BackgroundFadeInCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    engine::AnimationCurve BackgroundFadeOutCurve = engine::AnimationCurve::EaseInOut(0, 1, 1, 0);
    float MaxBackgroundAlpha = 0.5f;

    // --- State ---
    float previewTime = 0;
    float camVertical = 5;
    int direction = 0;
    engine::Ref<engine::Transform> photoIndicator;
    engine::Ref<engine::Camera> guiCam;
    engine::Quaternion targetRot{1, 0, 0, 0}, baseRot{1, 0, 0, 0};
    bool finishedAnimation = true;
    bool isPendingToHide = false;

    void Show();
    void Hide();
    void EnableBackground();
    void SetToolIndicator(engine::Transform* indicator) { photoIndicator = indicator; }
    [[nodiscard]] bool Showing() const { return direction == 1; }
    [[nodiscard]] float BackgroundAlpha() const { return backgroundAlpha; }

    void Start() override;
    void Update() override;

private:
    void FirstStart();
    void SetBackgroundAlpha(float a);
    void SetBackgroundVisible(bool on);
    engine::Sequence Fade(const engine::AnimationCurve* curve, float duration, bool skipLast);
    engine::Sequence FinishShow();
    engine::Sequence FinishHide();
    bool started = false;
    float backgroundAlpha = 0;
    engine::SequenceId fade;
};

}  // namespace florimo
