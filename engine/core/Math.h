#pragma once
// Vector, rotation and geometry types of the engine.
//
// Axes: +x right, +y up, +z forward (the heading of a horizontal direction (x, z) is atan2(x, z)).
// Rotations are quaternions; Euler angles are in degrees and applied z, then x, then y.
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/quaternion.hpp>

#include <cmath>
#include <limits>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;
using Color = glm::vec4;  // linear RGBA in [0, 1]

namespace Colors {
inline constexpr Color White{1, 1, 1, 1};
inline constexpr Color Black{0, 0, 0, 1};
inline constexpr Color Clear{0, 0, 0, 0};
inline constexpr Color Red{1, 0, 0, 1};
inline constexpr Color Green{0, 1, 0, 1};
inline constexpr Color Blue{0, 0, 1, 1};
inline constexpr Color Yellow{1, 0.92f, 0.016f, 1};
inline constexpr Color Gray{0.5f, 0.5f, 0.5f, 1};
}  // namespace Colors

namespace Mathf {
inline constexpr float PI = 3.14159265f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = std::numeric_limits<float>::epsilon();
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

[[nodiscard]] inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
[[nodiscard]] inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
[[nodiscard]] inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
[[nodiscard]] inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
[[nodiscard]] inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
[[nodiscard]] inline float InverseLerp(float a, float b, float v) {
    return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}
// Shortest-way interpolation of angles in degrees.
[[nodiscard]] float DeltaAngle(float current, float target);
[[nodiscard]] float LerpAngle(float a, float b, float t);
[[nodiscard]] float MoveTowards(float current, float target, float maxDelta);
[[nodiscard]] float SmoothStep(float from, float to, float t);
[[nodiscard]] float Repeat(float t, float length);
[[nodiscard]] float PingPong(float t, float length);
[[nodiscard]] inline float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
[[nodiscard]] inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), Epsilon * 8);
}
}  // namespace Mathf

namespace Vec {
inline constexpr Vector3 Zero{0, 0, 0};
inline constexpr Vector3 One{1, 1, 1};
inline constexpr Vector3 Up{0, 1, 0};
inline constexpr Vector3 Down{0, -1, 0};
inline constexpr Vector3 Forward{0, 0, 1};
inline constexpr Vector3 Back{0, 0, -1};
inline constexpr Vector3 Right{1, 0, 0};
inline constexpr Vector3 Left{-1, 0, 0};

// Length-safe normalisation: the zero vector stays zero.
[[nodiscard]] Vector3 Normalized(const Vector3& v);
[[nodiscard]] Vector2 Normalized(const Vector2& v);
[[nodiscard]] Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
[[nodiscard]] Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);
[[nodiscard]] Vector3 ClampMagnitude(const Vector3& v, float maxLength);
// Unsigned angle between two vectors, degrees.
[[nodiscard]] float Angle(const Vector3& a, const Vector3& b);
[[nodiscard]] Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal);
}  // namespace Vec

namespace Quat {
inline const Quaternion Identity{1, 0, 0, 0};
// Rotation by z, then x, then y degrees.
[[nodiscard]] Quaternion Euler(float x, float y, float z);
[[nodiscard]] Quaternion Euler(const Vector3& degrees);
[[nodiscard]] Vector3 ToEuler(const Quaternion& q);  // degrees in [0, 360)
[[nodiscard]] Quaternion AngleAxis(float degrees, const Vector3& axis);
// Rotation whose +z looks along forward and whose +y is as close to up as possible.
[[nodiscard]] Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vec::Up);
[[nodiscard]] Quaternion FromToRotation(const Vector3& from, const Vector3& to);
[[nodiscard]] Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
[[nodiscard]] Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
[[nodiscard]] float Angle(const Quaternion& a, const Quaternion& b);  // degrees
}  // namespace Quat

// Axis-aligned box.
struct Bounds {
    Vector3 center{0};
    Vector3 extents{0};

    Bounds() = default;
    Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}
    [[nodiscard]] Vector3 Size() const { return extents * 2.0f; }
    [[nodiscard]] Vector3 Min() const { return center - extents; }
    [[nodiscard]] Vector3 Max() const { return center + extents; }
    void SetMinMax(const Vector3& mn, const Vector3& mx) {
        center = (mn + mx) * 0.5f;
        extents = (mx - mn) * 0.5f;
    }
    void Encapsulate(const Vector3& p);
    void Encapsulate(const Bounds& b);
    void Expand(float amount) { extents += Vector3(amount * 0.5f); }
    [[nodiscard]] bool Contains(const Vector3& p) const;
    [[nodiscard]] bool Intersects(const Bounds& b) const;
    [[nodiscard]] Vector3 ClosestPoint(const Vector3& p) const;
    // World bounds of this box transformed by m (the box around the eight moved corners).
    [[nodiscard]] Bounds Transformed(const Matrix4x4& m) const;
};

struct Ray {
    Vector3 origin{0};
    Vector3 direction{0, 0, 1};  // unit length
    Ray() = default;
    Ray(const Vector3& o, const Vector3& d) : origin(o), direction(Vec::Normalized(d)) {}
    [[nodiscard]] Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Plane of points p with dot(normal, p) + distance = 0.
struct Plane {
    Vector3 normal{0, 1, 0};
    float distance = 0;
    Plane() = default;
    Plane(const Vector3& n, const Vector3& point) : normal(Vec::Normalized(n)), distance(-glm::dot(normal, point)) {}
    Plane(const Vector3& n, float d) : normal(Vec::Normalized(n)), distance(d) {}
    [[nodiscard]] float GetDistanceToPoint(const Vector3& p) const { return glm::dot(normal, p) + distance; }
    [[nodiscard]] bool GetSide(const Vector3& p) const { return GetDistanceToPoint(p) > 0; }
    // Distance along the ray to the plane; false when parallel or behind (enter is then 0 or negative).
    bool Raycast(const Ray& ray, float& enter) const;
};

// Ray against box; distance to the entry point (0 when the origin is inside).
bool RayIntersectsBounds(const Ray& ray, const Bounds& b, float& distance);

}  // namespace engine
