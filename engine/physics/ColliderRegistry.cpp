/*
 * Keeps the list of enabled colliders and a tree over their world boxes. Changes elsewhere only
 * raise flags or versions; Sync then recomputes the stale boxes and picks between a cheap refit
 * and a full rebuild. It has to run before the tree is queried, because after a removal the tree
 * still refers to the old set.
 */
#include "engine/physics/ColliderRegistry.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

namespace engine::physics {
namespace {
// Refitting keeps the tree valid but slowly loosens it; rebuild after this many refits.
constexpr int RefitsPerRebuild = 64;
constexpr int CollidersPerLeaf = 2;
}  // namespace

ColliderRegistry& ColliderRegistry::Get() {
    static ColliderRegistry registry;
    return registry;
}

void ColliderRegistry::Add(Collider& c) {
    // A second entry would put the same collider into the tree twice.
    if (c.registered) return;
    c.registered = true;
    c.cachedTransformVersion = 0;
    c.cachedBounds = Aabb{};
    colliders.push_back(&c);
    if (c.WatchesShape()) watched.push_back(&c);
    membershipChanged = true;
}

void ColliderRegistry::Remove(Collider& c) {
    if (!c.registered) return;
    c.registered = false;
    std::erase(colliders, &c);
    std::erase(watched, &c);
    // The tree still names the collider: it is rebuilt before the next query.
    membershipChanged = true;
}

void ColliderRegistry::Sync() {
    // Watched shapes are polled before the early exit below, because changes in their source data
    // raise no flag by themselves.
    for (Collider* c : watched)
        if (c->RefreshShape()) {
            ++c->shapeVersion;
            shapeChanged = true;
        }
    if (!membershipChanged && !shapeChanged && Transform::AnyWorldVersion() == seenWorldVersion) return;
    seenWorldVersion = Transform::AnyWorldVersion();
    shapeChanged = false;

    bool moved = false, presenceChanged = false;
    for (Collider* c : colliders) {
        const uint64_t version = c->transform().WorldVersion();
        // Both versions must match for a cached box to be reused: one covers movement, the other
        // the shape.
        if (version == c->cachedTransformVersion && c->shapeVersion == c->cachedShapeVersion) continue;
        const bool had = c->cachedBounds.Valid();
        c->cachedBounds = c->ComputeWorldBounds();
        c->cachedTransformVersion = version;
        c->cachedShapeVersion = c->shapeVersion;
        // A collider whose box turns valid or invalid enters or leaves the tree, which a refit
        // cannot express.
        presenceChanged |= had != c->cachedBounds.Valid();
        moved = true;
    }
    if (membershipChanged || presenceChanged || refitsSinceBuild >= RefitsPerRebuild) {
        Rebuild();
    } else if (moved) {
        // Item i of the tree is treeColliders[i], so the boxes must be refreshed in exactly that
        // order.
        for (size_t i = 0; i < treeColliders.size(); ++i) treeBoxes[i] = treeColliders[i]->cachedBounds;
        tree.Refit(treeBoxes);
        ++refitsSinceBuild;
    }
}

void ColliderRegistry::Rebuild() {
    treeColliders.clear();
    treeBoxes.clear();
    // Colliders without a valid box stay registered but get no tree item.
    for (Collider* c : colliders)
        if (c->cachedBounds.Valid()) {
            treeColliders.push_back(c);
            treeBoxes.push_back(c->cachedBounds);
        }
    tree.Build(treeBoxes, CollidersPerLeaf);
    membershipChanged = false;
    refitsSinceBuild = 0;
}

}  // namespace engine::physics
