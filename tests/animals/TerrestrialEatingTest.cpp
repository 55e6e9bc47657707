// Ground animals and food, headless in the zoom view: which item an animal chooses (loved over near,
// disliked last, claims taken over only by a nearer animal, a hungry animal with its bubble only for
// thrown food, nothing in the overview), the reaction to each kind, a refused meal that is not tried
// again, a lost meal, and thrown food sliding into the mouth while it is chewed.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/food/FoodAssets.h"
#include "engine/anim/Animation.h"
#include "src/animals/Bones.h"
#include "src/animals/Popup.h"
#include "src/animals/TerrestrialBehaviour.h"
#include "src/animals/TerrestrialEating.h"
#include "src/cameras/ZoomViewCameraController.h"
#include "src/ecosystem/BioSphere.h"
#include "src/food/FoodGameObject.h"
#include "src/foundation/Vectors.h"
#include "src/vegetation/SubFoilageController.h"
#include "tests/animals/AnimalWorld.h"

namespace florimo::testing {
namespace {
using engine::Vector2;
using engine::Vector3;

// Fixture for ground animals in the zoom view. Tests use it in two ways: with Eater the animal is
// frozen and CheckForFood or GoEat is called by hand, while with SpawnStarted its behaviour stays
// enabled and runs in the frames. The recorded sounds are shared by all cases of one test.
class TerrestrialEatingTest : public AnimalWorld {
protected:
    void SetUp() override {
        AnimalWorld::SetUp();
        Build(true, false, true);
        world->WaterLevel = NatureLib::GetDepth(50, 50) - 3;  // dry land everywhere
        ZoomViewCameraController::Instance()->ResetAt({50, 0, 50});
        sfc = SubFoilageController::Instance();
        ASSERT_TRUE(sfc);
        // Both sound hooks append the bare name to the same list, so a test can count a sound
        // without knowing which hook played it. The species and the position are dropped.
        AnimalEffects::PlaySpecies = [this](AnimalCategory, std::string_view name, const Vector3&) {
            sounds.emplace_back(name);
        };
        AnimalEffects::PlayGlobal = [this](std::string_view name, const Vector3&) { sounds.emplace_back(name); };
    }
    // The animal must be a ground animal, because the result is a reference and cannot stand for a
    // failed cast.
    static TerrestrialBehaviour& Brain(AnimalGameObject* a) {
        EXPECT_TRUE(a);
        return *dynamic_cast<TerrestrialBehaviour*>(a->animalBehaviour);
    }
    // An animal that chooses food only when the test asks (its meal time never comes by itself).
    TerrestrialBehaviour& Eater(AnimalCategory kind, const Vector2& at) {
        AnimalGameObject* a = SpawnStarted(kind, at);
        // Throws instead of asserting, because the ASSERT macros need a function returning void
        // and this one must return a reference.
        if (!a) throw std::runtime_error("no room for the animal");
        // With movement off the animal stays exactly where it was spawned, so the distances worked
        // out in the tests hold while other helpers run frames.
        a->Movement->SetEnabled(false);
        TerrestrialBehaviour& b = Brain(a);
        b.SetEnabled(false);
        return b;
    }
    // A thrown item, landed at the map point.
    FoodGameObject* Throw(const char* name, const Vector2& at) {
        auto* food = dynamic_cast<FoodGameObject*>(sfc->SpawnFeedFood(*content::FindFoodTemplate(name), at));
        EXPECT_TRUE(food);
        // Starts 1.5 units above the ground. Continue sets it going and the 0.4 s must be enough
        // to bring it to Droped, checked below. That time passes for the whole world, including
        // animals spawned earlier.
        food->transform().SetPosition({at.x, NatureLib::GetDepth(at) + 1.5f, at.y});
        food->Continue(nullptr);
        Run(0.4f);
        EXPECT_EQ(food->State(), FoodState::Droped);
        return food;
    }
    // A wild item growing at the map point.
    FoodGameObject* Grow(const char* name, const Vector2& at) {
        // No frames are run here, so the item may not be feedable yet on return. The caller has to
        // let time pass, by its own Run or through a later Throw.
        auto* food = dynamic_cast<FoodGameObject*>(sfc->SpawnFood(*content::FindFoodTemplate(name), at, nullptr, nullptr));
        EXPECT_TRUE(food);
        return food;
    }
    // Runs one frame after the removal, so the next case starts from a world that has been updated
    // without the animal. Callers do not use the animal or its behaviour after this.
    void Remove(AnimalGameObject* a) {
        ac->RemoveAnimal(a->AnimalInstance);
        Frame();
    }
    // The candidate is only the result of the last search; the claim is a separate field, Eater,
    // on the food. Null means that nothing is chosen.
    static engine::Component* Chosen(const TerrestrialBehaviour& b) { return b.candidateFood.Get(); }

    SubFoilageController* sfc = nullptr;
    std::vector<std::string> sounds;
};

// Distances from the fox at (50, 50): the loved berry at 7 beats an acorn at 1.8; the acorn at
// about 8.1 beats a mushroom at 1.8; of two acorns at 5 and about 3.2 the second is chosen.
// Preference decides first, and distance only between equals.
TEST_F(TerrestrialEatingTest, LovedFoodWinsOverNearerFoodAndDislikedFoodComesLast) {
    // A fox loves red berries, dislikes mushrooms and is indifferent to acorns.
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, Vector2>> items;
        int expected;  // index into items
    } cases[] = {
        {"loved far over neutral near", {{"Acorn", {51.8f, 50}}, {"RedBerry", {57, 50}}}, 1},
        {"neutral far over disliked near", {{"Mushroom", {51.8f, 50}}, {"Acorn", {58, 51}}}, 1},
        {"disliked when alone", {{"Mushroom", {53, 52}}}, 0},
        {"the nearer of two neutral", {{"Acorn", {55, 50}}, {"Acorn", {47, 49}}}, 1},
    };
    for (const Case& c : cases) {
        TerrestrialBehaviour& fox = Eater(AnimalCategory::Fox, {50, 50});
        std::vector<FoodGameObject*> items;
        for (const auto& [name, at] : c.items) items.push_back(Throw(name, at));
        fox.CheckForFood();
        EXPECT_EQ(Chosen(fox), items[static_cast<size_t>(c.expected)]) << c.name;
        Remove(fox.animalGameObject);
        // The items must go before the next case, or they would still lie around (50, 50) as
        // candidates for the next fox.
        for (FoodGameObject* f : items) f->DestroyMe();
        Frame();
    }
}

TEST_F(TerrestrialEatingTest, AClaimedItemIsTakenOverOnlyByAStrictlyNearerAnimal) {
    FoodGameObject* food = Throw("Acorn", {52, 50});
    TerrestrialBehaviour& claimant = Eater(AnimalCategory::Deer, {55, 50});  // 3 from it
    // The claim is set directly, without a meal, so only the comparison of distances is under
    // test.
    food->Eater = &claimant;
    struct Case {
        Vector2 at;
        bool takes;
    } cases[] = {{{49, 50}, false}, {{50, 48.5f}, true}};  // 3 away: equal, no; 2.5 away: nearer, yes
    // The first bear is not removed and the claim is not reset between cases. The second bear is
    // therefore still measured against the deer at 3 units: from (50, 48.5) to (52, 50) is the
    // root of 4 + 2.25, which is 2.5.
    for (const Case& c : cases) {
        TerrestrialBehaviour& other = Eater(AnimalCategory::Bear, c.at);
        other.CheckForFood();
        EXPECT_EQ(Chosen(other) == food, c.takes) << "from x " << c.at.x;
    }
    claimant.CheckForFood();
    EXPECT_EQ(Chosen(claimant), nullptr) << "its own claim is not a new candidate";
}

// The meal begins long after the search that chose its item: a flight or a chase may have taken the
// animal far from it, or a nearer animal may have claimed it since. Such an item is not claimed; one
// still within the 10 units searched is.
TEST_F(TerrestrialEatingTest, AChosenItemLeftBehindOrClaimedSinceIsNotTheMeal) {
    // The acorn lies at (55, 50), 5 units from where the fox first chooses it. The names give the
    // distance from movedTo to the acorn, for example (55, 59) is 9 away and within reach. In the
    // last case the fox stays at 5 while the bear claims from 1 unit.
    struct Case {
        const char* name;
        Vector2 movedTo;  // where the fox is when the meal is due
        bool searchedAgain, claimedByNearer, eats;
    } cases[] = {
        {"24 units away, searched again", {79, 50}, true, false, false},
        {"24 units away, no search since", {79, 50}, false, false, false},
        {"11 units away, no search since", {66, 50}, false, false, false},
        {"9 units away, no search since", {55, 59}, false, false, true},
        {"still beside it, claimed by a nearer bear", {50, 50}, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TerrestrialBehaviour& fox = Eater(AnimalCategory::Fox, {50, 50});
        FoodGameObject* acorn = Throw("Acorn", {55, 50});
        fox.CheckForFood();
        ASSERT_EQ(Chosen(fox), acorn);
        Movement& m = *fox.movement;
        // The position is written to both the movement and its transform, so the search and the
        // meal see the same place whichever of them they read.
        m.position = {c.movedTo.x, NatureLib::GetDepth(c.movedTo), c.movedTo.y};
        m.trans->SetPosition(m.position);
        AnimalGameObject* bear = nullptr;
        if (c.claimedByNearer) {
            bear = Eater(AnimalCategory::Bear, {56, 50}).animalGameObject;
            acorn->Eater = dynamic_cast<IFoodEater*>(bear->animalBehaviour);
        }
        const IFoodEater* claimBefore = acorn->Eater;
        // A repeated search has to clear the old candidate as well as find new ones. Without it
        // the stale candidate remains, and GoEat itself must reject it by distance.
        if (c.searchedAgain) {
            fox.CheckForFood();
            EXPECT_EQ(Chosen(fox), nullptr);
        }
        // Puts the meal clock past its period, so a refusal by GoEat comes from the item and not
        // from the meal being early.
        fox.eatTime = fox.eatPeriod + 1;
        EXPECT_EQ(fox.GoEat(), c.eats);
        EXPECT_EQ(fox.foodTarget.Get() == acorn, c.eats);
        EXPECT_EQ(acorn->Eater, c.eats ? &fox : claimBefore) << "the claim";
        // In the case that eats, the fox is in the middle of a meal here. It is put back to idle
        // before it and the acorn are removed.
        fox.SetTerrestrialState(TerrestrialState::IDLE);
        Remove(fox.animalGameObject);
        if (bear) Remove(bear);
        acorn->DestroyMe();
        Frame();
    }
}

TEST_F(TerrestrialEatingTest, AHungryAnimalShowingItsBubbleOnlyGoesForThrownFood) {
    TerrestrialBehaviour& hare = Eater(AnimalCategory::Hare, {50, 50});
    // The wild mushroom is 1.8 units away and loved, the thrown acorn about 6.1 away. The mushroom
    // wins the ordinary search on both counts, so choosing the acorn later can only come from the
    // hunger rule.
    FoodGameObject* wild = Grow("Mushroom", {51.8f, 50});
    FoodGameObject* thrown = Throw("Acorn", {56, 51});
    ASSERT_TRUE(wild && wild->Feedable()) << "the wild mushroom grows in view";
    hare.CheckForFood();
    EXPECT_EQ(Chosen(hare), wild) << "not hungry: the loved wild mushroom";
    EXPECT_FALSE(hare.WasHungry);

    hare.Hungry = true;
    hare.lastPopup = PopupPool::Instance()->Show(nullptr, Vector3(0), nullptr, 0, 1, 1);
    ASSERT_TRUE(hare.lastPopup);
    // Clears the mushroom left by the first search, so that the next check sees only what the
    // second search chose.
    hare.candidateFood.Reset();
    hare.CheckForFood();
    EXPECT_EQ(Chosen(hare), thrown) << "hungry with the bubble up: waits for what the player throws";
    EXPECT_TRUE(hare.WasHungry);
}

TEST_F(TerrestrialEatingTest, NothingIsEatenInTheOverview) {
    AnimalGameObject* a = SpawnStarted(AnimalCategory::Hare, {50, 50});
    Throw("Mushroom", {51, 50});
    world->SetViewMode(NatureViewMode::OverView, false);
    TerrestrialBehaviour& b = Brain(a);
    // The meal is due and a loved mushroom lies 1 unit away with the behaviour enabled, so the
    // overview is what must hold the hare back for the 5 seconds.
    b.eatTime = b.eatPeriod;
    for (float t = 0; t < 5; t += Step) {
        Frame();
        ASSERT_NE(b.terrestrialState(), TerrestrialState::EAT);
    }
}

TEST_F(TerrestrialEatingTest, TheReactionDependsOnTheKind) {
    TerrestrialBehaviour& b = Eater(AnimalCategory::Bear, {50, 50});
    FoodGameObject* acorn = Throw("Acorn", {53, 50});
    // LovedFood and DislikedFood are bit masks with one bit for each food category, so the same
    // acorn can be made loved, disliked, both or neither.
    const int acornBit = 1 << static_cast<int>(FoodCategory::Acorn);
    // The third case sets both bits and shows that dislike outranks love. For EatSad the window
    // starts and ends at the same moment, so it has no length for chewing. The first case leaves
    // lovingFood true, so the second also proves that it is cleared again.
    struct Case {
        int loved, disliked;
        std::string clip;
        Vector2 window;
        bool loving;
    } cases[] = {
        {acornBit, 0, "EatVeryHappy", b.EatVeryHappyChewRange, true},
        {0, acornBit, "EatSad", {b.EatSadReactionTime, b.EatSadReactionTime}, false},
        {acornBit, acornBit, "EatSad", {b.EatSadReactionTime, b.EatSadReactionTime}, false},
        {0, 0, "EatHappy", b.EatHappyChewRange, false},
    };
    for (const Case& c : cases) {
        b.LovedFood = c.loved;
        b.DislikedFood = c.disliked;
        const engine::AnimationClip* clip = nullptr;
        // The null clip and the window of -1 are values no case expects, so a call that leaves an
        // output unset is noticed.
        Vector2 window(-1);
        b.eatingBehaviour->GetFoodReactionAnimation(*acorn, clip, window);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name, c.clip) << "loved " << c.loved << " disliked " << c.disliked;
        EXPECT_EQ(window, c.window);
        EXPECT_EQ(b.eatingBehaviour->lovingFood, c.loving);
    }
}

TEST_F(TerrestrialEatingTest, ADislikedFoodIsSniffedShakenLeftAndNotTriedAgain) {
    AnimalGameObject* a = SpawnStarted(AnimalCategory::Fox, {50, 50});
    TerrestrialBehaviour& fox = Brain(a);
    FoodGameObject* mushroom = Throw("Mushroom", {51.8f, 50});
    // The reference turns empty when the item is destroyed, so it can be asked whether the
    // mushroom still exists before the raw pointer is used.
    engine::Ref<FoodGameObject> item(mushroom);
    fox.eatTime = fox.eatPeriod;
    bool ate = false, done = false;
    for (float t = 0; t < 12 && !done; t += Step) {
        Frame();
        // Remembers that the meal once began. The fox is not in EAT at first either, so without
        // this the loop would take the time before the meal for its end.
        ate = ate || fox.terrestrialState() == TerrestrialState::EAT;
        done = ate && fox.terrestrialState() != TerrestrialState::EAT;
    }
    ASSERT_TRUE(done) << "the fox went for the mushroom and left it";
    EXPECT_TRUE(item) << "the mushroom is still there";
    EXPECT_EQ(fox.lastEatenFood.Get(), mushroom);
    EXPECT_EQ(mushroom->Eater, nullptr) << "the claim is given up";
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "EatSniff"), 1);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "FoodEatDislikeEffect"), 1);
    // Whole names are compared, so the EatSniff counted above does not count as Eat.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Eat"), 0);
    EXPECT_EQ(fox.numberTimesAteFavouriteFood, 0);

    // The mushroom still lies there, unclaimed. With the candidate cleared first, a null result
    // means that this search passed over the item remembered in lastEatenFood.
    fox.candidateFood.Reset();
    fox.CheckForFood();
    EXPECT_EQ(Chosen(fox), nullptr) << "the same item is not the next meal";
}

TEST_F(TerrestrialEatingTest, AMealLostToAnotherAnimalOrToTheFoodGoingEndsInIdleOrThePendingEmigration) {
    AnimalGameObject* a = SpawnStarted(AnimalCategory::Deer, {50, 50});
    TerrestrialBehaviour& deer = Brain(a);
    TerrestrialBehaviour& rival = Eater(AnimalCategory::Bear, {60, 60});
    struct Case {
        const char* name;
        bool stolen;
        bool emigrating;
        AnimationState top;
    } cases[] = {{"taken by another", true, false, AnimationState::NONE},
                 {"vanished", false, false, AnimationState::NONE},
                 {"vanished while an emigration waits", false, true, AnimationState::EMIGRATE}};
    for (const Case& c : cases) {
        FoodGameObject* food = Throw("Acorn", {52, 50});
        // The candidate is set by hand, so the case does not depend on a search. GoEat then makes
        // the claim on the food, which is checked before it is taken away.
        deer.candidateFood = food;
        deer.eatTime = deer.eatPeriod + 1;
        ASSERT_TRUE(deer.GoEat());
        ASSERT_EQ(deer.terrestrialState(), TerrestrialState::EAT);
        EXPECT_EQ(food->Eater, &deer);
        BioSphere home({30, 30}, 6, 2, true);
        a->AnimalInstance->BioSphere = &home;
        // The emigration is requested during the meal and has to wait. When the food vanishes, the
        // deer must end in EMIGRATE rather than with no top state.
        if (c.emigrating) deer.emigrateBehaviour->Init({30, 0, 30}, 3);
        if (c.stolen)
            food->Eater = &rival;
        else
            food->DestroyMe();
        Run(0.1f);
        EXPECT_NE(deer.terrestrialState(), TerrestrialState::EAT) << c.name;
        EXPECT_EQ(deer.state(), c.top) << c.name;
        EXPECT_FALSE(deer.foodTarget) << c.name;
        // Only in this case does the food still exist; in the others the pointer must not be
        // followed after DestroyMe.
        if (c.stolen) {
            EXPECT_EQ(food->Eater, &rival) << "the other animal keeps its claim";
        }
        // The home sphere is local to this pass of the loop, so the animal must let go of it
        // before the pass ends. The emigration is stopped and the state reset so that the next
        // case can begin a new meal.
        a->AnimalInstance->BioSphere = nullptr;
        deer.StopEmigrating();
        deer.SetTerrestrialState(TerrestrialState::IDLE);
        if (c.stolen) food->DestroyMe();
        Frame();
    }
}

// A meal that gets nowhere is given up, each way by its own clock from the moment the animal sets off
// after its surprised look (or, at the food, from its arrival): held fast (stuck) after 2 s; running
// but never nearer (the food keeps 4 units ahead, as an obstacle it circles would) after 3 s; at the
// food but turned away from it every frame after 10 s (a half turn at the 20 degrees a second it turns
// there takes 9).
TEST_F(TerrestrialEatingTest, AnApproachThatGetsNowhereIsGivenUpInTime) {
    enum class Hold { Fast, Ahead, TurnedAway };
    struct Case {
        const char* name;
        Hold hold;
        float after;  // seconds from setting off, or from arriving
    } cases[] = {{"held fast", Hold::Fast, 2}, {"never nearer", Hold::Ahead, 3}, {"turned away at the food", Hold::TurnedAway, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimalGameObject* a = SpawnStarted(AnimalCategory::Deer, {40, 50});
        TerrestrialBehaviour& deer = Brain(a);
        Movement& m = *a->Movement;
        engine::Ref<FoodGameObject> food = Throw("Acorn", {43, 50});
        deer.candidateFood = food.Get();
        deer.eatTime = deer.eatPeriod + 1;
        ASSERT_TRUE(deer.GoEat());
        if (c.hold == Hold::Fast) m.SetEnabled(false);
        const TerrestrialEatingBehaviour& eating = *deer.eatingBehaviour;
        // Times of the three events, with -1 for not yet. Each is taken once, from the first frame
        // in which the event is seen.
        float setOff = -1, arrived = -1, gaveUp = -1;
        for (float t = 0; t < 25 && gaveUp < 0; t += Step) {
            Frame();
            ASSERT_TRUE(food);
            const float now = engine::Time::time;
            if (deer.terrestrialState() != TerrestrialState::EAT) {
                gaveUp = now;
                break;
            }
            ASSERT_FALSE(eating.IsEating()) << "never begins the meal";
            if (setOff < 0 && !eating.doingSurpriseFlag) setOff = now;
            // The food and the deer are not moved until the surprised look is over, since the
            // clocks being measured start from that point.
            if (setOff < 0) continue;
            const Vector3 eatAt = food->EatingPosition();
            if (c.hold == Hold::Ahead) {
                // Wherever it runs, the acorn lies 4 units east of it.
                const Vector3 p = m.position + Vector3(4, 0, 0);
                food->transform().SetPosition({p.x, NatureLib::GetDepth(p.x, p.z), p.z});
            }
            if (c.hold == Hold::TurnedAway) {
                // Set down a fifth of a unit from the acorn, its back to it, and kept so.
                if (arrived < 0) {
                    arrived = now;
                    m.SetEnabled(false);
                    m.position = eatAt + Vector3(0.2f, 0, 0);
                    m.trans->SetPosition(m.position);
                }
                // The deer stands on the positive x side of the acorn, and this yaw turns its back
                // to it. Setting it again after each frame undoes whatever turning the deer
                // managed, so it never comes to face the food.
                m.eulerAngles.y = 90;
                m.trans->SetEulerAngles(m.eulerAngles);
            }
        }
        ASSERT_GT(setOff, 0);
        ASSERT_GT(gaveUp, 0) << "gives up within 25 s";
        const float from = c.hold == Hold::TurnedAway ? arrived : setOff;
        ASSERT_GT(from, 0) << "reaches the food";
        // The limits leave room for times being read only once a frame: held fast, for example,
        // must end between 1.95 and 2.25 s after setting off. Giving up too early fails as well as
        // too late.
        EXPECT_GT(gaveUp - from, c.after - 0.05f);
        EXPECT_LT(gaveUp - from, c.after + 0.25f);
        EXPECT_EQ(deer.terrestrialState(), TerrestrialState::IDLE);
        EXPECT_FALSE(food->Eater) << "the claim is released";
        Remove(a);
        food->DestroyMe();
        Frame();
    }
}

TEST_F(TerrestrialEatingTest, ThrownFoodSlidesIntoTheMouthWhileChewedWildFoodStaysPut) {
    struct Case {
        bool thrown;
    } cases[] = {{true}, {false}};
    for (const Case& c : cases) {
        AnimalGameObject* a = SpawnStarted(AnimalCategory::Bear, {50, 50});
        TerrestrialBehaviour& bear = Brain(a);
        const Vector2 at(51.8f, 50);
        FoodGameObject* food = c.thrown ? Throw("BlueBerry", at) : Grow("BlueBerry", at);
        if (!c.thrown) Run(0.7f);  // grown in
        ASSERT_TRUE(food->Feedable());
        const Vector3 start = food->transform().Position();
        bear.candidateFood = food;
        bear.eatTime = bear.eatPeriod + 1;
        ASSERT_TRUE(bear.GoEat());
        float moved = 0;
        bool chewed = false;
        engine::Ref<FoodGameObject> item(food);
        for (float t = 0; t < 10 && item; t += Step) {
            Frame();
            // The frame just run may have finished the meal and destroyed the food, so this check
            // must come before the item is used.
            if (!item) break;
            chewed = chewed || bear.eating();
            const Vector3 mouth = a->ActiveBones->MouthBone->Position();
            const engine::AnimationState* clip = a->animalBehaviour->activeAnimation->GetState("EatVeryHappy");
            const engine::Vector2 window = bear.eatingBehaviour->currentChewingPeriod;
            // The same kind of window as in the reaction test: chewing counts after its start up
            // to and including its end. Movement outside it is not measured.
            const bool chewing = clip && clip->Time() > window.x && clip->Time() <= window.y;
            if (bear.eating() && chewing) {
                moved = std::max(moved, Vec3::Distance(item->transform().Position(), start));
                if (c.thrown) {
                    // The place of the food's own origin when its eating point is in the mouth. If
                    // the eating point were 0.1 above the origin, the goal would be 0.1 below the
                    // mouth. The food may never be farther from it than its starting place is,
                    // apart from rounding.
                    const Vector3 goal = mouth - (item->EatingPosition() - item->transform().Position());
                    EXPECT_LE(Vec3::Distance(item->transform().Position(), goal), Vec3::Distance(start, goal) + 1e-3f);
                }
            }
        }
        EXPECT_TRUE(chewed) << "thrown " << c.thrown;
        EXPECT_FALSE(item) << "eaten up, thrown " << c.thrown;
        if (c.thrown)
            EXPECT_GT(moved, 0.05f) << "pulled toward the mouth";
        else
            EXPECT_LT(moved, 1e-3f) << "growing food stays where it grew";
        EXPECT_EQ(bear.numberTimesAteFavouriteFood, 1) << "bears love blueberries";
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "EatIntense"), 1);
        // Emptied for the next case, which would otherwise count this meal's EatIntense too and
        // find two.
        sounds.clear();
        Remove(a);
    }
}

}  // namespace
}  // namespace florimo::testing
