#pragma once
// Timed value animation: each tween is a sequence of this component that calls an update function once a
// frame with a progress from 0 to 1 (shaped by a curve, an easing function or nothing) and finally with
// exactly 1. Tweens cannot be stopped one by one; all stop silently when this component is disabled.
#include <functional>

#include "engine/core/AnimationCurve.h"
#include "engine/core/GameObject.h"
#include "engine/core/Sequence.h"
#include "src/foundation/Ease.h"
#include "src/foundation/SingleBehaviour.h"

namespace florimo {

class SimplyTween : public SingleBehaviour<SimplyTween> {
public:
    // Returns how to wait before the next step: true for the end of this frame, false for the end of the next.
    using TweenUpdate = std::function<bool(float progress)>;

    engine::GameObject* go = nullptr;

    void StartTween(TweenUpdate update, float duration, const engine::AnimationCurve& animationCurve, float delay);
    void StartTween(TweenUpdate update, float duration, EaseDelegate ease);
    void StartTween(TweenUpdate update, float duration);

    [[nodiscard]] static engine::Sequence StartTweenCO(TweenUpdate update, float duration,
                                                       engine::AnimationCurve animationCurve, float delay);
    [[nodiscard]] static engine::Sequence StartTweenCO(TweenUpdate update, float duration, EaseDelegate ease);
    [[nodiscard]] static engine::Sequence StartTweenCO(TweenUpdate update, float duration);
};

}  // namespace florimo
