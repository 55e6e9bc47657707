// The terrain library binding: map info, callbacks, collision queries through owners, mesh wrappers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/DrawQueue.h"
#include "engine/render/Mesh.h"
#include "src/world/CollisionRefObject.h"
#include "src/world/NatureLib.h"

namespace florimo {
namespace {

using engine::Vector2;
using engine::Vector3;

// Captures the engine log for the duration of a test.
class LogCapture {
public:
    // The subscription captures this object's address, so the capture must stay where it was built
    // until the destructor has unsubscribed. Echo is switched off so that expected warnings don't
    // clutter the test output, and the destructor turns it on again.
    LogCapture() {
        engine::Log::SetEcho(false);
        id = engine::Log::Subscribe([this](const engine::LogEntry& e) { entries.push_back(e); });
    }
    ~LogCapture() {
        engine::Log::Unsubscribe(id);
        engine::Log::SetEcho(true);
    }
    // Counts one level over everything captured so far. Nothing clears the entries between steps,
    // so a count taken late in a test includes warnings provoked earlier in it.
    [[nodiscard]] int Count(engine::LogType type) const {
        return int(std::count_if(entries.begin(), entries.end(), [&](const auto& e) { return e.type == type; }));
    }
    std::vector<engine::LogEntry> entries;

private:
    int id = 0;
};

// Base fixture for tests that start without a map. The current map and the seed are static state
// of NatureLib, so both are reset before each test, and the map is dropped again afterwards. The
// log member exists before SetUp runs, so a warning raised during set-up would count in a test's
// totals.
class Binding : public ::testing::Test {
protected:
    void SetUp() override {
        NatureLib::DestroyCurrentMap();
        NatureLib::SetSeed(0);
    }
    void TearDown() override { NatureLib::DestroyCurrentMap(); }
    LogCapture log;
};

// Adds a default map: size 100 with 10 x 10 segments, so each segment is 10 units wide. The tests
// below derive their segment numbers from these figures.
class BindingWithMap : public Binding {
protected:
    // The override replaces the base set-up, so it has to call it first: CreateMap refuses to run
    // while an earlier map still exists. A failed assertion here makes gtest skip the test body.
    void SetUp() override {
        Binding::SetUp();
        ASSERT_TRUE(NatureLib::CreateMap(MapConfig{}));
    }
};

// A plain owner of one record.
class Owner : public CollisionRefObject {
public:
    // Place runs while the base class is still being initialised, which works because it is static
    // and touches no member. The base then receives the finished handle together with the same
    // radius and position.
    Owner(Vector2 p, float r, int mask) : CollisionRefObject(Place(p, r, mask), r, p) {}
    // The handle starts at 0, the value that stands for "no record". Tests also call this directly
    // to create a further record that no owner knows about yet.
    static NlHandle Place(Vector2 p, float r, int mask) {
        NlHandle h = 0;
        NatureLib::PlaceCollision(p, r, h, CollisionConfig{mask});
        return h;
    }
    using CollisionRefObject::RegisterKey;
    using CollisionRefObject::UnregisterKey;
};

TEST_F(Binding, MapInfoFollowsTheConfig) {
    struct Case {
        MapConfig config;
        MapInfo expect;
    };
    MapConfig small;
    small.segments = 4;
    small.subSegments = 3;
    small.waterLayers = 2;
    small.size = 40;
    // Expected values are listed in MapInfo's member order. With n sub-segments, the ground has 5
    // n^2 vertices (20 and 45), and an edge strip has 2(n + 1) vertices and 6n indices (6 and 12,
    // then 8 and 18). Each water layer has (n + 1)^2 vertices and 6 n^2 indices: for small, 16 x 2
    // = 32 and 54 x 2 = 108.
    const Case cases[] = {
        // 12 n^2 ground indices: 48 for the default n = 2 (4 triangles in each of 4 cells).
        {MapConfig{}, {100, 10, 2, 0.1f, 20, 48, 36, 96, 6, 12}},
        {small, {40, 4, 3, 0.1f, 45, 108, 32, 108, 8, 18}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(NatureLib::CreateMap(c.config));
        ASSERT_TRUE(NatureLib::CurrentMapInfo.has_value());
        const MapInfo& m = *NatureLib::CurrentMapInfo;
        EXPECT_EQ(m.Size, c.expect.Size);
        EXPECT_EQ(m.Segments, c.expect.Segments);
        EXPECT_EQ(m.SubSegments, c.expect.SubSegments);
        // This is segments divided by size, not the width of a segment: 10 / 100 and 4 / 40 both
        // give 0.1, while the segments are 10 units wide.
        EXPECT_FLOAT_EQ(m.SegmentsSize, c.expect.SegmentsSize);
        EXPECT_EQ(m.SegmentVertexCount, c.expect.SegmentVertexCount);
        EXPECT_EQ(m.SegmentIndicesCount, c.expect.SegmentIndicesCount);
        EXPECT_EQ(m.SegmentWaterVertexCount, c.expect.SegmentWaterVertexCount);
        EXPECT_EQ(m.SegmentWaterIndicesCount, c.expect.SegmentWaterIndicesCount);
        EXPECT_EQ(m.SegmentEdgeVertexCount, c.expect.SegmentEdgeVertexCount);
        EXPECT_EQ(m.SegmentEdgeIndicesCount, c.expect.SegmentEdgeIndicesCount);
        EXPECT_EQ(NatureLib::GetSegmentVertexCount(), c.expect.SegmentVertexCount);
        // Destroying the map inside the loop is what lets the next case create its own. It must
        // also clear the map info, and the vertex count falls back to 0.
        EXPECT_TRUE(NatureLib::DestroyCurrentMap());
        EXPECT_FALSE(NatureLib::CurrentMapInfo.has_value());
        EXPECT_EQ(NatureLib::GetSegmentVertexCount(), 0);
    }
}

TEST_F(Binding, FailedCreateLeavesTheMapInfo) {
    MapConfig bad;
    bad.segments = 0;
    EXPECT_FALSE(NatureLib::CreateMap(bad));
    EXPECT_FALSE(NatureLib::CurrentMapInfo.has_value()) << "none before, none after";
    // Five segments differ from the default of 10, so the later checks can tell whether a refused
    // CreateMap overwrote the stored info.
    MapConfig first;
    first.segments = 5;
    ASSERT_TRUE(NatureLib::CreateMap(first));
    EXPECT_FALSE(NatureLib::CreateMap(MapConfig{})) << "a map exists";
    ASSERT_TRUE(NatureLib::CurrentMapInfo.has_value());
    EXPECT_EQ(NatureLib::CurrentMapInfo->Segments, 5) << "still the previous map";
    EXPECT_FALSE(NatureLib::CreateMap(bad));
    EXPECT_EQ(NatureLib::CurrentMapInfo->Segments, 5);
    // The world controller's recovery: destroy, then create again.
    EXPECT_TRUE(NatureLib::DestroyCurrentMap());
    EXPECT_TRUE(NatureLib::CreateMap(MapConfig{}));
    EXPECT_EQ(NatureLib::CurrentMapInfo->Segments, 10);
    // The first call removes the map and returns true, so && goes on to the second, which finds no
    // map and returns false.
    EXPECT_FALSE(NatureLib::DestroyCurrentMap() && NatureLib::DestroyCurrentMap());
    EXPECT_FALSE(NatureLib::CurrentMapInfo.has_value());
}

// Indices 0 to 9 have their own entries, and 2 is fully transparent. Anything outside that range,
// negative or huge, falls back to green, which is also the colour of index 5.
TEST(NatureLibColors, DebugColorTable) {
    using engine::Color;
    const std::pair<int, Color> cases[] = {
        {0, {0, 0, 0, 1}}, {1, {0, 0, 1, 1}}, {2, {0, 0, 0, 0}}, {3, {0, 1, 1, 1}},  {4, engine::Colors::Gray},
        {5, {0, 1, 0, 1}}, {6, {1, 0, 1, 1}}, {7, {1, 0, 0, 1}}, {8, {1, 1, 1, 1}},  {9, engine::Colors::Yellow},
        {10, {0, 1, 0, 1}}, {-1, {0, 1, 0, 1}}, {1 << 30, {0, 1, 0, 1}}};
    for (const auto& [index, color] : cases) EXPECT_EQ(NatureLib::GetDebugColor(index), color) << index;
}

// The first three reports call the binding's callbacks directly, which separates the mapping of
// levels from the library's own behaviour.
TEST_F(Binding, LibraryReportsReachTheLogByLevel) {
    NatureLib::OnDebugLog("chatter");
    EXPECT_TRUE(log.entries.empty()) << "plain messages are discarded";
    NatureLib::OnDebugWarning("careful");
    NatureLib::OnDebugError("broken");
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0].type, engine::LogType::Warning);
    EXPECT_EQ(log.entries[0].text, "careful");
    EXPECT_EQ(log.entries[1].type, engine::LogType::Error);
    // A real mistake inside the library arrives as a warning.
    (void)NatureLib::GetDepth(NAN, 1);
    // One warning is "careful" from above, the other comes from the NaN coordinate. The error is
    // not part of this count.
    EXPECT_EQ(log.Count(engine::LogType::Warning), 2);
}

TEST_F(Binding, DebugLinesAndRaysGoToTheDebugDrawList) {
    auto& queue = engine::DrawQueue::Instance();
    // The draw queue is a shared singleton that may already hold lines, so the new ones are found
    // relative to this size.
    const size_t before = queue.Lines().size();
    // The last argument picks the debug colour: 7 is red in the table, while 42 in the ray call
    // lies outside it and gives green.
    NatureLib::OnDebugDrawLine(1, 2, 3, 4, 5, 6, 2.5f, 7);
    NatureLib::OnDebugDrawRay(1, 2, 3, 0, 1, 0, 0, 42);
    const auto& lines = queue.Lines();
    ASSERT_EQ(lines.size(), before + 2);
    EXPECT_EQ(lines[before].start, Vector3(1, 2, 3));
    EXPECT_EQ(lines[before].end, Vector3(4, 5, 6)) << "a line goes to its end point";
    EXPECT_EQ(lines[before].color, engine::Colors::Red);
    // The ray's second triple is an offset from its start, not an end point: (1, 2, 3) + (0, 1, 0)
    // = (1, 3, 3).
    EXPECT_EQ(lines[before + 1].end, Vector3(1, 3, 3)) << "a ray goes along its direction";
    EXPECT_EQ(lines[before + 1].color, engine::Colors::Green);
}

// The world controller's road: subscribe, sculpt, read the register, rebuild the listed meshes.
TEST_F(BindingWithMap, SculptingRaisesTheEventAndMeshesFollow) {
    std::vector<Vector3> vertices, normals;
    float minY = 0, maxY = 0;
    // Segments are numbered row by row along z: floor(z / 10) * 10 + floor(x / 10), here 5 * 10 +
    // 5.
    const int segment = 55; // contains (55, 55)
    auto mesh = NatureLib::InitSegmentGroundMesh(segment, vertices, normals, 16, minY, maxY);
    const float topBefore = mesh->GetBounds().Max().y;
    int calls = 0, reported = 0;
    float lo = 0, hi = 0;
    // One slot for each of the 100 segments, enough even if an edit touches the whole map. The -1
    // filler matches no segment number.
    std::vector<int> reg(100, -1);
    // The handler runs inside ToolRaise, so the mesh is already rebuilt when that call returns. It
    // captures locals by reference, and sub has to be released before they go away.
    engine::Subscription sub = NatureLib::OnSegmentsUpdated.Subscribe([&](int length, float gridMinY, float gridMaxY) {
        ++calls;
        lo = gridMinY;
        hi = gridMaxY;
        reported = NatureLib::GetSegmentRegister(reg);
        EXPECT_EQ(reported, length);
        // Only the first length entries of the register belong to this report; whatever follows is
        // filler or left over.
        for (int i = 0; i < length; ++i)
            if (reg[size_t(i)] == segment) NatureLib::UpdateSegmentGroundMesh(segment, *mesh, vertices, normals, minY, maxY);
    });
    NatureLib::ToolRaise(Vector2(55, 55), 4, 3, 0, 0);
    // Ends the subscription, so the second ToolRaise at the end leaves calls at 1.
    sub.Reset();
    ASSERT_EQ(calls, 1);
    EXPECT_TRUE(std::find(reg.begin(), reg.begin() + reported, segment) != reg.begin() + reported);
    // The event carries height limits for the grid, while minY and maxY were refreshed for this
    // one segment by the update in the handler, so the grid's range must enclose them.
    EXPECT_LE(lo, minY);
    EXPECT_GE(hi, maxY);
    EXPECT_GT(mesh->GetBounds().Max().y, topBefore) << "bounds recomputed after the update";
    // Vertex x and z go straight into GetDepth, which shows that the mesh stores map coordinates
    // rather than ones relative to its segment.
    EXPECT_FLOAT_EQ(mesh->Vertices()[0].y, NatureLib::GetDepth(mesh->Vertices()[0].x, mesh->Vertices()[0].z));
    EXPECT_EQ(mesh->Vertices(), vertices) << "the kept arrays are the mesh's data";
    // Without subscribers the report is dropped quietly.
    NatureLib::ToolRaise(20, 20, 3, 1, 0, 0);
    EXPECT_EQ(calls, 1);
}

TEST_F(BindingWithMap, MeshWrappersBuildMeshesOfTheMapSizes) {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    float lo = 0, hi = 0;
    // Segment 37 lies in column 7 of row 3, covering x from 70 to 80 and z from 30 to 40. The
    // bounds checks below use two of these limits with a small tolerance.
    auto ground = NatureLib::InitSegmentGroundMesh(37, v, n, 16, lo, hi);
    EXPECT_EQ(ground->name, "SegmentMesh_37");
    EXPECT_TRUE(ground->IsDynamic());
    EXPECT_EQ(ground->VertexCount(), 20);
    EXPECT_EQ(ground->Uv().size(), 20u);
    EXPECT_EQ(ground->Normals().size(), 20u);
    EXPECT_EQ(ground->GetTriangles().size(), 48u);
    EXPECT_EQ(v.size(), 20u);
    EXPECT_EQ(n.size(), 20u);
    EXPECT_GE(ground->GetBounds().Min().x, 70 - 1e-4f);
    EXPECT_LE(ground->GetBounds().Max().z, 40 + 1e-4f);
    EXPECT_LE(lo, hi);

    // The position array from the ground mesh is reused here: the wrapper has to fit it to the
    // wall's 6 vertices whatever it held before.
    auto wall = NatureLib::InitSegmentEdgeMesh(0, v, uv, 1);
    EXPECT_TRUE(wall->name.empty());
    EXPECT_TRUE(wall->IsDynamic());
    EXPECT_EQ(wall->VertexCount(), 6);
    EXPECT_EQ(wall->GetTriangles().size(), 12u);
    EXPECT_EQ(uv.size(), 6u);
    for (const Vector3& p : wall->Vertices()) EXPECT_EQ(p.x, 0) << "side 1 is x = 0";
    NatureLib::UpdateSegmentEdgeMesh(0, *wall, v, uv, 1);
    EXPECT_EQ(wall->Uv(), uv);

    // The water surface takes no kept arrays and is not dynamic, unlike the ground, wall and water
    // edge meshes, which are updated in place from arrays the caller holds.
    auto water = NatureLib::InitSegmentWaterMesh(9, 1, -1);
    EXPECT_EQ(water->name, "WaterMesh_9");
    EXPECT_FALSE(water->IsDynamic());
    EXPECT_TRUE(water->Uv().empty());
    EXPECT_EQ(water->VertexCount(), 36);
    EXPECT_EQ(water->GetTriangles().size(), 96u);

    std::vector<Vector3> wv;
    auto waterEdge = NatureLib::InitSegmentWaterEdgeMesh(9, wv, 3);
    EXPECT_TRUE(waterEdge->IsDynamic());
    EXPECT_EQ(wv.size(), 6u);
    NatureLib::UpdateSegmentWaterEdgeMesh(9, *waterEdge, wv, 3);
    EXPECT_EQ(waterEdge->Vertices(), wv);
    // Every call above was valid, so a warning here would mean that a wrapper passed the library a
    // wrong size or index.
    EXPECT_EQ(log.Count(engine::LogType::Warning), 0);
}

// Without a map the Init wrappers still return a mesh, empty but not null, so callers can use the
// result without a null check. The limits start at 5 to show that the failed call overwrites lo
// with 0.
TEST_F(Binding, MeshWrappersWithoutAMapWarnAndGiveEmptyMeshes) {
    std::vector<Vector3> v(3), n;
    std::vector<Vector2> uv;
    float lo = 5, hi = 5;
    auto ground = NatureLib::InitSegmentGroundMesh(0, v, n, 16, lo, hi);
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->VertexCount(), 0);
    EXPECT_EQ(lo, 0);
    NatureLib::UpdateSegmentGroundMesh(0, *ground, v, n, lo, hi);
    EXPECT_EQ(NatureLib::InitSegmentWaterMesh(0, 0, 0)->VertexCount(), 0);
    EXPECT_EQ(NatureLib::InitSegmentEdgeMesh(0, v, uv, 0)->VertexCount(), 0);
    // Four wrapper calls were made, and each should be reported at least once; the check allows a
    // call to warn more than once.
    EXPECT_GE(log.Count(engine::LogType::Warning), 4);
}

TEST_F(BindingWithMap, KeptArraysOfTheWrongSizeAreRefitted) {
    std::vector<Vector3> v, n;
    float lo, hi;
    auto mesh = NatureLib::InitSegmentGroundMesh(3, v, n, 16, lo, hi);
    v.resize(2); // a caller's mistake; the library must not write past it
    n.clear();
    NatureLib::UpdateSegmentGroundMesh(3, *mesh, v, n, lo, hi);
    EXPECT_EQ(v.size(), 20u);
    EXPECT_EQ(n.size(), 20u);
    // Two arrays had the wrong size, v with 2 entries and n with none, which gives two warnings.
    // Both are back at the 20 vertices of a default segment.
    EXPECT_EQ(log.Count(engine::LogType::Warning), 2);
}

TEST_F(BindingWithMap, QueriesReachTheOwners) {
    // The plant's single record carries two mask bits, so a query for either one must find it. The
    // query centre at x = 20.5 lies 0.5 from both owners, and the mask alone decides which are
    // hit.
    Owner plant(Vector2(20, 20), 0.5f, CollisionMask::SubFoilage | CollisionMask::SolidSubFoilage);
    Owner animal(Vector2(21, 20), 0.5f, CollisionMask::Animal);
    CollisionBuffer found{};
    for (int mask : {CollisionMask::SubFoilage, CollisionMask::SolidSubFoilage}) {
        const CollisionHits hits = NatureLib::TestAllCollisionsMasked(Vector2(20.5f, 20), 1, mask, found);
        ASSERT_EQ(hits.count, 1) << mask;
        ASSERT_EQ(hits.handles.size(), 1u);
        EXPECT_EQ(hits.handles.data(), found.data()) << "the caller's buffer holds them";
        EXPECT_EQ(CollisionRefObject::GetByPtr(hits.handles[0]), &plant) << mask;
    }
    EXPECT_TRUE(NatureLib::TestCollisionMasked(Vector2(20.5f, 20), 1, CollisionMask::Animal));
    EXPECT_EQ(NatureLib::TestAllCollisions(Vector2(20.5f, 20), 1), 2);
    std::vector<NlHandle> own(4, 0);
    const CollisionHits both = NatureLib::TestAllCollisions(20.5f, 20, 1, own);
    EXPECT_EQ(both.count, 2);
    EXPECT_EQ(both.handles.size(), 2u);
    // The order of the two hits is left open, so this checks just that the first one leads back to
    // an owner.
    EXPECT_NE(CollisionRefObject::GetByPtr(own[0]), nullptr);
    EXPECT_EQ(own[2], NlHandle(0)) << "nothing written past the hits";
    EXPECT_EQ(CollisionRefObject::GetByPtr(animal.PtrKey), &animal);
    // The ray runs along y = 20 through both owners. With the mask limited to animals and the one
    // animal ignored, nothing is left to hit; the next line drops the ignored handle and hits it.
    EXPECT_FALSE(NatureLib::RaycastMaskedIgnore(10, 20, 30, 20, 0.1f, CollisionMask::Animal, animal.CollsionRefPtr));
    EXPECT_TRUE(NatureLib::RaycastMasked(10, 20, 30, 20, 0.1f, CollisionMask::Animal));
    // A mask of -1 has every bit set, so it matches both the plant and the animal.
    EXPECT_EQ(NatureLib::RaycastAllMasked(10, 20, 30, 20, 0.1f, -1), 2);
    EXPECT_EQ(NatureLib::RaycastAllMasked(10, 20, 30, 20, 0.1f, -1, found).handles.size(), 2u);
}

TEST_F(BindingWithMap, AnEmptyQueryWritesNothing) {
    Owner tree(Vector2(50, 50), 1, CollisionMask::Tree);
    CollisionBuffer found{};
    ASSERT_EQ(NatureLib::TestAllCollisionsMasked(50, 50, 1, CollisionMask::Tree, found).count, 1);
    ASSERT_EQ(found[0], tree.CollsionRefPtr);
    // An empty result leaves the previous query's handles in the buffer. Callers must therefore
    // read through the returned handles span, which is empty, and not through the buffer itself.
    const CollisionHits none = NatureLib::TestAllCollisionsMasked(10, 90, 1, CollisionMask::Tree, found);
    EXPECT_EQ(none.count, 0);
    EXPECT_TRUE(none.handles.empty());
    EXPECT_EQ(found[0], tree.CollsionRefPtr) << "the buffer was not touched";
}

// Walking one query's hits while asking another (as a tree's neighbour search does) keeps both.
TEST_F(BindingWithMap, ANestedQueryLeavesTheOuterHitsAlone) {
    Owner tree(Vector2(30, 30), 1, CollisionMask::Tree);
    Owner food1(Vector2(70, 70), 0.5f, CollisionMask::Food);
    Owner food2(Vector2(71, 70), 0.5f, CollisionMask::Food);
    CollisionBuffer outer{};
    const CollisionHits trees = NatureLib::TestAllCollisionsMasked(30, 30, 2, CollisionMask::Tree, outer);
    ASSERT_EQ(trees.handles.size(), 1u);
    for (NlHandle h : trees.handles) {
        // Each query writes into the buffer it is given. A separate inner buffer keeps the outer
        // span valid while it is being walked; passing outer again would overwrite the tree's
        // handle with food.
        CollisionBuffer inner{};
        const CollisionHits food = NatureLib::TestAllCollisionsMasked(70.5f, 70, 2, CollisionMask::Food, inner);
        EXPECT_EQ(food.handles.size(), 2u);
        EXPECT_EQ(h, tree.CollsionRefPtr);
    }
    EXPECT_EQ(CollisionRefObject::GetByPtr(trees.handles[0]), &tree);
}

TEST_F(BindingWithMap, CollectedHandlesAreCappedAtTheBuffer) {
    // Owners are held by pointer because the register maps handles to object addresses, which must
    // not change as the vector grows.
    std::vector<std::unique_ptr<Owner>> crowd;
    // The crowd fills rows of 40 at a spacing of 0.5, so x runs from 40 to 59.5 and the second
    // coordinate from 40 to 53.5. All of it lies within about 12.2 of (50, 47), well inside the
    // query radius of 30.
    for (int i = 0; i < 1100; ++i)
        crowd.push_back(std::make_unique<Owner>(Vector2(40 + (i % 40) * 0.5f, 40 + (i / 40) * 0.5f), 0.2f,
                                                CollisionMask::Food));
    CollisionBuffer found{};
    const CollisionHits hits = NatureLib::TestAllCollisionsMasked(50, 47, 30, CollisionMask::Food, found);
    // The count reports every hit, even those that found no room, so it can exceed handles.size().
    // Loops must run over handles and not up to count.
    EXPECT_EQ(hits.count, 1100);
    EXPECT_EQ(hits.handles.size(), static_cast<size_t>(NatureLib::CollisionRegisterSize));
    for (NlHandle h : hits.handles) EXPECT_NE(CollisionRefObject::GetByPtr(h), nullptr);
    // The cap follows the size of the buffer passed in: with 128 slots the same query returns 128
    // handles.
    std::array<NlHandle, 128> sphere{};
    EXPECT_EQ(NatureLib::TestAllCollisionsMasked(50, 47, 30, CollisionMask::Food, sphere).handles.size(), 128u);
}

TEST_F(BindingWithMap, OwnersRegisterAndReleaseTheirRecords) {
    const size_t before = CollisionRefObject::objectRegister.size();
    {
        Owner o(Vector2(30, 30), 1, CollisionMask::Tree);
        ASSERT_NE(o.CollsionRefPtr, NlHandle(0));
        EXPECT_EQ(o.PtrKey, CollisionRefObject::KeyOf(o.CollsionRefPtr));
        EXPECT_EQ(o.CollisionPosition, Vector2(30, 30));
        EXPECT_EQ(CollisionRefObject::GetByPtr(o.CollsionRefPtr), &o);
        // A second record (a tree's stem) reaches the same owner.
        NlHandle stem = Owner::Place(Vector2(30, 30), 0.2f, CollisionMask::TreeStem);
        // This links the extra record to the owner, so a hit on the stem leads back to the same
        // object as a hit on the tree.
        o.RegisterKey(stem);
        CollisionBuffer found{};
        const CollisionHits stems = NatureLib::TestAllCollisionsMasked(30, 30, 0.1f, CollisionMask::TreeStem, found);
        ASSERT_EQ(stems.count, 1);
        EXPECT_EQ(CollisionRefObject::GetByPtr(stems.handles[0]), &o);
        // Destroy sets the owner's handle to 0, so the old value is saved first to check that its
        // register entry is gone too.
        const NlHandle h = o.CollsionRefPtr;
        o.Destroy();
        EXPECT_EQ(o.CollsionRefPtr, NlHandle(0));
        EXPECT_EQ(CollisionRefObject::GetByPtr(h), nullptr);
        EXPECT_FALSE(NatureLib::TestCollisionMasked(30, 30, 1, CollisionMask::Tree)) << "the record is gone";
        o.Destroy(); // twice: nothing
        EXPECT_EQ(log.Count(engine::LogType::Warning), 0);
    } // the destructor releases the stem Destroy did not know about
    // This query has no mask, so it would find either record if one had been left behind.
    EXPECT_FALSE(NatureLib::TestCollision(30, 30, 1));
    EXPECT_EQ(CollisionRefObject::objectRegister.size(), before);
    {
        Owner noRecord(Vector2(0, 0), 1, 0);
        // An owner can be built around handle 0. Destroy must then do nothing, and looking up
        // handle 0 gives null.
        CollisionRefObject zero(0, 1, Vector2(5, 5));
        EXPECT_EQ(CollisionRefObject::objectRegister.count(0), 0u) << "a zero handle is never registered";
        zero.Destroy();
        EXPECT_EQ(CollisionRefObject::GetByPtr(NlHandle(0)), nullptr);
    }
    EXPECT_EQ(CollisionRefObject::objectRegister.size(), before);
}

// Destroying the map takes its records with it while the owner still holds its old handle. Both
// the explicit Destroy and the destructor that follows must cope with that without a warning.
TEST_F(BindingWithMap, OwnersOutlivingTheMapReleaseQuietly) {
    auto o = std::make_unique<Owner>(Vector2(10, 10), 1, CollisionMask::Animal);
    ASSERT_TRUE(NatureLib::DestroyCurrentMap());
    o->Destroy();
    o.reset();
    EXPECT_EQ(log.Count(engine::LogType::Warning), 0);
}

TEST_F(BindingWithMap, PlaceAndMoveReportSegments) {
    NlHandle h = 0;
    // Placing and moving return the segment under the new centre: (75, 35) gives 3 * 10 + 7 = 37,
    // (99.9, 0.5) gives 9, and (0.5, 99.9) gives 9 * 10 + 0 = 90.
    EXPECT_EQ(NatureLib::PlaceCollision(Vector2(75, 35), 0.6f, h, CollisionConfig{CollisionMask::Animal}), 37);
    EXPECT_EQ(NatureLib::MoveCollision(Vector2(99.9f, 0.5f), 0.6f, h), 9);
    EXPECT_EQ(NatureLib::MoveCollision(0.5f, 99.9f, 0.6f, h), 90);
    // Removal returns the number of records removed, so repeating it or passing handle 0 gives 0
    // and is not an error.
    EXPECT_EQ(NatureLib::RemoveCollision(h), 1);
    EXPECT_EQ(NatureLib::RemoveCollision(h), 0);
    EXPECT_EQ(NatureLib::RemoveCollision(0), 0);
}

TEST_F(BindingWithMap, GroundQueriesForward) {
    // Raises a hill around (50, 50), which gives the queries below a known slope: at (50, 45) the
    // ground rises towards larger z.
    NatureLib::ToolRaise(50, 50, 10, 2, 0, 0);
    const Vector3 down = NatureLib::GetPointByRay(engine::Ray(Vector3(50, 40, 50), Vector3(0, -1, 0)), 0.001f, 10);
    EXPECT_NEAR(down.y, NatureLib::GetDepth(50, 50), 1e-4f);
    Vector3 n(0);
    EXPECT_FLOAT_EQ(NatureLib::GetDepthAndNormal(52, 50, n), NatureLib::GetDepth(Vector2(52, 50)));
    EXPECT_EQ(n, NatureLib::GetNormal(52, 50));
    EXPECT_NEAR(glm::length(n), 1, 1e-5f);
    float y = 0, angle = 0;
    NatureLib::GetDepthAndAngle(50, 45, 0.5f, 0, 0, 0, y, angle);
    EXPECT_LT(angle, 0) << "facing the hill top";
    // Same spot, but turned by 180 degrees to face away from the hill, so the sign of the angle
    // flips.
    NatureLib::GetDepthAndAngleForward(50, 45, 1, 180, y, angle);
    EXPECT_GT(angle, 0);
    NatureLib::GetDepthAndNormal2(50, 45, 1, 0, 0, 0, y, n);
    // The normal leans away from the rising side; the hill lies towards +z, so its z part is
    // negative.
    EXPECT_LT(n.z, 0);
    int w = 0, m = 0, k = 0;
    NatureLib::GetGroundStatistics(Vector2(50, 50), 5, w, m, k);
    EXPECT_GT(w + m + k, 0);
}

// Builds a flat grid of 9 x 9 vertices with 8 x 8 cells of two triangles, 384 indices in all. Cell
// 0 contributes 0, 9, 1 and 1, 9, 10.
TEST(NatureLibForsyth, ReordersEverySubMeshInPlace) {
    engine::Mesh mesh;
    std::vector<Vector3> v;
    for (int y = 0; y <= 8; ++y)
        for (int x = 0; x <= 8; ++x) v.emplace_back(x, 0, y);
    mesh.SetVertices(v);
    std::vector<int> idx;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const int a = y * 9 + x;
            idx.insert(idx.end(), {a, a + 9, a + 1, a + 1, a + 9, a + 10});
        }
    std::reverse(idx.begin(), idx.end()); // reversed winding, scrambled order
    mesh.SetTriangles(std::span<const int>(idx), 0, true);
    // A second, much smaller sub-mesh of two triangles checks that each index list is processed
    // separately and keeps its own length.
    mesh.SetTriangles(std::span<const int>(idx.data(), 6), 1, true);
    NatureLib::Forsyth(mesh, 16);
    // Sorting removes the order, so the comparison checks that every index still occurs as often
    // as before, whatever order the optimiser chose.
    auto sorted = [](std::vector<int> t) {
        std::sort(t.begin(), t.end());
        return t;
    };
    EXPECT_EQ(sorted(mesh.GetIndices(0)), sorted(idx));
    EXPECT_EQ(mesh.GetIndices(1).size(), 6u);
}

}  // namespace
}  // namespace florimo
