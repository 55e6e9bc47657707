// Vertex cache optimisation after Tom Forsyth's "Linear-Speed Vertex Cache Optimisation":
// greedily emit the triangle with the best score, where a vertex scores by its position in a
// simulated LRU cache and by how few triangles still need it. The constants were tuned on
// regular grids against a 16-entry FIFO cache, the common hardware case.
#include "forsyth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace naturelib {

namespace {
constexpr int kMaxCache = 64;
constexpr int kMaxValence = 64;
constexpr float kCacheDecayPower = 1.0f;
constexpr float kLastTriScore = 0.5f;
constexpr float kValenceBoostScale = 4.0f;
constexpr float kValenceBoostPower = 0.5f;
// The next triangle is looked for among those of the most recent cache entries only: the best
// one nearly always uses one of them, and it keeps each step cheap.
constexpr int kSearch = 12;
constexpr int kCopy = 8; // adjacency entries copied at once while gathering candidates
} // namespace

void OptimizeVertexCache(int32_t* indices, int triangleCount, int vertexCount, int cacheSize) {
    if (triangleCount <= 1) return;
    // Per-vertex state is sized by the vertices actually used: a huge vertexCount or a few
    // far-apart indices must not cost memory. Sparse indices are renumbered densely first.
    const int indexCount0 = triangleCount * 3;
    int32_t maxIndex = 0;
    for (int k = 0; k < indexCount0; ++k) maxIndex = std::max(maxIndex, indices[k]);
    if (int64_t(maxIndex) + 1 > int64_t(indexCount0) * 2 + 64) {
        std::vector<int32_t> used(indices, indices + indexCount0);
        std::sort(used.begin(), used.end());
        used.erase(std::unique(used.begin(), used.end()), used.end());
        std::vector<int32_t> dense(static_cast<size_t>(indexCount0));
        for (int k = 0; k < indexCount0; ++k)
            dense[size_t(k)] = int32_t(std::lower_bound(used.begin(), used.end(), indices[k]) - used.begin());
        OptimizeVertexCache(dense.data(), triangleCount, int(used.size()), cacheSize);
        for (int k = 0; k < indexCount0; ++k) indices[k] = used[size_t(dense[size_t(k)])];
        return;
    }
    vertexCount = std::min(vertexCount, maxIndex + 1);
    cacheSize = std::clamp(cacheSize, 4, kMaxCache);

    float cacheScore[kMaxCache + 3];
    for (int p = 0; p < kMaxCache + 3; ++p) {
        if (p < 3) cacheScore[p] = kLastTriScore;
        else if (p < cacheSize)
            cacheScore[p] = std::pow(1.0f - float(p - 3) / float(cacheSize - 3), kCacheDecayPower);
        else cacheScore[p] = 0;
    }
    float valenceScore[kMaxValence + 1];
    valenceScore[0] = 0;
    for (int v = 1; v <= kMaxValence; ++v)
        valenceScore[v] = kValenceBoostScale * std::pow(float(v), -kValenceBoostPower);

    // Vertex -> triangles (CSR); the live triangles of a vertex are kept at the front.
    std::vector<int32_t> offset(size_t(vertexCount) + 1, 0);
    const int indexCount = triangleCount * 3;
    for (int k = 0; k < indexCount; ++k) ++offset[size_t(indices[k]) + 1];
    for (int v = 0; v < vertexCount; ++v) offset[size_t(v) + 1] += offset[size_t(v)];
    std::vector<int32_t> adjacency(static_cast<size_t>(indexCount) + kCopy);
    std::vector<int32_t> live(size_t(vertexCount), 0);
    for (int t = 0; t < triangleCount; ++t)
        for (int c = 0; c < 3; ++c) {
            const int v = indices[t * 3 + c];
            adjacency[size_t(offset[size_t(v)] + live[size_t(v)]++)] = t;
        }

    // Score of a vertex by cache position (kMaxCache + 2 = not cached) and live valence.
    std::vector<float> table(size_t(kMaxCache + 3) * (kMaxValence + 1));
    for (int p = 0; p < kMaxCache + 3; ++p)
        for (int n = 0; n <= kMaxValence; ++n)
            table[size_t(p) * (kMaxValence + 1) + n] =
                n == 0 ? -1.0f : (p < cacheSize ? cacheScore[p] : 0.0f) + valenceScore[n];
    std::vector<int8_t> cachePos(size_t(vertexCount), int8_t(kMaxCache + 2));
    std::vector<float> vertexScore(static_cast<size_t>(vertexCount));
    auto score = [&](int v) {
        return table[size_t(cachePos[size_t(v)]) * (kMaxValence + 1) +
                     size_t(std::min(live[size_t(v)], kMaxValence))];
    };
    for (int v = 0; v < vertexCount; ++v) vertexScore[size_t(v)] = score(v);
    auto triScore = [&](int t) {
        const int32_t* tri = indices + t * 3;
        return vertexScore[size_t(tri[0])] + vertexScore[size_t(tri[1])] + vertexScore[size_t(tri[2])];
    };

    std::vector<uint8_t> emitted(size_t(triangleCount), 0);
    int best = 0;
    float bestScore = triScore(0);
    for (int t = 1; t < triangleCount; ++t) {
        const float ts = triScore(t);
        if (ts > bestScore) {
            bestScore = ts;
            best = t;
        }
    }

    std::vector<int32_t> out(static_cast<size_t>(indexCount));
    int32_t candidates[kSearch * kCopy];
    int cache[kMaxCache + 3];
    int cacheCount = 0;
    int scan = 0; // next triangle in input order for dead ends
    // Vertices that recently entered the cache: on a dead end, continue next to where we were.
    std::vector<int32_t> recent;
    auto bestOf = [&](int v, int& bestTri, float& bestValue) {
        const int32_t* adj = adjacency.data() + offset[size_t(v)];
        const int n = live[size_t(v)];
        for (int a = 0; a < n; ++a) {
            const float ts = triScore(adj[a]);
            if (ts > bestValue) {
                bestValue = ts;
                bestTri = adj[a];
            }
        }
    };

    for (int emittedCount = 0; emittedCount < triangleCount; ++emittedCount) {
        while (best < 0 && !recent.empty()) {
            const int v = recent.back();
            recent.pop_back();
            float value = -1e30f;
            bestOf(v, best, value);
        }
        if (best < 0) {
            while (emitted[size_t(scan)]) ++scan;
            best = scan;
        }
        const int32_t* tri = indices + best * 3;
        std::copy(tri, tri + 3, out.begin() + emittedCount * 3);
        emitted[size_t(best)] = 1;

        // Drop the triangle from its vertices' live lists.
        for (int c = 0; c < 3; ++c) {
            const int v = tri[c];
            int32_t* begin = adjacency.data() + offset[size_t(v)];
            int32_t& n = live[size_t(v)];
            for (int q = 0; q < n; ++q)
                if (begin[q] == best) {
                    begin[q] = begin[n - 1];
                    --n;
                    break;
                }
        }

        // New cache: the triangle's vertices first, then the old order without them.
        int next[kMaxCache + 3];
        int nextCount = 0;
        for (int c = 0; c < 3; ++c) {
            next[nextCount++] = tri[c];
            if (cachePos[size_t(tri[c])] >= cacheSize && live[size_t(tri[c])] > 0) recent.push_back(tri[c]);
        }
        // The old entries without the triangle's vertices: at most four runs between the
        // cached ones, whose positions are known.
        int cut[3];
        int cuts = 0;
        for (int c = 0; c < 3; ++c) {
            const int p = cachePos[size_t(tri[c])];
            if (p < cacheCount) cut[cuts++] = p;
        }
        if (cuts > 1 && cut[0] > cut[1]) std::swap(cut[0], cut[1]);
        if (cuts > 2 && cut[1] > cut[2]) std::swap(cut[1], cut[2]);
        if (cuts > 1 && cut[0] > cut[1]) std::swap(cut[0], cut[1]);
        int from = 0;
        for (int k = 0; k < cuts; ++k) {
            if (cut[k] < from) continue; // a vertex repeated within the triangle
            std::copy(cache + from, cache + cut[k], next + nextCount);
            nextCount += cut[k] - from;
            from = cut[k] + 1;
        }
        std::copy(cache + from, cache + cacheCount, next + nextCount);
        nextCount += cacheCount - from;
        // Rescore the touched vertices (evicted ones included), then pick the best triangle
        // among those of vertices still in the cache.
        for (int q = 0; q < nextCount; ++q) {
            const int v = next[q];
            cachePos[size_t(v)] = int8_t(q < cacheSize ? q : kMaxCache + 2);
            vertexScore[size_t(v)] = score(v);
        }
        cacheCount = std::min(nextCount, cacheSize);
        best = -1;
        float value = -1e30f;
        // Gather the candidates of the searched vertices into one list first: copying a fixed
        // kCopy entries per vertex (the adjacency array is padded) avoids a hard-to-predict
        // loop per vertex; the order, and so the winner among equal scores, is unchanged.
        int candidateCount = 0;
        const int searched = std::min(cacheCount, kSearch);
        for (int q = 0; q < searched; ++q) {
            const int v = next[q];
            const int n = live[size_t(v)];
            const int32_t* adj = adjacency.data() + offset[size_t(v)];
            if (n <= kCopy) {
                std::memcpy(candidates + candidateCount, adj, sizeof(int32_t) * kCopy);
                candidateCount += n;
            } else {
                for (int q2 = 0; q2 < candidateCount; ++q2) {
                    const float ts = triScore(candidates[q2]);
                    if (ts > value) {
                        value = ts;
                        best = candidates[q2];
                    }
                }
                candidateCount = 0;
                bestOf(v, best, value);
            }
        }
        for (int q = 0; q < candidateCount; ++q) {
            const float ts = triScore(candidates[q]);
            if (ts > value) {
                value = ts;
                best = candidates[q];
            }
        }
        std::copy(next, next + cacheCount, cache);
    }
    std::copy(out.begin(), out.end(), indices);
}

} // namespace naturelib
