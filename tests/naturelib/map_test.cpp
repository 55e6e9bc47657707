// Map lifecycle, configuration checks and the initial relief.
#include "support.h"

#include <algorithm>

using namespace nltest;

// Exercises a map's life through the library's global entry points: create from a config, read
// heights back with _GetDepth, destroy. The library holds at most one map at a time, so tests that
// build several destroy the old one first, and a seed has to be set before the create it should
// affect. Configs fall into two groups: unusable ones, where creation fails with a warning, and
// repairable ones, where it succeeds with warnings and the heights show the repair. The relief
// tests sample the ground on a grid and hold it against the config's limits.
TEST_F(Library, CreateDestroyCycleAndOneMapAtATime) {
    const NlMapConfig c = DefaultConfig();
    EXPECT_FALSE(_DestroyCurrentMap()) << "nothing to destroy yet";
    EXPECT_TRUE(_CreateMap(&c));
    EXPECT_FALSE(_CreateMap(&c)) << "an existing map refuses a second one";
    EXPECT_FALSE(Captured::warnings.empty());
    EXPECT_TRUE(_DestroyCurrentMap()) << "destroying cures the refusal";
    EXPECT_TRUE(_CreateMap(&c));
    EXPECT_TRUE(_DestroyCurrentMap());
    EXPECT_FALSE(_DestroyCurrentMap());
}

TEST_F(Library, RefusesUnusableConfigs) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*edit)(NlMapConfig&);
    };
    // The edits start from the default config, so a refusal can be put down to the edited field.
    // The cell case needs two fields, because it is their product that is too large: 256 * 64 =
    // 16384.
    const Case cases[] = {
        {"zero segments", [](NlMapConfig& c) { c.segments = 0; }},
        {"negative sub segments", [](NlMapConfig& c) { c.subSegments = -2; }},
        {"too many cells", [](NlMapConfig& c) { c.segments = 256; c.subSegments = 64; }},
        {"negative water layers", [](NlMapConfig& c) { c.waterLayers = -1; }},
        {"zero size", [](NlMapConfig& c) { c.size = 0; }},
        {"vanishing size", [](NlMapConfig& c) { c.size = 1e-30f; }},
        {"NaN size", [](NlMapConfig& c) { c.size = NAN; }},
        {"infinite size", [](NlMapConfig& c) { c.size = INFINITY; }},
    };
    for (const Case& k : cases) {
        NlMapConfig c = DefaultConfig();
        k.edit(c);
        // Without this, a warning left by the previous case would satisfy the check below.
        Captured::Clear();
        EXPECT_FALSE(_CreateMap(&c)) << k.name;
        EXPECT_FALSE(Captured::warnings.empty()) << k.name;
        // A destroy that finds nothing shows that the refusal came before any map was installed.
        EXPECT_FALSE(_DestroyCurrentMap()) << k.name << ": no map was made";
    }
    EXPECT_FALSE(_CreateMap(nullptr));
}

TEST_F(Library, RepairsBadFloatsWithAWarning) {
    NlMapConfig c = DefaultConfig();
    c.minY = 5;
    c.maxY = -5; // inverted: swapped
    c.waterLevel = NAN;
    c.randMaxFactor = INFINITY;
    c.maxDiff = -1; // unlimited
    ASSERT_TRUE(_CreateMap(&c));
    // One warning for each of the four repaired settings: the swapped range, the water level, the
    // noise factor and the height difference. Extra ones are tolerated.
    EXPECT_GE(Captured::warnings.size(), 4u);
    // Walks the falling diagonal: x = 0.5, 7.8, 15.1 and so on up to 95.4, with z = 100 - x.
    for (float x = 0.5f; x < 100; x += 7.3f) {
        const float h = _GetDepth(x, 100 - x);
        EXPECT_TRUE(std::isfinite(h));
        EXPECT_GE(h, -5);
        EXPECT_LE(h, 5);
    }
}

namespace {
// Needs a live map. Reads 81 x 81 = 6561 heights, 1.25 apart, row by row in z, so two samples can
// be compared position by position. The step is exact in binary, so the loops do reach 100.
std::vector<float> Sample() {
    std::vector<float> h;
    for (float z = 0; z <= 100; z += 1.25f)
        for (float x = 0; x <= 100; x += 1.25f) h.push_back(_GetDepth(x, z));
    return h;
}
} // namespace

TEST_F(Library, SameSeedSameMapOtherSeedOtherMap) {
    const NlMapConfig c = DefaultConfig();
    _SetSeed(7);
    ASSERT_TRUE(_CreateMap(&c));
    const auto a = Sample();
    _DestroyCurrentMap();
    // The seed is not set again: it has to survive the destroy, and creation has to start over
    // from it rather than carry on where the first map stopped.
    ASSERT_TRUE(_CreateMap(&c));
    EXPECT_EQ(a, Sample());
    _DestroyCurrentMap();
    _SetSeed(8);
    ASSERT_TRUE(_CreateMap(&c));
    EXPECT_NE(a, Sample());
}

// At the defaults the world controller uses, every map has some water, mostly land in between
// and some high ground, within the neighbour height limit.
TEST_F(Library, DefaultReliefIsVariedLand) {
    const NlMapConfig c = DefaultConfig();
    for (uint32_t seed : {0u, 1u, 2u, 3u, 4u, 5u, 42u, 1234u}) {
        _SetSeed(seed);
        ASSERT_TRUE(_CreateMap(&c));
        auto h = Sample();
        // The share of samples that satisfy pred, from 0 to 1. More than 0.05 water means at least
        // 329 of the 6561 points.
        const auto count = [&](auto pred) {
            return double(std::count_if(h.begin(), h.end(), pred)) / double(h.size());
        };
        const double water = count([&](float v) { return v < c.waterLevel; });
        const double mountain = count([&](float v) { return v >= c.mountainLevel; });
        EXPECT_GT(water, 0.05) << "seed " << seed;
        EXPECT_LT(water, 0.6) << "seed " << seed;
        EXPECT_GT(mountain, 0.0) << "seed " << seed;
        EXPECT_LT(mountain, 0.35) << "seed " << seed;
        const auto [lo, hi] = std::minmax_element(h.begin(), h.end());
        EXPECT_GT(*hi - *lo, 8.0f) << "seed " << seed;
        _DestroyCurrentMap();
    }
}

TEST_F(Library, ReliefRespectsHeightLimitsAndMaxDiff) {
    NlMapConfig c = DefaultConfig();
    c.randMaxFactor = 60; // steep noise: the limits have to do the work
    c.maxDiff = 1.5f;
    c.minY = -8;
    c.maxY = 20;
    ASSERT_TRUE(_CreateMap(&c));
    // maxDiff limits neighbouring grid points, so the step has to match the map's cells; 20 steps
    // of 5 cover 0 to 100.
    const float cell = 5;
    for (int j = 0; j <= 20; ++j)
        for (int i = 0; i <= 20; ++i) {
            const float h = _GetDepth(i * cell, j * cell);
            EXPECT_GE(h, c.minY);
            EXPECT_LE(h, c.maxY);
            if (i < 20) {
                // The extra 1e-3 leaves room for float rounding.
                EXPECT_LE(std::fabs(h - _GetDepth((i + 1) * cell, j * cell)), 1.5f + 1e-3f);
            }
            if (i < 20 && j < 20) { // corner to cell centre
                EXPECT_LE(std::fabs(h - _GetDepth((i + 0.5f) * cell, (j + 0.5f) * cell)), 1.5f + 1e-3f);
            }
        }
}

TEST_F(Library, DestroyingTheMapForgetsItsRecords) {
    const NlMapConfig c = DefaultConfig();
    ASSERT_TRUE(_CreateMap(&c));
    NlCollisionConfig cfg{1};
    NlHandle h = 0;
    _PlaceCollision(10, 10, 1, &h, &cfg);
    ASSERT_NE(h, NlHandle(0));
    _DestroyCurrentMap();
    ASSERT_TRUE(_CreateMap(&c));
    EXPECT_FALSE(_TestCollision(10, 10, 1));
    EXPECT_EQ(_MoveCollision(10, 10, 1, h), -1) << "a handle of the old map is stale";
    EXPECT_EQ(_RemoveCollision(h), 0);
    // If numbering began again with the new map, its first record could get the old handle's
    // value, and the stale h would then name a stranger's record.
    NlHandle fresh = 0;
    _PlaceCollision(10, 10, 1, &fresh, &cfg);
    EXPECT_NE(fresh, h) << "handles are never issued twice, even across maps";
}
