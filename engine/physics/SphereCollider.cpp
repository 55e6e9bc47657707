/*
 * Tests rays and swept spheres against a sphere whose world centre and radius are worked out from
 * the transform on each call. Since no world values are stored, only edits to the local centre or
 * radius need to announce a shape change here. The bounds use the same two values as the casts, so
 * the box always encloses the tested sphere.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/Transform.h"
#include "engine/physics/Geometry.h"

namespace engine {

void SphereCollider::SetCenter(const Vector3& c) {
    center = c;
    ShapeChanged();
}
void SphereCollider::SetRadius(float r) {
    radius = std::fabs(r);
    ShapeChanged();
}

Vector3 SphereCollider::WorldCenter() const {
    return Vector3(transform().LocalToWorldMatrix() * Vector4(center, 1));
}

float SphereCollider::WorldRadius() const {
    const Matrix4x4& m = transform().LocalToWorldMatrix();
    // The first three matrix columns are the transformed axes, so their lengths are the axis
    // scales. Radius 0.5 with scales 1, 3 and 2 gives 1.5.
    const float scale = std::max({glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))});
    return radius * scale;
}

physics::Aabb SphereCollider::ComputeWorldBounds() const {
    const Vector3 c = WorldCenter();
    const float r = WorldRadius();
    return {c - Vector3(r), c + Vector3(r)};
}

bool SphereCollider::RaycastShape(const Ray& ray, float maxDistance, bool, RaycastHit& hit) const {
    const Vector3 c = WorldCenter();
    const float r = WorldRadius();
    float t;
    if (r <= 0 || !physics::RaySphere(ray.origin, ray.direction, c, r, maxDistance, t)) return false;
    hit.distance = t;
    hit.point = ray.GetPoint(t);
    hit.normal = Vec::Normalized(hit.point - c);
    hit.collider = const_cast<SphereCollider*>(this);
    hit.triangleIndex = -1;
    return true;
}

bool SphereCollider::SphereCastShape(const Vector3& origin, float castRadius, const Vector3& direction,
                                     float maxDistance, RaycastHit& hit) const {
    const Vector3 c = WorldCenter();
    const float r = WorldRadius();
    float t = 0;
    const Vector3 fromCentre = origin - c;
    // Sweeping a sphere equals casting a ray at a sphere of the summed radii. If the cast already
    // starts inside that sum, t stays 0: radii 1 and 0.5 with centres 1.2 apart compare 1.44 with
    // 2.25 and touch at once.
    if (glm::dot(fromCentre, fromCentre) > (r + castRadius) * (r + castRadius)) {
        if (!physics::RaySphere(origin, direction, c, r + castRadius, maxDistance, t)) return false;
    }
    const Vector3 out = Vec::Normalized(origin + direction * t - c);
    hit.distance = t;
    hit.point = c + out * r;
    // When both centres coincide there is no outward direction, so the normal faces back along the
    // cast.
    hit.normal = out == Vector3(0) ? -direction : out;
    hit.collider = const_cast<SphereCollider*>(this);
    hit.triangleIndex = -1;
    return true;
}

}  // namespace engine
