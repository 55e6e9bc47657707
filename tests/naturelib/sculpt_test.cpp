// Sculpting with _ToolRaise and the ground-change report.
#include "support.h"

#include <algorithm>
#include <random>
#include <set>

using namespace nltest;

namespace {
// The ground meshes are indexed by segment, the strips by seg * 4 + side. Side 2 of segment 7 is
// therefore entry 30 in both strip lists.
struct Snapshot {
    std::vector<GroundMesh> ground;
    std::vector<std::vector<NlVec3>> edges, waterEdges;
};

// Every mesh the library makes for the default 10 x 10 map, border strips included.
Snapshot TakeSnapshot() {
    Snapshot s;
    for (int seg = 0; seg < 100; ++seg) {
        s.ground.push_back(ReadGround(seg));
        for (int side = 0; side < 4; ++side) {
            // Fresh zeroed buffers for each side: where the library writes nothing, both snapshots
            // hold zeros and compare equal instead of showing stale data.
            std::vector<NlVec3> v(6), w(6);
            std::vector<NlVec2> uv(6);
            _UpdateSegmentEdgeMesh(seg, v.data(), uv.data(), side);
            _UpdateSegmentWaterEdgeMesh(seg, w.data(), side);
            s.edges.push_back(v);
            s.waterEdges.push_back(w);
        }
    }
    return s;
}

// The comparison is exact, since even a tiny change has to be reported. Only a's length is used,
// so b must be at least as long.
bool Same(const std::vector<NlVec3>& a, const std::vector<NlVec3>& b) {
    for (size_t k = 0; k < a.size(); ++k)
        if (a[k].x != b[k].x || a[k].y != b[k].y || a[k].z != b[k].z) return false;
    return true;
}

// Normals count as well as positions, so a segment whose heights stay the same but whose shading
// changes is expected in the report. Texture coordinates and indices are not compared.
std::set<int> ChangedSegments(const Snapshot& a, const Snapshot& b) {
    std::set<int> out;
    for (int seg = 0; seg < 100; ++seg) {
        bool same = Same(a.ground[seg].vertices, b.ground[seg].vertices) &&
                    Same(a.ground[seg].normals, b.ground[seg].normals);
        for (int side = 0; side < 4; ++side)
            same = same && Same(a.edges[seg * 4 + side], b.edges[seg * 4 + side]) &&
                   Same(a.waterEdges[seg * 4 + side], b.waterEdges[seg * 4 + side]);
        if (!same) out.insert(seg);
    }
    return out;
}

std::vector<int> SegmentRegister(int n) {
    // At least one element is allocated, so the call gets a usable pointer and count even when n
    // is 0; the resize then trims it. Entries the library leaves unwritten stay -1, and a -1
    // behind a real segment number fails the sorted check. n must not be negative.
    std::vector<int> reg(size_t(std::max(n, 1)), -1);
    _GetSegmentRegister(reg.data(), int(reg.size()));
    reg.resize(size_t(n));
    return reg;
}
} // namespace

// The report names every segment whose meshes changed, each once, ascending, and no segment
// far from the dab; the map's height range comes with it.
TEST_F(DefaultMap, ReportNamesEveryChangedSegmentOnce) {
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> u(0, 100);
    for (int dab = 0; dab < 40; ++dab) {
        // The first four dabs hit the map corners (0, 0), (100, 0), (0, 100) and (100, 100); the
        // rest are random, but repeatable through the fixed seed.
        const float x = dab < 4 ? (dab % 2) * 100.f : u(rng), z = dab < 4 ? (dab / 2) * 100.f : u(rng);
        const float radius = dab % 3 == 0 ? 1 : 4;
        const float strength = dab % 2 ? 0.8f : -0.8f;
        const Snapshot before = TakeSnapshot();
        // Cleared between the first snapshot and the dab, so that the single expected report can
        // only come from the dab.
        Captured::Clear();
        _ToolRaise(x, z, radius, strength, 0.5f, 0.5f);
        const Snapshot after = TakeSnapshot();
        const std::set<int> changed = ChangedSegments(before, after);
        // A dab may leave the ground as it was, and then silence is required.
        if (changed.empty()) {
            EXPECT_TRUE(Captured::updateLengths.empty());
            continue;
        }
        ASSERT_EQ(Captured::updateLengths.size(), 1u) << "one report per dab";
        const std::vector<int> reg = SegmentRegister(Captured::updateLengths[0]);
        EXPECT_TRUE(std::is_sorted(reg.begin(), reg.end()));
        EXPECT_EQ(std::adjacent_find(reg.begin(), reg.end()), reg.end()) << "each once";
        for (int seg : changed)
            EXPECT_TRUE(std::binary_search(reg.begin(), reg.end(), seg)) << "missed segment " << seg;
        for (int seg : reg) {
            // Centre of a 10 unit segment: 37 is column 7, row 3, so (75, 35).
            const float cx = (seg % 10 + 0.5f) * 10, cz = (seg / 10 + 0.5f) * 10;
            // The allowance is the brush, taken as at least one 5 unit cell, plus 7.1 for half a
            // segment's diagonal, plus two more cells. With radii of 1 and 4 the limit is always
            // 22.1.
            EXPECT_LT(std::hypot(cx - x, cz - z), std::max(radius, 5.f) + 5 + 7.1f + 5)
                << "segment " << seg << " is far from the dab";
        }
        // The range covers the whole map, not just the reported segments, and must match the
        // meshes exactly.
        float lo = 1e9f, hi = -1e9f;
        for (const GroundMesh& m : after.ground) {
            lo = std::min(lo, m.minY);
            hi = std::max(hi, m.maxY);
        }
        EXPECT_EQ(Captured::updateMin, lo);
        EXPECT_EQ(Captured::updateMax, hi);
    }
}

TEST_F(FlatMap, RaisesAndLowersWithASmoothBell) {
    _ToolRaise(50, 50, 10, 1, 0, 0);
    // Monotone falloff from the centre, nothing outside the radius.
    float previous = _GetDepth(50, 50);
    EXPECT_NEAR(previous, 1, 1e-4f);
    // The step is a quarter of a 5 unit cell, so points between mesh vertices are checked too. The
    // walk goes on to 12.5, past the radius of 10. All these values are exact in binary, so the
    // last one is not lost to rounding.
    for (float d = 1.25f; d <= 12.5f; d += 1.25f) {
        const float h = _GetDepth(50 + d, 50);
        EXPECT_LE(h, previous + 1e-5f) << d;
        EXPECT_GE(h, 0) << d;
        previous = h;
    }
    EXPECT_EQ(_GetDepth(50, 61), 0);
    // A bell, not a cone: the shoulder at half the radius keeps well over half the height.
    EXPECT_GT(_GetDepth(55, 50), 0.5f);
    // Dabs add up: height 1 and strength -2 leave the centre at -1.
    _ToolRaise(50, 50, 10, -2, 0, 0);
    EXPECT_NEAR(_GetDepth(50, 50), -1, 1e-4f);
}

TEST_F(FlatMap, StrengthResistanceAndSmoothingScaleTheChange) {
    struct Case {
        float strength, resistance, expect;
    };
    // The centre rises by strength / (1 + resistance): resistance 1 halves it and 3 leaves a
    // quarter. A negative resistance counts as 0, so -4 gives the full 1.
    const Case cases[] = {{0.5f, 0, 0.5f}, {2, 0, 2}, {1, 1, 0.5f}, {1, 3, 0.25f}, {1, -4, 1}};
    for (const Case& c : cases) {
        // Each case needs fresh flat ground, because the heights of successive dabs would add up.
        _DestroyCurrentMap();
        ASSERT_TRUE(_CreateMap(&config));
        _ToolRaise(50, 50, 10, c.strength, 0, c.resistance);
        EXPECT_NEAR(_GetDepth(50, 50), c.expect, 1e-4f)
            << "strength " << c.strength << " resistance " << c.resistance;
    }
    // Smoothing pulls a sharp step towards its neighbours.
    _DestroyCurrentMap();
    ASSERT_TRUE(_CreateMap(&config));
    _ToolRaise(50, 50, 5, 3, 0, 0);
    const float sharp = _GetDepth(50, 50);
    _ToolRaise(50, 50, 5, 0, 1, 0);
    EXPECT_LT(_GetDepth(50, 50), sharp);
    EXPECT_GT(_GetDepth(50, 50), 0);
}

TEST_F(Library, HeightLimitsAndMaxDiffHoldUnderHeavySculpting) {
    // Built on the bare fixture because the limits must be in the configuration before the map is
    // created.
    NlMapConfig c = FlatConfig();
    c.minY = -3;
    c.maxY = 6;
    c.maxDiff = 1;
    ASSERT_TRUE(_CreateMap(&c));
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> u(0, 100), s(-3, 3), r(0.5f, 15);
    // C++ does not fix the order in which these arguments are evaluated, so the dabs can differ
    // between compilers. The limits checked below must hold for whatever sequence results.
    for (int k = 0; k < 400; ++k) _ToolRaise(u(rng), u(rng), r(rng), s(rng), 0.3f, 0);
    for (int k = 0; k < 60; ++k) _ToolRaise(50, 50, 8, 5, 0, 0); // try to build a spike
    _ToolRaise(30, 30, 6, 3e38f, 1, 0); // overflowing strengths stay within the limits
    _ToolRaise(70, 70, 6, -3e38f, 1, 0);
    // The samples lie on the corners of the 5 unit cells. Each is compared with its right and
    // lower neighbours and with the centre of its cell, 2.5 further on both axes; the last row and
    // column have no such partners.
    for (int j = 0; j <= 20; ++j)
        for (int i = 0; i <= 20; ++i) {
            const float h = _GetDepth(i * 5.f, j * 5.f);
            ASSERT_GE(h, -3);
            ASSERT_LE(h, 6);
            if (i < 20) {
                ASSERT_LE(std::fabs(h - _GetDepth((i + 1) * 5.f, j * 5.f)), 1 + 1e-3f);
            }
            if (j < 20) {
                ASSERT_LE(std::fabs(h - _GetDepth(i * 5.f, (j + 1) * 5.f)), 1 + 1e-3f);
            }
            if (i < 20 && j < 20) {
                ASSERT_LE(std::fabs(h - _GetDepth(i * 5.f + 2.5f, j * 5.f + 2.5f)), 1 + 1e-3f);
            }
        }
}

TEST_F(FlatMap, ABrushSmallerThanACellStillChangesTheGround) {
    // No mesh vertex lies under this brush: the nearest corner, (50, 50), is about 1.7 away and
    // the cell centre (52.5, 47.5) about 1.8, against a radius of 0.2. A plain distance test would
    // change nothing.
    _ToolRaise(51.3f, 48.9f, 0.2f, 1, 0.5f, 0.5f);
    EXPECT_GT(_GetDepth(51.3f, 48.9f), 0.1f);
    ASSERT_EQ(Captured::updateLengths.size(), 1u);
}

TEST_F(FlatMap, NoChangeNoReport) {
    _ToolRaise(50, 50, 3, 0, 0, 0);
    _ToolRaise(50, 50, 3, 0, 0.5f, 0); // smoothing flat ground changes nothing
    EXPECT_TRUE(Captured::updateLengths.empty());
}

namespace {
// Carries the sum of the two refused calls out of the callback, which has no other way to return
// it. The test presets -1, so a callback that never ran is noticed.
int reentrantResult = 0;
void ReenterDuringUpdate(int32_t length, float, float) {
    // The world controller rebuilds meshes here; structural calls are refused.
    std::vector<int> reg(static_cast<size_t>(length));
    _GetSegmentRegister(reg.data(), length);
    std::vector<NlVec3> v(20), n(20);
    float lo, hi;
    for (int seg : reg) _UpdateSegmentGroundMesh(seg, v.data(), n.data(), &lo, &hi);
    // If this nested dab took effect, the centre would end at height 2 and not 1.
    _ToolRaise(50, 50, 3, 1, 0, 0);
    reentrantResult = _DestroyCurrentMap() + _CreateMap(nullptr);
}
} // namespace

TEST_F(FlatMap, UpdateCallbackMayQueryButNotRestructure) {
    // Takes the place of the capturing update callback until TearDown removes it, so updateLengths
    // records nothing in this test.
    SetCallbacks(ReenterDuringUpdate);
    reentrantResult = -1;
    _ToolRaise(50, 50, 3, 1, 0, 0);
    EXPECT_EQ(reentrantResult, 0);
    EXPECT_NEAR(_GetDepth(50, 50), 1, 1e-4f) << "the nested dab was refused";
    EXPECT_FALSE(Captured::warnings.empty());
    EXPECT_TRUE(_DestroyCurrentMap()) << "the map survived";
}
