#pragma once
// Exact ray and swept-sphere tests against triangles, spheres, capsules and boxes, for the collider
// shapes. Internal to the physics module. Directions are unit length unless a function says otherwise;
// every distance t is measured along the direction from the origin.
#include "engine/core/Math.h"

namespace engine::physics {

// Which triangle faces a ray may hit. The front face is the side its normal cross(b - a, c - a) points to.
enum class FaceCull { None, Back, Front };

// Möller-Trumbore; the direction may have any length (t is then in its units).
bool RayTriangle(const Vector3& o, const Vector3& d, const Vector3& a, const Vector3& b, const Vector3& c, float tMax,
                 FaceCull cull, float& t);

// First entry of the ray into the sphere within tMax; false when it misses or starts inside.
bool RaySphere(const Vector3& o, const Vector3& d, const Vector3& center, float radius, float tMax, float& t);

// First contact of the ray with the capsule around segment ab; false when it misses or starts inside.
bool RayCapsule(const Vector3& o, const Vector3& d, const Vector3& a, const Vector3& b, float radius, float tMax, float& t);

[[nodiscard]] Vector3 ClosestPointOnSegment(const Vector3& p, const Vector3& a, const Vector3& b);
[[nodiscard]] Vector3 ClosestPointOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c);

// A box with centre, three unit axes and half extents along them.
struct OrientedBox {
    Vector3 center{0};
    Vector3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vector3 half{0};
    [[nodiscard]] Vector3 ToLocal(const Vector3& p) const {
        const Vector3 v = p - center;
        return {glm::dot(v, axis[0]), glm::dot(v, axis[1]), glm::dot(v, axis[2])};
    }
    [[nodiscard]] Vector3 ToWorld(const Vector3& l) const { return center + axis[0] * l.x + axis[1] * l.y + axis[2] * l.z; }
    [[nodiscard]] Vector3 ClosestPoint(const Vector3& p) const { return ToWorld(glm::clamp(ToLocal(p), -half, half)); }
};

// A sphere of radius r moving from o along d. On a hit, t is the first touch (0 when it starts
// touching) and contact the touched point of the shape.
bool SphereSweepTriangle(const Vector3& o, const Vector3& d, float r, const Vector3& a, const Vector3& b,
                         const Vector3& c, float tMax, float& t, Vector3& contact);
bool SphereSweepBox(const Vector3& o, const Vector3& d, float r, const OrientedBox& box, float tMax, float& t,
                    Vector3& contact);

}  // namespace engine::physics
