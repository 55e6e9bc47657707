#pragma once
// A colour gradient over [0, 1]: colour keys and alpha keys, blended or held, and the value types of the
// effect components that are either a constant, a curve or a random pick between two of them.
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Math.h"

namespace engine {

struct GradientColorKey {
    Color color{1};  // alpha ignored
    float time = 0;
    bool operator==(const GradientColorKey&) const = default;
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
    bool operator==(const GradientAlphaKey&) const = default;
};

enum class GradientMode { Blend, Fixed };

class Gradient {
  public:
    Gradient() = default;
    Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    // From a to b, colour and alpha.
    [[nodiscard]] static Gradient TwoColors(const Color& a, const Color& b);

    // Keys are kept sorted by time. No colour keys mean white, no alpha keys mean opaque.
    void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    [[nodiscard]] const std::vector<GradientColorKey>& ColorKeys() const { return colorKeys; }
    [[nodiscard]] const std::vector<GradientAlphaKey>& AlphaKeys() const { return alphaKeys; }
    GradientMode mode = GradientMode::Blend;

    // Colour at t (clamped to [0, 1]); Fixed holds each key's value until the next key.
    [[nodiscard]] Color Evaluate(float t) const;
    bool operator==(const Gradient&) const = default;

  private:
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;
};

// --- Values that may vary: a constant, a curve, or a random pick between two ---

enum class MinMaxCurveMode { Constant, Curve, TwoCurves, TwoConstants };

// A number: `constantMax` (Constant), a random number in [constantMin, constantMax] (TwoConstants),
// `curveMax` x curveMultiplier at t (Curve), or a random value between curveMin and curveMax at t.
struct MinMaxCurve {
    MinMaxCurveMode mode = MinMaxCurveMode::Constant;
    float constantMin = 0;
    float constantMax = 0;
    AnimationCurve curveMin, curveMax;
    float curveMultiplier = 1;

    MinMaxCurve() = default;
    MinMaxCurve(float constant) : constantMin(constant), constantMax(constant) {}
    MinMaxCurve(float min, float max)
        : mode(MinMaxCurveMode::TwoConstants), constantMin(min), constantMax(max) {}
    MinMaxCurve(float multiplier, AnimationCurve curve)
        : mode(MinMaxCurveMode::Curve), curveMax(std::move(curve)), curveMultiplier(multiplier) {}
    MinMaxCurve(float multiplier, AnimationCurve min, AnimationCurve max)
        : mode(MinMaxCurveMode::TwoCurves),
          curveMin(std::move(min)),
          curveMax(std::move(max)),
          curveMultiplier(multiplier) {}

    // Value at t in [0, 1] for a random pick `lerp` in [0, 1] (ignored by the single-value modes).
    [[nodiscard]] float Evaluate(float t, float lerp = 1.0f) const;
    // The largest value the curve can take (for bounds).
    [[nodiscard]] float Max() const;
    [[nodiscard]] bool IsConstant() const { return mode == MinMaxCurveMode::Constant; }
    // Same mode and values (curves compared key by key).
    [[nodiscard]] bool operator==(const MinMaxCurve& other) const;
};

enum class MinMaxGradientMode { Color, Gradient, TwoColors, TwoGradients, RandomColor };

// A colour: `colorMax` (Color), a random blend of colorMin and colorMax (TwoColors), `gradientMax` at t
// (Gradient), a random blend of two gradients at t (TwoGradients), or a random point of `gradientMax`
// (RandomColor).
struct MinMaxGradient {
    MinMaxGradientMode mode = MinMaxGradientMode::Color;
    Color colorMin{1}, colorMax{1};
    Gradient gradientMin, gradientMax;

    MinMaxGradient() = default;
    MinMaxGradient(const Color& c) : colorMin(c), colorMax(c) {}
    MinMaxGradient(const Color& min, const Color& max)
        : mode(MinMaxGradientMode::TwoColors), colorMin(min), colorMax(max) {}
    MinMaxGradient(Gradient g) : mode(MinMaxGradientMode::Gradient), gradientMax(std::move(g)) {}
    MinMaxGradient(Gradient min, Gradient max)
        : mode(MinMaxGradientMode::TwoGradients), gradientMin(std::move(min)), gradientMax(std::move(max)) {}

    [[nodiscard]] Color Evaluate(float t, float lerp = 1.0f) const;
    bool operator==(const MinMaxGradient&) const = default;
};

}  // namespace engine
