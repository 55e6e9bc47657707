#pragma once
// The broad phase: every enabled collider with its world box, in a BVH that is refitted when colliders
// move and rebuilt when they come or go. Internal to the physics module.
#include <vector>

#include "engine/physics/Bvh.h"

namespace engine {
class Collider;
}

namespace engine::physics {

class ColliderRegistry {
public:
    [[nodiscard]] static ColliderRegistry& Get();

    void Add(Collider& c);
    void Remove(Collider& c);
    void MarkShapeChanged() { shapeChanged = true; }
    // Brings boxes and tree up to date with the scene.
    void Sync();

    [[nodiscard]] const Bvh& Tree() const { return tree; }
    [[nodiscard]] Collider* TreeCollider(int item) const { return treeColliders[static_cast<size_t>(item)]; }
    [[nodiscard]] int Count() const { return static_cast<int>(colliders.size()); }

private:
    void Rebuild();

    std::vector<Collider*> colliders;
    std::vector<Collider*> watched;  // colliders whose shape data can change behind their back
    std::vector<Collider*> treeColliders;  // those with a shape, in tree item order
    std::vector<Aabb> treeBoxes;
    Bvh tree;
    uint64_t seenWorldVersion = 0;
    bool membershipChanged = true;
    bool shapeChanged = true;
    int refitsSinceBuild = 0;
};

}  // namespace engine::physics
