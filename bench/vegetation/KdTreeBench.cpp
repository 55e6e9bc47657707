// Nearest-tree query: our k-d tree (capacity 2, as the tree controller keeps its trees) with a validator
// that accepts every candidate, against nanoflann's nearest neighbour on the same points.
#include <benchmark/benchmark.h>

#include <nanoflann.hpp>
#include <random>
#include <vector>

#include "src/vegetation/KdTree.h"

namespace {

using engine::Vector2;

struct Forest {
    std::vector<Vector2> trees;
    std::vector<Vector2> queries;
};

Forest MakeForest(int count) {
    // The fixed seed gives both variants the same trees and the same queries for a given count.
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> coord(0, 100);
    Forest f;
    for (int i = 0; i < count; ++i) f.trees.emplace_back(coord(rng), coord(rng));
    // The count must stay a power of two, because the loops wrap their index with & 1023: query
    // 1024 is query 0 again.
    for (int i = 0; i < 1024; ++i) f.queries.emplace_back(coord(rng), coord(rng));
    return f;
}

// The member names are those nanoflann calls on a data set. It holds a pointer and no copy, so the
// points must outlive it.
struct PointCloud {
    const std::vector<Vector2>* points;
    [[nodiscard]] size_t kdtree_get_point_count() const { return points->size(); }
    [[nodiscard]] float kdtree_get_pt(size_t i, size_t dim) const { return (*points)[i][static_cast<int>(dim)]; }
    template <class B>
    bool kdtree_get_bbox(B&) const {
        // False tells nanoflann to work out the bounding box itself from the points.
        return false;
    }
};

void BM_KdNearest(benchmark::State& state, bool ours) {
    const Forest forest = MakeForest(static_cast<int>(state.range(0)));
    size_t q = 0;
    if (ours) {
        florimo::KdTree<int> tree(florimo::KdTree<int>::NODE_CAPACITY);
        // Trees are added one by one before timing starts, so only queries are measured, as with
        // the index below.
        for (size_t i = 0; i < forest.trees.size(); ++i) tree.Add(forest.trees[i], static_cast<int>(i));
        auto accept = [](const Vector2&, const florimo::KdPosition<int>&) { return true; };
        for (auto _ : state) {
            auto found = tree.NearestNeighbor(forest.queries[q++ & 1023], accept);
            benchmark::DoNotOptimize(found);
        }
    } else {
        PointCloud cloud{&forest.trees};
        using Index = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<float, PointCloud>,
                                                          PointCloud, 2>;
        // The index refers to the cloud, which therefore has to be declared first.
        Index index(2, cloud);
        index.buildIndex();
        for (auto _ : state) {
            size_t found = 0;
            float distSq = 0;
            nanoflann::KNNResultSet<float> result(1);
            // Needed for each query: it resets the result set and points it at this iteration's
            // locals.
            result.init(&found, &distSq);
            const Vector2& p = forest.queries[q++ & 1023];
            const float query[2] = {p.x, p.y};
            index.findNeighbors(result, query, nanoflann::SearchParams());
            benchmark::DoNotOptimize(found);
        }
    }
}

}  // namespace

BENCHMARK_CAPTURE(BM_KdNearest, florimo, true)->Arg(1000);
BENCHMARK_CAPTURE(BM_KdNearest, nanoflann, false)->Arg(1000);
