// Ground cover in a headless world: where a plant may be placed, how it pops up into its segment's
// combined mesh, follows the ground and withers, and how the combined mesh chooses its plants.
#include <gtest/gtest.h>

#include <algorithm>

#include "SubFoilageWorld.h"
#include "src/device/DeviceLockFilter.h"
#include "src/vegetation/SubFoilageSegment.h"
#include "src/world/TextureController.h"
#include "src/world/CollisionRefObject.h"

using namespace florimo;
using namespace engine;
using florimo::testing::SubFoilageWorld;

namespace {

// The segment must already have its plant half: a null half is not checked for, and a half of
// another type makes the cast throw.
SubFoilageSegment& PlantHalf(NatureSegment& s) { return dynamic_cast<SubFoilageSegment&>(*s.SubFoilageHalf()); }

// Places a bare collision record and returns the handle that PlaceCollision writes into h. The
// caller has to give it back with RemoveCollision, or the record goes on blocking later spawns.
NlHandle Record(const Vector2& at, float r, int mask) {
    NlHandle h = 0;
    NatureLib::PlaceCollision(at, r, h, CollisionConfig{mask});
    return h;
}

}  // namespace

// --- Placement ---

TEST_F(SubFoilageWorld, ASolidPlantKeepsAnimalRoomFromTheBorderAndFromOtherRecords) {
    Build();
    // A plant of radius 1 at scale 1 tests a circle of 1 (+ 0.7 when solid); a record of radius 0.1
    // lies `gap` away along x.
    struct Case {
        bool solid;
        float gap;
        bool placed;
    };
    // With the record's own 0.1 a solid plant needs a gap of 1 + 0.7 + 0.1 = 1.8, so 1.75 fails
    // and 1.85 fits. Without the clearance the limit is 1.1, between 1.05 and 1.15.
    const Case cases[] = {{true, 1.75f, false}, {true, 1.85f, true}, {false, 1.05f, false}, {false, 1.15f, true}};
    int skip = 0;
    for (const Case& c : cases) {
        // skip grows before the call, so each case asks Dry with a different number (3, 6, 9, 12)
        // and does not reuse the spot of the case before.
        const Vector2 p = Dry(skip += 3);
        auto kind = Kind(1);
        kind->Solid = c.solid;
        NlHandle other = Record(p + Vector2(c.gap, 0), 0.1f, CollisionMask::Nest);
        auto plant = sfc->SpawnSubFoilage(nullptr, kind, p, 1, true);
        EXPECT_EQ(plant != nullptr, c.placed) << "solid " << c.solid << " gap " << c.gap;
        if (plant) {
            // The plant's own record is its footprint, without the clearance.
            EXPECT_FLOAT_EQ(plant->CollisionRadius, 1);
            // The probe at 0.95 lies inside the footprint of 1, and it has to use the mask that
            // matches the kind: solid plants are recorded under SolidSubFoilage, the others under
            // SubFoilage. The probe at 1.05 reaches in to 1.04 and so stays outside.
            EXPECT_TRUE(NatureLib::TestCollisionMasked(p + Vector2(0.95f, 0), 0.01f,
                                                       c.solid ? CollisionMask::SolidSubFoilage : CollisionMask::SubFoilage));
            EXPECT_FALSE(NatureLib::TestCollisionMasked(p + Vector2(1.05f, 0), 0.01f, CollisionMask::SubFoilage));
            sfc->Remove(*plant);
        }
        NatureLib::RemoveCollision(other);
    }
}

TEST_F(SubFoilageWorld, TheMapBorderCountsWithTheClearance) {
    Build();
    auto solid = Kind(1);
    solid->Solid = true;
    // Near the border at x = 0: only the x distance matters; the ground there need not be dry, so the
    // water is lowered below everything.
    nc->WaterLevel = -100;
    // A solid plant needs 1 + 0.7 = 1.7 to the border and a plain one needs 1, and standing
    // exactly at the limit is allowed. The refused plant must leave no record, since the next one
    // is placed almost on the same spot. The plain plants use other z values to keep clear of the
    // solid one.
    EXPECT_EQ(sfc->SpawnSubFoilage(nullptr, solid, {1.69f, 50}, 1, true), nullptr);
    EXPECT_NE(sfc->SpawnSubFoilage(nullptr, solid, {1.7f, 50}, 1, true), nullptr);
    EXPECT_NE(sfc->SpawnSubFoilage(nullptr, Kind(1), {1.0f, 60}, 1, true), nullptr);
    EXPECT_EQ(sfc->SpawnSubFoilage(nullptr, Kind(1), {0.99f, 70}, 1, true), nullptr);
}

TEST_F(SubFoilageWorld, WhichRecordsBlockAPlant) {
    Build();
    struct Case {
        int mask;
        bool blocks;
    };
    const Case cases[] = {{CollisionMask::Nest, true},       {CollisionMask::TreeStem, true},
                          {CollisionMask::SubFoilage, true}, {CollisionMask::SolidSubFoilage, true},
                          {CollisionMask::Food, true},       {CollisionMask::Tree, false},
                          {CollisionMask::Animal, false}};
    int skip = 0;
    for (const Case& c : cases) {
        const Vector2 p = Dry(skip += 3);
        // The centres are 0.4 apart and the radii add up to 0.3 + 0.2 = 0.5, so the circles
        // overlap in every case and the mask alone decides. A Tree record lets the plant in where
        // a TreeStem record does not.
        NlHandle h = Record(p + Vector2(0.4f, 0), 0.2f, c.mask);
        auto plant = sfc->SpawnSubFoilage(nullptr, Kind(0.3f), p, 1, true);
        EXPECT_EQ(plant == nullptr, c.blocks) << "mask " << c.mask;
        if (plant) sfc->Remove(*plant);
        NatureLib::RemoveCollision(h);
    }
}

TEST_F(SubFoilageWorld, LandAndWaterPlantsNeedTheirGround) {
    Build();
    const Vector2 p = Dry();
    const float g = NatureLib::GetDepth(p);
    auto land = Kind(0.2f);
    auto water = Kind(0.2f);
    water->WaterFoilage = true;
    // The band is measured from the ground up to the water level, and both ends belong to it: 0.5
    // and 3.0 are accepted, 0.49 and 3.01 are not.
    water->WaterDepth = {0.5f, 3};
    struct Case {
        bool waterPlant;
        float waterAboveGround;  // the water level set to ground + this
        bool placed;
    };
    const Case cases[] = {
        {false, 0.0f, true},  {false, 0.01f, false},                        // land: ground at the level is fine
        {true, 0.5f, true},   {true, 0.49f, false}, {true, 3.0f, true}, {true, 3.01f, false},  // water band
    };
    for (const Case& c : cases) {
        // Moves the water and leaves the ground alone, so that all cases can share one spot. That
        // also makes the Remove below necessary, because a plant left standing would block the
        // next case whatever the level.
        nc->WaterLevel = g + c.waterAboveGround;
        auto plant = sfc->SpawnSubFoilage(nullptr, c.waterPlant ? water : land, p, 1, true);
        EXPECT_EQ(plant != nullptr, c.placed) << (c.waterPlant ? "water" : "land") << " at " << c.waterAboveGround;
        if (plant) sfc->Remove(*plant);
    }
}

TEST_F(SubFoilageWorld, AFloatingPlantLiesOnTheWaterAndABottomPlantOnTheGround) {
    Build();
    const Vector2 p = Deep(1.5f);
    auto lily = Kind(0.3f);
    // WaterFoilage alone makes a plant float; the reed below also sets BottomFoilage, which puts
    // it on the ground while the depth band still applies.
    lily->WaterFoilage = true;
    lily->WaterDepth = {0.4f, 20};
    auto reed = Kind(0.3f);
    reed->WaterFoilage = reed->BottomFoilage = true;
    reed->WaterDepth = {0.4f, 20};
    auto a = sfc->SpawnSubFoilage(nullptr, lily, p, 1, true);
    // One unit apart is enough for two radii of 0.3, so the lily does not block the reed.
    auto b = sfc->SpawnSubFoilage(nullptr, reed, p + Vector2(1, 0), 1, true);
    ASSERT_TRUE(a && b);
    EXPECT_FLOAT_EQ(a->Positions.y, nc->WaterLevel);
    EXPECT_FLOAT_EQ(b->Positions.y, NatureLib::GetDepth(p + Vector2(1, 0)));
}

TEST_F(SubFoilageWorld, BadKindsAreSkipped) {
    Build();
    const Vector2 p = Dry();
    auto noMesh = Kind();
    noMesh->SharedMesh.reset();
    auto negative = Kind(-0.5f);
    EXPECT_EQ(sfc->SpawnSubFoilage(nullptr, noMesh, p, 1, true), nullptr);
    EXPECT_EQ(sfc->SpawnSubFoilage(nullptr, negative, p, 1, true), nullptr);
    EXPECT_EQ(sfc->SpawnSubFoilage(nullptr, nullptr, p, 1, true), nullptr);
    // Refused spawns must not leave a record behind, which the wide probe of radius 1 around the
    // shared spot would find.
    EXPECT_FALSE(NatureLib::TestCollisionMasked(p, 1, CollisionMask::SubFoilage));
}

TEST_F(SubFoilageWorld, APlantWithoutCollisionHasNoRecordButItsSegment) {
    Build();
    const Vector2 p = Dry();
    // The last argument turns collision off. The plate then keeps a zero handle and blocks nobody,
    // so a companion can be placed 0.5 from its centre although its radius is larger. It still
    // belongs to the segment under its position.
    auto plate = sfc->SpawnSubFoilage(nullptr, Kind(1), p, 1.5f, false);
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->CollsionRefPtr, NlHandle(0));
    EXPECT_FALSE(NatureLib::TestCollisionMasked(p, 1, CollisionMask::SubFoilage));
    EXPECT_EQ(plate->Segment, nc->GetSegement(nc->GetSegementID(p)));
    // Its companions may stand on it.
    EXPECT_NE(sfc->SpawnSubFoilage(nullptr, Kind(0.2f), p + Vector2(0.5f, 0), 1, true), nullptr);
}

// --- Life ---

TEST_F(SubFoilageWorld, APlantPopsUpDrawnOnItsOwnThenJoinsTheCombinedMesh) {
    Build();
    ZoomAt(Dry());
    const Vector2 p = Dry();
    auto plant = sfc->SpawnSubFoilage(nullptr, Kind(0.3f), p, 2, true);
    ASSERT_NE(plant, nullptr);
    SubFoilageSegment& half = PlantHalf(*plant->Segment);
    // The combiner gets a plant only when its pop-up is over. Until then the plant sits in the
    // render list and is drawn by itself.
    EXPECT_TRUE(half.Combiner().Objects().empty());
    // At a quarter and three quarters of the 0.2 s pop-up the scale is that share of the spawn scale.
    Run(0.05f, 0.05f);
    EXPECT_NEAR(plant->Scale.x, 2 * 0.25f, 1e-4f);
    EXPECT_EQ(half.RenderList().size(), 1u);
    // Steps of 0.05 s bring the total to 0.15 s, and 0.15 / 0.2 = 0.75. The next run goes to 0.25
    // s, past the end, where the scale has to stop at exactly 2.
    Run(0.1f, 0.05f);
    EXPECT_NEAR(plant->Scale.x, 2 * 0.75f, 1e-4f);
    Run(0.1f, 0.05f);
    EXPECT_FLOAT_EQ(plant->Scale.x, 2);
    EXPECT_EQ(half.Combiner().Objects().size(), 1u);
    // The plant is in the combiner's list once it has popped up, but the merged mesh is checked
    // one step later, when the plant is frozen and has left the render list. Being in both would
    // draw it twice.
    Run(Step);
    EXPECT_TRUE(plant->HasFrozzen);
    EXPECT_NE(half.Combiner().Mesh(), nullptr);
    EXPECT_TRUE(half.RenderList().empty());
}

TEST_F(SubFoilageWorld, AWaterPlantWithersFastWhenTheGroundLeavesItsBand) {
    Build();
    const Vector2 p = Deep(1.5f);
    auto reed = Kind(0.3f);
    reed->WaterFoilage = reed->BottomFoilage = true;
    reed->WaterDepth = {0.5f, 30};
    auto plant = sfc->SpawnSubFoilage(nullptr, reed, p, 1, true);
    ASSERT_NE(plant, nullptr);
    // Lets the pop-up end first, so the plant withers from full size.
    Run(0.5f);
    // Raise the bottom until it lies less than 0.5 under the water.
    for (int i = 0; i < 60 && NatureLib::GetDepth(p) < nc->WaterLevel - 0.4f; ++i) NatureLib::ToolRaise(p, 3, 1, 0, 0);
    // The raising loop gives up after 60 strokes, so this makes sure that the ground really left
    // the band before the plant is judged.
    ASSERT_GT(NatureLib::GetDepth(p), nc->WaterLevel - 0.5f);
    // No frame has run since the ground was raised, so the plant is marked within the ToolRaise
    // call itself.
    EXPECT_TRUE(plant->dieing);
    // Just over the 0.2 s of shrinking: there is no room for a wait, unlike for the land plants in
    // the next test. Afterwards the plant must be gone from its segment's list and from the
    // collision records.
    Run(0.25f);
    EXPECT_TRUE(plant->Destroyed());
    EXPECT_TRUE(PlantHalf(*nc->GetSegement(nc->GetSegementID(p))).SubFoilages().empty());
    EXPECT_FALSE(NatureLib::TestCollisionMasked(p, 0.2f, CollisionMask::SubFoilage));
}

TEST_F(SubFoilageWorld, ALandPlantDugUnderWaterWithersAfterAWaitOfUpToTwoSeconds) {
    Build();
    const Vector2 p = FindGround(0.3f, 2.5f, 1.5f);
    std::vector<std::shared_ptr<SubFoilageInstance>> plants;
    // The plants stand 0.5 apart, from -1 to 1 around p, and two radii of 0.2 need only 0.4, so
    // none blocks its neighbour.
    for (int i = 0; i < 5; ++i)
        if (auto plant = sfc->SpawnSubFoilage(nullptr, Kind(0.2f), p + Vector2(0.5f * static_cast<float>(i) - 1, 0), 1, true))
            plants.push_back(plant);
    ASSERT_EQ(plants.size(), 5u);
    Run(0.5f);
    // A negative strength digs. The loop watches the depth at p alone, so the next check looks at
    // every plant's own height, as the outer ones may lie higher.
    for (int i = 0; i < 80 && NatureLib::GetDepth(p) > nc->WaterLevel - 1; ++i) NatureLib::ToolRaise(p, 4, -1, 0, 0);
    for (const auto& plant : plants) ASSERT_LT(plant->Positions.y, nc->WaterLevel);
    for (const auto& plant : plants) EXPECT_TRUE(plant->dieing);
    // Each waits U(0, 2) s before shrinking for 0.2 s: some are still there after 0.3 s, none after 2.3 s.
    Run(0.3f);
    // A plant gone after 0.3 s must have drawn a wait below 0.1 s, which is 1 chance in 20; with
    // independent waits all five doing so is about 3 in 10 million.
    EXPECT_TRUE(std::any_of(plants.begin(), plants.end(), [](const auto& pl) { return !pl->Destroyed(); }));
    // Brings the total to 2.3 s, more than the longest wait and the shrinking together (2 + 0.2).
    Run(2.0f);
    for (const auto& plant : plants) EXPECT_TRUE(plant->Destroyed());
    EXPECT_EQ(sfc->InstanceCount(), 0u);
}

TEST_F(SubFoilageWorld, PlantsFollowTheGroundAndTheCombinedMeshFollowsThem) {
    Build();
    const Vector2 p = Dry();
    auto plant = sfc->SpawnSubFoilage(nullptr, Kind(0.3f), p, 1, true);
    ASSERT_NE(plant, nullptr);
    Run(0.4f);
    SubFoilageSegment& half = PlantHalf(*plant->Segment);
    const float oldY = plant->Positions.y;
    // The height of the mesh's top above the plant's foot. It must be the same after the rebuild,
    // which shows that the mesh moved up with the plant and was not stretched or left behind.
    const float top = half.Combiner().Bounds.Max().y - oldY;
    NatureLib::ToolRaise(p, 3, 1, 0, 0);
    EXPECT_GT(plant->Positions.y, oldY + 0.05f);
    // The plant's height changes inside ToolRaise, before any frame. The merged mesh is only
    // marked stale there and is rebuilt in the next step, so several strokes within a frame need
    // not each rebuild it.
    EXPECT_FLOAT_EQ(plant->Positions.y, NatureLib::GetDepth(p));
    EXPECT_TRUE(half.CombineStale());
    Run(Step);
    EXPECT_FALSE(half.CombineStale());
    EXPECT_NEAR(half.Combiner().Bounds.Max().y - plant->Positions.y, top, 1e-4f);
}

TEST_F(SubFoilageWorld, APlantDiesOnce) {
    Build();
    auto plant = sfc->SpawnSubFoilage(nullptr, Kind(0.3f), Dry(), 1, true);
    ASSERT_NE(plant, nullptr);
    Run(0.3f);
    plant->Die(true);
    Run(0.1f);
    plant->Die(false);  // a second call does not restart the shrinking
    // 0.1 + 0.15 = 0.25 s since the first Die, past the 0.2 s of shrinking. Had the second call
    // started it again, only 0.15 s would have passed and the plant would still be there.
    Run(0.15f);
    EXPECT_TRUE(plant->Destroyed());
}

TEST_F(SubFoilageWorld, RemovingACombinedPlantTakesItOutOfTheCombinedMesh) {
    Build();
    const Vector2 p = Dry();
    auto a = sfc->SpawnSubFoilage(nullptr, Kind(0.3f), p, 1, true);
    auto b = sfc->SpawnSubFoilage(nullptr, Kind(0.3f), p + Vector2(1, 0), 1, true);
    ASSERT_TRUE(a && b);
    Run(0.3f);
    SubFoilageSegment& half = PlantHalf(*a->Segment);
    // The count is copied now because the mesh is replaced or rebuilt after the removal. Both
    // plants have equally large meshes, so one of them accounts for half of the vertices.
    const int two = half.Combiner().Mesh()->VertexCount();
    sfc->Remove(*a);
    // Remove destroys the plant at once, without shrinking; the merged mesh catches up in the next
    // step.
    Run(Step);
    EXPECT_EQ(half.Combiner().Objects().size(), 1u);
    EXPECT_EQ(half.Combiner().Mesh()->VertexCount(), two / 2);
    EXPECT_TRUE(a->Destroyed());
}

// --- Combining and drawing ---

TEST_F(SubFoilageWorld, TheCombinedMeshTakesOnlyOverviewKindsInTheOverview) {
    Build(true);
    const Vector2 p = Dry();
    // The second argument tells whether the kind is also drawn in the overview: the grass is for
    // the zoom view only, the bush for both.
    auto grass = Kind(0.2f, false);
    auto bush = Kind(0.2f, true);
    auto g1 = sfc->SpawnSubFoilage(nullptr, grass, p, 1, true);
    auto g2 = sfc->SpawnSubFoilage(nullptr, grass, p + Vector2(0.6f, 0), 1, true);
    ASSERT_TRUE(g1 && g2);
    Run(0.3f);
    SubFoilageSegment& half = PlantHalf(*g1->Segment);
    // In the overview a segment of zoom-only plants has no combined mesh.
    EXPECT_EQ(half.Combiner().OverviewCount(), 0);
    EXPECT_EQ(half.Combiner().Mesh(), nullptr);

    auto b1 = sfc->SpawnSubFoilage(nullptr, bush, p + Vector2(0, 0.8f), 1, true);
    ASSERT_NE(b1, nullptr);
    Run(0.3f);
    EXPECT_EQ(half.Combiner().OverviewCount(), 1);
    ASSERT_NE(half.Combiner().Mesh(), nullptr);
    // Only the bush, where it stands.
    EXPECT_NEAR(half.Combiner().Bounds.center.x, b1->Positions.x, 1e-3f);
    EXPECT_NEAR(half.Combiner().Bounds.center.z, b1->Positions.z, 1e-3f);
    // One bush's worth of vertices shows that the grass was left out, although it is in the same
    // combiner.
    EXPECT_EQ(half.Combiner().Mesh()->VertexCount(), bush->SharedMesh->VertexCount());

    // The zoom view merges all three.
    ZoomAt(p);
    // Counting three times the bush works because grass and bush have meshes with equally many
    // vertices. No Run follows ZoomAt, so the mesh must be merged anew by the time it returns.
    EXPECT_EQ(half.Combiner().Mesh()->VertexCount(), 3 * bush->SharedMesh->VertexCount());
}

TEST_F(SubFoilageWorld, CombineUsesTheLowDetailMeshWhenAskedAndPresent) {
    auto withLod = Kind();
    auto withoutLod = Kind();
    withoutLod->SharedLODMesh.reset();
    // Built by hand, without a world. The combiner is given plain pointers to these two, so they
    // are declared before it and outlive it.
    SubFoilageInstance a(withLod, nullptr, Vector3(0), Vector3(1), 0.3f, Quat::Identity, 0);
    SubFoilageInstance b(withoutLod, nullptr, Vector3(2, 0, 0), Vector3(1), 0.3f, Quat::Identity, 0);
    SubFoilageCombiner combiner;
    combiner.AddObject(&a);
    combiner.AddObject(&b);
    combiner.Combine(true, false);
    ASSERT_NE(combiner.Mesh(), nullptr);
    // Cube(0.2) from a, Cube(0.4) from b (which has no low-detail mesh), side by side.
    EXPECT_NEAR(combiner.Bounds.Min().x, -0.1f, 1e-5f);
    // The cube of 0.4 around x = 2 ends at 2.2 and reaches up to 0.2. The low cube of 0.2 around 0
    // starts at -0.1; the full mesh would have started at -0.2.
    EXPECT_NEAR(combiner.Bounds.Max().x, 2.2f, 1e-5f);
    EXPECT_NEAR(combiner.Bounds.Max().y, 0.2f, 1e-5f);
    EXPECT_TRUE(a.HasFrozzen && b.HasFrozzen);
    combiner.RemoveObject(&a);
    combiner.RemoveObject(&b);
    // Combining an empty list has to drop the old mesh, or the removed plants would go on being
    // drawn.
    combiner.Combine(true, false);
    EXPECT_EQ(combiner.Mesh(), nullptr);
}

TEST_F(SubFoilageWorld, ASegmentDrawsItsPlantsInOneDrawOncePopped) {
    Build(true);
    const Vector2 p = Dry();
    std::vector<std::shared_ptr<SubFoilageInstance>> plants;
    for (int i = 0; i < 6; ++i)
        if (auto plant = sfc->SpawnSubFoilage(nullptr, Kind(0.2f), p + Vector2(0.5f * static_cast<float>(i), 0), 1, true))
            plants.push_back(plant);
    ASSERT_EQ(plants.size(), 6u);
    auto material = TextureController::Instance()->SubFoilageMaterial;
    // Counts the draws that used the ground-cover material. The count falls from 6 to 1 later on,
    // so it covers recent drawing and does not add up over the whole run.
    auto drawsOf = [&] { return static_cast<int>(null->DrawsWith(material.get()).size()); };
    // Half of the 0.2 s pop-up, so no plant has joined the merged mesh yet. The run after it ends
    // at 0.4 s, when all have. A single draw also needs all six to stand in one segment, as each
    // segment merges its own plants.
    Run(0.1f);
    EXPECT_EQ(drawsOf(), 6);  // each drawn on its own while it pops up
    Run(0.3f);
    EXPECT_EQ(drawsOf(), 1);  // then one combined draw
}
