#pragma once
// A bounding volume hierarchy over boxes: the broad phase over colliders and the triangle index of a
// mesh collider share it. Built top-down by splitting the longest axis of the centres at its middle;
// Refit moves the boxes without rebuilding. Internal to the physics module.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace engine::physics {

struct Aabb {
    Vector3 min{Mathf::Infinity};
    Vector3 max{-Mathf::Infinity};
    void Grow(const Vector3& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    void Grow(const Aabb& b) {
        min = glm::min(min, b.min);
        max = glm::max(max, b.max);
    }
    [[nodiscard]] bool Valid() const { return min.x <= max.x && min.y <= max.y && min.z <= max.z; }
    [[nodiscard]] Vector3 Center() const { return (min + max) * 0.5f; }
    [[nodiscard]] Bounds ToBounds() const {
        Bounds b;
        if (Valid()) b.SetMinMax(min, max);
        return b;
    }
};

// A ray prepared for many box tests. Direction need not be unit length: distances are in its units.
struct RayQuery {
    Vector3 origin;
    Vector3 direction;
    Vector3 inverse;
    RayQuery(const Vector3& o, const Vector3& d) : origin(o), direction(d) {
        // A tiny stand-in for zero keeps the slab test free of 0 * inf.
        for (int i = 0; i < 3; ++i) inverse[i] = 1.0f / (std::fabs(d[i]) > 1e-30f ? d[i] : 1e-30f);
    }
};

// Entry distance of the ray into the box grown by `expand`, clamped at 0; false when it misses within tMax.
inline bool RayBox(const RayQuery& r, const Vector3& mn, const Vector3& mx, float expand, float tMax, float& tEnter) {
    const Vector3 t1 = (mn - Vector3(expand) - r.origin) * r.inverse;
    const Vector3 t2 = (mx + Vector3(expand) - r.origin) * r.inverse;
    const Vector3 lo = glm::min(t1, t2), hi = glm::max(t1, t2);
    const float enter = std::max(std::max(lo.x, lo.y), std::max(lo.z, 0.0f));
    const float exit = std::min(std::min(hi.x, hi.y), std::min(hi.z, tMax));
    tEnter = enter;
    return enter <= exit;
}

class Bvh {
public:
    struct Node {
        Vector3 min;
        int32_t leftOrFirst;  // first child (the second follows it), or first item of a leaf
        Vector3 max;
        int32_t count;  // items of a leaf; 0 for an inner node
    };

    void Build(std::span<const Aabb> boxes, int maxLeafItems);
    // Same items, moved boxes.
    void Refit(std::span<const Aabb> boxes);
    void Clear() {
        nodes.clear();
        items.clear();
    }
    [[nodiscard]] bool Empty() const { return nodes.empty(); }
    [[nodiscard]] const std::vector<Node>& Nodes() const { return nodes; }
    // Item indices in leaf order.
    [[nodiscard]] const std::vector<int>& Items() const { return items; }

    // Visits the leaves the ray passes within tMax, nearer boxes first (every box grown by expand).
    // leaf(item, tMax&) tests one item and may lower tMax (nearest-hit queries) so that farther boxes
    // are skipped.
    template <class Leaf>
    void Raycast(const RayQuery& ray, float expand, float tMax, Leaf&& leaf) const {
        if (nodes.empty()) return;
        struct Entry {
            int node;
            float t;
        };
        Entry stack[64];
        int top = 0;
        float t0;
        if (!RayBox(ray, nodes[0].min, nodes[0].max, expand, tMax, t0)) return;
        stack[top++] = {0, t0};
        while (top > 0) {
            const Entry e = stack[--top];
            if (e.t > tMax) continue;
            const Node& n = nodes[static_cast<size_t>(e.node)];
            if (n.count > 0) {
                for (int i = 0; i < n.count; ++i) leaf(items[static_cast<size_t>(n.leftOrFirst + i)], tMax);
                continue;
            }
            const int a = n.leftOrFirst, b = n.leftOrFirst + 1;
            float ta, tb;
            const bool ha = RayBox(ray, nodes[static_cast<size_t>(a)].min, nodes[static_cast<size_t>(a)].max, expand, tMax, ta);
            const bool hb = RayBox(ray, nodes[static_cast<size_t>(b)].min, nodes[static_cast<size_t>(b)].max, expand, tMax, tb);
            if (ha && hb) {
                // The nearer child is popped first; the stack cannot overflow: depth is bounded by the build.
                if (ta <= tb) {
                    stack[top++] = {b, tb};
                    stack[top++] = {a, ta};
                } else {
                    stack[top++] = {a, ta};
                    stack[top++] = {b, tb};
                }
            } else if (ha) {
                stack[top++] = {a, ta};
            } else if (hb) {
                stack[top++] = {b, tb};
            }
        }
    }

private:
    void BuildNode(std::span<const Aabb> boxes, const std::vector<Vector3>& centers, int node, int first, int count,
                   int depth);
    Aabb RefitNode(std::span<const Aabb> boxes, int node);

    std::vector<Node> nodes;
    std::vector<int> items;
    int maxLeaf = 4;
};

}  // namespace engine::physics
