// Food in a headless world: wild spawning, growing in and withering, throwing (drag, drop, fall,
// land, float or splash), fish swimming, collecting back into the inventory, eating, and the limit on
// thrown food lying around.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "content/food/FoodAssets.h"
#include "engine/render/MeshRenderer.h"
#include "src/food/FoodGameObject.h"
#include "src/foundation/Vectors.h"
#include "src/input/STTouch.h"
#include "tests/vegetation/SubFoilageWorld.h"

using namespace florimo;
using namespace engine;
using florimo::testing::SubFoilageWorld;

namespace {

constexpr float Deg = Mathf::Deg2Rad;

// An eater whose answer is a plain field, so a test can hold a claim on an item and switch
// separately between merely claimed and being eaten.
struct Eater final : IFoodEater {
    bool eating = false;
    [[nodiscard]] bool IsEating() const override { return eating; }
};

// Counts how often food reports its removal. Items keep their link to it until they go, so it has
// to outlive any food spawned with it.
struct Sphere final : IFoodSphere {
    int removed = 0;
    void RemoveFood(IFoodItem&) override { ++removed; }
};

// World for the food tests. Each test calls Build before using the helpers, since they rely on the
// spawner, water and terrain it sets up.
class FoodWorld : public SubFoilageWorld {
protected:
    // The lookup result is dereferenced unchecked, so the name must be one that the food content
    // defines.
    [[nodiscard]] const FoodTemplate& Template(const char* name) const { return *content::FindFoodTemplate(name); }

    // Null when the spawner refuses the spot, which the tests use as the sign of a refusal.
    FoodGameObject* Wild(const char* name, const Vector2& at, IFoodSphere* sphere = nullptr) {
        return dynamic_cast<FoodGameObject*>(sfc->SpawnFood(Template(name), at, sphere, nullptr));
    }

    // A thrown item released at once 1.5 units over the point: it falls there.
    FoodGameObject* Throw(const char* name, const Vector2& at) {
        // The higher of ground and water counts as the surface. With a lake bed at -2 and water at
        // 0, the item starts at 1.5, above the water, instead of at -0.5, already under it.
        const float g = std::max(NatureLib::GetDepth(at), nc->WaterLevel);
        auto* food = dynamic_cast<FoodGameObject*>(sfc->SpawnFeedFood(Template(name), at));
        if (!food) return nullptr;
        food->transform().SetPosition(Vector3(at.x, g + 1.5f, at.y));
        // No finger means nothing to follow, so the drag ends inside this call. On return the item
        // is already Droping, or Absorbing if its landing point is blocked.
        food->Continue(nullptr);
        return food;
    }
    [[nodiscard]] static float ScaleOf(const FoodGameObject* f) { return f->transform().LocalScale().x; }
};

}  // namespace

// --- The inventory ---

TEST(FoodInventory, CountsStartFullAndRemovingFromAnEmptyKindRefuses) {
    FoodInventoryController inventory;
    // Has to be set before Awake, which fills the counts from it. Fish then goes 2, 1, 0; the
    // third removal is refused and leaves 0, not -1, so the later Add gives 1.
    inventory.StartFoodCount = 2;
    inventory.Awake();
    EXPECT_EQ(inventory.Count(FoodCategory::Fish), 2);
    EXPECT_TRUE(inventory.Remove(FoodCategory::Fish));
    EXPECT_TRUE(inventory.Remove(FoodCategory::Fish));
    EXPECT_FALSE(inventory.Remove(FoodCategory::Fish));
    EXPECT_EQ(inventory.Count(FoodCategory::Fish), 0);
    inventory.Add(FoodCategory::Fish);
    EXPECT_EQ(inventory.Count(FoodCategory::Fish), 1);
    EXPECT_EQ(inventory.Count(FoodCategory::Acorn), 2);
    EXPECT_EQ(FoodInventoryController::EnumToInt(FoodCategory::RedBerry), 3);
}

// --- Wild food ---

TEST_F(FoodWorld, WildFoodNeedsItsGroundAndAFreeSpot) {
    Build();
    const Vector2 dry = Dry(), deep = Deep(2);
    EXPECT_NE(Wild("Mushroom", dry), nullptr);
    EXPECT_EQ(Wild("Mushroom", dry + Vector2(0.3f, 0)), nullptr);  // the first one's record is there
    EXPECT_EQ(Wild("Mushroom", deep), nullptr);
    // Three units from the mushroom, so the refusal comes from the missing water and not from an
    // occupied spot.
    EXPECT_EQ(Wild("Fish", dry + Vector2(3, 0)), nullptr);
    EXPECT_NE(Wild("Fish", deep), nullptr);
    // A fish needs at least MinWaterDepth (0.9) of water.
    const float g = NatureLib::GetDepth(deep + Vector2(3, 0));
    // Moving the water instead of searching for another point gives an exact depth: 0.89 is
    // refused, while 0.9 is accepted, so the limit is inclusive. The refused try must leave no
    // record, or the second one at the same point would fail too.
    nc->WaterLevel = g + 0.89f;
    EXPECT_EQ(Wild("Fish", deep + Vector2(3, 0)), nullptr);
    nc->WaterLevel = g + 0.9f;
    EXPECT_NE(Wild("Fish", deep + Vector2(3, 0)), nullptr);
    // The mushroom and two fish; refused spawns add nothing to the list.
    EXPECT_EQ(sfc->FoodGameObjects().size(), 3u);
}

TEST_F(FoodWorld, AWildItemGrowsInWithAnElasticOvershootThenBreathes) {
    Build();
    // Zoomed in before spawning, because wild food starts switched off in the overview.
    ZoomAt(Dry());
    FoodGameObject* food = Wild("Mushroom", Dry());
    ASSERT_NE(food, nullptr);
    EXPECT_EQ(food->State(), FoodState::Grow);
    // The item occupies its spot from the start of the grow-in, not from its end.
    EXPECT_TRUE(food->HasCollision());
    EXPECT_FLOAT_EQ(food->transform().Position().y, NatureLib::GetDepth(Dry()));
    // Elastic ease-out over 0.62 s: 1 - 2^-2.5 sin(...) = 0.9116 at a quarter, 1.0055 at three quarters.
    Run(0.155f, 0.0775f);
    // At a quarter, 2^-2.5 is 0.1768 and the sine is 0.5, so the scale is 0.0884 short of full
    // size. At three quarters the remaining swing is 2^-7.5 = 0.0055, this time above it.
    EXPECT_NEAR(ScaleOf(food), 0.9116f, 2e-3f);
    // A step of 0.0775 s is an eighth of 0.62 s, so samples fall exactly on the quarters: 0.155 s,
    // then 0.465 s. The last run reaches 0.775 s, past the end.
    Run(0.31f, 0.0775f);
    EXPECT_NEAR(ScaleOf(food), 1.0055f, 2e-3f);
    Run(0.31f, 0.0775f);
    EXPECT_FALSE(food->IntroRunning());
    // Then it breathes: 1 + 0.1 sin(1.3 t), t counted from the end of the grow-in.
    const float t = food->Clock();
    Run(0.5f, 0.05f);
    // The phase starts from the item's own clock, since the previous run overshot the end of the
    // grow-in and breathing was already under way.
    EXPECT_NEAR(ScaleOf(food), 1 + 0.1f * std::sin(1.3f * (t + 0.5f)), 2e-3f);
}

TEST_F(FoodWorld, KillMeWithersAlongACosineAndRemovesTheItemEverywhere) {
    Build();
    ZoomAt(Dry());
    Sphere sphere;
    FoodGameObject* food = Wild("Mushroom", Dry(), &sphere);
    ASSERT_NE(food, nullptr);
    // Longer than the 0.62 s grow-in, so withering starts from full size and the cosine alone sets
    // the scale.
    Run(0.7f);
    food->KillMe();
    EXPECT_TRUE(food->Dying());
    Run(0.155f, 0.0775f);
    // Withering also takes 0.62 s: a quarter of the way is cos 22.5 deg = 0.924, three quarters is
    // cos 67.5 deg = 0.383.
    EXPECT_NEAR(ScaleOf(food), std::cos(0.25f * 90 * Deg), 1e-3f);
    Run(0.31f, 0.0775f);
    EXPECT_NEAR(ScaleOf(food), std::cos(0.75f * 90 * Deg), 1e-3f);
    // Brings the time since KillMe to 0.665 s, past the end. The item is gone after this, so the
    // checks ask the list, the sphere and the collision records, not the pointer.
    Run(0.2f, 0.05f);
    EXPECT_TRUE(sfc->FoodGameObjects().empty());
    EXPECT_EQ(sphere.removed, 1);
    EXPECT_FALSE(NatureLib::TestCollisionMasked(Dry(), 0.2f, CollisionMask::Food));
}

TEST_F(FoodWorld, FoodFollowsTheGroundAndWithersWhenItIsFlooded) {
    Build();
    ZoomAt(Dry());
    const Vector2 p = FindGround(0.3f, 2.5f, 1.5f);
    FoodGameObject* food = Wild("RedBerry", p);
    ASSERT_NE(food, nullptr);
    Run(0.7f);
    NatureLib::ToolRaise(p, 3, 1, 0, 0);
    // No step runs between raising the ground and this check: the terrain edit itself has to move
    // the item.
    EXPECT_FLOAT_EQ(food->transform().Position().y, NatureLib::GetDepth(p));
    EXPECT_FALSE(food->Dying());
    // Floods the spot by digging below a fixed water level until it is half a unit deep. The cap
    // of 80 makes a dig without effect end in a failed check, not an endless loop. Withering must
    // again start without a step.
    for (int i = 0; i < 80 && NatureLib::GetDepth(p) > nc->WaterLevel - 0.5f; ++i) NatureLib::ToolRaise(p, 4, -1, 0, 0);
    EXPECT_TRUE(food->Dying());
}

TEST_F(FoodWorld, AWildFishSwimsWithinTenUnitsOfWhereItStarted) {
    Build();
    const Vector2 p = Deep(1.5f);
    ZoomAt(p);
    // A checked reference: the fish may wither and be freed before the time is up.
    const engine::Ref<FoodGameObject> fish = Wild("Fish", p);
    ASSERT_TRUE(fish);
    const Vector3 start = fish->transform().Position();
    float farthest = 0;
    for (int i = 0; i < 600 && fish; ++i) {
        EXPECT_FALSE(fish->Feedable());  // swimming fish are never food for the ground animals
        runtime->Step(Step);
        // The step may have freed the fish, so the reference is tested again before its position
        // is read.
        if (!fish) break;
        farthest = std::max(farthest, Vec3::Distance(fish->transform().Position(), start));
        // The fish may go at most two units below the surface; the small allowance is for
        // rounding.
        ASSERT_GE(fish->transform().Position().y, nc->WaterLevel - 2 - 1e-4f);
    }
    // Without this, a fish that never moved or vanished at once would pass the distance limit
    // below.
    EXPECT_GT(farthest, 0.5f);
    EXPECT_LE(farthest, 10.001f);
}

// --- Throwing ---

TEST_F(FoodWorld, AThrownItemFallsInAQuarterCircleAndLands) {
    Build();
    const Vector2 p = Dry();
    ZoomAt(p);
    FoodGameObject* food = Throw("BlueBerry", p);
    ASSERT_NE(food, nullptr);
    ASSERT_EQ(food->State(), FoodState::Droping);
    // Both ends are taken before any time passes, because the expected points on the path are
    // worked out from them.
    const Vector3 from = food->transform().Position(), to = food->InitialTargetPos();
    // At a quarter of the 0.21 s fall: x and z by sin(22.5 deg), y by a quarter squared.
    Run(0.0525f, 0.0525f);
    const Vector3 at = food->transform().Position();
    EXPECT_NEAR(at.x, from.x + (to.x - from.x) * std::sin(22.5f * Deg), 1e-3f);
    EXPECT_NEAR(at.y, from.y + (to.y - from.y) * 0.0625f, 1e-3f);
    // Total 0.2525 s, just past the 0.21 s fall.
    Run(0.2f, 0.05f);
    EXPECT_EQ(food->State(), FoodState::Droped);
    EXPECT_TRUE(food->HasCollision());
    // Looked up at the landing target, where the falling item's record must now be.
    EXPECT_TRUE(NatureLib::TestCollisionMasked(to.x, to.z, 0.05f, CollisionMask::Food));
}

TEST_F(FoodWorld, ABlockedLandingPointSendsTheItemBackIntoTheInventory) {
    Build();
    const Vector2 p = Dry();
    ZoomAt(p);
    NlHandle nest = 0;
    // The nest has to be there before the throw, since the landing point is judged as soon as the
    // item is let go.
    NatureLib::PlaceCollision(p, 0.5f, nest, CollisionConfig{CollisionMask::Nest});
    ASSERT_TRUE(inventory->Remove(FoodCategory::RedBerry));
    const int before = inventory->Count(FoodCategory::RedBerry);
    FoodGameObject* food = Throw("RedBerry", p);
    ASSERT_NE(food, nullptr);
    EXPECT_EQ(food->State(), FoodState::Absorbing);
    Run(1.0f);
    // The count was taken after the berry was removed, so one more means it came back.
    EXPECT_EQ(inventory->Count(FoodCategory::RedBerry), before + 1);
    EXPECT_TRUE(sfc->FoodGameObjects().empty());
}

TEST_F(FoodWorld, DraggedBackOntoItsButtonTheItemReturns) {
    Build();
    const Vector2 p = Dry();
    ZoomAt(p);
    // Nothing is removed from the inventory here. SpawnFeedFood leaves the count alone, so the
    // returned acorn shows as one more than before.
    const int before = inventory->Count(FoodCategory::Acorn);
    auto* food = dynamic_cast<FoodGameObject*>(sfc->SpawnFeedFood(Template("Acorn"), p));
    ASSERT_NE(food, nullptr);
    EXPECT_EQ(food->State(), FoodState::Draging);
    auto finger = std::make_shared<STTouch>();
    finger->Position = {640, 300};
    // With a finger the item stays in the drag until Release, and it marks the touch as used.
    food->Continue(finger);
    EXPECT_TRUE(finger->Used);
    Run(0.2f);
    food->Release();
    EXPECT_EQ(food->State(), FoodState::Absorbing);
    Run(1.0f);
    EXPECT_EQ(inventory->Count(FoodCategory::Acorn), before + 1);
}

TEST_F(FoodWorld, LandFoodThrownIntoALakeSplashesAndWithers) {
    Build();
    const Vector2 p = Deep(1.5f);
    ZoomAt(p);
    int splashes = 0;
    // Installed before the throw because the splash fires during it: the count is already 1 before
    // the first step. It must appear at the water surface, not on the lake bed.
    FoodEffects::PickWaterFood = [&](const Vector3& at) {
        ++splashes;
        EXPECT_FLOAT_EQ(at.y, nc->WaterLevel);
    };
    ASSERT_TRUE(inventory->Remove(FoodCategory::RedBerry));
    const int left = inventory->Count(FoodCategory::RedBerry);
    FoodGameObject* berry = Throw("RedBerry", p);
    ASSERT_NE(berry, nullptr);
    EXPECT_EQ(splashes, 1);
    Run(0.25f);
    EXPECT_TRUE(berry->Dying());
    // The fall ended within the previous 0.25 s; this covers the 0.62 s of withering.
    Run(0.7f);
    EXPECT_TRUE(sfc->FoodGameObjects().empty());
    // The count was read after the removal, so an unchanged value means the berry is lost, not
    // returned.
    EXPECT_EQ(inventory->Count(FoodCategory::RedBerry), left);
}

TEST_F(FoodWorld, AFishThrownIntoDeepWaterSwimsAndOneInShallowWaterWithers) {
    Build();
    struct Case {
        float depth;  // water over the landing point
        bool swims;
    };
    const Case cases[] = {{2.0f, true}, {0.5f, false}};
    for (const Case& c : cases) {
        const Vector2 p = Deep(1.5f);
        // Sets the depth from the bed up, whatever level the previous case left. 2.0 is over the
        // 0.9 a fish needs, 0.5 is under it.
        nc->WaterLevel = NatureLib::GetDepth(p) + c.depth;
        ZoomAt(p);
        FoodGameObject* fish = Throw("Fish", p);
        ASSERT_NE(fish, nullptr);
        Run(0.25f);
        // Both fish end up in Grow, even the one that withers; only Dying tells them apart.
        EXPECT_EQ(fish->State(), FoodState::Grow) << c.depth;
        EXPECT_TRUE(fish->DropedFish);
        EXPECT_EQ(fish->Dying(), !c.swims) << c.depth;
        // A thrown fish swims as its own shape again, not the thrown one.
        EXPECT_NE(fish->GetComponentInChildren<MeshFilter>()->SharedMesh(), fish->DropedMesh);
        // Clears the fish away before the next case, with one step for the removal to take effect.
        fish->DestroyMe();
        Run(Step);
    }
}

TEST_F(FoodWorld, AFishThrownOntoLandLiesThere) {
    Build();
    const Vector2 p = Dry();
    ZoomAt(p);
    FoodGameObject* fish = Throw("Fish", p);
    ASSERT_NE(fish, nullptr);
    Run(0.3f);
    EXPECT_EQ(fish->State(), FoodState::Droped);
    // The flag marks a thrown fish that got back into water, not just any thrown fish.
    EXPECT_FALSE(fish->DropedFish);
    // Lying on its side: its own up axis (the flank of the thrown shape) along the ground normal.
    EXPECT_GT(glm::dot(fish->transform().Up(), NatureLib::GetNormal(p.x, p.y)), 0.99f);
}

TEST_F(FoodWorld, SeventeenThrownItemsWitherTheTwoOldest) {
    Build();
    const Vector2 p = Dry();
    ZoomAt(p);
    std::vector<FoodGameObject*> thrown;
    for (int i = 0; i < 17; ++i) {
        // Offsets repeat as 0, 0.1, 0.2 and 0.3, so the items lie almost on top of each other.
        // Unlike wild food, thrown food is not turned away by food already there.
        thrown.push_back(Throw("BlueBerry", p + Vector2(0.1f * static_cast<float>(i % 4), 0)));
        ASSERT_NE(thrown.back(), nullptr);
        Run(0.25f);
        ASSERT_EQ(thrown.back()->State(), FoodState::Droped);
    }
    // Fifteen remain. This is checked right after the last landing, while the withering items
    // still exist: a wither takes 0.62 s and throws are only 0.25 s apart, so the pointers are
    // still valid.
    for (size_t i = 0; i < thrown.size(); ++i) EXPECT_EQ(thrown[i]->Dying(), i < 2) << i;
}

TEST_F(FoodWorld, UnclaimedDroppedFoodGoesOnceItLeavesTheView) {
    Build();
    const Vector2 p = Dry();
    ZoomAt(p);
    FoodGameObject* food = Throw("RedBerry", p);
    ASSERT_NE(food, nullptr);
    Run(10.5f, 0.1f);
    ASSERT_EQ(sfc->FoodGameObjects().size(), 1u) << "on screen it stays";
    EXPECT_GT(food->DropedTimer(), 10);
    cam->transform().SetRotation(Quat::LookRotation(Vec::Back));  // look away
    // Shorter than the 0.62 s wither, so an item past its 10 s is removed outright once out of
    // view.
    Run(0.2f);
    EXPECT_TRUE(sfc->FoodGameObjects().empty());
}

// --- Collecting, feeding, eating ---

TEST_F(FoodWorld, TappingAGrowingMushroomCollectsIt) {
    Build();
    const Vector2 p = Dry();
    ZoomAt(p);
    const int before = inventory->Count(FoodCategory::Mushroom);
    FoodGameObject* food = Wild("Mushroom", p);
    ASSERT_NE(food, nullptr);
    int picks = 0;
    FoodEffects::PickFood = [&](const Vector3&) { ++picks; };
    Eater eater;
    eater.eating = true;
    food->Eater = &eater;
    STTouch tap;
    food->OnTouchRelease(tap);
    EXPECT_EQ(food->State(), FoodState::Grow) << "an item being eaten is not collected";
    // The claim is dropped so that the same tap, refused a moment ago, now goes through, even
    // though the mushroom is still growing.
    food->Eater = nullptr;
    food->OnTouchRelease(tap);
    EXPECT_EQ(food->State(), FoodState::Absorbing);
    // One effect for two taps: the refused one must not play it.
    EXPECT_EQ(picks, 1);
    Run(1.0f);
    // The item is credited on arrival in the inventory, hence the second of flight before the
    // count is read.
    EXPECT_EQ(inventory->Count(FoodCategory::Mushroom), before + 1);
}

TEST_F(FoodWorld, TappingADroppedItemCollectsItButNotWhileItFalls) {
    Build();
    const Vector2 p = Dry();
    ZoomAt(p);
    const int before = inventory->Count(FoodCategory::BlueBerry);
    FoodGameObject* food = Throw("BlueBerry", p);
    ASSERT_NE(food, nullptr);
    STTouch tap;
    // No time has passed since the throw, so the item is still in the air and the tap must change
    // nothing.
    food->OnTouchRelease(tap);
    EXPECT_EQ(food->State(), FoodState::Droping);
    Run(0.3f);
    ASSERT_EQ(food->State(), FoodState::Droped);
    food->OnTouchRelease(tap);
    EXPECT_EQ(food->State(), FoodState::Absorbing);
    Run(1.0f);
    EXPECT_EQ(inventory->Count(FoodCategory::BlueBerry), before + 1);
}

TEST_F(FoodWorld, FeedableDependsOnViewStateAndEater) {
    Build();
    const Vector2 p = Dry();
    FoodGameObject* wild = Wild("Mushroom", p);
    ASSERT_NE(wild, nullptr);
    EXPECT_FALSE(wild->Feedable()) << "nothing is feedable in the overview";
    ZoomAt(p);
    EXPECT_TRUE(wild->Feedable());
    Eater eater;
    wild->Eater = &eater;
    EXPECT_TRUE(wild->Feedable()) << "claimed but not being eaten";
    eater.eating = true;
    EXPECT_FALSE(wild->Feedable());
    // Cleared first, so the final refusal can only come from the view and not from the eater,
    // which is still eating.
    wild->Eater = nullptr;
    cam->transform().SetRotation(Quat::LookRotation(Vec::Back));
    // No step runs after the camera turns, so the view check is brought up to date by hand.
    zoomCull->Refresh();
    EXPECT_FALSE(wild->Feedable()) << "a growing item out of view";
}

TEST_F(FoodWorld, EatingShrinksAlongTheEatCurveAndFinishesTheItem) {
    Build();
    const Vector2 p = Dry();
    ZoomAt(p);
    FoodGameObject* food = Wild("Acorn", p);
    ASSERT_NE(food, nullptr);
    Run(0.7f);
    // A straight line returns its input, so a chew at 0.125 gives a die time of 0.125 and the
    // expected scale can be worked out: 4 x 0.125 x 90 = 45 deg, cosine 0.707.
    sfc->EateCurve = AnimationCurve::Linear(0, 0, 1, 1);
    food->AnimateChew(0.125f, false);
    EXPECT_TRUE(food->EatFlag());
    EXPECT_FLOAT_EQ(food->DieTime(), 0.125f);
    Run(Step);
    // The eating shrink: cos(4 x 0.125 x 90 deg).
    EXPECT_NEAR(ScaleOf(food), std::cos(45 * Deg), 1e-3f);
    // Finishing skips the wither: one step later the item is gone.
    food->FinishEating();
    Run(Step);
    EXPECT_TRUE(sfc->FoodGameObjects().empty());
}

TEST_F(FoodWorld, FoodQueriesFindItemsByTheirRecords) {
    Build();
    const Vector2 p = Dry();
    FoodGameObject* a = Wild("Mushroom", p);
    FoodGameObject* b = Wild("Acorn", p + Vector2(2, 0));
    ASSERT_TRUE(a && b);
    // The acorn is two units away, outside a radius of 1. From the midpoint below, both are one
    // unit away and inside 1.2. The world is still in the overview, so switched-off items are
    // found too.
    auto near = sfc->GetFoodInRadius(Vector3(p.x, 0, p.y), 1);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0], a);
    EXPECT_EQ(sfc->GetFoodInRadius(Vector3(p.x + 1, 0, p.y), 1.2f).size(), 2u);
    EXPECT_EQ(sfc->GetFoodPrefab(FoodCategory::Fish)->Name, "Fish");
}

TEST_F(FoodWorld, ViewSwitchesTurnFoodOffAndOn) {
    Build();
    FoodGameObject* food = Wild("Mushroom", Dry());
    ASSERT_NE(food, nullptr);
    EXPECT_FALSE(food->gameObject().ActiveSelf()) << "wild food starts off in the overview";
    ZoomAt(Dry());
    EXPECT_TRUE(food->gameObject().ActiveSelf());
    // No step follows, so the switch itself has to turn the item off.
    nc->SetViewMode(NatureViewMode::OverView, false);
    EXPECT_FALSE(food->gameObject().ActiveSelf());
}

TEST_F(FoodWorld, AQuarryItemOnlyCallsItsOwner) {
    Build();
    auto& go = runtime->ActiveScene().CreateGameObject("Quarry");
    auto& quarry = go.AddComponent<QuarryFoodGameObject>();
    int called = 0;
    quarry.OnDestroyed = [&] { ++called; };
    quarry.DestroyMe();
    // Gives a delayed destruction time to happen, so the object being alive afterwards shows that
    // DestroyMe only notifies and leaves removal to the owner.
    Run(Step);
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(go.IsAlive());
}
