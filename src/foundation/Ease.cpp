/*
 * Computes the value at time t of a quantity that moves from b to b + c over duration d. In shapes
 * are written out directly, Out shapes mirror them, InOut joins two half-size pieces at d / 2, and
 * the macro at the end builds OutIn from Out and In. The functions share no state and do not clamp
 * t, so the caller keeps t between 0 and d. The duration must not be zero, because the formulas
 * divide by it.
 */
#include "src/foundation/Ease.h"

#include <cmath>

#include "engine/core/Math.h"

namespace florimo {
namespace {
constexpr float kPi = engine::Mathf::PI;
constexpr float kHalfPi = kPi / 2;
constexpr float kTwoPi = 2 * kPi;
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = 2.5949094f;  // 1.70158 * 1.525
float Pow2(float x) { return std::pow(2.0f, x); }
}  // namespace

float Ease::Linear(float t, float b, float c, float d) { return c * t / d + b; }

// --- Quad ---
float Ease::QuadEaseIn(float t, float b, float c, float d) {
    float u = t / d;
    return c * u * u + b;
}
float Ease::QuadEaseOut(float t, float b, float c, float d) {
    float u = t / d;
    // Rises fast and then settles: at half time u is 0.5, giving -c * 0.5 * -1.5 = 0.75c.
    return -c * u * (u - 2) + b;
}
float Ease::QuadEaseInOut(float t, float b, float c, float d) {
    // s runs from 0 to 2, so s = 1 is the midpoint, where both branches give c / 2.
    float s = t / (d / 2);
    if (s < 1) return c / 2 * s * s + b;
    return -c / 2 * ((s - 1) * (s - 3) - 1) + b;
}

// --- Cubic ---
float Ease::CubicEaseIn(float t, float b, float c, float d) {
    float u = t / d;
    return c * u * u * u + b;
}
float Ease::CubicEaseOut(float t, float b, float c, float d) {
    // v runs from -1 to 0, so v cubed plus 1 runs from 0 to 1; at half time it is 1 - 0.125 =
    // 0.875.
    float v = t / d - 1;
    return c * (v * v * v + 1) + b;
}
float Ease::CubicEaseInOut(float t, float b, float c, float d) {
    float s = t / (d / 2);
    if (s < 1) return c / 2 * s * s * s + b;
    // The shift makes s run from -1 to 0 in the second half. At the midpoint (-1 + 2) / 2 gives
    // 0.5, which meets the first half.
    s -= 2;
    return c / 2 * (s * s * s + 2) + b;
}
// Equals the four-argument form with b = 0, c = 1 and d = 1; p is progress from 0 to 1.
float Ease::CubicEaseIn(float p) { return p * p * p; }
float Ease::CubicEaseOut(float p) {
    float v = p - 1;
    return v * v * v + 1;
}

// --- Quart ---
float Ease::QuartEaseIn(float t, float b, float c, float d) {
    float u = t / d;
    return c * u * u * u * u + b;
}
float Ease::QuartEaseOut(float t, float b, float c, float d) {
    float v = t / d - 1;
    // An even power loses the sign of v, so the term is negated here, unlike in the cubic and
    // quintic forms. Half time gives 1 - 0.0625 = 0.9375 of the change.
    return -c * (v * v * v * v - 1) + b;
}
float Ease::QuartEaseInOut(float t, float b, float c, float d) {
    float s = t / (d / 2);
    if (s < 1) return c / 2 * s * s * s * s + b;
    s -= 2;
    return -c / 2 * (s * s * s * s - 2) + b;
}

// --- Quint ---
float Ease::QuintEaseIn(float t, float b, float c, float d) {
    float u = t / d;
    return c * u * u * u * u * u + b;
}
float Ease::QuintEaseOut(float t, float b, float c, float d) {
    float v = t / d - 1;
    return c * (v * v * v * v * v + 1) + b;
}
float Ease::QuintEaseInOut(float t, float b, float c, float d) {
    float s = t / (d / 2);
    if (s < 1) return c / 2 * s * s * s * s * s + b;
    s -= 2;
    return c / 2 * (s * s * s * s * s + 2) + b;
}

// --- Sine ---
float Ease::SineEaseIn(float t, float b, float c, float d) { return -c * std::cos(t / d * kHalfPi) + c + b; }
float Ease::SineEaseOut(float t, float b, float c, float d) { return c * std::sin(t / d * kHalfPi) + b; }
float Ease::SineEaseInOut(float t, float b, float c, float d) {
    float s = t / (d / 2);
    if (s < 1) return c / 2 * std::sin(kPi * s / 2) + b;
    // At s = 1 the cosine is 1 and the result c / 2; at s = 2 the cosine is 0 and the result c.
    return -c / 2 * (std::cos(kPi * (s - 1) / 2) - 2) + b;
}

// --- Expo ---
float Ease::ExpoEaseIn(float t, float b, float c, float d) {
    // The power never reaches zero: at t = 0 it would still add c / 1024, so the start is returned
    // exactly.
    return t == 0 ? b : c * Pow2(10 * (t / d - 1)) + b;
}
float Ease::ExpoEaseOut(float t, float b, float c, float d) {
    // Without the test for t == d the end would fall short of b + c by c / 1024.
    return t == d ? b + c : c * (1 - Pow2(-10 * (t / d))) + b;
}
float Ease::ExpoEaseInOut(float t, float b, float c, float d) {
    if (t == 0) return b;
    if (t == d) return b + c;
    float s = t / (d / 2);
    if (s < 1) return c / 2 * Pow2(10 * (s - 1)) + b;
    return c / 2 * (-Pow2(-10 * (s - 1)) + 2) + b;
}

// --- Circ ---
float Ease::CircEaseIn(float t, float b, float c, float d) {
    float u = t / d;
    // Past t = d the value under the root turns negative and the result is NaN.
    return -c * (std::sqrt(1 - u * u) - 1) + b;
}
float Ease::CircEaseOut(float t, float b, float c, float d) {
    float v = t / d - 1;
    return c * std::sqrt(1 - v * v) + b;
}
float Ease::CircEaseInOut(float t, float b, float c, float d) {
    float s = t / (d / 2);
    if (s < 1) return -c / 2 * (std::sqrt(1 - s * s) - 1) + b;
    s -= 2;
    return c / 2 * (std::sqrt(1 - s * s) + 1) + b;
}

// --- Elastic ---
float Ease::ElasticEaseIn(float t, float b, float c, float d) {
    float u = t / d;
    if (u == 1) return b + c;
    float p = d * 0.3f;
    // A quarter-period shift: in ElasticEaseOut the sine is -1 at t = 0, which cancels the + c so
    // that the motion starts at b.
    float s = p / 4;
    float v = u - 1;
    return -(c * Pow2(10 * v) * std::sin((v * d - s) * kTwoPi / p)) + b;
}
float Ease::ElasticEaseOut(float t, float b, float c, float d) {
    float u = t / d;
    if (u == 1) return b + c;
    float p = d * 0.3f;
    float s = p / 4;
    return c * Pow2(-10 * u) * std::sin((u * d - s) * kTwoPi / p) + c + b;
}
float Ease::ElasticEaseInOut(float t, float b, float c, float d) {
    float s2 = t / (d / 2);
    if (s2 == 2) return b + c;
    float p = d * (0.3f * 1.5f);
    float s = p / 4;
    // v is negative in the first half and positive in the second, so the swing grows towards the
    // middle and then dies away. At v = 0 both branches give c / 2.
    float v = s2 - 1;
    if (s2 < 1) return -0.5f * (c * Pow2(10 * v) * std::sin((v * d - s) * kTwoPi / p)) + b;
    return c * Pow2(-10 * v) * std::sin((v * d - s) * kTwoPi / p) * 0.5f + c + b;
}

// --- Bounce ---
float Ease::BounceEaseOut(float t, float b, float c, float d) {
    float u = t / d;
    // Four parabolas in a row. 7.5625 is 2.75 squared, so the first one reaches exactly c at u = 1
    // / 2.75.
    if (static_cast<double>(u) < 1 / 2.75) return c * (7.5625f * u * u) + b;
    if (static_cast<double>(u) < 2 / 2.75) {
        // Centres the second arc on 1.5 / 2.75, where it dips to 0.75c; the later arcs dip less,
        // to 0.9375c and 0.984375c.
        u -= 0.54545456f;
        return c * (7.5625f * u * u + 0.75f) + b;
    }
    if (static_cast<double>(u) < 2.5 / 2.75) {
        u -= 0.8181818f;
        return c * (7.5625f * u * u + 0.9375f) + b;
    }
    u -= 0.95454544f;
    return c * (7.5625f * u * u + 0.984375f) + b;
}
// Plays the Out shape backwards and upside down; b is added only at the end, so the inner call
// starts from 0.
float Ease::BounceEaseIn(float t, float b, float c, float d) { return c - BounceEaseOut(d - t, 0, c, d) + b; }
float Ease::BounceEaseInOut(float t, float b, float c, float d) {
    if (t < d / 2) return BounceEaseIn(t * 2, 0, c, d) * 0.5f + b;
    // Double speed at half height, lifted by c / 2: t = 0.75d reads the Out curve at 0.5, which is
    // 0.7656, and gives 0.8828c.
    return BounceEaseOut(t * 2 - d, 0, c, d) * 0.5f + c * 0.5f + b;
}

// --- Back ---
float Ease::BackEaseIn(float t, float b, float c, float d) {
    float u = t / d;
    // Dips below b before rising, by about a tenth of c near u = 0.42.
    return c * u * u * ((kBack + 1) * u - kBack) + b;
}
float Ease::BackEaseOut(float t, float b, float c, float d) {
    float v = t / d - 1;
    return c * (v * v * ((kBack + 1) * v + kBack) + 1) + b;
}
float Ease::BackEaseInOut(float t, float b, float c, float d) {
    float s = t / (d / 2);
    // The larger constant makes up for the halved change, so the dip is again about a tenth of c.
    if (s < 1) return c / 2 * (s * s * ((kBackInOut + 1) * s - kBackInOut)) + b;
    float w = s - 2;
    return c / 2 * (w * w * ((kBackInOut + 1) * w + kBackInOut) + 2) + b;
}

// --- OutIn: the Out half first, then the In half, each over half the change ---
#define FLORIMO_OUT_IN(F)                                                  \
    float Ease::F##EaseOutIn(float t, float b, float c, float d) {         \
        if (t < d / 2) return F##EaseOut(t * 2, b, c / 2, d);              \
        return F##EaseIn(t * 2 - d, b + c / 2, c / 2, d);                  \
    }
// With Quad, t = d / 4 calls QuadEaseOut at half time over c / 2 and gives 0.375c; at t = d / 2
// the In half takes over from b + c / 2.
FLORIMO_OUT_IN(Quad)
FLORIMO_OUT_IN(Cubic)
FLORIMO_OUT_IN(Quart)
FLORIMO_OUT_IN(Quint)
FLORIMO_OUT_IN(Sine)
FLORIMO_OUT_IN(Expo)
FLORIMO_OUT_IN(Circ)
FLORIMO_OUT_IN(Elastic)
FLORIMO_OUT_IN(Bounce)
FLORIMO_OUT_IN(Back)
#undef FLORIMO_OUT_IN

}  // namespace florimo
