/*
 * Answers ray and sphere queries against a box given by centre, size and the object's transform.
 * Rays are taken into local space through the inverse matrix and clipped against three slabs,
 * while sphere sweeps turn the box into a world-space oriented box first. Both setters end in
 * ShapeChanged, so the registry recomputes the world bounds at its next Sync.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Transform.h"

namespace engine {

void BoxCollider::SetCenter(const Vector3& c) {
    center = c;
    ShapeChanged();
}
void BoxCollider::SetSize(const Vector3& s) {
    // A negative size would swap the slab limits and give negative half extents, so only the
    // magnitude is kept.
    size = glm::abs(s);
    ShapeChanged();
}

physics::Aabb BoxCollider::ComputeWorldBounds() const {
    const Bounds b = Bounds(center, size).Transformed(transform().LocalToWorldMatrix());
    return {b.Min(), b.Max()};
}

physics::OrientedBox BoxCollider::WorldBox() const {
    const Matrix4x4& m = transform().LocalToWorldMatrix();
    physics::OrientedBox box;
    box.center = Vector3(m * Vector4(center, 1));
    for (int i = 0; i < 3; ++i) {
        const Vector3 column(m[i]);
        const float len = glm::length(column);
        // A column scaled to zero keeps its default unit axis, which avoids dividing by zero, and
        // its half extent becomes 0.
        if (len > 0) box.axis[i] = column / len;
        box.half[i] = size[i] * 0.5f * len;
    }
    return box;
}

bool BoxCollider::RaycastShape(const Ray& ray, float maxDistance, bool, RaycastHit& hit) const {
    const Matrix4x4& m = transform().LocalToWorldMatrix();
    const float det = glm::determinant(glm::mat3(m));
    if (std::fabs(det) < 1e-20f) return false;  // flattened to nothing
    const Matrix4x4 inv = glm::inverse(m);
    const Vector3 o(inv * Vector4(ray.origin, 1));
    // The direction is left unnormalised so that t means the same in both spaces. With scale 2 on
    // x and size 1, a world ray from x = -5 along +x becomes o = -2.5, d = 0.5, and enters at
    // (-0.5 + 2.5) / 0.5 = 4, the world distance to the face at -1.
    const Vector3 d(inv * Vector4(ray.direction, 0));
    const Vector3 lo = center - size * 0.5f, hi = center + size * 0.5f;
    float enter = -Mathf::Infinity, exit = Mathf::Infinity;
    int enterAxis = -1;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this slab never crosses its planes, so it only has to start between
        // them.
        if (std::fabs(d[i]) < 1e-20f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return false;
            continue;
        }
        float t1 = (lo[i] - o[i]) / d[i], t2 = (hi[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > enter) {
            enter = t1;
            enterAxis = i;
        }
        exit = std::min(exit, t2);
        if (enter > exit) return false;
    }
    if (enterAxis < 0 || enter < 0 || enter > maxDistance) return false;  // inside, or out of reach
    Vector3 localNormal(0);
    localNormal[enterAxis] = d[enterAxis] > 0 ? -1.0f : 1.0f;
    hit.distance = enter;
    hit.point = ray.GetPoint(enter);
    // Normals go through the inverse transpose, since under uneven scale the plain matrix would
    // tilt them off the surface.
    hit.normal = Vec::Normalized(glm::transpose(glm::mat3(inv)) * localNormal);
    hit.collider = const_cast<BoxCollider*>(this);
    hit.triangleIndex = -1;
    return true;
}

bool BoxCollider::SphereCastShape(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                                  RaycastHit& hit) const {
    float t;
    Vector3 contact;
    if (!physics::SphereSweepBox(origin, direction, radius, WorldBox(), maxDistance, t, contact)) return false;
    SetSweepHit(hit, origin, direction, t, contact, -1);
    return true;
}

}  // namespace engine
