#pragma once
// A box in the object's local space: centre and size, then the object's world transform.
#include "engine/physics/Collider.h"
#include "engine/physics/Geometry.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    [[nodiscard]] const Vector3& Center() const { return center; }
    [[nodiscard]] const Vector3& Size() const { return size; }
    void SetCenter(const Vector3& c);
    void SetSize(const Vector3& s);

    bool RaycastShape(const Ray& ray, float maxDistance, bool hitBackfaces, RaycastHit& hit) const override;
    bool SphereCastShape(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                         RaycastHit& hit) const override;
    // The box in world space (rotation and per-axis scale of the transform; shear is not kept).
    [[nodiscard]] physics::OrientedBox WorldBox() const;

protected:
    [[nodiscard]] physics::Aabb ComputeWorldBounds() const override;

private:
    Vector3 center{0};
    Vector3 size{1};
};

}  // namespace engine
