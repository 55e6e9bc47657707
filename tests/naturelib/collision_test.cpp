// Collision records: placement, masks, overlap rule, handles, registers, swept circles.
#include "support.h"

#include <algorithm>
#include <map>
#include <random>

using namespace nltest;

namespace {
// Wraps the mask in a config record and returns the handle the call writes through its pointer.
// The handle starts at 0, so a placement that writes none shows up as 0. The returned segment is
// handed over only when the caller asks for it.
NlHandle Place(float x, float y, float r, int mask, int* segment = nullptr) {
    NlCollisionConfig c{mask};
    NlHandle h = 0;
    const int s = _PlaceCollision(x, y, r, &h, &c);
    if (segment) *segment = s;
    return h;
}

// Reads back the handles found by the latest query, so count must be that query's result. The
// buffer holds at least one entry, which keeps data() a usable pointer when count is 0; the resize
// then drops the spare. Sorting lets callers compare whole sets and use binary_search, whatever
// order the register has.
std::vector<NlHandle> CollisionRegister(int count) {
    std::vector<NlHandle> out(size_t(std::max(count, 1)));
    _GetCollisionRegister(out.data(), int(out.size()));
    out.resize(size_t(count));
    std::sort(out.begin(), out.end());
    return out;
}
} // namespace

TEST_F(DefaultMap, PlaceReturnsTheSegmentOfTheCentre) {
    struct Case {
        float x, y;
        int segment;
    };
    // Segments are 10 x 10 units, numbered along x first: (75, 35) is column 7 of row 3, so 37. A
    // centre off the map counts for the nearest border segment: (120, -8) clamps to column 9, row
    // 0, giving 9.
    const Case cases[] = {{0.5f, 0.5f, 0}, {99.9f, 0.5f, 9}, {0.5f, 99.9f, 90}, {75, 35, 37},
                          {100, 100, 99}, {-3, 50, 50}, {120, -8, 9}, {10, 10, 11}};
    for (const Case& c : cases) {
        int seg = -2;
        EXPECT_NE(Place(c.x, c.y, 1, 1, &seg), NlHandle(0));
        EXPECT_EQ(seg, c.segment) << c.x << ", " << c.y;
    }
}

TEST_F(DefaultMap, MasksSelectRecordKinds) {
    Place(20, 20, 0.5f, 8 | 16); // solid ground plant
    Place(22, 20, 0.5f, 4);      // animal
    struct Case {
        int mask, count;
    };
    // One shared bit is enough to match, and a record sharing two bits with 8 | 16 still counts
    // once. Mask 0 matches nothing and -1, with every bit set, matches both. Both records lie 1
    // from the query centre, well within reach, so only the mask decides.
    const Case cases[] = {{8, 1}, {16, 1}, {8 | 16, 1}, {4, 1}, {4 | 8, 2}, {1, 0}, {0, 0}, {-1, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(_TestAllCollisionsMasked(21, 20, 2, c.mask), c.count) << "mask " << c.mask;
        EXPECT_EQ(_TestCollisionMasked(21, 20, 2, c.mask), c.count > 0) << "mask " << c.mask;
    }
    EXPECT_EQ(_TestAllCollisions(21, 20, 2), 2);
    EXPECT_TRUE(_TestCollision(21, 20, 2));
}

TEST_F(DefaultMap, TouchingCirclesDoNotOverlap) {
    Place(50, 50, 1, 1);
    struct Case {
        float x, r;
        bool overlap;
    };
    // Overlap needs a distance strictly below the sum of the radii. The record has radius 1, so
    // with r = 2 the limit is 3: 53 lies exactly 3 away and misses, 52.999 hits.
    const Case cases[] = {{53, 2, false},   // exactly touching
                          {52.999f, 2, true}, {53.001f, 2, false},
                          {50, 0, true},    // a point inside
                          {51, 0, false},   // a point on the rim
                          {50.5f, 0, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(_TestCollisionMasked(c.x, 50, c.r, 1) != 0, c.overlap) << c.x << " r " << c.r;
        EXPECT_EQ(_TestAllCollisionsMasked(c.x, 50, c.r, 1), c.overlap ? 1 : 0) << c.x;
    }
    Place(60, 60, 0, 1); // two points at the same place never overlap
    EXPECT_FALSE(_TestCollisionMasked(60, 60, 0, 1));
}

TEST_F(DefaultMap, MoveAndRemoveUpdateTheIndex) {
    NlHandle h = Place(10, 10, 1, 2);
    // Column 8 of row 4 gives segment 48.
    EXPECT_EQ(_MoveCollision(85, 42, 1.5f, h), 48);
    EXPECT_FALSE(_TestCollisionMasked(10, 10, 1, 2));
    // The point is 1.4 from the new centre: inside the new radius 1.5, outside the old radius 1.
    EXPECT_TRUE(_TestCollisionMasked(86.4f, 42, 0, 2)) << "the new radius applies";
    EXPECT_EQ(_MoveCollision(85.5f, 42.2f, 30, h), 48) << "growing beyond a cell";
    // The point is 25.5 from the centre, several segments away, and is covered only while the
    // radius is 30.
    EXPECT_TRUE(_TestCollisionMasked(60, 42, 0, 2));
    EXPECT_EQ(_MoveCollision(85.5f, 42.2f, 0.3f, h), 48) << "and back";
    EXPECT_FALSE(_TestCollisionMasked(60, 42, 0, 2));
    EXPECT_EQ(_RemoveCollision(h), 1);
    // The wide query radius would also catch a leftover entry near the last position.
    EXPECT_FALSE(_TestCollision(85.5f, 42.2f, 5));
}

TEST_F(DefaultMap, StaleAndUnknownHandlesAreHarmless) {
    NlHandle a = Place(30, 30, 1, 1);
    NlHandle b = Place(31, 30, 1, 1);
    ASSERT_EQ(_RemoveCollision(a), 1);
    NlHandle c = Place(32, 30, 1, 1); // may take a's slot, never its handle
    EXPECT_NE(c, a);
    // A removed handle, zero and made-up values must all be refused: removal returns 0, a move
    // returns -1, and a warning is logged.
    const NlHandle bogus[] = {a, 0, NlHandle(1),
                              ~NlHandle(0),
                              NlHandle(0x12345678abcdefull)};
    for (NlHandle h : bogus) {
        // Cleared for each handle, so that a warning from an earlier one cannot satisfy the check
        // below.
        Captured::Clear();
        EXPECT_EQ(_RemoveCollision(h), 0);
        EXPECT_EQ(_MoveCollision(1, 1, 1, h), -1);
        EXPECT_FALSE(Captured::warnings.empty());
        // The sweep runs along x = 30 and reaches 1.1 from it. Only b, 1 away, is hit; c is 2
        // away.
        EXPECT_TRUE(_RaycastMaskedIgnore(30, 25, 30, 35, 0.1f, 1, h)) << "a stale ignore ignores nothing";
    }
    EXPECT_EQ(_TestAllCollisionsMasked(31, 30, 3, 1), 2) << "b and c are untouched";
    // Handle values need not follow the order of placement, so the expected pair is put in sorted
    // order too.
    EXPECT_EQ(CollisionRegister(2), (std::vector<NlHandle>{std::min(b, c), std::max(b, c)}));
}

TEST_F(DefaultMap, RegisterNeverWritesPastMaxCount) {
    // Centres run from x = 40 to 44.9, all within the 5.5 reach of the query at 42.5.
    for (int k = 0; k < 50; ++k) Place(40 + k * 0.1f, 40, 0.5f, 32);
    ASSERT_EQ(_TestAllCollisionsMasked(42.5f, 40, 5, 32), 50);
    for (int max : {0, 1, 7, 49, 50, 64}) {
        // The buffer is longer than the largest max, and its filler value reveals any write past
        // the allowed count.
        std::vector<NlHandle> out(80, NlHandle(0xdead));
        _GetCollisionRegister(out.data(), max);
        const int written = std::min(max, 50);
        for (int k = 0; k < written; ++k) EXPECT_NE(out[size_t(k)], NlHandle(0xdead));
        for (size_t k = size_t(written); k < out.size(); ++k)
            ASSERT_EQ(out[k], NlHandle(0xdead)) << "max " << max;
    }
    // A query with no result empties the register.
    EXPECT_EQ(_TestAllCollisionsMasked(5, 95, 1, 32), 0);
    std::vector<NlHandle> out(4, 0);
    _GetCollisionRegister(out.data(), 4);
    EXPECT_EQ(out[0], NlHandle(0));
}

TEST_F(DefaultMap, SweptCircleTouchesAlongItsPath) {
    NlHandle wall = Place(50, 50, 1, 4);
    Place(50, 56, 1, 8);
    struct Case {
        float sx, sy, ex, ey, r;
        int mask;
        bool hit;
    };
    const Case cases[] = {
        {40, 50, 60, 50, 0.1f, 4, true},    // straight through
        {40, 51.5f, 60, 51.5f, 0.4f, 4, false}, // passes 1.5 away, 1.4 reach
        {40, 51.5f, 60, 51.5f, 0.6f, 4, true},
        {40, 50, 45, 50, 1, 4, false},      // stops short
        {40, 50, 48.5f, 50, 1, 4, true},    // end overlaps
        {50, 40, 50, 60, 0.1f, 8, true},    // finds the other kind only with its bit
        {50, 40, 50, 52, 0.1f, 8, false},
        {50, 50, 50, 50, 0.5f, 4, true},    // zero-length sweep = circle test
        {10, 10, 90, 90, 0.2f, 4, true},    // diagonal across the map
    };
    for (const Case& c : cases)
        EXPECT_EQ(_RaycastMasked(c.sx, c.sy, c.ex, c.ey, c.r, c.mask) != 0, c.hit)
            << c.sx << "," << c.sy << " -> " << c.ex << "," << c.ey << " r " << c.r;
    // The wall is the only record with bit 4 on this path, so ignoring it leaves nothing to hit.
    EXPECT_FALSE(_RaycastMaskedIgnore(40, 50, 60, 50, 0.1f, 4, wall)) << "ignores its own record";
    EXPECT_EQ(_RaycastAllMasked(50, 40, 50, 60, 0.1f, 4 | 8), 2);
    EXPECT_EQ(CollisionRegister(2).size(), 2u);
}

// Randomised against brute force: many small and a few large records, off-map ones included,
// through moves and removals.
TEST_F(DefaultMap, QueriesMatchBruteForce) {
    struct Rec {
        float x, y, r;
        int mask;
    };
    // The reference model: each live handle with the values last given to the library. Every
    // place, move and remove must be mirrored here, or the comparison fails.
    std::map<NlHandle, Rec> shadow;
    std::mt19937 rng(21);
    std::uniform_real_distribution<float> pos(-5, 105), rad(0, 1.2f), big(2, 25), q(0, 4);
    auto place = [&] {
        // About one record in twenty is large. Each carries a single bit from 1 to 64, while
        // queries draw any mix of those bits, including none.
        Rec r{pos(rng), pos(rng), rng() % 20 == 0 ? big(rng) : rad(rng), 1 << (rng() % 7)};
        NlHandle h = Place(r.x, r.y, r.r, r.mask);
        ASSERT_NE(h, NlHandle(0));
        shadow[h] = r;
    };
    // Compares the count, the handles and the yes/no answer with a scan over all records. An
    // ASSERT that fails in here leaves only this lambda, not the whole test.
    auto check = [&](int queries) {
        for (int k = 0; k < queries; ++k) {
            const float x = pos(rng), y = pos(rng), r = q(rng);
            const int mask = int(rng() % 128);
            std::vector<NlHandle> expect;
            bool borderline = false;
            for (const auto& [h, rec] : shadow) {
                // Doubles keep the reference more exact than the float inputs. With radii 1 and 2
                // the limit is 9, and a squared distance of 8.9995 drops the whole query as too
                // close to call.
                const double dx = rec.x - x, dy = rec.y - y, rr = double(rec.r) + r;
                const double d2 = dx * dx + dy * dy;
                borderline = borderline || std::fabs(d2 - rr * rr) < 1e-3; // too close to call in float
                if ((rec.mask & mask) && d2 < rr * rr) expect.push_back(h);
            }
            if (borderline) continue;
            std::sort(expect.begin(), expect.end());
            const int n = _TestAllCollisionsMasked(x, y, r, mask);
            ASSERT_EQ(n, int(expect.size()));
            EXPECT_EQ(CollisionRegister(n), expect);
            EXPECT_EQ(_TestCollisionMasked(x, y, r, mask) != 0, n > 0);
        }
    };
    for (int k = 0; k < 3000; ++k) place();
    check(100);
    // Each phase is checked on its own: moves, removals and placements change the index in
    // different ways (carried across cells, tombstoned, pending until the next rebuild).
    for (int round = 0; round < 6; ++round) {
        for (auto& [h, rec] : shadow)
            if (rng() % 3 == 0) {
                // The shift is between -2 and 2 on each axis, and nothing clamps it, so records
                // can wander off the map and must stay valid there.
                rec.x += q(rng) - 2;
                rec.y += q(rng) - 2;
                rec.r = rng() % 30 == 0 ? big(rng) : rad(rng);
                ASSERT_NE(_MoveCollision(rec.x, rec.y, rec.r, h), -1);
            }
        check(150);
        for (auto it = shadow.begin(); it != shadow.end();)
            if (rng() % 10 == 0) {
                // The library call comes first because erasing the entry invalidates the iterator
                // that holds the handle.
                ASSERT_EQ(_RemoveCollision(it->first), 1);
                it = shadow.erase(it);
            } else {
                ++it;
            }
        check(100);
        // Even rounds add 300 records and odd rounds 20, so queries follow both large and small
        // batches.
        for (int k = 0; k < (round % 2 ? 20 : 300); ++k) place();
        check(100);
    }
}

// Records drifting a little every frame, as animals do, cross cell borders one at a time; the
// index must follow exactly however long they wander.
TEST_F(DefaultMap, DriftingRecordsStayFindable) {
    struct Rec {
        NlHandle h;
        float x, y, vx, vy;
    };
    std::mt19937 rng(8);
    std::uniform_real_distribution<float> pos(0, 100), vel(-0.7f, 0.7f);
    std::vector<Rec> recs;
    for (int k = 0; k < 400; ++k) {
        Rec r{0, pos(rng), pos(rng), vel(rng), vel(rng)};
        r.h = Place(r.x, r.y, 0.3f, 4);
        recs.push_back(r);
    }
    for (int frame = 0; frame < 150; ++frame) {
        for (Rec& r : recs) {
            r.x += r.vx;
            r.y += r.vy;
            // Only the velocity flips, so a record spends a frame just outside the map: from 0.1
            // at -0.5 it goes to -0.4, then back to 0.1.
            if (r.x < 0 || r.x > 100) r.vx = -r.vx;
            if (r.y < 0 || r.y > 100) r.vy = -r.vy;
            ASSERT_NE(_MoveCollision(r.x, r.y, 0.3f, r.h), -1);
        }
        // Every record is found at its own centre, and only there.
        for (size_t k = 0; k < recs.size(); k += 7) {
            // A zero radius asks which records cover this point. Neighbours of radius 0.3 may
            // cover it as well, so the count is only a lower bound and the handle itself is looked
            // up below.
            ASSERT_GE(_TestAllCollisionsMasked(recs[k].x, recs[k].y, 0, 4), 1) << "frame " << frame;
            // The query runs as the argument, before the register is read, so the handles belong
            // to this very point.
            const std::vector<NlHandle> found = CollisionRegister(_TestAllCollisionsMasked(recs[k].x, recs[k].y, 0, 4));
            EXPECT_TRUE(std::binary_search(found.begin(), found.end(), recs[k].h)) << "frame " << frame;
        }
    }
}
