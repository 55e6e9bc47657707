#pragma once
// Colliders: shapes on scene objects that ray casts and sphere casts hit (Physics.h).
//
// A collider takes part while it is enabled and its object is active in the hierarchy; it is hit on
// its object's layer (GameObject::Layer), with the object's world transform applied. Moving, scaling
// or re-shaping a collider is seen by the next query. There is no simulation: colliders only answer
// queries.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Bvh.h"

namespace engine {

class Collider;
class GameObject;
class Transform;

namespace physics {
class ColliderRegistry;
}

struct RaycastHit {
    Vector3 point{0};   // world point of contact
    Vector3 normal{0};  // world surface normal there (unit length)
    float distance = 0;  // along the query's direction from its origin; 0 for a sphere cast that starts touching
    Collider* collider = nullptr;  // valid at least until the end of the frame
    int triangleIndex = -1;  // the hit triangle of a mesh collider (index into Mesh::Triangles() / 3), else -1

    [[nodiscard]] Transform* transform() const;
    [[nodiscard]] GameObject* gameObject() const;
};

class Collider : public Component {
public:
    ~Collider() override;

    // Counts the shape's rebuilds: it grows by one each time the shape changes.
    [[nodiscard]] uint64_t ShapeVersion() const { return shapeVersion; }
    // The world box around the shape.
    [[nodiscard]] Bounds WorldBounds() const;
    // This collider alone, whatever its layer.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance);

    // --- Shape tests in world space (used by Physics) ---
    // Ray (unit direction) within maxDistance; rays starting inside a box or sphere do not hit it.
    virtual bool RaycastShape(const Ray& ray, float maxDistance, bool hitBackfaces, RaycastHit& hit) const = 0;
    // A sphere moving along a unit direction; one that starts touching hits at distance 0.
    virtual bool SphereCastShape(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                                 RaycastHit& hit) const = 0;

protected:
    Collider() = default;
    void OnEnable() final;
    void OnDisable() final;
    // Subclasses call this when their shape changes (size, radius, mesh).
    void ShapeChanged();
    // World box of the shape now; invalid (Aabb{}) when there is no shape.
    [[nodiscard]] virtual physics::Aabb ComputeWorldBounds() const = 0;
    // For shapes built from data that can change behind their back (a mesh's Version): refresh and
    // answer true when it changed. Asked before every query when WatchesShape() is true.
    virtual bool RefreshShape() { return false; }
    [[nodiscard]] virtual bool WatchesShape() const { return false; }
    // A sphere cast's hit from the sweep's first touch at distance t: the touched point, and the normal
    // from it towards the sphere's centre at that moment (against the direction when they coincide).
    void SetSweepHit(RaycastHit& hit, const Vector3& origin, const Vector3& direction, float t,
                     const Vector3& contact, int triangleIndex) const;

private:
    friend class physics::ColliderRegistry;
    bool registered = false;
    physics::Aabb cachedBounds;
    uint64_t cachedTransformVersion = 0;
    uint64_t shapeVersion = 1;
    uint64_t cachedShapeVersion = 0;
};

}  // namespace engine
