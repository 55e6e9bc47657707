#pragma once
// The triangles of an engine Mesh (every sub-mesh with triangle topology), shared with whoever draws
// it. The collider keeps its own bounding box and a triangle index (a BVH), built when the mesh is set
// and rebuilt before the next query whenever the mesh's Version() changes. Ray casts hit front faces
// only unless Physics::queriesHitBackfaces is set; sphere casts touch both sides.
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class Mesh;

class MeshCollider final : public Collider {
public:
    // Null clears the shape. Setting the mesh again (even the same one) rebuilds the index.
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    [[nodiscard]] const std::shared_ptr<Mesh>& SharedMesh() const { return mesh; }
    // Rebuilds the index now when the mesh changed since the last build (else nothing), so that the
    // next query does not pay for it.
    void Refresh();
    [[nodiscard]] int TriangleCount() const { return static_cast<int>(triangles.size()); }
    // The mesh's box in its own space, as of the last build.
    [[nodiscard]] Bounds LocalBounds() const { return localBounds.ToBounds(); }

    bool RaycastShape(const Ray& ray, float maxDistance, bool hitBackfaces, RaycastHit& hit) const override;
    bool SphereCastShape(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                         RaycastHit& hit) const override;

protected:
    [[nodiscard]] physics::Aabb ComputeWorldBounds() const override;
    bool RefreshShape() override;
    [[nodiscard]] bool WatchesShape() const override { return true; }

private:
    void Build();

    struct Triangle {
        Vector3 a, b, c;
        int index;  // in the mesh's triangle list
    };
    std::shared_ptr<Mesh> mesh;
    uint64_t builtVersion = 0;
    std::vector<Triangle> triangles;
    physics::Bvh tree;
    physics::Aabb localBounds;
};

}  // namespace engine
