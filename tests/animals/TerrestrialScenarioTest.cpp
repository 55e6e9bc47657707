// Ground animals living together, headless: a fox among hares in a small wood (the hares flee, the
// fox chases, nobody leaves the map or walks through a stem), and a favourite food dropped near two
// hungry hares in the zoom view (one finds, claims and eats it and grows, the other does not get it).
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "content/food/FoodAssets.h"
#include "src/animals/Bones.h"
#include "src/animals/TerrestrialBehaviour.h"
#include "src/animals/TerrestrialEating.h"
#include "src/cameras/ZoomViewCameraController.h"
#include "src/food/FoodGameObject.h"
#include "src/foundation/Vectors.h"
#include "src/vegetation/SubFoilageController.h"
#include "tests/animals/AnimalWorld.h"

namespace florimo::testing {
namespace {
using engine::Vector2;
using engine::Vector3;

// Lets several ground animals act on their own for many frames and checks what comes of it. In one
// test a fox lives among four hares and planted stems; in the other a mushroom lies between two
// hares until one has eaten it. The states of interest come and go, so both loops look after each
// frame and gather flags, sets and a smallest distance that are judged at the end. Each test calls
// Build itself because the two need different worlds.
class TerrestrialScenario : public AnimalWorld {
protected:
    // For ground animals only: the failed check gives a readable message, but the reference needs
    // a successful cast.
    static TerrestrialBehaviour& Brain(AnimalGameObject* a) {
        auto* t = dynamic_cast<TerrestrialBehaviour*>(a->animalBehaviour);
        EXPECT_TRUE(t) << "ground animals run the terrestrial behaviour";
        return *t;
    }
};

TEST_F(TerrestrialScenario, AFoxChasesHaresThatFleeAndNobodyLeavesTheMapOrEntersAStem) {
    Build();
    // Copied out of the tree, so the distances can be measured without touching tree objects; the
    // key tells whether the stem still exists.
    struct Stem {
        int64_t key;
        Vector2 at;
        float radius;
    };
    std::vector<Stem> wood;
    // Four columns 6 apart and three rows 7 apart: i = 5 is column 1, row 1, so (44, 47), with
    // category 5 % 5 = 0. A place where Plant returns null is left out, which is why fewer than 12
    // stems are accepted.
    for (int i = 0; i < 12; ++i)
        if (TreeObjectInstance* t = Plant({38.0f + 6.0f * static_cast<float>(i % 4), 40.0f + 7.0f * static_cast<float>(i / 4)},
                                          static_cast<TreeCategory>(i % 5)))
            wood.push_back({t->PtrKey, t->CollisionPosition, t->CollisionRadius});
    ASSERT_GE(wood.size(), 8u);

    AnimalGameObject* fox = SpawnStarted(AnimalCategory::Fox, {48, 50});
    ASSERT_TRUE(fox);
    // Fixed to adult because young predators chase and rest with other timings.
    fox->Growth = GrowthState::Adult;
    std::vector<engine::Ref<AnimalGameObject>> hares;
    // All four start within 4.5 of the fox, close enough for the chase and the flight to begin
    // without a long search.
    for (const Vector2 at : {Vector2(51, 50), Vector2(48, 53), Vector2(45, 49), Vector2(50, 46)})
        if (AnimalGameObject* h = Spawn(AnimalCategory::Hare, at)) hares.emplace_back(h);
    ASSERT_EQ(hares.size(), 4u);
    Frame();
    TerrestrialBehaviour& hunter = Brain(fox);

    // A set, so a hare that flees several times counts once.
    std::set<const AnimalGameObject*> fled;
    bool chased = false, foxRan = false;
    float closestToStem = 1e9f;
    const float size = world->Size;
    for (int frame = 0; frame < 60 * 90; ++frame) {
        Frame();
        if (hunter.movement->quarry) chased = true;
        // All three conditions must hold in the same frame; having a quarry, or running for some
        // other reason, is not enough.
        if (hunter.movement->quarry && hunter.terrestrialState() == TerrestrialState::RUN &&
            hunter.state() == AnimationState::MOVE)
            foxRan = true;
        std::vector<const AnimalGameObject*> all{fox};
        for (const auto& ref : hares) {
            const AnimalGameObject* h = ref.Get();
            // The reference is null once the hare is destroyed, so this also guards the
            // dereference below.
            ASSERT_TRUE(h) << "no hare leaves the map here";
            all.push_back(h);
            const auto& b = *dynamic_cast<const TerrestrialBehaviour*>(h->animalBehaviour);
            // Running counts as flight only when the pursuer is this fox's own movement.
            if (b.terrestrialState() == TerrestrialState::RUN && b.movement->prosecutor.Get() == fox->Movement)
                fled.insert(h);
        }
        for (const AnimalGameObject* a : all) {
            const Vector3 p = a->transform().Position();
            // Must come before the stem distances: std::min(closest, NaN) keeps the old value, so
            // a broken position would go unnoticed there.
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.z)) << "frame " << frame;
            ASSERT_TRUE(p.x >= 0 && p.x <= size && p.z >= 0 && p.z <= size) << "frame " << frame;
            // Distance to the centre less the radius: 1.5 from a stem of radius 0.4 gives 1.1, and
            // a negative value means inside. Stems whose key no longer resolves are skipped.
            for (const Stem& t : wood)
                if (CollisionRefObject::GetByPtr(t.key))
                    closestToStem = std::min(closestToStem, glm::length(Vec2::XZ(p) - t.at) - t.radius);
        }
    }
    EXPECT_TRUE(chased) << "the fox took a hare as its quarry";
    EXPECT_TRUE(foxRan) << "and ran after it";
    EXPECT_GE(fled.size(), 3u) << "the hares near the fox ran from it";
    EXPECT_GT(closestToStem, 0) << "an animal stood inside a stem";
}

TEST_F(TerrestrialScenario, AHungryHareFindsClaimsAndEatsADroppedFavouriteAndGrowsTheOtherGetsNone) {
    Build(true, false, true);
    world->WaterLevel = NatureLib::GetDepth(50, 50) - 3;  // dry land: the thrown food lands on it
    ZoomViewCameraController* zoom = ZoomViewCameraController::Instance();
    ASSERT_TRUE(zoom);
    zoom->ResetAt({50, 0, 50});
    SubFoilageController* sfc = SubFoilageController::Instance();
    ASSERT_TRUE(sfc);

    AnimalGameObject* first = Spawn(AnimalCategory::Hare, {50, 50});
    AnimalGameObject* second = Spawn(AnimalCategory::Hare, {54, 50});
    ASSERT_TRUE(first && second);
    for (AnimalGameObject* a : {first, second}) {
        // Kids, so that a growth step has room to show; the one that eats should end as a
        // teenager.
        a->Growth = GrowthState::Kid;
        a->ApplyBoneTarget();
    }
    Frame();
    // Hungry: due for a meal.
    for (AnimalGameObject* a : {first, second}) Brain(a).eatTime = Brain(a).eatPeriod;

    // A mushroom (what hares love) thrown between them, a little nearer to the first.
    const auto mushroom = content::FindFoodTemplate("Mushroom");
    ASSERT_TRUE(mushroom);
    // 1.5 from the first hare and 2.5 from the second, so the first should win the claim.
    auto* food = dynamic_cast<FoodGameObject*>(sfc->SpawnFeedFood(*mushroom, {51.5f, 50}));
    ASSERT_TRUE(food);
    food->transform().SetPosition({51.5f, 1.5f, 50});
    food->Continue(nullptr);
    // Turns false when the mushroom is eaten up, which ends the loop before the 20 s limit.
    engine::Ref<FoodGameObject> item(food);

    std::set<const TerrestrialBehaviour*> chewers;
    for (float t = 0; t < 20 && item; t += Step) {
        Frame();
        if (!item) break;
        for (AnimalGameObject* a : {first, second}) {
            const TerrestrialBehaviour& b = Brain(a);
            // Chewing counts only with this mushroom as the target. The set keeps one entry per
            // hare however many frames it chews.
            if (b.eating() && b.foodTarget.Get() == item.Get()) chewers.insert(&b);
        }
        // There is no claim until a hare takes one, and from then on it must belong to one of
        // these two.
        if (IFoodEater* e = item->Eater) {
            EXPECT_TRUE(e == &Brain(first) || e == &Brain(second));
        }
    }
    EXPECT_FALSE(item) << "the mushroom was eaten up";
    // Fatal, because the next line dereferences the first entry.
    ASSERT_EQ(chewers.size(), 1u) << "exactly one hare ate it";
    const TerrestrialBehaviour& eater = **chewers.begin();
    EXPECT_EQ(&eater, &Brain(first)) << "the nearer hare got it";
    EXPECT_EQ(eater.numberTimesAteFavouriteFood, 1);
    EXPECT_EQ(first->Growth, GrowthState::Teenager) << "a favourite meal grows a kid one stage";
    EXPECT_EQ(second->Growth, GrowthState::Kid);
    EXPECT_EQ(Brain(second).numberTimesAteFavouriteFood, 0);
}

}  // namespace
}  // namespace florimo::testing
