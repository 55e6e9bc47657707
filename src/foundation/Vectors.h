/*
 * Converts between flat pairs and 3D points and builds directions, offsets and random positions. A
 * map position held in a Vector2 keeps z in its y member, so Vec2::XZ followed by Vec2::XYZ
 * returns the same point with its height set to 0. Directions made from an angle put the sine in x
 * and the cosine in y or z.
 */
#pragma once
// Vector helpers on the map plane (x/z, y up). Angles in radians unless a name says degrees.
#include <span>

#include "engine/core/Math.h"

namespace florimo {

using engine::Vector2;
using engine::Vector3;

struct MathfExt {
    // Slightly below 2 * PI, so a full turn built from it stops just short of closing.
    static constexpr float TAU = 6.28318f;
};

class Vec2 {
public:
    // Drops z, while XZ drops y: (1, 2, 3) gives (1, 2) here and (1, 3) there.
    [[nodiscard]] static Vector2 New(const Vector3& v) { return {v.x, v.y}; }
    [[nodiscard]] static Vector2 XZ(const Vector3& v) { return {v.x, v.z}; }
    [[nodiscard]] static Vector3 XYZ(const Vector2& v) { return {v.x, 0, v.y}; }
    // Angle 0 gives (0, 1), and growing angles turn towards +x.
    [[nodiscard]] static Vector2 Unit(float r) { return {std::sin(r), std::cos(r)}; }
    [[nodiscard]] static Vector2 Unit(float r, float m) { return {m * std::sin(r), m * std::cos(r)}; }
    // A point on an ellipse with half-axes x and y.
    [[nodiscard]] static Vector2 Unit(float r, float x, float y) { return {x * std::sin(r), y * std::cos(r)}; }
    // Measured from +x towards +y, a different convention from Unit: the vector Unit(0) has an
    // Angle of a quarter turn.
    [[nodiscard]] static float Angle(const Vector2& v) { return std::atan2(v.y, v.x); }
    [[nodiscard]] static Vector2 RandomRange(int a, int b);
    [[nodiscard]] static Vector2 RandomRange(float a, float b);
    [[nodiscard]] static Vector2 Mul(const Vector2& a, const Vector2& b) { return a * b; }
    [[nodiscard]] static Vector2 Swap(const Vector2& v) { return {v.y, v.x}; }
    // Radius uniform in [minDist, range] (so points gather at the inner edge), then a uniform angle.
    [[nodiscard]] static Vector2 RandomRangeDonut(float range, float minDist);
};

class Vec3 {
public:
    [[nodiscard]] static Vector3 New(const Vector2& v, float z) { return {v.x, v.y, z}; }
    // Replaces z, whereas AddToZ adds to it: (1, 2, 3) with 5 becomes (1, 2, 5) here and (1, 2, 8)
    // there.
    [[nodiscard]] static Vector3 New(const Vector3& v, float z) { return {v.x, v.y, z}; }
    [[nodiscard]] static Vector3 Uniform(float v) { return {v, v, v}; }
    [[nodiscard]] static Vector3 AddToZ(const Vector3& v, float z) { return {v.x, v.y, v.z + z}; }
    [[nodiscard]] static Vector3 AddToY(const Vector3& v, float y) { return {v.x, v.y + y, v.z}; }
    // The horizontal offset; y is always 0.
    [[nodiscard]] static Vector3 FromTo(const Vector3& from, const Vector3& to) {
        return {to.x - from.x, 0, to.z - from.z};
    }
    [[nodiscard]] static Vector3 UnitaryMul(const Vector3& v, const Vector3& w) { return v * w; }
    [[nodiscard]] static Vector2 XZ(const Vector3& a) { return {a.x, a.z}; }
    // Horizontal distance: heights are ignored.
    [[nodiscard]] static float Distance(const Vector3& a, const Vector3& b);
    [[nodiscard]] static Vector3 FromAngle(float degrees);
    [[nodiscard]] static Vector3 RandomRange(float a, float b);
    [[nodiscard]] static Vector3 RandomRange(int a, int b);
    [[nodiscard]] static Vector3 RandomRangeDonut(float range, float minDist);
    static void Print(std::span<const Vector3> vectors);
};

}  // namespace florimo
