/*
 * Steps a progress value over time in coroutines. The StartTweenCO overloads differ in the shaping
 * function they pass to one shared loop, and StartTween runs the resulting sequence on this
 * component.
 */
#include "src/foundation/SimplyTween.h"

#include "engine/core/Time.h"

namespace florimo {
using engine::NextFrame;
using engine::EndOfFrame;
using engine::Sequence;

namespace {
// The shared loop: progress(t) below duration, then exactly 1.
Sequence Run(SimplyTween::TweenUpdate update, float duration, std::function<float(float)> progress) {
    float t = 0;
    // A duration of zero or less skips the loop, so nothing divides by it and the update is called
    // once, with 1.
    while (t < duration) {
        // Returning false costs an extra frame, but t still grows by a single deltaTime per step,
        // so such a tween lasts more frames.
        if (!update(progress(t))) co_await NextFrame{};
        co_await EndOfFrame{};
        t += engine::Time::deltaTime;
    }
    // Callers can test for progress == 1 to do their final work; the return value is ignored here.
    update(1.0f);
}

Sequence Delayed(float delay, Sequence body) {
    co_await engine::WaitSeconds{delay};
    co_await std::move(body);
}
}  // namespace

Sequence SimplyTween::StartTweenCO(TweenUpdate update, float duration, engine::AnimationCurve curve, float delay) {
    Sequence body =
        Run(std::move(update), duration, [curve = std::move(curve), duration](float t) { return curve.Evaluate(t / duration); });
    if (delay == 0) return body;
    return Delayed(delay, std::move(body));
}

Sequence SimplyTween::StartTweenCO(TweenUpdate update, float duration, EaseDelegate ease) {
    // Start 0 and change 1 turn the easing result into a progress.
    return Run(std::move(update), duration, [ease, duration](float t) { return ease(t, 0, 1, duration); });
}

Sequence SimplyTween::StartTweenCO(TweenUpdate update, float duration) {
    return Run(std::move(update), duration, [duration](float t) { return t / duration; });
}

void SimplyTween::StartTween(TweenUpdate update, float duration, const engine::AnimationCurve& curve, float delay) {
    StartCoroutine(StartTweenCO(std::move(update), duration, curve, delay));
}
void SimplyTween::StartTween(TweenUpdate update, float duration, EaseDelegate ease) {
    StartCoroutine(StartTweenCO(std::move(update), duration, ease));
}
void SimplyTween::StartTween(TweenUpdate update, float duration) {
    StartCoroutine(StartTweenCO(std::move(update), duration));
}

}  // namespace florimo
