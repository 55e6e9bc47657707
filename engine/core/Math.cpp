/*
 * Implements the scalar, vector, quaternion, box, ray and plane arithmetic of the engine, without
 * shared state. Repeat underlies the angle functions, and Clamp keeps rounding errors out of asin
 * and acos. Degenerate input such as a zero axis or a parallel ray gets a fallback result instead
 * of a division by almost nothing.
 */
#include "engine/core/Math.h"

#include <algorithm>

namespace engine {

namespace Mathf {
// floor rounds down, so negative t wraps too: Repeat(-30, 360) is -30 + 360 = 330. The clamp holds
// rounding error inside [0, length].
float Repeat(float t, float length) {
    if (length <= 0) return 0;
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// Folds a period of twice the length: t = 5 with length 3 gives 3 - |5 - 3| = 1.
float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}
float DeltaAngle(float current, float target) {
    // From 350 to 10, Repeat(-340, 360) gives 20; from 10 to 350 it gives 340, which becomes -20.
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}
float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}
}  // namespace Mathf

namespace Vec {
Vector3 Normalized(const Vector3& v) {
    float len = glm::length(v);
    return len > 1e-5f ? v / len : Vector3(0);
}
Vector2 Normalized(const Vector2& v) {
    float len = glm::length(v);
    return len > 1e-5f ? v / len : Vector2(0);
}
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 d = target - current;
    float len = glm::length(d);
    // The zero test matters when maxDelta is negative, where a length of 0 would otherwise reach
    // the division.
    if (len <= maxDelta || len == 0.0f) return target;
    return current + d / len * maxDelta;
}
Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    float len = glm::length(v);
    return len > maxLength && len > 0 ? v * (maxLength / len) : v;
}
float Angle(const Vector3& a, const Vector3& b) {
    float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (denom < 1e-15f) return 0;
    return std::acos(Mathf::Clamp(glm::dot(a, b) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}
// Dividing by the squared length lets the normal have other lengths than 1: v = (1, 2, 3) with
// normal (0, 2, 0) loses (0, 2, 0) * 4 / 4 and gives (1, 0, 3).
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal) {
    float sq = glm::dot(normal, normal);
    if (sq < Mathf::Epsilon) return v;
    return v - normal * (glm::dot(v, normal) / sq);
}
}  // namespace Vec

namespace Quat {
Quaternion AngleAxis(float degrees, const Vector3& axis) {
    Vector3 a = Vec::Normalized(axis);
    if (a == Vector3(0)) return Identity;
    return glm::angleAxis(degrees * Mathf::Deg2Rad, a);
}
Quaternion Euler(float x, float y, float z) {
    return AngleAxis(y, Vec::Up) * AngleAxis(x, Vec::Right) * AngleAxis(z, Vec::Forward);
}
Quaternion Euler(const Vector3& d) { return Euler(d.x, d.y, d.z); }
Vector3 ToEuler(const Quaternion& qIn) {
    Quaternion q = glm::normalize(qIn);
    // Inverse of y * x * z: read the rotated basis.
    Matrix4x4 m = glm::mat4_cast(q);
    // The third column of y * x * z is (sin y cos x, -sin x, cos y cos x), so x comes from its
    // middle entry and y from the other two.
    float sx = -m[2][1];  // -(row 1 of column 2)
    sx = Mathf::Clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Within about 0.8 degrees of x = 90 or -90, y and z turn about nearly the same axis, so
        // the whole turn goes to y: Euler(90, 50, 20) reads back as about (90, 30, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    auto wrap = [](float r) { return Mathf::Repeat(r * Mathf::Rad2Deg, 360.0f); };
    return {wrap(x), wrap(y), wrap(z)};
}
Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = Vec::Normalized(forward);
    if (f == Vector3(0)) return Identity;
    Vector3 r = glm::cross(up, f);
    // When up is parallel to f the cross product vanishes, so a world axis that is not close to f
    // takes its place.
    if (glm::dot(r, r) < 1e-10f) r = glm::cross(std::fabs(f.x) < 0.9f ? Vec::Right : Vec::Forward, f);
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}
Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = Vec::Normalized(from), b = Vec::Normalized(to);
    if (a == Vector3(0) || b == Vector3(0)) return Identity;
    return glm::rotation(a, b);
}
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return glm::slerp(a, b, Mathf::Clamp01(t)); }
float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence the absolute value. Angles below about 0.16 degrees
    // come out as 0, and RotateTowards then returns its target rather than divide by 0.
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(std::min(d, 1.0f)) * 2.0f * Mathf::Rad2Deg;
}
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}
}  // namespace Quat

// A default Bounds is a point at the origin, so growing one from it takes in the origin as well.
void Bounds::Encapsulate(const Vector3& p) { SetMinMax(glm::min(Min(), p), glm::max(Max(), p)); }
void Bounds::Encapsulate(const Bounds& b) {
    SetMinMax(glm::min(Min(), b.Min()), glm::max(Max(), b.Max()));
}
bool Bounds::Contains(const Vector3& p) const {
    Vector3 mn = Min(), mx = Max();
    return p.x >= mn.x && p.y >= mn.y && p.z >= mn.z && p.x <= mx.x && p.y <= mx.y && p.z <= mx.z;
}
bool Bounds::Intersects(const Bounds& b) const {
    Vector3 mn = Min(), mx = Max(), bmn = b.Min(), bmx = b.Max();
    return mn.x <= bmx.x && mx.x >= bmn.x && mn.y <= bmx.y && mx.y >= bmn.y && mn.z <= bmx.z && mx.z >= bmn.z;
}
Vector3 Bounds::ClosestPoint(const Vector3& p) const { return glm::clamp(p, Min(), Max()); }
Bounds Bounds::Transformed(const Matrix4x4& m) const {
    Vector3 c = Vector3(m * Vector4(center, 1.0f));
    glm::mat3 a(m);
    Vector3 e{0};
    // Sums the absolute share of each old half-size, which spares moving eight corners: extents
    // (2, 1, 1) turned 45 degrees about z give x = 0.707 * 2 + 0.707 * 1, about 2.12.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) e[i] += std::fabs(a[j][i]) * extents[j];
    Bounds out;
    out.center = c;
    out.extents = e;
    return out;
}

bool Plane::Raycast(const Ray& ray, float& enter) const {
    float vdot = glm::dot(ray.direction, normal);
    // Solves dot(normal, origin + t * direction) + distance = 0 for t: from (0, 5, 0) straight
    // down to the plane y = 0, enter is -5 / -1 = 5.
    float ndot = -glm::dot(ray.origin, normal) - distance;
    if (std::fabs(vdot) < 1e-12f) {
        enter = 0;
        return false;
    }
    enter = ndot / vdot;
    return enter > 0;
}

// Intersects the ranges of t in which the ray lies between each pair of faces. For x from -1 to 1,
// origin x = -5 and direction +x, the range is 4 to 6 and distance becomes 4. tmin starts at 0 to
// leave out what lies behind the origin; distance is written only on a hit.
bool RayIntersectsBounds(const Ray& ray, const Bounds& b, float& distance) {
    Vector3 mn = b.Min(), mx = b.Max();
    float tmin = 0.0f, tmax = Mathf::Infinity;
    for (int i = 0; i < 3; ++i) {
        float o = ray.origin[i], d = ray.direction[i];
        // A ray parallel to these faces misses if it starts outside them; otherwise this axis sets
        // no limit.
        if (std::fabs(d) < 1e-12f) {
            if (o < mn[i] || o > mx[i]) return false;
            continue;
        }
        float t1 = (mn[i] - o) / d, t2 = (mx[i] - o) / d;
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    distance = tmin;
    return true;
}

}  // namespace engine
