/*
 * Builds and refits a binary tree of boxes held in one flat node array. Leaves refer to ranges of
 * a separate index list, which the build reorders in place so that each subtree owns one
 * contiguous run. Refit keeps that structure and recomputes only the node boxes, so it needs an
 * earlier Build and boxes numbered in the same way.
 */
#include "engine/physics/Bvh.h"

#include <algorithm>

namespace engine::physics {
namespace {
// Keeps the traversal stack (64 entries) safe: no path is deeper than this.
constexpr int MaxDepth = 48;
}  // namespace

void Bvh::Build(std::span<const Aabb> boxes, int maxLeafItems) {
    nodes.clear();
    items.resize(boxes.size());
    // At least one item per leaf, so any range that is split holds two or more.
    maxLeaf = std::max(1, maxLeafItems);
    if (boxes.empty()) return;
    std::vector<Vector3> centers(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        items[i] = static_cast<int>(i);
        centers[i] = boxes[i].Center();
    }
    nodes.reserve(boxes.size() * 2 / static_cast<size_t>(maxLeaf) + 2);
    nodes.push_back({});
    BuildNode(boxes, centers, 0, 0, static_cast<int>(boxes.size()), 0);
}

void Bvh::BuildNode(std::span<const Aabb> boxes, const std::vector<Vector3>& centers, int node, int first, int count,
                    int depth) {
    Aabb box, centreBox;
    for (int i = first; i < first + count; ++i) {
        const auto item = static_cast<size_t>(items[static_cast<size_t>(i)]);
        box.Grow(boxes[item]);
        centreBox.Grow(centers[item]);
    }
    // At MaxDepth the rest becomes one leaf, even if it exceeds maxLeaf. Traversal keeps at most
    // one waiting sibling per level, so depth 48 needs no more than 49 stack entries.
    if (count <= maxLeaf || depth >= MaxDepth) {
        nodes[static_cast<size_t>(node)] = {box.min, first, box.max, count};
        return;
    }
    const Vector3 extent = centreBox.max - centreBox.min;
    int axis = 0;
    if (extent.y > extent[axis]) axis = 1;
    if (extent.z > extent[axis]) axis = 2;
    auto begin = items.begin() + first, end = begin + count;
    auto key = [&](int item) { return centers[static_cast<size_t>(item)][axis]; };
    auto mid = begin;
    if (extent[axis] > 0) {
        // Splits at the middle of the centres' range, not at the median: centres 0, 1 and 10 split
        // at 5 into {0, 1} and {10}.
        const float split = centreBox.Center()[axis];
        mid = std::partition(begin, end, [&](int item) { return key(item) < split; });
    }
    if (mid == begin || mid == end) {  // every centre on one side: halve by count instead
        // Neither half can be empty here: a count of 5 gives 2 and 3. This also covers centres
        // that all coincide.
        mid = begin + count / 2;
        std::nth_element(begin, mid, end, [&](int a, int b) { return key(a) < key(b); });
    }
    const int leftCount = static_cast<int>(mid - begin);
    // Both children are appended together before recursing, because traversal finds the second one
    // at left + 1.
    const int left = static_cast<int>(nodes.size());
    nodes.push_back({});
    nodes.push_back({});
    // The node is reached by index, as the appends above may have moved the array.
    nodes[static_cast<size_t>(node)] = {box.min, left, box.max, 0};
    BuildNode(boxes, centers, left, first, leftCount, depth + 1);
    BuildNode(boxes, centers, left + 1, first + leftCount, count - leftCount, depth + 1);
}

void Bvh::Refit(std::span<const Aabb> boxes) {
    if (!nodes.empty()) RefitNode(boxes, 0);
}

Aabb Bvh::RefitNode(std::span<const Aabb> boxes, int index) {
    Node& n = nodes[static_cast<size_t>(index)];
    Aabb box;
    if (n.count > 0) {
        for (int i = 0; i < n.count; ++i) box.Grow(boxes[static_cast<size_t>(items[static_cast<size_t>(n.leftOrFirst + i)])]);
    } else {
        // Children are refitted first, since an inner box is the union of their new boxes.
        const int left = n.leftOrFirst;
        box = RefitNode(boxes, left);
        box.Grow(RefitNode(boxes, left + 1));
    }
    Node& again = nodes[static_cast<size_t>(index)];
    again.min = box.min;
    again.max = box.max;
    return box;
}

}  // namespace engine::physics
