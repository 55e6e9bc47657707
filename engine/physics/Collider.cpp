/*
 * Ties scene colliders to the registry: enabling adds one, disabling or destroying it removes it.
 * A shape change raises the collider's own version, which marks its box as stale, and a registry
 * flag, which gets Sync past its early exit. A ray against a single collider bypasses the registry
 * and its tree.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/ColliderRegistry.h"

namespace engine {

Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }
GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

Collider::~Collider() {
    if (registered) physics::ColliderRegistry::Get().Remove(*this);
}

void Collider::OnEnable() { physics::ColliderRegistry::Get().Add(*this); }
void Collider::OnDisable() { physics::ColliderRegistry::Get().Remove(*this); }

void Collider::ShapeChanged() {
    ++shapeVersion;
    physics::ColliderRegistry::Get().MarkShapeChanged();
}

Bounds Collider::WorldBounds() const { return ComputeWorldBounds().ToBounds(); }

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) {
    // Sync is not involved here, so watched shape data has to be refreshed before the test.
    if (WatchesShape() && RefreshShape()) ShapeChanged();
    const Ray r(ray.origin, ray.direction);
    // Written as a negation so that a NaN distance is rejected too.
    if (r.direction == Vector3(0) || !(maxDistance >= 0)) return false;
    return RaycastShape(r, maxDistance, false, hit);
}

void Collider::SetSweepHit(RaycastHit& hit, const Vector3& origin, const Vector3& direction, float t,
                           const Vector3& contact, int triangleIndex) const {
    const Vector3 away = origin + direction * t - contact;
    hit.distance = t;
    hit.point = contact;
    // Below a length of about 1e-6 the offset is too short to give a reliable normal.
    hit.normal = glm::dot(away, away) > 1e-12f ? glm::normalize(away) : -direction;
    hit.collider = const_cast<Collider*>(this);
    hit.triangleIndex = triangleIndex;
}

}  // namespace engine
