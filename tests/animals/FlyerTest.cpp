// Birds: setting out for the nearest free perch, the landing and the turn to the perch's facing,
// pecking and flying off, a tree felled under a landing or pecking bird, no free perch anywhere, one
// bird per perch, water, and a perch that moves.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "engine/core/Transform.h"
#include "src/animals/FlyerBehaviour.h"
#include "src/foundation/Vectors.h"
#include "tests/animals/AnimalWorld.h"

namespace florimo::testing {
namespace {
using engine::Vector2;
using engine::Vector3;

// A component that holds perches (the way a bird does) without flying.
class PerchHolder final : public engine::Component, public ITreeBird {
public:
    void TreeDestroyed(TreeObjectInstance&) override { ++told; }
    int told = 0;
};

class FlyerTest : public AnimalWorld {
protected:
    void SetUp() override {
        AnimalWorld::SetUp();
        Build();
        // The hook captures the fixture, so it may only be called while the fixture lives. The
        // felled-tree test calls Build() again and still counts through it, so a rebuild must
        // leave the hook in place.
        AnimalEffects::PlaySpeciesUnplaced = [this](AnimalCategory c, std::string_view name) {
            if (c == AnimalCategory::Bird && name == "FlyOff") ++flyOffs;
        };
    }

    // Callers read targetTree() before any frame has run, so the trees a bird should know of must
    // be planted before this call. The checks are EXPECT because a fatal gtest assertion needs a
    // function that returns void.
    FlyerBehaviour& Bird(const Vector2& at) {
        AnimalGameObject* a = SpawnStarted(AnimalCategory::Bird, at);
        EXPECT_TRUE(a);
        auto* flyer = dynamic_cast<FlyerBehaviour*>(a->animalBehaviour);
        EXPECT_TRUE(flyer) << "the bird's template gives it the flyer behaviour";
        return *flyer;
    }

    // Runs until the bird is in the phase, at most `seconds`; whether it got there.
    bool RunUntil(FlyerBehaviour& b, FlyingState phase, float seconds) {
        // Looks before stepping, so a bird already in the phase costs no frame. The look after the
        // loop catches a phase entered by the very last frame.
        for (float t = 0; t < seconds; t += Step) {
            if (b.flyingState == phase) return true;
            Frame();
        }
        return b.flyingState == phase;
    }

    static float HorizontalDistance(const Vector3& a, const Vector3& b) { return Vec3::Distance(a, b); }

    // Counts from 0 in each test, since gtest makes a new fixture object for each. Setting out
    // already adds one, so later checks compare with a count taken just before the event.
    int flyOffs = 0;
};

TEST_F(FlyerTest, ANewBirdSetsOutOnceForTheNearestTreeLandsFacingThePerchAndPecks) {
    // The near tree is 6 units from the bird and the far one about 28 (20 along each axis), so a
    // choice by distance can only give the near one.
    TreeObjectInstance* near = Plant({56, 50});
    TreeObjectInstance* far = Plant({30, 70});
    ASSERT_TRUE(near && far);
    FlyerBehaviour& b = Bird({50, 50});
    EXPECT_EQ(flyOffs, 1) << "one fly-off call as it sets out";
    EXPECT_EQ(b.state(), AnimationState::MOVE);
    EXPECT_EQ(b.flyingState, FlyingState::FLYING);
    EXPECT_EQ(b.targetTree(), near);
    EXPECT_TRUE(b.movement->isFlying);
    EXPECT_GE(b.flyingHeight, 3.0f);
    EXPECT_LE(b.flyingHeight, 5.5f);

    ASSERT_TRUE(RunUntil(b, FlyingState::FLYING_IN, 10));
    ASSERT_TRUE(RunUntil(b, FlyingState::PECKING, 10));
    EXPECT_EQ(b.state(), AnimationState::IDLE);
    EXPECT_EQ(b.targetTree(), near);
    Run(1);
    const Vector3 at = b.movement->position;
    const Vector3 perch = b.PerchPosition();
    EXPECT_LT(HorizontalDistance(at, perch), 0.1f);
    EXPECT_NEAR(at.y, perch.y, 0.3f) << "sitting on the perch, not hovering over it";
    // The angle between two directions has no seam at 360 degrees: yaws of 359 and 1 come out 2
    // apart, where subtracting them would give 358.
    EXPECT_LT(engine::Vec::Angle(b.trans->Forward(), b.PerchRotation() * engine::Vec::Forward), 5.0f)
        << "turned to the perch's facing";
    // Still the single call from setting out: neither the approach nor the landing may add one.
    EXPECT_EQ(flyOffs, 1);
    bool pecked = false;
    // Frame() sits in the loop's step, so the clip playing now is compared before time moves on. A
    // match with any one of the peck clips is enough and ends the wait.
    for (int i = 0; i < 60 && !pecked; ++i, Frame())
        for (const auto& clip : b.PeckAnimations) pecked |= b.activeAnimationName == clip->name;
    EXPECT_TRUE(pecked);
}


TEST_F(FlyerTest, FlyingOffRunsAwayFromTheTreeAndToTheLeftAndFreesThePerch) {
    TreeObjectInstance* tree = Plant({60, 50});
    FlyerBehaviour& b = Bird({50, 50});
    ASSERT_EQ(b.targetTree(), tree);
    const Vector3 at = b.movement->position;
    // Overrides the position of the real tree at x = 60, so that "away" and "left" both fall on an
    // axis and the target can be stated exactly.
    b.treePosition = Vector3(at.x, 0, at.z - 4);  // the tree it leaves lies behind it along z
    b.trans->SetRotation(engine::Quat::Identity);  // right is +x
    const int calls = flyOffs;
    b.FlyOffTree();
    // Two units to the left along -x and five away from the tree along +z: a bird at (50, 50)
    // would head for (48, 55).
    EXPECT_NEAR(b.movement->target.x, at.x - 2, 1e-4f);
    EXPECT_NEAR(b.movement->target.z, at.z + 5, 1e-4f);
    EXPECT_FLOAT_EQ(b.movement->StandingAltitude, b.flyingHeight);
    EXPECT_EQ(b.targetTree(), nullptr);
    // One free perch satisfies this even if the bird still held its own, so the next check demands
    // that no placement refers to a bird any more.
    EXPECT_TRUE(tree->HasAvailableBirdPlacements());
    EXPECT_TRUE(std::none_of(tree->UsedPlacements().begin(), tree->UsedPlacements().end(),
                             [](const engine::Ref<ITreeBird>& r) { return static_cast<bool>(r); }));
    EXPECT_EQ(flyOffs, calls + 1);
    EXPECT_EQ(b.flyingState, FlyingState::FLYING);
    EXPECT_EQ(b.state(), AnimationState::MOVE);
}

TEST_F(FlyerTest, ATreeFelledUnderALandingOrPeckingBirdSendsItOffAtOnceWithItsCall) {
    for (const FlyingState phase : {FlyingState::FLYING_IN, FlyingState::PECKING}) {
        SCOPED_TRACE(static_cast<int>(phase));
        // Each phase gets a world of its own, so the tree felled in the first round and its bird
        // play no part in the second.
        Build();
        TreeObjectInstance* tree = Plant({56, 50});
        FlyerBehaviour& b = Bird({50, 50});
        ASSERT_TRUE(RunUntil(b, phase, 10));
        // Copied before the cut, because the tree itself is not read again once it has been
        // felled.
        const Vector3 treeAt(tree->Positions.x, 0, tree->Positions.z);
        const int calls = flyOffs;
        ASSERT_TRUE(tree->CutDown({1, 0, 0}));
        // The bird may be let go some frames after the cut. Stopping at the first frame without a
        // target tree lets the checks below see the bird just as it leaves.
        for (int i = 0; i < 60 && b.targetTree(); ++i) Frame();
        ASSERT_EQ(b.targetTree(), nullptr) << "the felled tree let its bird go";
        EXPECT_EQ(flyOffs, calls + 1);
        EXPECT_EQ(b.flyingState, FlyingState::FLYING);
        EXPECT_EQ(b.state(), AnimationState::MOVE);
        // Measured from the bird's present place: a target nearer to the tree than the bird
        // already is would mean flying back toward it.
        EXPECT_GT(HorizontalDistance(b.movement->target, treeAt), HorizontalDistance(b.movement->position, treeAt))
            << "it flies away from where the tree stood";
        Run(5);
        EXPECT_EQ(b.state(), AnimationState::MOVE) << "with no tree left it keeps flying";
        // The five seconds without a perch add no second call, so the call belongs to leaving a
        // tree and not to flying on.
        EXPECT_EQ(flyOffs, calls + 1);
    }
}

TEST_F(FlyerTest, WithNoFreePerchAnywhereTheBirdFliesAtItsHeightAndGlidesNowAndThen) {
    for (const bool treeFull : {false, true}) {
        SCOPED_TRACE(treeFull ? "every perch held" : "no trees");
        Build();
        AnimalEffects::PlaySpeciesUnplaced = {};
        std::vector<engine::Ref<PerchHolder>> holders;
        TreeObjectInstance* tree = nullptr;
        if (treeFull) {
            tree = Plant({56, 50});
            auto& holderObject = runtime->ActiveScene().CreateGameObject("Holders");
            // Each pass fills one perch until none is free. The ASSERT matters for the loop too: a
            // refused holder leaves the test at once, where otherwise the condition could stay
            // true for good.
            while (tree->HasAvailableBirdPlacements()) {
                // One component per perch, because a placement refers to a single ITreeBird. They
                // can all share one game object.
                auto& h = holderObject.AddComponent<PerchHolder>();
                ASSERT_TRUE(tree->SubscribeBirdInterest(&h));
                holders.emplace_back(&h);
            }
        }
        FlyerBehaviour& b = Bird({50, 50});
        Run(3);  // risen to its height
        bool glided = false;
        for (float t = 0; t < 20; t += Step) {
            Frame();
            ASSERT_EQ(b.state(), AnimationState::MOVE);
            ASSERT_EQ(b.flyingState, FlyingState::FLYING);
            ASSERT_EQ(b.targetTree(), nullptr);
            const Vector3 p = b.movement->position;
            // Height over the ground directly below the bird, not over zero, so the band of 3 to
            // 5.5 holds on uneven land as well.
            const float above = p.y - NatureLib::GetDepth(p.x, p.z);
            ASSERT_GE(above, 3.0f - 0.05f);
            ASSERT_LE(above, 5.5f + 0.05f);
            // Gliding comes only now and then, so one frame of it within the twenty seconds is
            // enough, while the state checks above must hold on every frame.
            glided |= b.activeAnimationName == b.GlideAnimation->name;
        }
        EXPECT_TRUE(glided);
        if (tree) {
            EXPECT_FALSE(tree->HasAvailableBirdPlacements()) << "the holders keep every perch";
        }
    }
}

TEST_F(FlyerTest, TwoBirdsNeverHoldTheSamePerch) {
    TreeObjectInstance* tree = Plant({50, 50});
    const size_t perches = tree->UsedPlacements().size();
    ASSERT_GE(perches, 2u);
    std::vector<FlyerBehaviour*> birds;
    // Two birds more than there are perches, so some must go without. With two perches that makes
    // four birds, at x = 44, 47, 50 and 53.
    for (int i = 0; i < static_cast<int>(perches) + 2; ++i)
        birds.push_back(&Bird({44.0f + 3.0f * static_cast<float>(i), 44}));
    size_t mostHeld = 0, mostPerched = 0;
    for (float t = 0; t < 40; t += Step) {
        Frame();
        // Starts empty on every frame: a perch may pass from one bird to another over time, but
        // two birds may not hold it within the same frame.
        std::set<std::pair<float, float>> taken;
        size_t held = 0, perched = 0;
        for (FlyerBehaviour* b : birds) {
            if (b->targetTree() != tree) continue;
            ++held;
            perched += b->flyingState == FlyingState::PECKING;
            // The pair is compared exactly, so it catches two birds given the same placement and
            // does not object to perches that are merely close together.
            const auto key = std::make_pair(b->birdPlacement.position.x, b->birdPlacement.position.z);
            ASSERT_TRUE(taken.insert(key).second) << "two birds on one perch at t=" << t;
        }
        ASSERT_LE(held, perches);
        // Without these two maxima the test would also pass if no bird ever came to the tree.
        mostHeld = std::max(mostHeld, held);
        mostPerched = std::max(mostPerched, perched);
    }
    EXPECT_EQ(mostHeld, perches) << "the tree was full at times";
    EXPECT_GE(mostPerched, 2u) << "birds sat side by side";
}

TEST_F(FlyerTest, ABirdPassesOverAFloodedTreeAndNeverGoesUnderTheWater) {
    // A lake dug under one tree, another tree on dry ground farther off.
    TreeObjectInstance* dry = Plant({20, 50});
    TreeObjectInstance* flooded = Plant({70, 50});
    // Digs until the ground lies 3 below the water, with a cap of 20 strokes so that it cannot run
    // on for ever. The check after it asks for only 2, and fails if the cap was reached too early.
    for (int i = 0; i < 20 && NatureLib::GetDepth(70, 50) > world->WaterLevel - 3; ++i)
        NatureLib::ToolRaise(70, 50, 9, -1.6f, 0.15f, 0.5f);
    ASSERT_LT(NatureLib::GetDepth(70, 50), world->WaterLevel - 2);
    Frame();
    ASSERT_LT(flooded->Positions.y, world->WaterLevel) << "the tree followed the ground down";
    // The flooded tree is only 4 units away and the dry one 46, so going by distance alone would
    // pick the flooded one.
    FlyerBehaviour& b = Bird({66, 50});
    EXPECT_NE(b.targetTree(), flooded);
    bool perched = false;
    for (float t = 0; t < 40 && !perched; t += Step) {
        Frame();
        ASSERT_NE(b.targetTree(), flooded);
        ASSERT_GE(b.movement->position.y, world->WaterLevel - 1e-3f) << "t=" << t;
        // The first 2.5 seconds are left for the climb. Landing and pecking are exempt, since a
        // perch may be lower than the flying height.
        if (t > 2.5f && b.flyingState == FlyingState::FLYING) {
            ASSERT_GT(b.movement->position.y, world->WaterLevel + 2) << "t=" << t;
        }
        perched = b.flyingState == FlyingState::PECKING;
    }
    EXPECT_TRUE(perched);
    EXPECT_EQ(b.targetTree(), dry) << "it came down in the dry tree";
}

TEST_F(FlyerTest, APerchedBirdFollowsAMovingPerchAtTwoUnitsASecond) {
    TreeObjectInstance* tree = Plant({56, 50});
    FlyerBehaviour& b = Bird({50, 50});
    ASSERT_TRUE(RunUntil(b, FlyingState::PECKING, 10));
    Run(0.3f);
    b.maxIdleTime = 100;  // it stays for the whole test
    // At 2 units a second a shift of 3 leaves a gap of 1 after the first second, and the rest is
    // closed half a second later.
    tree->Positions.x += 3;
    tree->UpdateTransform();
    Vector3 last = b.movement->position;
    float elapsed = 0;
    // The margin absorbs rounding in the summed steps: a total just under 1 would otherwise let in
    // one frame too many.
    for (; elapsed < 1 - 1e-4f; elapsed += Step) {
        Frame();
        // Limits every single frame, so a jump to the perch fails here even if the distance at the
        // end happened to be right.
        ASSERT_LE(HorizontalDistance(b.movement->position, last), 2 * Step + 1e-4f);
        last = b.movement->position;
    }
    EXPECT_NEAR(HorizontalDistance(b.movement->position, b.PerchPosition()), 1, 0.05f);
    Run(1);
    EXPECT_LT(HorizontalDistance(b.movement->position, b.PerchPosition()), 0.05f);
    EXPECT_EQ(b.flyingState, FlyingState::PECKING);
}

}  // namespace
}  // namespace florimo::testing
