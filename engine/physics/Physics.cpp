/*
 * Runs scene queries in two stages: the registry's tree proposes colliders whose boxes the query
 * may meet, then each collider on a wanted layer tests its exact shape. Every cast first
 * normalises its direction and synchronises the registry, and only then walks the tree.
 * Nearest-hit queries shrink the search distance as they find hits, while the collecting ones keep
 * the full distance and sort at the end. OverlapSphere is a sphere cast of zero length.
 */
#include "engine/physics/Physics.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/ColliderRegistry.h"

namespace engine {
namespace {
using physics::ColliderRegistry;

// A layer outside 0..31 has no bit, so such an object is missed even with the Everything mask.
bool Layered(const Collider& c, uint32_t mask) { return LayerMask::Contains(mask, c.gameObject().Layer()); }

void SortByDistance(std::vector<RaycastHit>& hits) {
    // The stable sort leaves hits at equal distance in the order the tree met them.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

// A usable unit direction and distance, or false for a query that cannot hit anything.
bool Prepare(const Vector3& direction, float maxDistance, Vector3& unit) {
    unit = Vec::Normalized(direction);
    // Infinity passes as a distance, but a negative or NaN one fails the comparison. A distance of
    // 0 is allowed because OverlapSphere depends on it.
    return unit != Vector3(0) && maxDistance >= 0;
}
}  // namespace

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
    Vector3 dir;
    if (!Prepare(ray.direction, maxDistance, dir)) return false;
    const Ray r{ray.origin, dir};
    auto& registry = ColliderRegistry::Get();
    // Must come before the tree is walked, or the boxes and item numbers could describe the scene
    // as it was at an earlier query.
    registry.Sync();
    bool found = false;
    registry.Tree().Raycast(physics::RayQuery(r.origin, dir), 0, maxDistance, [&](int item, float& tMax) {
        Collider* c = registry.TreeCollider(item);
        // Each shape writes into a local hit, so the caller's hit stays untouched unless something
        // is accepted.
        RaycastHit h;
        if (!Layered(*c, layerMask) || !c->RaycastShape(r, tMax, queriesHitBackfaces, h)) return;
        if (found && h.distance >= hit.distance) return;
        hit = h;
        // After a hit at distance 5, later colliders are tested only up to 5. On a tie the first
        // one found stays.
        tMax = h.distance;
        found = true;
    });
    return found;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask) {
    RaycastHit hit;
    return Raycast(ray, hit, maxDistance, layerMask);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask) {
    return Raycast(Ray(origin, direction), hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask) {
    std::vector<RaycastHit> hits;
    Vector3 dir;
    if (!Prepare(ray.direction, maxDistance, dir)) return hits;
    const Ray r{ray.origin, dir};
    auto& registry = ColliderRegistry::Get();
    registry.Sync();
    // The distance limit is left unnamed and unchanged here, because lowering it would drop the
    // colliders behind the first hit.
    registry.Tree().Raycast(physics::RayQuery(r.origin, dir), 0, maxDistance, [&](int item, float&) {
        Collider* c = registry.TreeCollider(item);
        RaycastHit h;
        if (Layered(*c, layerMask) && c->RaycastShape(r, maxDistance, queriesHitBackfaces, h)) hits.push_back(h);
    });
    SortByDistance(hits);
    return hits;
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, uint32_t layerMask) {
    Vector3 dir;
    if (!Prepare(direction, maxDistance, dir)) return false;
    // A negative radius is treated as 0, which makes the cast a thin ray.
    radius = std::max(radius, 0.0f);
    auto& registry = ColliderRegistry::Get();
    registry.Sync();
    bool found = false;
    registry.Tree().Raycast(physics::RayQuery(origin, dir), radius, maxDistance, [&](int item, float& tMax) {
        Collider* c = registry.TreeCollider(item);
        RaycastHit h;
        if (!Layered(*c, layerMask) || !c->SphereCastShape(origin, radius, dir, tMax, h)) return;
        if (found && h.distance >= hit.distance) return;
        hit = h;
        tMax = h.distance;
        found = true;
    });
    return found;
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                               float maxDistance, uint32_t layerMask) {
    std::vector<RaycastHit> hits;
    Vector3 dir;
    if (!Prepare(direction, maxDistance, dir)) return hits;
    radius = std::max(radius, 0.0f);
    auto& registry = ColliderRegistry::Get();
    registry.Sync();
    registry.Tree().Raycast(physics::RayQuery(origin, dir), radius, maxDistance, [&](int item, float&) {
        Collider* c = registry.TreeCollider(item);
        RaycastHit h;
        if (Layered(*c, layerMask) && c->SphereCastShape(origin, radius, dir, maxDistance, h)) hits.push_back(h);
    });
    SortByDistance(hits);
    return hits;
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask) {
    std::vector<Collider*> out;
    // With a distance of 0 the direction has no effect on the result, but it must not be zero or
    // Prepare would reject the query. Each collider appears once, since SphereCastAll adds at most
    // one hit for it.
    for (const RaycastHit& h : SphereCastAll(center, radius, Vec::Up, 0, layerMask)) out.push_back(h.collider);
    return out;
}

int Physics::ColliderCount() { return ColliderRegistry::Get().Count(); }

}  // namespace engine
