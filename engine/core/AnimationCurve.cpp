/*
 * Keeps keys sorted by time and blends between the two that surround the requested time. The
 * constructor and AddKey maintain that order, which Evaluate's binary search depends on.
 */
#include "engine/core/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) {
    std::stable_sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}
AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}
AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
    return AnimationCurve({{t0, v, 0, 0}, {t1, v, 0, 0}});
}

void AnimationCurve::AddKey(Keyframe k) {
    // Among equal times the new key goes last, matching the constructor's stable sort.
    auto it = std::upper_bound(keys.begin(), keys.end(), k.time, [](float t, auto& key) { return t < key.time; });
    keys.insert(it, k);
}

void AnimationCurve::SmoothTangents() {
    for (size_t i = 0; i < keys.size(); ++i) {
        // An end key stands in for its missing neighbour. Keys (0,0), (1,1), (2,4) get slopes 1, 2
        // and 3.
        const Keyframe& a = keys[i == 0 ? 0 : i - 1];
        const Keyframe& b = keys[i + 1 < keys.size() ? i + 1 : i];
        float dt = b.time - a.time;
        float s = dt > 0 ? (b.value - a.value) / dt : 0;
        keys[i].inTangent = keys[i].outTangent = s;
    }
}

float AnimationCurve::Evaluate(float t) const {
    if (keys.empty()) return 0;
    if (std::isnan(t) || t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The early returns leave t strictly inside the range, so a key exists on both sides.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float x, auto& key) { return x < key.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;  // stepped key
    float u = (t - a.time) / dt;
    float u2 = u * u, u3 = u2 * u;
    // Tangents are value per unit of time, so dt scales them to the segment. EaseInOut(0, 0, 1, 1)
    // at 0.25 has only the h01 term left, giving 0.15625.
    float h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace engine
