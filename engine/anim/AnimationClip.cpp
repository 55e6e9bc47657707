/*
 * Builds keyed bone curves and turns a time into a bone pose. Adding a key finds or makes the
 * curve of its path and inserts the key in time order, which the binary search in sampling depends
 * on. Sampling clamps the time to the clip, then runs each channel that has keys through one
 * shared routine that picks the segment and blends by the curve's mode. That routine reads keys
 * through a view that repeats or holds them past the ends, so the blending code needs no special
 * case for loops.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// In seconds. Spans this short are not divided by, so nearly equal key times cannot blow up a
// slope or a blend factor.
constexpr float kTimeEpsilon = 1e-5f;

// Keeps the keys sorted by time. When a key is replaced only its value changes; its stored time
// stays.
template <class T>
void InsertKey(std::vector<AnimationKey<T>>& keys, float time, const T& value) {
    auto it = std::lower_bound(keys.begin(), keys.end(), time,
                               [](const AnimationKey<T>& k, float t) { return k.time < t; });
    if (it != keys.end() && std::fabs(it->time - time) < kTimeEpsilon)
        it->value = value;
    else
        keys.insert(it, {time, value});
}

// Keys seen as an endless sequence: inside a loop the keys repeat every `length` seconds beyond both
// ends (a last key at the very end is the first one again); otherwise the end keys are held.
template <class T>
class KeyView {
  public:
    KeyView(const std::vector<AnimationKey<T>>& k, bool looped, float length) : keys(k), length(length) {
        const int n = static_cast<int>(keys.size());
        periodic = looped && length > kTimeEpsilon && n > 1;
        period = n;
        // With keys at 0, 0.5 and 1 in a 1 s loop the pattern is 2 keys long, so At(3) is the 0.5
        // key at 1.5 s. A period of 3 would give the first key at 1 s again, a segment of no
        // duration.
        if (periodic && keys.back().time >= length - kTimeEpsilon && keys.front().time <= kTimeEpsilon)
            period = n - 1;
    }
    [[nodiscard]] AnimationKey<T> At(int i) const {
        const int n = static_cast<int>(keys.size());
        if (!periodic || (i >= 0 && i < n)) return keys[std::clamp(i, 0, n - 1)];
        // floor rounds down for negative indices, where integer division would round towards zero:
        // with period 2, At(-1) gives k = -1 and j = 1, the second key one length earlier.
        const int k = static_cast<int>(std::floor(static_cast<float>(i) / static_cast<float>(period)));
        const int j = i - k * period;
        return {keys[j].time + static_cast<float>(k) * length, keys[j].value};
    }
    // The last key index whose time is <= t (may be -1 in a loop whose first key is after 0).
    [[nodiscard]] int Segment(float t) const {
        auto it = std::upper_bound(keys.begin(), keys.end(), t,
                                   [](float x, const AnimationKey<T>& k) { return x < k.time; });
        // With keys at 0.2 and 0.8 in a 1 s loop, t = 0.1 gives -1. At(-1) is then the 0.8 key at
        // -0.2, and t lies 0.3 / 0.4 = 0.75 of the way to the key at 0.2.
        int s = static_cast<int>(it - keys.begin()) - 1;
        if (!periodic) return std::max(s, 0);
        return std::min(s, period);  // past the last key: the segment that wraps to the first
    }

  private:
    // A reference, so a view must not outlive the key vector or see it change.
    const std::vector<AnimationKey<T>>& keys;
    float length;
    bool periodic = false;
    int period = 0;
};

// Cubic from p0 at u = 0 to p1 at u = 1. The slopes m0 and m1 are per second, so dt scales them to
// the segment.
float Hermite(float p0, float m0, float p1, float m1, float u, float dt) {
    const float u2 = u * u, u3 = u2 * u;
    return (2 * u3 - 3 * u2 + 1) * p0 + (u3 - 2 * u2 + u) * dt * m0 + (-2 * u3 + 3 * u2) * p1 +
           (u3 - u2) * dt * m1;
}

template <class V>
V HermiteV(const V& p0, const V& m0, const V& p1, const V& m1, float u, float dt) {
    V r;
    for (int c = 0; c < V::length(); ++c) r[c] = Hermite(p0[c], m0[c], p1[c], m1[c], u, dt);
    return r;
}

// Slope at the key between prev and next, by their real times, so uneven spacing is allowed for.
// At a held end the missing neighbour is the end key itself, which leaves the slope of the end
// segment.
template <class V>
V Tangent(const AnimationKey<V>& prev, const AnimationKey<V>& next) {
    const float dt = next.time - prev.time;
    return dt > kTimeEpsilon ? (next.value - prev.value) / dt : V(0);
}

// The shared part of sampling a curve: the segment around t, held ends and the constant and linear
// modes. `lerp(a, b, u)` blends two keys; `smooth(view, s, u, dt)` interpolates segment s smoothly.
template <class T, class Lerp, class Smooth>
T Sample(const std::vector<AnimationKey<T>>& keys, KeyInterpolation mode, float t, bool looped, float length,
         Lerp lerp, Smooth smooth) {
    // The keys must not be empty; the callers check that first.
    if (keys.size() == 1) return keys.front().value;
    const KeyView<T> view(keys, looped, length);
    const int s = view.Segment(t);
    const auto a = view.At(s), b = view.At(s + 1);
    const float dt = b.time - a.time;
    // Covers the held ends: before the first key t <= a.time, and after the last one both ends are
    // the same key, so dt is 0.
    if (dt <= kTimeEpsilon || t <= a.time) return a.value;
    if (t >= b.time) return b.value;
    const float u = (t - a.time) / dt;
    switch (mode) {
        case KeyInterpolation::Constant:
            return a.value;
        case KeyInterpolation::Linear:
            return lerp(a.value, b.value, u);
        case KeyInterpolation::Smooth:
            break;
    }
    return smooth(view, s, u, dt);
}

Vector3 SampleVector(const std::vector<AnimationKey<Vector3>>& keys, KeyInterpolation mode, float t,
                     bool looped, float length) {
    return Sample(
        keys, mode, t, looped, length, [](const Vector3& a, const Vector3& b, float u) { return glm::mix(a, b, u); },
        [](const KeyView<Vector3>& view, int s, float u, float dt) {
            const auto a = view.At(s), b = view.At(s + 1);
            const Vector3 m0 = Tangent(view.At(s - 1), b), m1 = Tangent(a, view.At(s + 2));
            return HermiteV(a.value, m0, b.value, m1, u, dt);
        });
}

Quaternion SampleRotation(const std::vector<AnimationKey<Quaternion>>& keys, KeyInterpolation mode, float t,
                          bool looped, float length) {
    const auto slerp = [](const Quaternion& a, const Quaternion& b, float u) { return glm::slerp(a, b, u); };
    return Sample(keys, mode, t, looped, length, slerp, [&](const KeyView<Quaternion>& view, int s, float u, float dt) {
        const auto a = view.At(s), b = view.At(s + 1);
        // Catmull-Rom on the components, all keys on the same hemisphere as the segment's start.
        auto aligned = [&](AnimationKey<Quaternion> k) {
            // q and -q are the same rotation, but blending components across a sign flip would
            // swing the long way round.
            if (glm::dot(k.value, a.value) < 0) k.value = -k.value;
            return AnimationKey<Vector4>{k.time, Vector4(k.value.x, k.value.y, k.value.z, k.value.w)};
        };
        const auto pa = aligned(a), pb = aligned(b), pp = aligned(view.At(s - 1)), pn = aligned(view.At(s + 2));
        const Vector4 m0 = Tangent(pp, pb), m1 = Tangent(pa, pn);
        const Vector4 v = HermiteV(pa.value, m0, pb.value, m1, u, dt);
        const float len = glm::length(v);
        // The blended components are no longer of unit length; when they nearly cancel out there
        // is no direction to normalize, so slerp takes over.
        if (len < 1e-6f) return slerp(a.value, b.value, u);
        return Quaternion(v.w / len, v.x / len, v.y / len, v.z / len);
    });
}

}  // namespace

AnimationClip::AnimationClip(std::string n) : name(std::move(n)) {}

// Makes the curve if the path has none. The reference holds only until another curve is added,
// since the vector may move its elements.
BoneCurve& AnimationClip::CurveFor(std::string_view path) {
    for (auto& c : curves)
        if (c.path == path) return c;
    curves.push_back({});
    curves.back().path = std::string(path);
    return curves.back();
}

void AnimationClip::AddPositionKey(std::string_view path, float time, const Vector3& p) {
    InsertKey(CurveFor(path).position, time, p);
    keyedLength = std::max(keyedLength, time);
}

void AnimationClip::AddRotationKey(std::string_view path, float time, const Quaternion& q) {
    // Sampling takes unit quaternions for granted in its dot test and slerp.
    InsertKey(CurveFor(path).rotation, time, glm::normalize(q));
    keyedLength = std::max(keyedLength, time);
}

void AnimationClip::AddEulerKey(std::string_view path, float time, const Vector3& e) {
    AddRotationKey(path, time, Quat::Euler(e));
}

void AnimationClip::AddScaleKey(std::string_view path, float time, const Vector3& s) {
    InsertKey(CurveFor(path).scale, time, s);
    keyedLength = std::max(keyedLength, time);
}

// May come before the path's keys; it then adds a curve without keys, and Empty() turns false.
void AnimationClip::SetInterpolation(std::string_view path, KeyInterpolation mode) {
    CurveFor(path).interpolation = mode;
}

void AnimationClip::AddEvent(AnimationEvent e) {
    e.animationState = nullptr;
    // upper_bound puts an event after those at the same time, so equal times keep the order in
    // which they were added.
    auto it = std::upper_bound(events.begin(), events.end(), e.time,
                               [](float t, const AnimationEvent& x) { return t < x.time; });
    events.insert(it, std::move(e));
}

void AnimationClip::AddEvent(float time, std::string functionName, float floatParameter) {
    AnimationEvent e;
    e.time = time;
    e.functionName = std::move(functionName);
    e.floatParameter = floatParameter;
    AddEvent(std::move(e));
}

float AnimationClip::Length() const {
    // Any negative value means not set; an explicit 0 counts as a length.
    return explicitLength >= 0 ? explicitLength : keyedLength;
}

const BoneCurve* AnimationClip::FindCurve(std::string_view path) const {
    for (auto& c : curves)
        if (c.path == path) return &c;
    return nullptr;
}

BonePose AnimationClip::Sample(size_t index, float time, bool looped) const {
    BonePose pose;
    if (index >= curves.size()) return pose;
    const BoneCurve& c = curves[index];
    const float length = Length();
    if (!(time >= 0)) time = 0;  // also catches NaN
    // Time is held at the end, not wrapped, even when looped: 1.2 in a 1 s clip samples at 1. The
    // caller wraps it beforehand.
    if (time > length) time = length;
    if (!c.position.empty()) {
        pose.position = SampleVector(c.position, c.interpolation, time, looped, length);
        pose.hasPosition = true;
    }
    if (!c.rotation.empty()) {
        pose.rotation = SampleRotation(c.rotation, c.interpolation, time, looped, length);
        pose.hasRotation = true;
    }
    if (!c.scale.empty()) {
        pose.scale = SampleVector(c.scale, c.interpolation, time, looped, length);
        pose.hasScale = true;
    }
    return pose;
}

// Only Loop wraps the smooth curve here; PingPong samples with held ends.
BonePose AnimationClip::Sample(std::string_view path, float time) const {
    for (size_t i = 0; i < curves.size(); ++i)
        if (curves[i].path == path) return Sample(i, time, wrapMode == WrapMode::Loop);
    return {};
}

}  // namespace engine
