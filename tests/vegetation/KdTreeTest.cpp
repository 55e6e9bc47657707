/*
 * Checks a two-dimensional tree of positioned records: how it splits, joins back, finds the
 * nearest record and removes by position. Small hand-made trees pin the exact shape, slot order
 * and return values, and a random run compares the tree with a plain list searched from end to
 * end. The helpers walk the nodes themselves, so a record that is counted but can no longer be
 * reached shows up as a mismatch.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "src/vegetation/KdTree.h"

using engine::Vector2;
using florimo::KdNode;
using florimo::KdPosition;
using florimo::KdPositionEquality;
using florimo::KdTree;

namespace {

// Records reachable by walking the nodes: what a lost record would not be.
int Reachable(const KdNode<int>* node) {
    if (!node) return 0;
    int n = 0;
    for (const auto& slot : node->Points()) n += slot ? 1 : 0;
    return n + Reachable(node->Left()) + Reachable(node->Right());
}

// Every node's count is the number of records below it.
void ExpectCountsConsistent(const KdNode<int>* node) {
    if (!node) return;
    EXPECT_EQ(node->Count(), Reachable(node));
    ExpectCountsConsistent(node->Left());
    ExpectCountsConsistent(node->Right());
}

std::vector<int> LeafData(const KdNode<int>& leaf) {
    std::vector<int> out;
    for (const auto& slot : leaf.Points())
        if (slot) out.push_back(slot->data);
    return out;
}

}  // namespace

TEST(KdTreeTest, OverflowSplitsAtTheMeanOfAllPoints) {
    KdTree<int> tree(KdTree<int>::NODE_CAPACITY);
    tree.Add({0, 0}, 1);
    tree.Add({4, 0}, 2);
    EXPECT_TRUE(tree.IsLeaf());
    tree.Add({2, 5}, 3);

    ASSERT_FALSE(tree.IsLeaf());
    // The mean of x over the three points, (0 + 4 + 2) / 3 = 2. Record 3 lies exactly on it and
    // goes right; the left child then has y, axis 1, as its own.
    EXPECT_FLOAT_EQ(tree.SplitValue(), 2.0f);
    EXPECT_EQ(tree.Count(), 3);
    // Count takes in the whole subtree; NodeCount only the records in the node's own slots, which
    // a split empties.
    EXPECT_EQ(tree.NodeCount(), 0);
    EXPECT_EQ(tree.Left()->Axis(), 1);
    EXPECT_EQ(LeafData(*tree.Left()), (std::vector<int>{1}));
    EXPECT_EQ(LeafData(*tree.Right()), (std::vector<int>{2, 3}));
}

TEST(KdTreeTest, NearestWithNothingAcceptedIsTheDefaultRecordAtOneOne) {
    KdTree<int> empty;
    auto none = empty.NearestNeighbor({5, 5});
    EXPECT_EQ(none.position, Vector2(1, 1));
    EXPECT_EQ(none.data, 0);

    KdTree<int> tree;
    tree.Add({3, 3}, 7);
    auto rejected = tree.NearestNeighbor({3, 3}, [](const Vector2&, const KdPosition<int>&) { return false; });
    EXPECT_EQ(rejected.position, Vector2(1, 1));
    EXPECT_EQ(rejected.data, 0);
}

TEST(KdTreeTest, NearestSkipsRejectedCandidatesAndKeepsTheFirstOfATie) {
    KdTree<int> tree;
    for (int i = 0; i < 20; ++i) tree.Add({static_cast<float>(i), 0}, i);
    // 10 is nearest but even; of the odd ones 11 is 0.8 away and 9 is 1.2.
    auto odd = tree.NearestNeighbor({10.2f, 0}, [](const Vector2&, const KdPosition<int>& c) { return c.data % 2; });
    EXPECT_EQ(odd.data, 11);

    KdTree<int> tie;
    tie.Add({0, 0}, 1);
    tie.Add({2, 0}, 2);
    EXPECT_EQ(tie.NearestNeighbor({1, 0}).data, 1);
    florimo::Validator<int> any;  // an empty test accepts everything
    EXPECT_EQ(tie.NearestNeighbor({1.5f, 0}, any).data, 2);
}

TEST(KdTreeTest, RemovalFindsByPositionAndJoinsTheParentBack) {
    KdTree<int> tree;
    tree.Add({0, 0}, 1);
    tree.Add({4, 0}, 2);
    tree.Add({2, 5}, 3);

    EXPECT_EQ(tree.Remove({9, 9}, 3), 0);  // not stored
    EXPECT_EQ(tree.Count(), 3);
    EXPECT_FALSE(tree.IsLeaf());

    int data = -1;
    EXPECT_TRUE(tree.Get({2, 5}, data, false));
    EXPECT_EQ(data, 3);
    EXPECT_EQ(tree.Count(), 3);

    EXPECT_EQ(tree.Remove({2, 5}, 999), 3);  // the data argument is not compared
    // Two records fit in one leaf again, so the children are folded back into the root and its own
    // slots hold both.
    EXPECT_TRUE(tree.IsLeaf());
    EXPECT_EQ(tree.Count(), 2);
    EXPECT_EQ(tree.NodeCount(), 2);
    EXPECT_EQ(LeafData(tree), (std::vector<int>{1, 2}));
    EXPECT_FALSE(tree.Get({2, 5}, data, false));
    EXPECT_EQ(data, 0);
}

TEST(KdTreeTest, ManyRecordsAtOnePointStayInOneLeaf) {
    KdTree<int> tree;
    for (int i = 1; i <= 50; ++i) tree.Add({3, 3}, i);
    // The mean of equal points is the point itself, so a split would leave them on one side again
    // and again; the leaf grows past its capacity instead.
    EXPECT_EQ(tree.Count(), 50);
    EXPECT_TRUE(tree.IsLeaf());

    // Points that differ by one float step at a large coordinate cannot be split by their mean either.
    const float x = 1000.0f, nextX = std::nextafter(x, 2000.0f);
    KdTree<int> close;
    for (int i = 1; i <= 12; ++i) close.Add({i % 2 ? x : nextX, x}, i);
    EXPECT_EQ(close.Count(), 12);
    ExpectCountsConsistent(&close);

    // A distinct point still splits the crowd off, and every record can be taken out again.
    tree.Add({10, 3}, 51);
    // The x mean is now (50 * 3 + 10) / 51, about 3.14, which puts the crowd on the left and the
    // new point on the right.
    EXPECT_FALSE(tree.IsLeaf());
    EXPECT_EQ(tree.NearestNeighbor({9, 3}).data, 51);
    // Counts by Remove's return value, which works because the crowd's data runs from 1 to 50 and
    // 0 means not found.
    int removed = 0;
    while (tree.Remove({3, 3}, 0) != 0) ++removed;
    EXPECT_EQ(removed, 50);
    EXPECT_EQ(tree.Count(), 1);
    ExpectCountsConsistent(&tree);
}

TEST(KdTreeTest, JoinCollectsRecordsLyingDeeperThanTheChildren) {
    // Collinear points make one-sided splits; removals deep down leave the root's right child an inner
    // node holding two records two levels below it.
    KdTree<int> tree;
    const Vector2 points[] = {{2, 5}, {3, 0}, {3, 5}, {3, 9}, {0, 2}, {3, 8}};
    for (int i = 0; i < 6; ++i) tree.Add(points[i], i + 1);
    for (Vector2 p : {Vector2(2, 5), Vector2(3, 0), Vector2(3, 5)}) tree.Remove(p, 0);
    ASSERT_FALSE(tree.Right()->IsLeaf());
    ASSERT_EQ(tree.Right()->Count(), 2);
    ASSERT_TRUE(tree.Right()->Points()[0] == std::nullopt);

    tree.Remove({0, 2}, 0);
    // Records 4 and 6 are the only ones left and fit in a leaf; a join that read just the
    // children's own slots would lose them.
    ASSERT_TRUE(tree.IsLeaf());
    EXPECT_EQ(tree.Count(), 2);
    EXPECT_EQ(LeafData(tree), (std::vector<int>{4, 6}));
}

TEST(KdTreeTest, AgreesWithBruteForceThroughAddsAndRemovals) {
    for (int capacity : {1, 2, 5}) {
        std::mt19937 rng(static_cast<unsigned>(capacity));
        std::uniform_real_distribution<float> coord(0, 100);
        KdTree<int> tree(capacity);
        std::vector<KdPosition<int>> live;
        for (int i = 1; i <= 400; ++i) {
            // Coarse coordinates give ties and collinear runs as well as random spreads.
            Vector2 p = i % 3 ? Vector2(coord(rng), coord(rng)) : Vector2(std::floor(coord(rng) / 10), 50);
            // Remove goes by position alone, so two records at one point would make the expected
            // data below ambiguous.
            bool taken = false;
            for (auto& r : live) taken |= r.position == p;
            if (taken) continue;
            tree.Add(p, i);
            live.push_back({p, i});
        }
        std::shuffle(live.begin(), live.end(), rng);
        // The bound shrinks with the list, so fewer than half go: of 280 records 120 are removed,
        // since 160 / 2 + 160 / 4 = 120.
        for (size_t k = 0; k < live.size() / 2 + live.size() / 4; ++k) {
            EXPECT_EQ(tree.Remove(live.back().position, 0), live.back().data);
            live.pop_back();
        }
        EXPECT_EQ(tree.Count(), static_cast<int>(live.size()));
        ExpectCountsConsistent(&tree);

        auto accept = [](const Vector2&, const KdPosition<int>& c) { return c.data % 4 != 0; };
        for (int q = 0; q < 200; ++q) {
            Vector2 at(coord(rng), coord(rng));
            float best = INFINITY;
            for (auto& r : live)
                if (accept(at, r)) best = std::min(best, glm::distance(at, r.position));
            auto found = tree.NearestNeighbor(at, accept);
            // Compares distances, not records, because the tree and the list may settle a tie
            // differently.
            EXPECT_FLOAT_EQ(glm::distance(at, found.position), best) << "capacity " << capacity;
        }
    }
}

TEST(KdPositionEqualityTest, ComparesPointsWithinToleranceAndData) {
    KdPositionEquality<int> eq;
    EXPECT_TRUE(eq({{1, 2}, 5}, {{1.000001f, 2}, 5}));
    EXPECT_FALSE(eq({{1, 2}, 5}, {{1, 2}, 6}));
    EXPECT_FALSE(eq({{1, 2}, 5}, {{1.01f, 2}, 5}));
    // 1.7 + 2.6 is 4.3 and the hash is 4; cutting each coordinate first would give 3, and rounding
    // each would give 5.
    EXPECT_EQ(eq.GetHashCode({{1.7f, 2.6f}, 0}), 4);
}
