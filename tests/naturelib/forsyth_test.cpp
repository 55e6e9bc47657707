// Vertex cache reordering.
#include "support.h"

#include <algorithm>
#include <array>
#include <random>

namespace {
// Triangles of a w x w quad grid.
std::vector<int32_t> Grid(int w) {
    std::vector<int32_t> idx;
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < w; ++x) {
            const int a = y * (w + 1) + x, b = a + 1, c = a + w + 1, d = c + 1;
            idx.insert(idx.end(), {a, c, b, b, c, d});
        }
    return idx;
}

// Average cache misses per triangle for a FIFO cache.
double Acmr(const std::vector<int32_t>& idx, int vertices, int cache) {
    std::vector<int> stamp(size_t(vertices), -1000000);
    int time = 0, misses = 0;
    for (int32_t v : idx)
        if (time - stamp[size_t(v)] >= cache) {
            stamp[size_t(v)] = time++;
            ++misses;
        }
    return double(misses) / double(idx.size() / 3);
}

// Triangles as rotation-normalised triples, sorted: same winding, same set.
std::vector<std::array<int, 3>> Triangles(const std::vector<int32_t>& idx) {
    std::vector<std::array<int, 3>> t;
    for (size_t k = 0; k + 2 < idx.size(); k += 3) {
        std::array<int, 3> a{idx[k], idx[k + 1], idx[k + 2]};
        std::rotate(a.begin(), std::min_element(a.begin(), a.end()), a.end());
        t.push_back(a);
    }
    std::sort(t.begin(), t.end());
    return t;
}
} // namespace

TEST(Forsyth, ReordersTrianglesKeepingThemAndTheirWinding) {
    std::vector<int32_t> idx = Grid(32);
    const int vertices = 33 * 33;
    // Shuffle triangle order.
    std::mt19937 rng(1);
    std::vector<std::array<int32_t, 3>> tris;
    for (size_t k = 0; k < idx.size(); k += 3) tris.push_back({idx[k], idx[k + 1], idx[k + 2]});
    std::shuffle(tris.begin(), tris.end(), rng);
    for (size_t k = 0; k < tris.size(); ++k) std::copy(tris[k].begin(), tris[k].end(), idx.begin() + long(3 * k));
    const auto before = Triangles(idx);
    const double acmrBefore = Acmr(idx, vertices, 16);
    _Forsyth(idx.data(), int(idx.size()), vertices, 16);
    EXPECT_EQ(Triangles(idx), before);
    const double acmrAfter = Acmr(idx, vertices, 16);
    EXPECT_GT(acmrBefore, 2.0);
    EXPECT_LT(acmrAfter, 0.85) << "a grid optimises to well under one miss per triangle";
}

TEST(Forsyth, BadInputLeavesTheIndicesUnchanged) {
    std::vector<int32_t> idx = Grid(4);
    const auto original = idx;
    _Forsyth(nullptr, 12, 25, 16);
    _Forsyth(idx.data(), -3, 25, 16);
    _Forsyth(idx.data(), int(idx.size()), 20, 16); // indices up to 24 are out of range
    _Forsyth(idx.data(), int(idx.size()), -1, 16);
    EXPECT_EQ(idx, original);
    // A trailing partial triangle stays where it is; odd cache sizes are clamped.
    idx.push_back(3);
    _Forsyth(idx.data(), int(idx.size()), 25, 1000);
    EXPECT_EQ(idx.back(), 3);
    EXPECT_EQ(Triangles(std::vector<int32_t>(idx.begin(), idx.end() - 1)), Triangles(original));
    std::vector<int32_t> one{0, 1, 2};
    _Forsyth(one.data(), 3, 3, 0);
    EXPECT_EQ(one, (std::vector<int32_t>{0, 1, 2}));
}
