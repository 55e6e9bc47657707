#pragma once
// A skeletal animation clip: keyed local position, rotation and scale per bone, plus timed events.
//
// Bones are addressed by a path of child names relative to the object that plays the clip
// ("Root/Spine/Neck/Head"; "" is that object itself). A clip is built once by content code and then
// shared read-only (std::shared_ptr<const AnimationClip>) by every player that uses it.
//
//   auto walk = std::make_shared<AnimationClip>("Walk");
//   walk->SetWrapMode(WrapMode::Loop);
//   walk->AddEulerKey("Hips/LegL", 0.0f, {30, 0, 0});
//   walk->AddEulerKey("Hips/LegL", 0.5f, {-30, 0, 0});
//   walk->AddEulerKey("Hips/LegL", 1.0f, {30, 0, 0});
//   walk->AddEvent(0.25f, "LightFootStep");
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class AnimationState;

// How a clip's time runs past its end.
enum class WrapMode {
    Default,       // on a state: take the clip's own mode; on a clip: Once
    Once,          // play to the end, then stop
    Loop,          // start over at the beginning
    PingPong,      // run back and forth
    ClampForever,  // hold the last pose and keep playing
};

// How values between two keys are found.
enum class KeyInterpolation {
    Linear,    // straight line (positions, scales) or slerp (rotations)
    Smooth,    // cubic through the neighbouring keys (Catmull-Rom), continuous in speed
    Constant,  // hold each key until the next
};

// A call to a named handler at a moment of a clip (footsteps, strokes, breaths).
struct AnimationEvent {
    float time = 0;  // seconds into the clip, clamped into [0, length]
    std::string functionName;
    float floatParameter = 0;
    int intParameter = 0;
    std::string stringParameter;
    // While the event is being delivered: the state that fired it. Valid only during the call.
    const AnimationState* animationState = nullptr;
};

template <class T>
struct AnimationKey {
    float time = 0;
    T value{};
};

// The keyed channels of one bone. An empty channel leaves that part of the bone's pose alone.
struct BoneCurve {
    std::string path;
    std::vector<AnimationKey<Vector3>> position;
    std::vector<AnimationKey<Quaternion>> rotation;
    std::vector<AnimationKey<Vector3>> scale;
    KeyInterpolation interpolation = KeyInterpolation::Smooth;
};

// One bone's sampled pose; has* says which channels the clip keys.
struct BonePose {
    Vector3 position{0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1};
    bool hasPosition = false, hasRotation = false, hasScale = false;
};

class AnimationClip {
  public:
    explicit AnimationClip(std::string name = "");

    std::string name;

    // --- Building ---
    // Keys may be added in any order; a key at the time of an existing key of the same channel replaces it.
    void AddPositionKey(std::string_view path, float time, const Vector3& localPosition);
    void AddRotationKey(std::string_view path, float time, const Quaternion& localRotation);
    // Euler angles in degrees (applied z, x, y, as everywhere in the engine).
    void AddEulerKey(std::string_view path, float time, const Vector3& localEulerDegrees);
    void AddScaleKey(std::string_view path, float time, const Vector3& localScale);
    // Interpolation of the bone's channels; Smooth unless set.
    void SetInterpolation(std::string_view path, KeyInterpolation interpolation);
    void AddEvent(AnimationEvent event);
    void AddEvent(float time, std::string functionName, float floatParameter = 0);

    // --- Properties ---
    // The clip's length: the time of its last key unless set explicitly (SetLength(-1) returns to that).
    [[nodiscard]] float Length() const;
    void SetLength(float seconds) { explicitLength = seconds; }
    [[nodiscard]] WrapMode GetWrapMode() const { return wrapMode; }
    void SetWrapMode(WrapMode mode) { wrapMode = mode == WrapMode::Default ? WrapMode::Once : mode; }
    // Events sorted by time.
    [[nodiscard]] const std::vector<AnimationEvent>& Events() const { return events; }
    [[nodiscard]] const std::vector<BoneCurve>& Curves() const { return curves; }
    [[nodiscard]] const BoneCurve* FindCurve(std::string_view path) const;
    [[nodiscard]] bool Empty() const { return curves.empty(); }

    // --- Sampling ---
    // Pose of curve `index` at a time inside the clip (clamped to [0, Length()]). `looped` makes the
    // smooth interpolation wrap around the clip's ends, so a loop has no kink where it starts over.
    [[nodiscard]] BonePose Sample(size_t index, float time, bool looped = false) const;
    // Same, by path; a path the clip does not key gives a pose with no channels.
    [[nodiscard]] BonePose Sample(std::string_view path, float time) const;

  private:
    BoneCurve& CurveFor(std::string_view path);

    std::vector<BoneCurve> curves;
    std::vector<AnimationEvent> events;
    float keyedLength = 0;
    float explicitLength = -1;
    WrapMode wrapMode = WrapMode::Once;
};

}  // namespace engine
