#pragma once
// Scene queries against the colliders (Collider.h): ray casts and sphere casts filtered by layer mask.
//
// Layer masks have bit n for layer n (LayerMask.h). Distances are world units along the (normalised)
// direction. Every query first brings the broad phase up to date: colliders that moved, changed shape
// or whose mesh changed since the last query are re-boxed, so results always see the current scene.
// Main thread only.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"

namespace engine {

class Physics {
public:
    static constexpr uint32_t AllLayers = LayerMask::Everything;
    static constexpr uint32_t DefaultRaycastLayers = LayerMask::Everything;

    // Whether ray casts hit the back faces of mesh colliders.
    static inline bool queriesHitBackfaces = false;

    // The nearest hit within maxDistance on the mask's layers.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                        uint32_t layerMask = DefaultRaycastLayers);
    // Whether anything is hit.
    static bool Raycast(const Ray& ray, float maxDistance = Mathf::Infinity, uint32_t layerMask = DefaultRaycastLayers);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity, uint32_t layerMask = DefaultRaycastLayers);
    // One hit per collider met (its nearest), nearest first.
    [[nodiscard]] static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Mathf::Infinity,
                                                            uint32_t layerMask = DefaultRaycastLayers);

    // A sphere of the radius swept from origin along direction: the first collider it touches.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = Mathf::Infinity, uint32_t layerMask = DefaultRaycastLayers);
    // One hit per collider touched on the way, nearest first; colliders touching the sphere at the
    // origin come at distance 0 with their closest point.
    [[nodiscard]] static std::vector<RaycastHit> SphereCastAll(const Vector3& origin, float radius,
                                                               const Vector3& direction,
                                                               float maxDistance = Mathf::Infinity,
                                                               uint32_t layerMask = DefaultRaycastLayers);
    [[nodiscard]] static std::vector<RaycastHit> SphereCastAll(const Ray& ray, float radius,
                                                               float maxDistance = Mathf::Infinity,
                                                               uint32_t layerMask = DefaultRaycastLayers) {
        return SphereCastAll(ray.origin, radius, ray.direction, maxDistance, layerMask);
    }
    // Colliders touching the sphere.
    [[nodiscard]] static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                                              uint32_t layerMask = AllLayers);

    // Colliders taking part in queries now.
    [[nodiscard]] static int ColliderCount();
};

}  // namespace engine
