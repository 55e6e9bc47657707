/*
 * Evaluates colour gradients and the constant, curve or random-pick values built on them. Gradient
 * sorts its keys when they are set, and EvaluateKeys relies on that order for both colour and
 * alpha. The MinMax types switch on their mode and draw no random numbers: the caller supplies the
 * pick as lerp, so equal arguments give equal results.
 */
#include "engine/fx/Gradient.h"

#include <algorithm>

namespace engine {
namespace {

template <class K, class V, class Get>
V EvaluateKeys(const std::vector<K>& keys, float t, GradientMode mode, V fallback, Get get) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    // The two returns above leave t strictly between the first and last times, so the result is
    // neither begin nor end and both neighbours exist.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const K& k) { return x < k.time; });
    const K& b = *it;
    const K& a = *(it - 1);
    if (mode == GradientMode::Fixed) return get(a);
    const float span = b.time - a.time;
    const float u = span > 0 ? (t - a.time) / span : 1.0f;
    return get(a) + (get(b) - get(a)) * u;
}

}  // namespace

Gradient::Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    SetKeys(std::move(colors), std::move(alphas));
}

Gradient Gradient::TwoColors(const Color& a, const Color& b) {
    // Alpha needs its own keys because Evaluate ignores the alpha of colour keys.
    return Gradient({{a, 0}, {b, 1}}, {{a.a, 0}, {b.a, 1}});
}

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    colorKeys = std::move(colors);
    alphaKeys = std::move(alphas);
    // A stable sort keeps keys of equal time in the order given, so two keys at 0.5 make a hard
    // step from the first to the second.
    std::stable_sort(colorKeys.begin(), colorKeys.end(), [](auto& x, auto& y) { return x.time < y.time; });
    std::stable_sort(alphaKeys.begin(), alphaKeys.end(), [](auto& x, auto& y) { return x.time < y.time; });
}

Color Gradient::Evaluate(float t) const {
    t = Mathf::Clamp01(t);
    // Colour and alpha are looked up separately, so their key times and counts need not match.
    const Vector3 rgb = EvaluateKeys(colorKeys, t, mode, Vector3(1),
                                     [](const GradientColorKey& k) { return Vector3(k.color); });
    const float a = EvaluateKeys(alphaKeys, t, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
    return {rgb, a};
}

float MinMaxCurve::Evaluate(float t, float lerp) const {
    switch (mode) {
        case MinMaxCurveMode::Constant:
            return constantMax;
        case MinMaxCurveMode::TwoConstants:
            // Min 2 and max 6 with lerp 0.25 give 3; the default lerp of 1 gives the max.
            return constantMin + (constantMax - constantMin) * lerp;
        case MinMaxCurveMode::Curve:
            return curveMax.Evaluate(t) * curveMultiplier;
        case MinMaxCurveMode::TwoCurves: {
            const float a = curveMin.Evaluate(t), b = curveMax.Evaluate(t);
            return (a + (b - a) * lerp) * curveMultiplier;
        }
    }
    return constantMax;
}

float MinMaxCurve::Max() const {
    auto keysMax = [](const AnimationCurve& c) {
        // Starting below every value lets an all-negative curve report its true top key: -3 and -1
        // give -1. An empty curve counts as 0, which keeps infinity out of the result.
        float m = c.Keys().empty() ? 0.0f : -Mathf::Infinity;
        for (auto& k : c.Keys()) m = std::max(m, k.value);
        return m;
    };
    switch (mode) {
        case MinMaxCurveMode::Constant:
            return constantMax;
        case MinMaxCurveMode::TwoConstants:
            return std::max(constantMin, constantMax);
        case MinMaxCurveMode::Curve:
            return keysMax(curveMax) * curveMultiplier;
        case MinMaxCurveMode::TwoCurves:
            return std::max(keysMax(curveMin), keysMax(curveMax)) * curveMultiplier;
    }
    return constantMax;
}

Color MinMaxGradient::Evaluate(float t, float lerp) const {
    switch (mode) {
        case MinMaxGradientMode::Color:
            return colorMax;
        case MinMaxGradientMode::TwoColors:
            return colorMin + (colorMax - colorMin) * lerp;
        case MinMaxGradientMode::Gradient:
            return gradientMax.Evaluate(t);
        case MinMaxGradientMode::TwoGradients: {
            const Color a = gradientMin.Evaluate(t), b = gradientMax.Evaluate(t);
            return a + (b - a) * lerp;
        }
        case MinMaxGradientMode::RandomColor:
            // Here lerp is the position in the gradient and t is ignored, so a caller that keeps
            // its lerp keeps its colour.
            return gradientMax.Evaluate(lerp);
    }
    return colorMax;
}

namespace {
bool SameKeys(const AnimationCurve& a, const AnimationCurve& b) {
    const auto& x = a.Keys();
    const auto& y = b.Keys();
    // Passing both end iterators makes curves with different key counts unequal instead of reading
    // past the shorter one.
    return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const Keyframe& p, const Keyframe& q) {
        return p.time == q.time && p.value == q.value && p.inTangent == q.inTangent && p.outTangent == q.outTangent;
    });
}
}  // namespace

bool MinMaxCurve::operator==(const MinMaxCurve& o) const {
    // Fields the current mode does not use count as well: two Constant curves with the same
    // constantMax but different constantMin are unequal.
    return mode == o.mode && constantMin == o.constantMin && constantMax == o.constantMax &&
           curveMultiplier == o.curveMultiplier && SameKeys(curveMin, o.curveMin) && SameKeys(curveMax, o.curveMax);
}

}  // namespace engine
