#pragma once
// A curve of keys with tangents, evaluated by cubic Hermite interpolation; clamped outside its keys.
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float v);

    [[nodiscard]] float Evaluate(float t) const;
    [[nodiscard]] const std::vector<Keyframe>& Keys() const { return keys; }
    [[nodiscard]] int Length() const { return static_cast<int>(keys.size()); }
    void AddKey(Keyframe k);
    // Tangents that make the curve pass smoothly through each key (Catmull-Rom style).
    void SmoothTangents();

private:
    std::vector<Keyframe> keys;  // sorted by time
};

}  // namespace engine
