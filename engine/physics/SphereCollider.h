#pragma once
// A sphere in the object's local space; its world radius is scaled by the largest axis scale.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
public:
    [[nodiscard]] const Vector3& Center() const { return center; }
    [[nodiscard]] float Radius() const { return radius; }
    void SetCenter(const Vector3& c);
    void SetRadius(float r);

    [[nodiscard]] Vector3 WorldCenter() const;
    [[nodiscard]] float WorldRadius() const;

    bool RaycastShape(const Ray& ray, float maxDistance, bool hitBackfaces, RaycastHit& hit) const override;
    bool SphereCastShape(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                         RaycastHit& hit) const override;

protected:
    [[nodiscard]] physics::Aabb ComputeWorldBounds() const override;

private:
    Vector3 center{0};
    float radius = 0.5f;
};

}  // namespace engine
