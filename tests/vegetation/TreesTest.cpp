// Trees in a headless world: placing, density, growth and decline, felling, bird placements, nearest-tree
// questions, the initial forests and how segments combine and draw their trees.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "TreeWorld.h"
#include "engine/render/Camera.h"
#include "src/vegetation/SegmentTrees.h"
#include "src/vegetation/TreeCombiner.h"
#include "src/world/CollisionRefObject.h"
#include "src/world/CullableCamera.h"
#include "src/world/TextureController.h"

using namespace florimo;
using namespace engine;
using florimo::testing::TreeWorld;

namespace {

// Counts how often a tree reports its own destruction, which lets a test tell which birds were
// still subscribed when a tree was removed.
struct Bird final : engine::Object, ITreeBird {
    int told = 0;
    void TreeDestroyed(TreeObjectInstance&) override { ++told; }
};

}  // namespace

// The three distances decide the outcome. Pines have a crown radius of 1, so two of them need 2
// units between their stems: 1.5 is refused, 2.5 is accepted, and 1.5 passes again once collisions
// are ignored.
TEST_F(TreeWorld, PlacingIsRefusedOnACrownOrANestUnlessCollisionsAreIgnored) {
    Build();
    const Vector2 p = DryPoint();
    TreeObjectInstance* first = Plant(p);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Segment, nc->GetSegement(nc->GetSegementID(p)));
    EXPECT_FLOAT_EQ(first->Positions.y, NatureLib::GetDepth(p));
    EXPECT_EQ(Plant(p + Vector2(1.5f, 0)), nullptr);  // crowns of radius 1 overlap
    EXPECT_EQ(trees->GetNumberOfTrees(), 1);

    NlHandle nest = 0;
    // Five units from the first tree, far outside its crown, so a refusal here can only come from
    // the nest.
    const Vector2 q = p + Vector2(0, 5);
    NatureLib::PlaceCollision(q, 0.5f, nest, CollisionConfig{CollisionMask::Nest});
    EXPECT_EQ(Plant(q), nullptr);
    NatureLib::RemoveCollision(nest);

    EXPECT_NE(Plant(p + Vector2(2.5f, 0)), nullptr);
    EXPECT_NE(Plant(p + Vector2(1.5f, 0), TreeCategory::Pine, true), nullptr);
    EXPECT_EQ(trees->GetNumberOfTrees(), 3);
    // One step for each of the three trees that were really placed; the two refused attempts leave
    // the version alone.
    EXPECT_EQ(nc->TreeVersion, 2 + 1);
}

// Density is a count kept on each tree and adjusted when a neighbour comes or goes, so the order
// of planting, removing and changing the radius decides the expected numbers.
TEST_F(TreeWorld, DensityCountsNeighboursUpAndDown) {
    Build();
    const Vector2 p = DryPoint(8);
    TreeObjectInstance* a = Plant(p);
    TreeObjectInstance* b = Plant(p + Vector2(3, 0));
    TreeObjectInstance* c = Plant(p + Vector2(6, 0));
    ASSERT_TRUE(a && b && c);
    // With the radius the world starts with, even a and c, 6 units apart, count each other, so all
    // three trees have two neighbours.
    EXPECT_EQ(a->Density, 2);
    EXPECT_EQ(b->Density, 2);
    EXPECT_EQ(c->Density, 2);
    trees->TreeDensityRadius = 4;  // only b is a's neighbour now
    TreeObjectInstance* d = Plant(p + Vector2(0, 3.5f));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Density, 2);  // a and b lie within 4 units
    // The newcomer stands 3.5 units away and adds one to the 2 counted before. The shorter radius
    // does not recount older neighbours: c, at 6 units, is still in a's number.
    EXPECT_EQ(a->Density, 3);

    // A removal takes one off the trees within the radius in force at that moment. Ten units reach
    // all three survivors, so a goes from 3 to 2, c from 2 to 1 and d from 2 to 1.
    trees->TreeDensityRadius = 10;
    trees->RemoveTree(b);
    // The removed instance is still read here and again below for its collision handle. No frame
    // is stepped in between, so it has to stay readable after RemoveTree returns.
    EXPECT_TRUE(b->Destroyed());
    EXPECT_EQ(a->Density, 2);
    EXPECT_EQ(c->Density, 1);
    EXPECT_EQ(d->Density, 1);
    EXPECT_EQ(trees->GetNumberOfTrees(), 3);
    EXPECT_EQ(CollisionRefObject::GetByPtr(b->CollsionRefPtr), nullptr);
}

// Growth falls by about 1 per second when nobody calls Grow. From 0.25 the limit of 0.13 is
// reached after 0.12 s, which lies between the two checks at 0.1 s (six frames) and 0.15 s (nine
// frames).
TEST_F(TreeWorld, ANewTreeThatIsNeverGrownDeclinesAndDies) {
    Build();
    TreeObjectInstance* tree = Plant(DryPoint());
    ASSERT_NE(tree, nullptr);
    EXPECT_FLOAT_EQ(tree->Growth, 0.25f);
    EXPECT_GE(tree->MaxGrowth, Brush().TreesMinMaxGrowth);
    EXPECT_LE(tree->MaxGrowth, Brush().TreesMaxMaxGrowth);
    Run(0.1f);  // 0.25 - 0.1 is still above the death limit of 0.13
    ASSERT_EQ(trees->GetNumberOfTrees(), 1);
    EXPECT_LT(tree->Growth, 0.2f);
    Run(0.05f);
    EXPECT_EQ(trees->GetNumberOfTrees(), 0);
}

TEST_F(TreeWorld, GrowingForMoreThanATenthOfASecondBringsFullSize) {
    Build();
    TreeObjectInstance* tree = Plant(DryPoint());
    ASSERT_NE(tree, nullptr);
    int calls = 0;
    bool full = false;
    // One Grow per frame, followed by the step, so each call stands for 1/60 s of growing. The cap
    // of 20 calls ends the loop if full size is never reported.
    while (!full && calls < 20) {
        full = tree->Grow();
        ++calls;
        runtime->Step(Step);
    }
    EXPECT_EQ(calls, 8);  // 8 x 1/60 s is the first sum above 0.12 s
    EXPECT_FLOAT_EQ(tree->Growth, tree->MaxGrowth);
    // Grow returns true just on the call that completes the growth, so a caller cannot take a full
    // tree for one that has just finished.
    EXPECT_FALSE(tree->Grow());  // already full
    // Growth jumps to its maximum at once, but the drawn scale follows over time. The wait lets it
    // catch up, hence the tolerances below, and also shows that a full tree does not decline.
    Run(1.5f);
    EXPECT_EQ(trees->GetNumberOfTrees(), 1);
    EXPECT_NEAR(tree->Scale.y, tree->MaxGrowth, 0.02f);
    EXPECT_NEAR(tree->Scale.x, tree->Scale.y, 0.05f);
    EXPECT_NEAR(tree->Offset.y, 0, 0.01f);
}

TEST_F(TreeWorld, GraceTimeKeepsAShortlyGrownTreeAliveUntilTheNextGrow) {
    Build();
    TreeObjectInstance* tree = Plant(DryPoint());
    ASSERT_NE(tree, nullptr);
    // Five calls add up to 5/60 = 0.083 s, short of the 0.12 s needed, so none of them may report
    // full size.
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(tree->Grow());
        runtime->Step(Step);
    }
    Run(0.6f);  // within the 0.72 s grace: no decline, no growth
    ASSERT_EQ(trees->GetNumberOfTrees(), 1);
    EXPECT_NEAR(tree->Growth, 0.25f, 1e-4f);
    EXPECT_LT(tree->Offset.y, 0);  // a small tree stands sunk by part of its stem
    int calls = 0;
    while (!tree->Grow()) {
        runtime->Step(Step);
        // Counts the calls that returned false. Two of them mean that the third call succeeded: 5
        // + 3 = 8 frames, or 0.133 s, while seven would give just 0.117 s.
        ASSERT_LT(++calls, 5);
    }
    EXPECT_EQ(calls, 2);  // 5 + 3 grows: growPower is kept between them
    EXPECT_FLOAT_EQ(tree->Growth, tree->MaxGrowth);

    // Passes over six dry grid points, so that the second tree does not ask for the spot where the
    // first one stands.
    TreeObjectInstance* other = Plant(DryPoint(5, 6));
    ASSERT_NE(other, nullptr);
    other->Grow();
    runtime->Step(Step);
    // Long enough for both phases: 0.72 s of grace, then 0.12 s of decline from 0.25 to 0.13,
    // together 0.84 s of the 0.92 s run.
    Run(0.72f + 0.2f);
    // The one left is the first tree, which reached full size above and so no longer depends on
    // being grown.
    EXPECT_EQ(trees->GetNumberOfTrees(), 1);  // the second tree's grace ran out and it declined
}

TEST_F(TreeWorld, ATreeWhoseGroundSinksBelowTheWaterDies) {
    Build();
    const Vector2 p = DryPoint(6);
    TreeObjectInstance* tree = Plant(p);
    ASSERT_NE(tree, nullptr);
    // Full size rules out the ordinary decline, and the second that follows proves it, so the
    // later death can only come from the water.
    tree->GrowTo(tree->MaxGrowth);
    Run(1);
    ASSERT_EQ(trees->GetNumberOfTrees(), 1);
    // The negative strength lowers the ground a little with each stroke. The loop stops once the
    // point is half a unit under water, and after 400 strokes at the latest.
    for (int i = 0; i < 400 && NatureLib::GetDepth(p) > nc->WaterLevel - 0.5f; ++i)
        NatureLib::ToolRaise(p, 4, -3, 0, 0);
    ASSERT_LT(NatureLib::GetDepth(p), nc->WaterLevel);
    // The tree follows its ground within the tool call itself; no frame has run since the last
    // stroke.
    EXPECT_FLOAT_EQ(tree->Positions.y, NatureLib::GetDepth(p));
    Run(0.5f);
    // Drowning is not immediate: the tree outlives the first half second under water and is gone
    // two seconds after the ground sank.
    EXPECT_EQ(trees->GetNumberOfTrees(), 1);
    Run(1.5f);
    EXPECT_EQ(trees->GetNumberOfTrees(), 0);
}

TEST_F(TreeWorld, FellingHappensOnceAndTheTreeFallsSlidesShrinksAndGoes) {
    Build();
    TreeObjectInstance* tree = Plant(DryPoint(8));
    ASSERT_NE(tree, nullptr);
    tree->GrowTo(tree->MaxGrowth);
    // Start position and size are taken before the cut, since every frame below is measured
    // against them.
    const Vector3 start = tree->Positions;
    const float startScale = tree->Scale.y;
    const Vector3 away = glm::normalize(Vector3(1, 0, 1));
    EXPECT_TRUE(tree->CutDown(away));
    // The second blow comes from the opposite side. It must be refused and must not turn the fall
    // either, which the direction check in the loop would show.
    EXPECT_FALSE(tree->CutDown(-away));
    const float d = tree->CutDuration();
    EXPECT_GE(d, 0.21f);
    EXPECT_LE(d, 0.42f);

    // Frame by frame: e = sin(t / d x pi/2) of the fall; the tree slides e x 3.5 units away, shrinks
    // from its size towards 0.21 by e, and goes once t > 0.8 d.
    for (int frame = 1; frame < 60; ++frame) {
        runtime->Step(Step);
        const float t = static_cast<float>(frame) * Step;
        // Tested before the tree is read, because it is gone from this frame on. With d = 0.3 the
        // limit is 0.24 s: frame 14 (0.233 s) still finds the tree and frame 15 (0.25 s) does not.
        if (t > 0.8f * d) {
            EXPECT_EQ(trees->GetNumberOfTrees(), 0) << "t " << t << " of " << d;
            return;
        }
        ASSERT_EQ(trees->GetNumberOfTrees(), 1) << "t " << t << " of " << d;
        // Halfway through a fall of d = 0.3, at t = 0.15, e is sin(pi/4) = 0.707 and the tree has
        // slid 2.47 units.
        const float e = std::sin(t / d * engine::Mathf::PI / 2);
        EXPECT_NEAR(glm::length(tree->Positions - start), 3.5f * e, 1e-3f) << t;
        EXPECT_NEAR(glm::dot(glm::normalize(tree->Positions - start), away), 1, 1e-4f);
        EXPECT_NEAR(tree->Scale.y, startScale + (0.21f - startScale) * e, 1e-4f) << t;
    }
    // Even the longest fall of 0.42 s ends at frame 21, so running through all 59 frames means the
    // removal did not happen.
    FAIL() << "the tree was never removed";
}

TEST_F(TreeWorld, BirdPlacementsAreProbedCyclicallyFromARandomStart) {
    Build();
    TreeObjectInstance* tree = Plant(DryPoint());
    ASSERT_NE(tree, nullptr);
    const size_t n = tree->MasterObject->BirdPlacements.size();
    // The rest of the test relies on exactly three seats: three birds fill the tree and the fourth
    // finds none.
    ASSERT_EQ(n, 3u);
    Bird birds[4];
    std::set<const BirdPlacement*> taken;
    for (size_t i = 0; i < n; ++i) {
        EXPECT_TRUE(tree->HasAvailableBirdPlacements());
        const BirdPlacement* seat = tree->SubscribeBirdInterest(&birds[i]);
        ASSERT_NE(seat, nullptr);
        taken.insert(seat);
    }
    EXPECT_EQ(taken.size(), n);
    // A null seat does not mean the bird was turned away: it is kept in the list of interested
    // birds without a place, as the next line shows.
    EXPECT_EQ(tree->SubscribeBirdInterest(&birds[3]), nullptr);
    EXPECT_EQ(tree->Birds().size(), 4u);  // still interested
    EXPECT_FALSE(tree->HasAvailableBirdPlacements());

    // Whatever the random start, the one free slot is found.
    const auto slotOf = [&](const ITreeBird* b) {
        return std::find(tree->UsedPlacements().begin(), tree->UsedPlacements().end(), b) - tree->UsedPlacements().begin();
    };
    // The slot index is read before the bird unsubscribes, because afterwards the list no longer
    // holds it.
    const auto freed = slotOf(&birds[1]);
    tree->UnsubscribeBirdInterest(&birds[1]);
    tree->UnsubscribeBirdInterest(&birds[3]);
    // Birds 0 and 2 keep their seats, so one slot is free in each round. Several rounds give the
    // random start the chance to begin at different slots and still have to arrive at this one.
    for (int round = 0; round < 6; ++round) {
        ASSERT_NE(tree->SubscribeBirdInterest(&birds[1]), nullptr);
        EXPECT_EQ(slotOf(&birds[1]), freed);
        tree->UnsubscribeBirdInterest(&birds[1]);
    }

    // Placements move with the tree: scaled, turned, without the sinking offset.
    const Vector3 local = tree->MasterObject->BirdPlacements[0].position;
    EXPECT_NEAR(glm::distance(tree->InverseTransformPoint(local), tree->Positions + tree->Scale * (tree->Rotation * local)), 0, 1e-5f);
    EXPECT_FLOAT_EQ(tree->GetBirdPlacementAltitude(local), tree->Scale.y * (tree->Rotation * local).y);

    // A bird that goes without unsubscribing frees its seat and is never told.
    auto gone = std::make_unique<Bird>();
    // Takes the last free seat, so the tree is full until this bird is destroyed.
    ASSERT_NE(tree->SubscribeBirdInterest(gone.get()), nullptr);
    EXPECT_FALSE(tree->HasAvailableBirdPlacements());
    gone.reset();
    EXPECT_TRUE(tree->HasAvailableBirdPlacements());

    trees->RemoveTree(tree);
    // Birds 0 and 2 are the ones still subscribed at the removal, and each is told once.
    EXPECT_EQ(birds[0].told + birds[2].told, 2);
    // A removed tree takes no new interest: the call gives no seat and leaves the list of birds
    // empty.
    EXPECT_EQ(tree->SubscribeBirdInterest(&birds[3]), nullptr);
    EXPECT_TRUE(tree->Birds().empty());
}

TEST_F(TreeWorld, NearestTreeSkipsTreesWithinOneUnitAndFullPerches) {
    Build();
    const Vector2 p = DryPoint(8);
    TreeObjectInstance* a = Plant(p);
    TreeObjectInstance* b = Plant(p + Vector2(3, 0));
    TreeObjectInstance* c = Plant(p + Vector2(0, 5));
    ASSERT_TRUE(a && b && c);
    // The map's y is the world's z, so the planting point becomes (x, 0, y). The query starts
    // right at a, which is skipped for being within one unit, leaving b at 3 units and c at 5.
    const Vector3 atA(p.x, 0, p.y);
    EXPECT_EQ(trees->NearestTree(atA), b);
    EXPECT_EQ(trees->NearestTree(atA + Vector3(0.5f, 7, 0)), b);  // heights do not count
    Bird birds[3];
    // Three birds fill the three seats of b, so the search for an available tree must go on to c
    // while the plain search still answers b.
    for (Bird& bird : birds) b->SubscribeBirdInterest(&bird);
    EXPECT_EQ(trees->NearestAvailableTree(atA), c);
    EXPECT_EQ(trees->NearestTree(atA), b);
    trees->RemoveTree(c);
    // Nothing qualifies any more: a is too near and b is full. The answer is null, not the least
    // bad tree.
    EXPECT_EQ(trees->NearestAvailableTree(atA), nullptr);
    // From 20 units along x, b is 17 away and a is 20, so b wins by distance and not because a is
    // skipped.
    EXPECT_EQ(trees->NearestTree(atA + Vector3(20, 0, 0)), b);
    for (Bird& bird : birds) b->UnsubscribeBirdInterest(&bird);
}

TEST_F(TreeWorld, ANewWorldStartsWithFullGrownForestsWhoseCrownsDoNotOverlap) {
    Build(5);
    const int count = trees->GetNumberOfTrees();
    EXPECT_GT(count, 20);
    std::vector<const TreeObjectInstance*> all;
    for (NatureSegment* s : nc->SegmentControllers())
        for (const TreeObjectInstance* t : s->Trees()) all.push_back(t);
    // The sum over the segments equals the controller's own count, so no tree is missing from the
    // segments or listed there twice.
    ASSERT_EQ(static_cast<int>(all.size()), count);
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_GE(all[i]->Growth, all[i]->DegrowLimit);
        // Initial trees appear at their full scale after the single frame that Build runs, without
        // the gradual rise of a planted tree.
        EXPECT_FLOAT_EQ(all[i]->Scale.y, all[i]->Growth);
        // Starts at i + 1 so that each pair is compared once and no tree with itself. Distances
        // are taken on the map plane, with a small allowance for rounding.
        for (size_t j = i + 1; j < all.size(); ++j)
            EXPECT_GE(glm::distance(Vector2(all[i]->OrgPos().x, all[i]->OrgPos().z),
                                    Vector2(all[j]->OrgPos().x, all[j]->OrgPos().z)),
                      all[i]->MasterObject->Radius + all[j]->MasterObject->Radius - 1e-3f);
    }
    Run(2);
    EXPECT_EQ(trees->GetNumberOfTrees(), count);  // nothing declines
}

TEST_F(TreeWorld, InitialForestsAreNeverPlantedIntoWater) {
    // Seeds whose maps once had forests standing in their lakes.
    for (const uint32_t seed : {1u, 5u, 7u, 42u}) {
        // The old world goes before the next is built, the renderer first because it is
        // constructed on the runtime. Seeding follows, ahead of Build, and replaces the seed from
        // SetUp.
        render.reset();
        runtime.reset();
        engine::Random::InitState(seed);
        Build(5);
        // Without this check a map that got no trees at all would pass with zero wet ones.
        ASSERT_GT(trees->GetNumberOfTrees(), 10) << "seed " << seed;
        int wet = 0;
        for (NatureSegment* s : nc->SegmentControllers())
            for (const TreeObjectInstance* t : s->Trees())
                wet += NatureLib::GetDepth(t->OrgPos().x, t->OrgPos().z) < nc->WaterLevel ? 1 : 0;
        EXPECT_EQ(wet, 0) << "seed " << seed;
    }
}

TEST_F(TreeWorld, ADenseForestTriesA2nBy2nGridWithNFromRadiusAndCount) {
    Build();
    struct Case {
        float radius, count;
        size_t points;  // (2n)^2 with n = floor(radius x count x 0.2)
    };
    // Worked through: 1 x 10 x 0.2 = 2 gives 4 x 4 = 16 points; 14.9 gives 2.98, cut down to 2, so
    // 16 again; 15 gives 3 and 36; 0.5 x 10 gives 1 and 4; 1 x 4 gives 0.8, so n is 0 and the list
    // is empty.
    for (const Case c : {Case{1, 10, 16}, Case{1, 14.9f, 16}, Case{1, 15, 36}, Case{0.5f, 10, 4}, Case{1, 4, 0}}) {
        const auto points = TreeController::DenseForestPoints({50, 50}, c.radius, c.count);
        EXPECT_EQ(points.size(), c.points) << c.radius << " x " << c.count;
        // Gets n back from the number of points. The grid runs from -n to n - 1 around the centre
        // and each point may stray by half a radius: for n = 2 and radius 1 that is 47.5 to 51.5,
        // which is why the two bounds are not symmetric.
        const float n = std::sqrt(static_cast<float>(c.points)) / 2;
        for (const Vector2& p : points) {
            EXPECT_GE(p.x, 50 - n - c.radius / 2);
            EXPECT_LE(p.x, 50 + n - 1 + c.radius / 2);
            EXPECT_GE(p.y, 50 - n - c.radius / 2);
            EXPECT_LE(p.y, 50 + n - 1 + c.radius / 2);
        }
    }
}

TEST_F(TreeWorld, TheFirstForestsByTheDenseShareAreDenseAndPathForestsHaveOneClusterFewerThanSteps) {
    Build();
    // Raised after the world was built with no forests, so the number feeds the PlanForests calls
    // below.
    trees->InitialForests = 5;
    struct Case {
        float share;
        std::vector<bool> dense;
    };
    // A share of 0.5 of five forests is 2.5 and makes three dense ones, 0.4 is exactly 2 and makes
    // two, and 0 makes none. The dense ones come first in the plan.
    for (const Case& c : {Case{0.5f, {true, true, true, false, false}}, Case{0.4f, {true, true, false, false, false}},
                          Case{0, {false, false, false, false, false}}}) {
        trees->DenseForestPercentage = c.share;
        std::vector<bool> dense;
        for (const auto& plan : trees->PlanForests()) dense.push_back(plan.dense);
        EXPECT_EQ(dense, c.dense) << "share " << c.share;
    }

    // A path forest of five steps from the middle of the map: four cluster centres, each 3 to 6 units
    // (crown radius 1 x an inner spread of 3, up to twice that) from the one before, or in place.
    for (int round = 0; round < 20; ++round) {
        const auto centres = trees->PathForestCentres({50, 50}, 1, 5);
        ASSERT_EQ(centres.size(), 4u);
        Vector2 previous(50, 50);
        for (const Vector2& c : centres) {
            const float d = glm::distance(c, previous);
            if (d > 1e-4f) {
                EXPECT_GE(d, 3 - 1e-4f);
                EXPECT_LE(d, 6 + 1e-4f);
            }
            previous = c;
        }
    }
}

TEST_F(TreeWorld, ASegmentCombinesItsTreesFrezzTreeDelayTimeAfterAChange) {
    Build(0, true);
    const Vector2 p = DryPoint();
    TreeObjectInstance* tree = Plant(p);
    ASSERT_NE(tree, nullptr);
    tree->GrowTo(tree->MaxGrowth);
    // The segment is kept by reference because the tree is removed later in the test while the
    // segment is still examined.
    NatureSegment& segment = *tree->Segment;
    EXPECT_FALSE(segment.FrozenTrees());
    // Together with the 0.1 s run further down this brackets the delay: not yet combined after
    // 0.75 s, combined by 0.85 s.
    Run(0.75f);
    EXPECT_FALSE(segment.FrozenTrees());
    const auto* treeMaterial = TextureController::Instance()->TreeMaterial.get();
    auto drawn = null->DrawsWith(treeMaterial);
    ASSERT_EQ(drawn.size(), 1u);
    // Trees seen from the overview use their low-detail meshes on every device.
    ASSERT_NE(tree->MasterObject->SharedLODMesh, tree->MasterObject->SharedMesh);
    EXPECT_EQ(drawn[0]->mesh, tree->MasterObject->SharedLODMesh.get());
    Run(0.1f);
    EXPECT_TRUE(segment.FrozenTrees());
    EXPECT_TRUE(tree->HasFrozzen);
    ASSERT_TRUE(SegmentTrees::Of(segment)->Combiner().Mesh());
    // Asked again, since the earlier list describes a frame from before the combining. There is
    // still one draw, but now of the segment's combined mesh.
    drawn = null->DrawsWith(treeMaterial);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0]->mesh, SegmentTrees::Of(segment)->Combiner().Mesh().get());
    EXPECT_EQ(null->DrawsWith(segment.ShadowMaterial.get()).size(), 1u);
    EXPECT_TRUE(SegmentTrees::Of(segment)->Combiner().Bounds.Contains(tree->Positions + Vector3(0, 1, 0)));

    // Any change draws them one by one again.
    tree->CutDown(Vec::Right);
    // The cut itself ends the frozen state, before any frame runs; otherwise the combined mesh
    // would go on showing the tree upright.
    EXPECT_FALSE(segment.FrozenTrees());
    Run(0.5f);  // felled and removed, which restarts the delay
    EXPECT_FALSE(segment.FrozenTrees());
    Run(0.8f);
    EXPECT_TRUE(segment.FrozenTrees());
    // An empty segment still counts as frozen, so frozen does not imply that there is a mesh:
    // anyone using it has to check.
    EXPECT_FALSE(SegmentTrees::Of(segment)->Combiner().Mesh());  // no trees left: nothing to draw
    EXPECT_TRUE(null->DrawsWith(treeMaterial).empty());
}

TEST_F(TreeWorld, TheOverviewDrawsOneTreeAndOneShadowMeshPerWoodedSegment) {
    Build(5, true);
    // Longer than the combining delay, so every segment with trees has frozen by now.
    Run(1);
    int wooded = 0;
    for (NatureSegment* s : nc->SegmentControllers()) {
        if (s->Trees().empty()) continue;
        ++wooded;
        EXPECT_TRUE(s->FrozenTrees());
    }
    ASSERT_GT(wooded, 0);
    const auto* treeMaterial = TextureController::Instance()->TreeMaterial.get();
    // Segment 0 stands in for all: the shadow count below matches just because the segments share
    // one shadow material.
    const auto* shadowMaterial = nc->GetSegement(0)->ShadowMaterial.get();
    const size_t treeDraws = null->DrawsWith(treeMaterial).size();
    const size_t shadowDraws = null->DrawsWith(shadowMaterial).size();
    EXPECT_EQ(shadowDraws, static_cast<size_t>(wooded));
    EXPECT_LE(treeDraws, static_cast<size_t>(wooded));
    // Integer arithmetic rounds the lower limit down: with 7 wooded segments, 7 x 3 / 4 gives 5.
    EXPECT_GE(treeDraws, static_cast<size_t>(wooded) * 3 / 4);  // the whole map is in view, bar the odd edge
    std::printf("[ figure ] %d trees on %d segments: %zu tree draws, %zu shadow draws, %zu draws in all\n",
                trees->GetNumberOfTrees(), wooded, treeDraws, shadowDraws, null->LastFrame().draws.size());
}

TEST_F(TreeWorld, InTheZoomViewANearTreeFadesAndAVeryNearOneDisappears) {
    Build(0, true);
    TreeObjectInstance* tree = Plant(DryPoint(8));
    ASSERT_NE(tree, nullptr);
    tree->GrowTo(tree->MaxGrowth);
    NatureSegment& segment = *tree->Segment;
    // Called directly instead of waiting out the delay, because the camera is placed relative to
    // these bounds.
    segment.FrezzTrees();  // culling bounds for the tree
    // A copy, so that both camera positions refer to the same box whatever happens to the tree's
    // own bounds later.
    const Bounds bounds = tree->CullingBounds;

    // A zoom-view camera beside the tree, looking at it, 2 units (then 1) from its box.
    GameObject& camObject = runtime->ActiveScene().CreateGameObject("ZoomCamera");
    auto& cam = camObject.AddComponent<Camera>();
    auto& cull = camObject.AddComponent<CullableCamera>();
    // Puts the camera `gap` units beyond the box's right face, level with its centre and looking
    // left. The refresh follows the move so that culling works with the new position.
    auto placeAt = [&](float gap) {
        const Vector3 at(bounds.Max().x + gap, bounds.center.y, bounds.center.z);
        camObject.transform().SetPositionAndRotation(at, Quat::LookRotation(Vec::Left));
        cull.Refresh();
    };
    placeAt(2);
    nc->ViewMode = NatureViewMode::ZoomView;
    nc->CullingCamera = &cull;
    const auto* fadeMaterial = TextureController::Instance()->FadeTreeMaterial.get();
    const auto* treeMaterial = TextureController::Instance()->TreeMaterial.get();
    // Counts one camera's draws with one material, so that draws made for another camera cannot
    // disturb the numbers.
    auto drawsBy = [&](const Material* m) {
        int n = 0;
        for (const DrawRecord* d : null->DrawsBy(&cam)) n += d->material == m;
        return n;
    };

    Run(1.5f);
    EXPECT_NEAR(tree->Fade, 0.8f, 0.01f);  // squared distance 4: towards 0.8
    EXPECT_EQ(drawsBy(fadeMaterial), 1);
    EXPECT_EQ(drawsBy(treeMaterial), 0);
    // Reads the fade value handed to the draw itself, to show that what is rendered matches the
    // tree's state. Without such a draw it yields -1, which no check would accept.
    const auto faded = [&] {
        for (const DrawRecord* d : null->DrawsBy(&cam))
            if (d->material == fadeMaterial) return d->GetFloat("_Fade");
        return -1.0f;
    }();
    EXPECT_NEAR(faded, tree->Fade, 1e-4f);

    placeAt(1);
    Run(2);
    EXPECT_EQ(tree->Fade, 0);  // squared distance 1: faded out and not drawn
    EXPECT_EQ(drawsBy(fadeMaterial) + drawsBy(treeMaterial), 0);
    EXPECT_FALSE(null->DrawsWith(segment.ShadowMaterial.get()).empty());  // its shadow still is drawn
}

// Needs no world: a combiner that was never given a tree must end with null meshes rather than
// empty ones.
TEST(TreeCombinerTest, CombiningNoTreesLeavesNoMeshes) {
    TreeCombiner combiner;
    combiner.Combine(false);
    EXPECT_FALSE(combiner.Mesh());
    EXPECT_FALSE(combiner.ShadowMesh());
}

TEST(NatureObjectInstanceTest, PlacesItsMeshAtItsPositionAndEndsNoRecordWithoutAHandle) {
    const size_t registered = CollisionRefObject::objectRegister.size();
    NatureObjectInstance instance({3, 4, 5}, Vec::One, Quat::Identity, 0, 1);
    // With unit scale and no rotation the matrix just moves: the local point (1, 0, 0) plus (3, 4,
    // 5) gives (4, 4, 5).
    EXPECT_EQ(Vector3(instance.MeshCombineInstance.transform * Vector4(1, 0, 0, 1)), Vector3(4, 4, 5));
    EXPECT_EQ(CollisionRefObject::objectRegister.size(), registered);
    engine::Mesh mesh;
    // A real mesh is set first, so that the null after Destroy shows that the pointer was cleared
    // and had not been null all along.
    instance.MeshCombineInstance.mesh = &mesh;
    instance.Destroy();
    EXPECT_EQ(instance.MeshCombineInstance.mesh, nullptr);
    // Neither creating nor destroying the instance changes the size of the register, so ending an
    // instance without a handle takes no other object's record with it.
    EXPECT_EQ(CollisionRefObject::objectRegister.size(), registered);
}
