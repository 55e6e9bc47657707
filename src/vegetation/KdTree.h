#pragma once
// A two-dimensional k-d tree of data items kept at points of the map plane, with nearest-neighbour
// queries that take an acceptance test. Points are added one at a time; a leaf that overflows splits at
// the mean of its points, and a removal joins a leaf's parent back into one leaf when both children
// together fit into one node.
//
// Two limits of the plain scheme are closed here:
//  - A split that could never separate its points (every point equal, or so close that the mean on
//    both axes leaves them all on one side) is not made: the leaf keeps them all, above its capacity.
//  - A join collects every record of both subtrees, also from children that are themselves inner
//    nodes (left so by removals deeper down, where only the lowest inner node considers joining).
//
// Records are moved, never copied, when leaves split or join; only a split allocates (two nodes).
// Not thread-safe; not copyable (a tree owns its nodes).
#include <cmath>
#include <concepts>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace florimo {

// --- Records ---

template <class T>
struct KdPosition {
    engine::Vector2 position{0, 0};
    T data{};
};

// Equal when the points lie within squared distance 1e-10 and the data are equal.
template <class T>
struct KdPositionEquality {
    bool operator()(const KdPosition<T>& a, const KdPosition<T>& b) const {
        const engine::Vector2 d = a.position - b.position;
        return d.x * d.x + d.y * d.y < 1e-10f && a.data == b.data;
    }
    [[nodiscard]] int GetHashCode(const KdPosition<T>& p) const {
        return static_cast<int>(p.position.x + p.position.y);
    }
    // So the equality also serves as the hash of unordered containers.
    size_t operator()(const KdPosition<T>& p) const { return static_cast<size_t>(GetHashCode(p)); }
};

// (query point, candidate) -> accept. Any callable of that shape works with NearestNeighbor.
template <class T>
using Validator = std::function<bool(const engine::Vector2&, const KdPosition<T>&)>;

// --- Nodes ---

template <class T>
class KdNode {
public:
    using Position = KdPosition<T>;

    KdNode(int axis, int capacity) : axis(axis), points(static_cast<size_t>(capacity)), capacity(capacity) {}
    ~KdNode() = default;  // not virtual: a KdTree is never deleted through a node pointer
    KdNode(const KdNode&) = delete;
    KdNode& operator=(const KdNode&) = delete;

    // --- Reading ---
    [[nodiscard]] int Count() const { return count; }
    [[nodiscard]] bool IsLeaf() const { return !left && !right; }
    [[nodiscard]] int Axis() const { return axis; }
    [[nodiscard]] int Capacity() const { return capacity; }
    [[nodiscard]] int NodeCount() const { return nodeCount; }
    [[nodiscard]] float SplitValue() const { return splitValue; }
    [[nodiscard]] const KdNode* Left() const { return left.get(); }
    [[nodiscard]] const KdNode* Right() const { return right.get(); }
    // The slots of a leaf; empty slots are none. An inner node's slots are all empty.
    [[nodiscard]] const std::vector<std::optional<Position>>& Points() const { return points; }

    // --- Changing ---
    void Add(const engine::Vector2& position, T data) { Add(Position{position, std::move(data)}); }

    void Add(Position record) {
        if (IsLeaf()) {
            ++nodeCount;
            ++count;
            if (nodeCount > capacity) {
                SplitWith(std::move(record));
            } else {
                PutInFirstEmptySlot(std::move(record));
            }
            return;
        }
        ChildFor(record.position).Add(std::move(record));
        count = left->count + right->count;
    }

    // Finds the record at the position (within squared distance 1e-10); with destroy, also removes it.
    // Returns whether a record matched; data is the match's data or the default of T.
    bool Get(const engine::Vector2& position, T& data, bool destroy) {
        return Find(position, data, destroy) != Match::None;
    }

    // Removes the record at the position and returns its data, or the default of T when none is there.
    // Only the position is used to find the record.
    T Remove(const engine::Vector2& position, const T& /*data*/) {
        T found{};
        Get(position, found, true);
        return found;
    }

    // The nearest record that the validator accepts (every record when it is empty), by Euclidean
    // distance; of two at the same distance the first met wins. Nothing accepted: a record at (1, 1)
    // with default data.
    template <class V>
        requires std::predicate<V&, const engine::Vector2&, const Position&> &&
                 (!std::is_same_v<std::remove_cvref_t<V>, Validator<T>>)
    [[nodiscard]] Position NearestNeighbor(const engine::Vector2& point, V&& validator) const {
        return Nearest(point, validator);
    }
    [[nodiscard]] Position NearestNeighbor(const engine::Vector2& point) const {
        return NearestNeighbor(point, [](const engine::Vector2&, const Position&) { return true; });
    }
    [[nodiscard]] Position NearestNeighbor(const engine::Vector2& point, const Validator<T>& validator) const {
        if (!validator) return NearestNeighbor(point);
        return Nearest(point, validator);
    }

private:
    template <class V>
    [[nodiscard]] Position Nearest(const engine::Vector2& point, V& validator) const {
        Search<V> search{point, validator};
        search.Visit(this);
        return search.best ? *search.best : Position{{1, 1}, T{}};
    }

    enum class Match { None, Found, Removed };

    static float Coord(const engine::Vector2& p, int a) { return a == 0 ? p.x : p.y; }

    KdNode& ChildFor(const engine::Vector2& p) const { return Coord(p, axis) < splitValue ? *left : *right; }

    void PutInFirstEmptySlot(Position record) {
        for (auto& slot : points)
            if (!slot) {
                slot = std::move(record);
                return;
            }
        points.emplace_back(std::move(record));  // an overfull leaf (see SplitWith) grows
    }

    // True when the mean on axis a leaves some of the points below it and some not.
    bool MeanSeparates(const engine::Vector2& sum, int n, const Position& extra, int a) const {
        const float mean = Coord(sum, a) / static_cast<float>(n);
        bool below = Coord(extra.position, a) < mean, notBelow = !below;
        for (const auto& slot : points) {
            if (!slot) continue;
            if (Coord(slot->position, a) < mean) below = true;
            else notBelow = true;
        }
        return below && notBelow;
    }

    void SplitWith(Position record) {
        engine::Vector2 sum = record.position;
        int n = 1;
        for (const auto& slot : points)
            if (slot) sum += slot->position, ++n;

        // A split that separates on neither axis would repeat without end further down.
        if (!MeanSeparates(sum, n, record, axis) && !MeanSeparates(sum, n, record, 1 - axis)) {
            PutInFirstEmptySlot(std::move(record));
            return;
        }

        left = std::make_unique<KdNode>(1 - axis, capacity);
        right = std::make_unique<KdNode>(1 - axis, capacity);
        splitValue = Coord(sum, axis) / static_cast<float>(n);
        for (auto& slot : points) {
            if (!slot) continue;
            ChildFor(slot->position).Add(std::move(*slot));
            slot.reset();
        }
        ChildFor(record.position).Add(std::move(record));
        if (static_cast<int>(points.size()) > capacity) points.resize(static_cast<size_t>(capacity));
        nodeCount = 0;
    }

    Match Find(const engine::Vector2& position, T& data, bool destroy) {
        if (IsLeaf()) {
            for (auto& slot : points) {
                if (!slot) continue;
                const engine::Vector2 d = slot->position - position;
                if (d.x * d.x + d.y * d.y >= 1e-10f) continue;
                data = slot->data;
                if (!destroy) return Match::Found;
                --nodeCount;
                --count;
                slot.reset();
                return Match::Removed;
            }
            data = T{};
            return Match::None;
        }

        const Match below = ChildFor(position).Find(position, data, destroy);
        Match reported = below;
        if (below == Match::Removed) {
            // Only the lowest inner node above the removed record considers joining.
            const int both = left->count + right->count;
            if (capacity >= both) {
                Join();
                nodeCount = both;
            }
            reported = Match::Found;
        }
        count = IsLeaf() ? nodeCount : left->count + right->count;
        return reported;
    }

    void Join() {
        size_t next = 0;
        auto take = [&](auto& self, KdNode& node) -> void {
            for (auto& slot : node.points) {
                if (!slot) continue;
                while (points[next]) ++next;
                points[next] = std::move(*slot);
                slot.reset();
            }
            if (node.left) self(self, *node.left);
            if (node.right) self(self, *node.right);
        };
        take(take, *left);
        take(take, *right);
        left.reset();
        right.reset();
    }

    template <class V>
    struct Search {
        const engine::Vector2& point;
        V& validator;
        float bestSq = std::numeric_limits<float>::infinity();
        const Position* best = nullptr;

        void Visit(const KdNode* node) {
            if (!node) return;
            if (node->IsLeaf()) {
                for (const auto& slot : node->points) {
                    if (!slot) continue;
                    const engine::Vector2 d = slot->position - point;
                    const float sq = d.x * d.x + d.y * d.y;
                    if (sq < bestSq && validator(point, *slot)) {
                        best = &*slot;
                        bestSq = sq;
                    }
                }
                return;
            }
            const float delta = Coord(point, node->axis) - node->splitValue;
            const KdNode* nearSide = delta < 0 ? node->left.get() : node->right.get();
            const KdNode* farSide = delta < 0 ? node->right.get() : node->left.get();
            Visit(nearSide);
            if (bestSq < delta * delta) return;
            Visit(farSide);
        }
    };

    // What a query reads first comes first, so that it shares one cache line.
    std::unique_ptr<KdNode> left;
    std::unique_ptr<KdNode> right;
    float splitValue = 0;
    int axis;
    std::vector<std::optional<Position>> points;
    int capacity;
    int nodeCount = 0;
    int count = 0;
};

// The root: splits on x first.
template <class T>
class KdTree : public KdNode<T> {
public:
    static constexpr int NODE_CAPACITY = 2;
    explicit KdTree(int nodeCapacity = NODE_CAPACITY) : KdNode<T>(0, nodeCapacity < 1 ? 1 : nodeCapacity) {}
};

}  // namespace florimo
