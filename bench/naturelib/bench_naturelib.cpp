// Terrain library benchmarks, with Box2D's dynamic tree and meshoptimizer as peers.
#include "naturelib.h"

#include <benchmark/benchmark.h>
#include <box2d/b2_dynamic_tree.h>
#include <meshoptimizer.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

namespace {

NlMapConfig DefaultConfig() {
    // The values bind to the fields of NlMapConfig by position, so this list has to follow the
    // field order of the struct.
    return NlMapConfig{10, 2, 4, 100, 9999, -9999, -10, 0.02f, 0, 4, 1.2f, 0.01f,
                       1, 1, 1.5f, 2, 5, 4};
}

// Swallows library messages, so that no output is written while a benchmark is being timed.
void Quiet(const char*) {}

// Holds the library's one current map for the length of a benchmark. The map is global to the
// library, so two of these must not be alive at once: the constructor destroys whatever map exists
// before creating its own.
struct Map {
    explicit Map(const NlMapConfig& c = DefaultConfig()) {
        SetDebugLogCallback(Quiet, Quiet, Quiet, nullptr, nullptr);
        _DestroyCurrentMap();
        _CreateMap(&c);
    }
    ~Map() {
        // Callbacks go first, so nothing can call back into a benchmark's data while the map is
        // torn down.
        SetCallbacks(nullptr);
        _DestroyCurrentMap();
    }
};

// --- Collision registry: one frame of N moving circles each querying its neighbourhood ---

constexpr float kQueryRadius = 2;
// One entry, 8 | 16, carries two bits, so such a circle answers to queries for either. The picks
// below use rng() % 7, which has to match the length of this table.
constexpr int kMasks[] = {1, 2, 4, 8, 8 | 16, 32, 64};

// The moving circles both registry benchmarks run on. The fixed seed gives each of them the same
// start positions, radii, speeds and masks, so their times and found/frame can be compared.
struct Circles {
    std::vector<float> x, y, r, vx, vy;
    std::vector<int> mask, queryMask;
    explicit Circles(int n) {
        std::mt19937 rng(42);
        std::uniform_real_distribution<float> pos(0, 100), rad(0.3f, 1), vel(-0.05f, 0.05f);
        for (int i = 0; i < n; ++i) {
            x.push_back(pos(rng));
            y.push_back(pos(rng));
            r.push_back(rad(rng));
            vx.push_back(vel(rng));
            vy.push_back(vel(rng));
            mask.push_back(kMasks[rng() % 7]);
            // Two picks joined, so a query accepts up to three bits: 2 and 8 | 16 give 26. Picking
            // the same entry twice just leaves that entry.
            queryMask.push_back(kMasks[rng() % 7] | kMasks[rng() % 7]);
        }
    }
    // Moves one circle and turns it round once it has left the 0 to 100 square. The position is
    // not clamped: 99.98 with speed 0.04 goes to 100.02, and the next step brings it back to
    // 99.98.
    void Step(int i) {
        x[i] += vx[i];
        y[i] += vy[i];
        if (x[i] < 0 || x[i] > 100) vx[i] = -vx[i];
        if (y[i] < 0 || y[i] > 100) vy[i] = -vy[i];
    }
};

void BM_RegistryNaturelib(benchmark::State& state) {
    Map map;
    const int n = int(state.range(0));
    Circles c(n);
    std::vector<NlHandle> handles(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        NlCollisionConfig cfg{c.mask[i]};
        _PlaceCollision(c.x[i], c.y[i], c.r[i], &handles[size_t(i)], &cfg);
    }
    std::vector<NlHandle> reg(1024);
    int64_t found = 0;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            // Each circle moves and queries before the next one moves, so a query sees earlier
            // circles at their new places and later ones at their old. The Box2D loop keeps the
            // same order.
            c.Step(i);
            _MoveCollision(c.x[i], c.y[i], c.r[i], handles[size_t(i)]);
            const int count = _TestAllCollisionsMasked(c.x[i], c.y[i], kQueryRadius, c.queryMask[i]);
            if (count > 0) {
                _GetCollisionRegister(reg.data(), 1024);
                // The count may exceed the 1024 slots of the buffer, so reading stops there, while
                // found still adds the full count.
                for (int k = 0; k < std::min(count, 1024); ++k) benchmark::DoNotOptimize(reg[size_t(k)]);
            }
            found += count;
        }
    }
    state.counters["found/frame"] = double(found) / double(state.iterations());
}

// Gives Box2D's tree the same job as the registry: the tree yields candidates by box, and the
// callback applies the mask and the exact circle test. The query fields must be set and result
// cleared before each Query.
struct Box2dRegistry {
    b2DynamicTree tree;
    const Circles* c = nullptr;
    float qx = 0, qy = 0;
    int qmask = 0;
    std::vector<int> result;
    bool QueryCallback(int32 proxy) {
        // The user data is the circle's index stored as a pointer value, not an address, so it
        // must never be dereferenced.
        const int i = int(reinterpret_cast<intptr_t>(tree.GetUserData(proxy)));
        const float dx = c->x[size_t(i)] - qx, dy = c->y[size_t(i)] - qy;
        const float rr = c->r[size_t(i)] + kQueryRadius;
        // Compares squares to avoid a root. A circle of radius 0.5 counts when its centre is less
        // than 2.5 away, so below 6.25 squared. The querying circle finds itself too if its own
        // mask matches.
        if ((c->mask[size_t(i)] & qmask) && dx * dx + dy * dy < rr * rr) result.push_back(i);
        // True tells the tree to go on; false would end the query at the first candidate.
        return true;
    }
};

b2AABB Box(float x, float y, float r) {
    b2AABB b;
    b.lowerBound.Set(x - r, y - r);
    b.upperBound.Set(x + r, y + r);
    return b;
}

void BM_RegistryBox2d(benchmark::State& state) {
    const int n = int(state.range(0));
    Circles c(n);
    Box2dRegistry reg;
    reg.c = &c;
    reg.result.reserve(1024);
    std::vector<int32> proxies(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        proxies[size_t(i)] = reg.tree.CreateProxy(Box(c.x[i], c.y[i], c.r[i]), reinterpret_cast<void*>(intptr_t(i)));
    int64_t found = 0;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            // Taken before Step, which may flip the velocity at the border; this is the
            // displacement the circle really makes.
            const b2Vec2 d(c.vx[i], c.vy[i]);
            c.Step(i);
            reg.tree.MoveProxy(proxies[size_t(i)], Box(c.x[i], c.y[i], c.r[i]), d);
            reg.result.clear();
            reg.qx = c.x[i];
            reg.qy = c.y[i];
            reg.qmask = c.queryMask[i];
            // Reaches 3 units each way, more than the query radius; the surplus candidates are
            // dropped in QueryCallback.
            reg.tree.Query(&reg, Box(c.x[i], c.y[i], kQueryRadius + 1));
            for (int k : reg.result) benchmark::DoNotOptimize(k);
            found += int64_t(reg.result.size());
        }
    }
    state.counters["found/frame"] = double(found) / double(state.iterations());
}

BENCHMARK(BM_RegistryNaturelib)->Name("BM_RegistryFrame/naturelib")->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RegistryBox2d)->Name("BM_RegistryFrame/box2d")->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// --- Sculpting: one dab and the mesh updates it causes ---

struct DabWorld {
    // Indexed by segment number; mesh updates write into these buffers in place.
    std::vector<std::vector<NlVec3>> vertices, normals;
    std::vector<int32_t> reg;
    int64_t segments = 0;
};
// The update callback has no user-data parameter, so it finds its buffers through this pointer,
// which must be set before the callback is installed.
DabWorld* dabWorld = nullptr;

// Fetches the numbers of the changed segments and rebuilds the ground mesh of each, so this work
// is part of the time of the dab that caused it. The height range returned in lo and hi is not
// used.
void OnDabUpdate(int32_t length, float, float) {
    DabWorld& w = *dabWorld;
    _GetSegmentRegister(w.reg.data(), int32_t(w.reg.size()));
    float lo, hi;
    for (int k = 0; k < length; ++k) {
        const int seg = w.reg[size_t(k)];
        _UpdateSegmentGroundMesh(seg, w.vertices[size_t(seg)].data(), w.normals[size_t(seg)].data(), &lo, &hi);
    }
    w.segments += length;
}

void BM_Dab(benchmark::State& state) {
    Map map;
    DabWorld world;
    dabWorld = &world;
    // One slot for each of the 100 segments set up below.
    world.reg.resize(100);
    for (int s = 0; s < 100; ++s) {
        world.vertices.emplace_back(20);
        world.normals.emplace_back(20);
        std::vector<NlVec2> uv(20);
        std::vector<int32_t> idx(60);
        float lo, hi;
        _InitSegmentGroundMesh(s, world.vertices.back().data(), uv.data(), world.normals.back().data(), idx.data(), 16, &lo, &hi);
    }
    // Installed only after every segment has its buffers, since OnDabUpdate indexes them without a
    // check.
    SetCallbacks(OnDabUpdate);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(0, 100);
    std::vector<std::array<float, 2>> points(4096);
    for (auto& p : points) p = {pos(rng), pos(rng)};
    size_t k = 0;
    for (auto _ : state) {
        const auto& p = points[k++ & 4095];
        // k has already been advanced, so the first dab raises by 0.4 and the next lowers by 0.4,
        // which keeps the ground from drifting one way.
        _ToolRaise(p[0], p[1], 3, (k & 1) ? 0.4f : -0.4f, 0.5f, 0.5f);
    }
    state.counters["segments/dab"] = double(world.segments) / double(state.iterations());
    // world dies before map does, so the callback and the pointer to it are cleared here rather
    // than left to the destructor of Map.
    SetCallbacks(nullptr);
    dabWorld = nullptr;
}
BENCHMARK(BM_Dab)->Name("BM_Dab/naturelib")->Unit(benchmark::kMicrosecond);

// --- Vertex cache optimisation ---

std::vector<uint32_t> GridIndices(int w, bool shuffled) {
    std::vector<std::array<uint32_t, 3>> tris;
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < w; ++x) {
            // Corners of one cell, with w + 1 vertices to a row. For w = 64, x = 0, y = 1 they are
            // 65, 66, 130 and 131.
            const uint32_t a = uint32_t(y * (w + 1) + x), b = a + 1, c = a + uint32_t(w) + 1, d = c + 1;
            tris.push_back({a, c, b});
            tris.push_back({b, c, d});
        }
    if (shuffled) {
        std::mt19937 rng(3);
        // Whole triangles change places, so the mesh stays the same and only its order becomes
        // poor for the vertex cache.
        std::shuffle(tris.begin(), tris.end(), rng);
    }
    std::vector<uint32_t> idx;
    for (const auto& t : tris) idx.insert(idx.end(), t.begin(), t.end());
    return idx;
}

constexpr int kGrid = 64;
constexpr size_t kGridVertices = size_t(kGrid + 1) * (kGrid + 1);

void ReportAcmr(benchmark::State& state, const std::vector<uint32_t>& idx) {
    // Both optimisers are judged by the same 16-entry cache model; acmr is vertices transformed
    // per triangle, so lower is better.
    state.counters["acmr"] = meshopt_analyzeVertexCache(idx.data(), idx.size(), kGridVertices, 16, 0, 0).acmr;
    // The triangle count of one run, 8192 for the 64 grid, which the library multiplies by the
    // iterations and divides by the time.
    state.counters["tris/s"] = benchmark::Counter(double(idx.size() / 3), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ForsythNaturelib(benchmark::State& state, bool shuffled) {
    const std::vector<uint32_t> input = GridIndices(kGrid, shuffled);
    std::vector<int32_t> work(input.size());
    for (auto _ : state) {
        // _Forsyth reorders in place, so each run needs the input afresh; otherwise later runs
        // would get indices already optimised. The copy is included in the time.
        std::copy(input.begin(), input.end(), work.begin());
        _Forsyth(work.data(), int32_t(work.size()), int32_t(kGridVertices), 32);
        benchmark::ClobberMemory();
    }
    ReportAcmr(state, std::vector<uint32_t>(work.begin(), work.end()));
}

void BM_ForsythMeshopt(benchmark::State& state, bool shuffled) {
    const std::vector<uint32_t> input = GridIndices(kGrid, shuffled);
    std::vector<uint32_t> out(input.size());
    for (auto _ : state) {
        // Writes to a separate buffer, so the input stays intact and needs no copy.
        meshopt_optimizeVertexCache(out.data(), input.data(), input.size(), kGridVertices);
        benchmark::ClobberMemory();
    }
    ReportAcmr(state, out);
}

BENCHMARK_CAPTURE(BM_ForsythNaturelib, grid64, false)->Name("BM_Forsyth/naturelib/grid64")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ForsythNaturelib, shuffled, true)->Name("BM_Forsyth/naturelib/shuffled")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ForsythMeshopt, grid64, false)->Name("BM_Forsyth/meshopt/grid64")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ForsythMeshopt, shuffled, true)->Name("BM_Forsyth/meshopt/shuffled")->Unit(benchmark::kMicrosecond);

// --- Ground queries ---

void BM_GetDepth(benchmark::State& state) {
    Map map;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> pos(0, 100);
    // Drawn before the loop to keep the random generator out of the timing. The size is a power of
    // two, so & 4095 wraps the index.
    std::vector<std::array<float, 2>> points(4096);
    for (auto& p : points) p = {pos(rng), pos(rng)};
    size_t k = 0;
    for (auto _ : state) {
        const auto& p = points[k++ & 4095];
        benchmark::DoNotOptimize(_GetDepth(p[0], p[1]));
    }
}
BENCHMARK(BM_GetDepth);

void BM_GetPointByRay(benchmark::State& state) {
    Map map;
    std::mt19937 rng(6);
    std::uniform_real_distribution<float> pos(0, 100), height(20, 60), dir(-1, 1);
    struct Ray {
        float o[3], d[3];
    };
    std::vector<Ray> rays(4096);
    // The vertical part lies between -0.3 and -1.3, so every ray points down: a draw of -0.5 gives
    // -0.8. The directions are not normalised.
    for (Ray& r : rays) r = {{pos(rng), height(rng), pos(rng)}, {dir(rng), -0.3f - std::fabs(dir(rng)), dir(rng)}};
    size_t k = 0;
    for (auto _ : state) {
        const Ray& r = rays[k++ & 4095];
        benchmark::DoNotOptimize(_GetPointByRay(r.o[0], r.o[1], r.o[2], r.d[0], r.d[1], r.d[2], 0.001f, 10));
    }
}
BENCHMARK(BM_GetPointByRay);

} // namespace
