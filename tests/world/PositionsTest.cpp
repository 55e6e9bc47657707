// The world's segment numbering and position clamps, on a controller with the default map settings.
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "src/world/NatureController.h"

using namespace florimo;
using engine::Vector2;
using engine::Vector3;

namespace {
// Compares component by component with the framework's float tolerance. The checks aren't fatal,
// so one call can report several wrong components.
void ExpectVec(const Vector3& a, const Vector3& b) {
    EXPECT_FLOAT_EQ(a.x, b.x);
    EXPECT_FLOAT_EQ(a.y, b.y);
    EXPECT_FLOAT_EQ(a.z, b.z);
}
}  // namespace

TEST(WorldPositionsTest, SegmentNumbersFollowRowsAndColumns) {
    // The default settings give a map of 100 x 100 units with 10 segments a side, so the number is
    // the tens of y times 10 plus the tens of x.
    const NatureController nc;  // not in a scene: no map, default settings
    EXPECT_EQ(nc.GetSegementID({99.9f, 0.5f}), 9);
    EXPECT_EQ(nc.GetSegementID({0.5f, 99.9f}), 90);
    EXPECT_EQ(nc.GetSegementID({75.0f, 35.0f}), 37);  // row 3, column 7
    EXPECT_EQ(nc.GetSegementID({70.0f, 30.0f}), 37);  // lower bounds belong to the segment
    EXPECT_EQ(nc.GetSegementID({79.99f, 39.99f}), 37);
    // The upper bound belongs to the next segment: x = 79.99 is still column 7, while 80 starts
    // column 8.
    EXPECT_EQ(nc.GetSegementID({80.0f, 30.0f}), 38);
    EXPECT_EQ(nc.GetSegementID({0, 0}), 0);
    // An index out of range yields null, not an error.
    EXPECT_EQ(nc.GetSegement(-1), nullptr);
    EXPECT_EQ(nc.GetSegement(0), nullptr) << "no segments before the map exists";
}

TEST(WorldPositionsTest, ClampsKeepPositionsInsideThePadding) {
    const NatureController nc;
    // With a padding of 2 the allowed range is 2 to 98 on both axes, so -5 becomes 2 and 120
    // becomes 98. The y of a Vector2 stands for the world's z.
    const Vector2 p = nc.PosSafe2D({-5, 120}, 2);
    EXPECT_FLOAT_EQ(p.x, 2);
    EXPECT_FLOAT_EQ(p.y, 98);
    ExpectVec(nc.PosSafe({-5, 7, 120}, 2), {2, 7, 98});  // height untouched
    ExpectVec(nc.PosSafe({40, -3, 60}, 2), {40, -3, 60});

    struct Case {
        Vector2 pos;
        bool safe;
    };
    // Both limits are inclusive: 2 and 98 pass, while 1.99 and 98.01 fail.
    for (const Case& c : {Case{{2, 98}, true}, Case{{1.99f, 50}, false}, Case{{50, 98.01f}, false},
                          Case{{98, 2}, true}, Case{{50, 50}, true}}) {
        EXPECT_EQ(nc.IsSafePos(c.pos, 2), c.safe) << c.pos.x << ", " << c.pos.y;
        // The height of 100 lies outside the range on purpose; the 3D check must ignore it and
        // agree with the 2D one.
        EXPECT_EQ(nc.IsSafePos3D({c.pos.x, 100, c.pos.y}, 2), c.safe);
    }
}

TEST(WorldPositionsTest, ScatterMovesBorderPositionsBackInside) {
    const NatureController nc;
    // The scatter is random, so a fixed seed makes the run repeatable, and the loop checks ranges
    // over 200 draws instead of exact values.
    engine::Random::InitState(7);
    for (int i = 0; i < 200; ++i) {
        const Vector2 low = nc.PosSafe2DWithScatter({1, 50}, 2);
        EXPECT_GE(low.x, 2);
        EXPECT_LE(low.x, 6);
        // The coordinate that was already inside the padding isn't scattered.
        EXPECT_FLOAT_EQ(low.y, 50);
        const Vector2 high = nc.PosSafe2DWithScatter({99, 50}, 2);
        EXPECT_GE(high.x, 94);
        EXPECT_LE(high.x, 96);
        const Vector2 top = nc.PosSafe2DWithScatter({50, 99}, 2);
        EXPECT_FLOAT_EQ(top.x, 50);
        EXPECT_GE(top.y, 94);
        EXPECT_LE(top.y, 98);
        const Vector2 bottom = nc.PosSafe2DWithScatter({50, -4}, 2);
        EXPECT_GE(bottom.y, 2);
        EXPECT_LE(bottom.y, 6);
    }
    const Vector2 inside = nc.PosSafe2DWithScatter({2, 98}, 2);  // on the band's inner edge: unchanged
    EXPECT_FLOAT_EQ(inside.x, 2);
    EXPECT_FLOAT_EQ(inside.y, 98);
}

TEST(WorldPositionsTest, ClosestEdgeByDominantAxis) {
    const NatureController nc;
    // The side is chosen by the larger distance from the centre (50, 50). For (90, 20) these are
    // 40 in x and 30 in z, so x goes to 100, while height and z are kept.
    ExpectVec(nc.GetClosesEdge({50, 3, 50}), {50, 3, 0});  // a tie goes to the z sides
    ExpectVec(nc.GetClosesEdge({90, 1, 20}), {100, 1, 20});
    ExpectVec(nc.GetClosesEdge({10, 0, 45}), {0, 0, 45});
    ExpectVec(nc.GetClosesEdge({60, 0, 95}), {60, 0, 100});
    ExpectVec(nc.GetClosesEdge({30, 0, 30}), {30, 0, 0});  // |dx| == |dz|
    // Normals point from the chosen side into the map: near x = 100 the result is -x. The exact
    // centre counts as the z = 0 side, hence +z in the last case.
    ExpectVec(nc.GetClosestEdgeNormal({90, 0, 20}), {-1, 0, 0});
    ExpectVec(nc.GetClosestEdgeNormal({60, 0, 95}), {0, 0, -1});
    ExpectVec(nc.GetClosestEdgeNormal({5, 0, 50}), {1, 0, 0});
    ExpectVec(nc.GetClosestEdgeNormal({50, 0, 50}), {0, 0, 1});
}
