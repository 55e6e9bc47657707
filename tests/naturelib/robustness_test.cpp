// Every entry point answers bad input with a neutral value and a warning, never a crash.
#include "support.h"

#include <functional>
#include <limits>

using namespace nltest;

namespace {
// Feeds the library NaN, infinity, null pointers, unknown segments and bad sizes, and checks that
// the answers are neutral. BadCalls builds a table of closures that make one call and judge its
// answer themselves, from the return value, the out-parameters or the Captured lists. The table
// runs once with a map, where a warning must follow each call, and once without one. Its entries
// share static buffers and some rely on marks left by earlier entries, so they have to run in
// order. The remaining tests cover negative radii, repeated warnings, callbacks that re-enter the
// library and debug drawing.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The zero vector is how _GetPointByRay says that it has no hit. The comparison is exact, and a
// NaN component fails it.
bool IsZero(NlVec3 v) { return v.x == 0 && v.y == 0 && v.z == 0; }

struct Call {
    const char* name;
    std::function<bool()> neutral; // runs the call, true when the answer is the neutral one
};

std::vector<Call> BadCalls() {
    // The closures run after BadCalls has returned, so the buffers they write to have to be
    // static. That also lets the lambdas name them without a capture, and it means they start out
    // zeroed and are shared by the whole table.
    static NlVec3 v3[64];
    static NlVec2 v2[64];
    static int32_t idx[128];
    static NlHandle handles[8];
    static int32_t segs[8];
    return {
        {"GetDepth NaN", [] { return _GetDepth(kNaN, 3) == 0; }},
        {"GetDepth inf", [] { return _GetDepth(5, -kInf) == 0; }},
        {"GetNormal null", [] { _GetNormal(5, 5, nullptr); return true; }},
        {"GetNormal NaN", [] { NlVec3 n{}; _GetNormal(kNaN, 5, &n); return n.y == 1; }},
        {"GetDepthAndNormal inf", [] { NlVec3 n{}; return _GetDepthAndNormal(kInf, 1, &n) == 0 && n.y == 1; }},
        {"GetDepthAndAngle NaN heading", [] {
             // Starting at 9 makes an output that was never written fail the check; the call has
             // to store the zeros itself.
             float y = 9, a = 9;
             _GetDepthAndAngle(5, 5, 1, 0, 0, kNaN, &y, &a);
             return y == 0 && a == 0;
         }},
        {"GetDepthAndAngleForward inf distance", [] {
             float y = 9, a = 9;
             _GetDepthAndAngleForward(5, 5, kInf, 0, &y, &a);
             return y == 0 && a == 0;
         }},
        {"GetDepthAndNormal2 NaN", [] {
             // The neutral normal points straight up rather than being zero, so n starts at zero
             // and its y has to become 1.
             float y = 9;
             NlVec3 n{};
             _GetDepthAndNormal2(kNaN, 5, 1, 0, 0, 0, &y, &n);
             return y == 0 && n.y == 1;
         }},
        {"GetPointByRay zero direction", [] { return IsZero(_GetPointByRay(5, 5, 5, 0, 0, 0, 0.001f, 10)); }},
        {"GetPointByRay NaN", [] { return IsZero(_GetPointByRay(5, kNaN, 5, 0, -1, 0, 0.001f, 10)); }},
        {"GroundStatistics NaN", [] {
             // Neutral is not zero everywhere here: the second output becomes 1 and the others 0,
             // so the three still add up to 1.
             int w = 5, m = 5, k = 5;
             _GetGroundStatistics(kNaN, 5, 3, &w, &m, &k);
             return w == 0 && m == 1 && k == 0;
         }},
        {"ToolRaise NaN", [] { _ToolRaise(50, 50, 3, kNaN, 0.5f, 0.5f); return Captured::updateLengths.empty(); }},
        {"ToolRaise zero radius", [] { _ToolRaise(50, 50, 0, 1, 0.5f, 0.5f); return Captured::updateLengths.empty(); }},
        {"ToolRaise negative radius", [] { _ToolRaise(50, 50, -2, 1, 0.5f, 0.5f); return Captured::updateLengths.empty(); }},
        {"PlaceCollision NaN", [] {
             NlCollisionConfig c{1};
             NlHandle h = handles[0];
             return _PlaceCollision(kNaN, 5, 1, &h, &c) == -1 && h == 0;
         }},
        {"PlaceCollision null config", [] {
             NlHandle h = 0;
             return _PlaceCollision(5, 5, 1, &h, nullptr) == -1 && h == 0;
         }},
        {"PlaceCollision null out", [] {
             // Without an out handle the caller could never move or remove the record, so the
             // placement is refused. The query of radius 2 at the same spot shows that nothing was
             // left behind.
             NlCollisionConfig c{1};
             return _PlaceCollision(5, 5, 1, nullptr, &c) == -1 && !_TestCollision(5, 5, 2);
         }},
        {"MoveCollision null", [] { return _MoveCollision(5, 5, 1, 0) == -1; }},
        {"RemoveCollision null", [] { return _RemoveCollision(0) == 0; }},
        {"TestCollisionMasked NaN", [] { return _TestCollisionMasked(kNaN, 1, 1, -1) == 0; }},
        {"TestAllCollisionsMasked inf", [] { return _TestAllCollisionsMasked(1, kInf, 1, -1) == 0; }},
        {"RaycastMaskedIgnore NaN", [] { return _RaycastMaskedIgnore(0, 0, kNaN, 1, 1, -1, 0) == 0; }},
        {"RaycastAllMasked inf", [] { return _RaycastAllMasked(0, 0, kInf, 1, 1, -1) == 0; }},
        {"GetCollisionRegister null", [] { _GetCollisionRegister(nullptr, 10); return true; }},
        {"GetCollisionRegister negative", [] {
             // A negative count must not be taken for a large unsigned one, so the first slot has
             // to stay as it was.
             handles[0] = 0;
             _GetCollisionRegister(handles, -4);
             return handles[0] == 0;
         }},
        {"GetSegmentRegister null", [] { _GetSegmentRegister(nullptr, 3); return true; }},
        {"GetSegmentRegister zero", [] { segs[0] = 77; _GetSegmentRegister(segs, 0); return segs[0] == 77; }},
        {"InitSegmentGroundMesh unknown", [] {
             float lo = 5, hi = 5;
             // 42 marks the shared vertex buffer: an unknown segment must leave it alone, yet
             // still set lo and hi to 0. Later mesh entries check the same mark, several without
             // setting it again.
             v3[0].x = 42;
             _InitSegmentGroundMesh(100, v3, v2, v3, idx, 16, &lo, &hi);
             return lo == 0 && hi == 0 && v3[0].x == 42;
         }},
        {"InitSegmentGroundMesh negative", [] {
             float lo = 5, hi = 5;
             _InitSegmentGroundMesh(-1, v3, v2, v3, idx, 16, &lo, &hi);
             return lo == 0 && hi == 0;
         }},
        {"UpdateSegmentGroundMesh unknown", [] { _UpdateSegmentGroundMesh(1 << 30, v3, v3, nullptr, nullptr); return true; }},
        {"InitSegmentEdgeMesh bad side", [] { v3[0].x = 42; _InitSegmentEdgeMesh(0, v3, v2, v3, idx, 4); return v3[0].x == 42; }},
        {"UpdateSegmentEdgeMesh bad side", [] { _UpdateSegmentEdgeMesh(0, v3, v2, -1); return v3[0].x == 42; }},
        {"InitSegmentWaterMesh unknown", [] { _InitSegmentWaterMesh(-5, v3, v3, idx, 0, 0); return v3[0].x == 42; }},
        {"InitSegmentWaterEdgeMesh bad side", [] { _InitSegmentWaterEdgeMesh(0, v3, v2, v3, idx, 9); return v3[0].x == 42; }},
        {"UpdateSegmentWaterEdgeMesh unknown", [] { _UpdateSegmentWaterEdgeMesh(123456, v3, 0); return v3[0].x == 42; }},
        {"Forsyth null", [] { _Forsyth(nullptr, 3, 3, 16); return true; }},
    };
}
} // namespace

TEST_F(DefaultMap, BadArgumentsGetNeutralAnswersAndAWarning) {
    for (const Call& c : BadCalls()) {
        // Cleared before each call, so the warning found afterwards belongs to this entry and not
        // to an earlier one.
        Captured::Clear();
        EXPECT_TRUE(c.neutral()) << c.name;
        EXPECT_FALSE(Captured::warnings.empty()) << c.name << " should warn";
        EXPECT_TRUE(Captured::errors.empty()) << c.name;
    }
    // The map still works.
    _ToolRaise(50, 50, 3, 1, 0, 0);
    // The list was cleared before the last table entry, which edits no ground, so the single
    // update comes from this raise.
    EXPECT_EQ(Captured::updateLengths.size(), 1u);
}

TEST_F(Library, WithoutAMapEverythingIsNeutral) {
    // Only the answers are checked per entry here; the last line of the test asks just that some
    // warning arrived.
    for (const Call& c : BadCalls()) EXPECT_TRUE(c.neutral()) << c.name;
    // Well-formed calls too.
    NlCollisionConfig cfg{1};
    // Starts non-zero so that the refused placement has to overwrite it. The table's own
    // PlaceCollision entries start from 0 and cannot tell a reset from an untouched handle.
    NlHandle h = NlHandle(99);
    EXPECT_EQ(_GetDepth(5, 5), 0);
    EXPECT_EQ(_PlaceCollision(5, 5, 1, &h, &cfg), -1);
    EXPECT_EQ(h, NlHandle(0));
    EXPECT_EQ(_TestAllCollisionsMasked(5, 5, 1, 1), 0);
    // A well-formed ray straight down from height 10: with no map there is no ground to meet, so
    // it gets the same zero vector as a malformed one.
    EXPECT_TRUE(IsZero(_GetPointByRay(50, 10, 50, 0, -1, 0, 0.001f, 10)));
    int w = 3, m = 3, k = 3;
    _GetGroundStatistics(5, 5, 5, &w, &m, &k);
    // Untouched outputs would add up to 9.
    EXPECT_EQ(w + m + k, 1);
    _ToolRaise(50, 50, 3, 1, 0, 0);
    EXPECT_TRUE(Captured::updateLengths.empty());
    EXPECT_FALSE(Captured::warnings.empty());
}

TEST_F(DefaultMap, RadiiBelowZeroCountAsPoints) {
    NlCollisionConfig cfg{2};
    NlHandle h = 0;
    _PlaceCollision(20, 20, -3, &h, &cfg);
    ASSERT_NE(h, NlHandle(0));
    EXPECT_FALSE(Captured::warnings.empty());
    // The query is 0.5 away with a radius of 1, so it reaches the point. Its mask 2 matches the
    // record's.
    EXPECT_TRUE(_TestCollisionMasked(20.5f, 20, 1, 2));
    // At a distance of 1.5 the query's radius of 1 falls short. Had -3 been taken as 3, the reach
    // would be 4 and this would hit.
    EXPECT_FALSE(_TestCollisionMasked(21.5f, 20, 1, 2)) << "it is a point, not a radius-3 circle";
    // Both radii are then 0 and so is the distance: two points on the same spot do not count as
    // overlapping.
    EXPECT_FALSE(_TestCollisionMasked(20, 20, kNaN, 2)) << "a NaN query radius is 0";
}

TEST_F(DefaultMap, RepeatedMistakesDoNotFloodTheLog) {
    // The same mistake 5000 times may leave 16 to 39 warnings: enough to be noticed, few enough to
    // leave the log readable.
    for (int k = 0; k < 5000; ++k) _GetDepth(kNaN, 0);
    EXPECT_LT(Captured::warnings.size(), 40u);
    EXPECT_GE(Captured::warnings.size(), 16u);
}

namespace {
// Calls back into the library from inside its own warning callback, the hardest moment for a map
// to disappear.
void DestroyFromWarning(const char*) {
    // A host that reacts to a warning by tearing the map down must not pull it out from under
    // the call that warned.
    _DestroyCurrentMap();
}
} // namespace

TEST_F(DefaultMap, ReportsArriveAfterTheCallFinished) {
    SetDebugLogCallback(nullptr, DestroyFromWarning, nullptr, nullptr, nullptr);
    std::vector<NlVec3> v(20), n(20);
    float lo, hi;
    // The negative count draws the warning, while the null buffers are simply left out and the
    // other outputs still get filled.
    _InitSegmentGroundMesh(0, v.data(), nullptr, n.data(), nullptr, -3, &lo, &hi); // warns, fills
    // The vector starts zeroed, so a non-zero x can only come from the fill. Had the callback run
    // at the moment of the warning, the map would have been gone before the vertices were written.
    EXPECT_NE(v[4].x, 0) << "the call completed before the report went out";
    EXPECT_EQ(_GetDepth(1, 1), 0) << "and then the host destroyed the map";
}

TEST_F(FlatMap, DebugDrawReportsRaysWhenEnabled) {
    // The same ray is cast with drawing off and then on, so the difference in draws comes from the
    // switch alone.
    _GetPointByRay(50, 10, 50, 0, -1, 0, 0.001f, 10);
    EXPECT_EQ(Captured::draws, 0);
    _SetDebugDraw(1);
    _GetPointByRay(50, 10, 50, 0, -1, 0, 0.001f, 10);
    // Off again, so the setting does not outlive the ray it was meant for.
    _SetDebugDraw(0);
    EXPECT_EQ(Captured::draws, 2) << "the ray and the hit normal";
}
