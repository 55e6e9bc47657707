// The behaviour framework: state switches, pending emigration and death, home bookkeeping, wander
// targets, stepping aside, time-outs and clip ends, one-shot clips on the head, the base clip blend.
#include <gtest/gtest.h>

#include "src/animals/SleepingBehaviour.h"
#include "src/ecosystem/BioSphere.h"
#include "src/foundation/Vectors.h"
#include "tests/animals/AnimalWorld.h"

namespace florimo::testing {
namespace {
using engine::Vector2;
using engine::Vector3;

// Exercises the generic animal behaviour, which each test gets by spawning an animal whose species
// behaviour has been replaced by the base one. A test plants timers, targets or blends in the
// behaviour and then either calls one of its methods or lets frames run until the state changes.
// Death and emigration are handed to helper behaviours whose target points also tell whether such
// a journey is pending, with the zero vector for none. Where a position or a blend must hold
// still, the movement or the behaviour is switched off first.
class BehaviourTest : public AnimalWorld {
protected:
    void SetUp() override {
        AnimalWorld::SetUp();
        // Spawn reads this flag, so it has to be set before the first animal is spawned.
        baseBehaviour = true;
        Build();
    }
    AnimalBehaviour& Brain(AnimalGameObject* a) {
        EXPECT_TRUE(a);
        return *a->animalBehaviour;
    }
    // Runs frames with the behaviour switched off but its clip bookkeeping going on.
    void RunClips(AnimalBehaviour& b, float seconds) {
        // The small margin keeps rounding in the summed time from adding a frame: 0.5 s gives 30
        // frames.
        for (float t = 0; t < seconds - 1e-4f; t += Step) {
            Frame();
            // With the behaviour off no frame calls this, and without it the end of a clip would
            // go unnoticed.
            b.AnimationUpdate();
        }
    }
};

TEST_F(BehaviourTest, SwitchingToTheCurrentStateDoesNothingButSleepRestarts) {
    AnimalBehaviour& b = Brain(SpawnStarted(AnimalCategory::Hare, {50, 50}));
    ASSERT_EQ(b.state(), AnimationState::IDLE);
    // A planted value: still 1.5 after the call means that the switch was ignored, while a real
    // change of state would set it to 0.
    b.timeInState = 1.5f;
    b.SwitchState(AnimationState::IDLE);
    EXPECT_FLOAT_EQ(b.timeInState, 1.5f);

    // No tree: the sleeper lies down where it stands; entering SLEEP again starts it over.
    b.SwitchState(AnimationState::SLEEP);
    ASSERT_EQ(b.sleepingBehaviour->state, SleepingState::GOING_TO_SLEEP);
    // Moves the sleeper on by hand, so that falling back to GOING_TO_SLEEP proves a restart.
    b.sleepingBehaviour->state = SleepingState::WALKING;
    b.timeInState = 1.5f;
    b.SwitchState(AnimationState::SLEEP);
    EXPECT_EQ(b.sleepingBehaviour->state, SleepingState::GOING_TO_SLEEP);
    EXPECT_FLOAT_EQ(b.timeInState, 0);
    EXPECT_TRUE(b.IgnoreNeighbours());
}

// Death and emigration exclude each other: the order to emigrate clears the die point, and what is
// left pending decides how an interrupted animal goes on.
TEST_F(BehaviourTest, AnEmigrationOrderCancelsADeath) {
    AnimalGameObject* a = SpawnStarted(AnimalCategory::Deer, {50, 50});
    AnimalBehaviour& b = Brain(a);
    b.GoDie();
    ASSERT_NE(b.dieBehaviour->diePoint, Vector3(0));
    b.EmigrateTo({60, 70}, 3);
    EXPECT_EQ(b.state(), AnimationState::EMIGRATE);
    EXPECT_EQ(b.dieBehaviour->diePoint, Vector3(0));
    EXPECT_EQ(b.emigrateBehaviour->emigrationPoint, Vector3(60, 0, 70));

    BioSphere home({30, 40}, 8, 2, true);
    a->AnimalInstance->BioSphere = &home;
    // Interrupts the journey without finishing it, which leaves the emigration point set for
    // PendingMovement to find.
    b.SwitchState(AnimationState::IDLE);
    EXPECT_TRUE(b.PendingMovement());
    EXPECT_EQ(b.state(), AnimationState::EMIGRATE) << "the emigration resumes, toward home; the death does not";
    // The resumed journey aims at the home and no longer at the point first ordered, with half the
    // home's size of 8 as its radius.
    EXPECT_EQ(b.emigrateBehaviour->emigrationPoint, Vector3(30, 0, 40));
    EXPECT_FLOAT_EQ(b.emigrateBehaviour->emigrationRadius, 4);

    a->AnimalInstance->BioSphere = nullptr;
    b.SwitchState(AnimationState::IDLE);
    EXPECT_TRUE(b.PendingMovement());
    EXPECT_EQ(b.state(), AnimationState::DIE) << "no home to go to: it leaves the map";

    AnimalBehaviour& calm = Brain(SpawnStarted(AnimalCategory::Deer, {20, 20}));
    // With neither point set the call returns false and leaves the state alone.
    EXPECT_FALSE(calm.PendingMovement());
    EXPECT_EQ(calm.state(), AnimationState::IDLE);
}

TEST_F(BehaviourTest, TimeOutsideHomeShrinksOnlyWellInsideAndMayGoNegative) {
    BioSphere home({50, 50}, 4, 2, true);
    AnimalGameObject* a = SpawnStarted(AnimalCategory::Bear, {50, 50});
    a->AnimalInstance->BioSphere = &home;
    a->Movement->SetEnabled(false);  // the test places the animal
    AnimalBehaviour& b = Brain(a);
    // The frame run at spawning may have counted already.
    b.timeOutsideHome = 0;
    struct Leg {
        float x, seconds, expected;
    } legs[] = {{56, 1, 1}, {53, 1, 1}, {51, 1.5f, -0.5f}};
    // The legs add up, with the home of size 4 centred at x 50. At distance 6 one second is added,
    // at distance 3 the time stands still although the animal is inside, and at distance 1 it
    // falls by 1.5 s, from 1 to -0.5.
    for (const Leg& leg : legs) {
        a->transform().SetPosition({leg.x, 0, 50});
        Run(leg.seconds);
        EXPECT_NEAR(b.timeOutsideHome, leg.expected, 0.03f) << "at x " << leg.x;
    }
    EXPECT_NEAR(b.distanceToBiosphere, 1, 1e-4f);
}

TEST_F(BehaviourTest, WanderTargetsStayNearTheAnimalOrItsHome) {
    AnimalGameObject* a = SpawnStarted(AnimalCategory::Wolf, {50, 50});
    AnimalBehaviour& b = Brain(a);
    const Vector3 at = a->transform().Position();
    // Targets are drawn at random, so the bounds are tried on many draws.
    for (int i = 0; i < 300; ++i) {
        const float d = Vec3::Distance(b.GetPositionInRange(5, 2, true), at);
        ASSERT_GE(d, 5 - 1e-3f);
        // The upper bound is the range less the minimum distance: 30 - 5 = 25 here, and 6 - 1 = 5
        // around the home below.
        ASSERT_LE(d, 25 + 1e-3f) << "a homeless animal wanders within 30 units";
    }
    BioSphere home({20, 30}, 6, 2, true);
    a->AnimalInstance->BioSphere = &home;
    // Past the limit the targets are drawn around the home. It lies about 36 units from the
    // animal, so targets near the animal would fail the check.
    b.timeOutsideHome = b.MaxTimeOutHome + 1;
    for (int i = 0; i < 300; ++i) {
        const Vector3 p = b.GetPositionInRange(1, 2, true);
        // The home's position is a map point, whose second coordinate is the world's z.
        const float d = glm::length(Vector2(p.x, p.z) - home.Position);
        ASSERT_GE(d, 1 - 1e-3f);
        ASSERT_LE(d, 5 + 1e-3f) << "long away from home: targets around home";
    }
}

TEST_F(BehaviourTest, BumpingIntoAStandingAnimalStepsAsideUnlessGoingForFood) {
    AnimalGameObject* a = SpawnStarted(AnimalCategory::Hare, {50, 50});
    AnimalGameObject* other = SpawnStarted(AnimalCategory::Hare, {52, 50});
    AnimalBehaviour& b = Brain(a);
    struct Case {
        const char* name;
        float otherSpeed;
        bool food;
        bool stepsAside;
    } cases[] = {{"standing", 0, false, true}, {"moving", 0.8f, false, false}, {"with food", 0, true, false}};
    for (const Case& c : cases) {
        // Walking to where it already stands leaves the movement finished, so an unfinished one
        // after the collision means a step aside.
        a->Movement->WalkTo(a->Movement->position);
        // Written straight into the measured speed, and no frame runs before the collision that
        // could measure it again.
        other->Movement->RealVelocityMagnitude = c.otherSpeed;
        b.foodTarget = c.food ? engine::Ref<engine::Component>(&other->transform()) : nullptr;
        b.OnCollision(other->AnimalInstance);
        EXPECT_EQ(!a->Movement->finished, c.stepsAside) << c.name;
    }
}

TEST_F(BehaviourTest, APredatorOrPreyOutOfReachIsLetGo) {
    AnimalGameObject* hare = SpawnStarted(AnimalCategory::Hare, {50, 50});
    AnimalGameObject* fox = SpawnStarted(AnimalCategory::Fox, {58, 50});
    // The chase is linked from both ends, and both links have to be dropped together.
    hare->Movement->prosecutor = fox->Movement;
    fox->Movement->quarry = hare->Movement;
    fox->Movement->SetEnabled(false);
    hare->Movement->SetEnabled(false);
    Frame();
    EXPECT_TRUE(hare->Movement->prosecutor) << "8 units: still within reach";
    fox->transform().SetPosition({61, 0, 50});
    // With the movement off, its own copy of the position has to be moved along with the
    // transform.
    fox->Movement->position = fox->transform().Position();
    // The fox is now 11 units away instead of 8.
    Frame();
    EXPECT_FALSE(hare->Movement->prosecutor);
    EXPECT_FALSE(fox->Movement->quarry);
}

TEST_F(BehaviourTest, IdleTimesOutIntoLookingOrMoving) {
    // The two runs bracket the time-out: still idle 0.1 s before it, changed 0.1 s after. Which of
    // the two states follows is left open.
    AnimalBehaviour& b = Brain(SpawnStarted(AnimalCategory::Fox, {50, 50}));
    Run(b.maxIdleTime - 0.1f);
    EXPECT_EQ(b.state(), AnimationState::IDLE);
    Run(0.2f);
    EXPECT_TRUE(b.state() == AnimationState::LOOK || b.state() == AnimationState::MOVE);
}

TEST_F(BehaviourTest, LookingAroundEndsWithItsClip) {
    AnimalBehaviour& b = Brain(SpawnStarted(AnimalCategory::Deer, {50, 50}));
    ASSERT_TRUE(b.lookAroundAnimation);
    const float length = b.lookAroundAnimation->Length();
    // Makes sure the clip ends well before the general time-out, so that the switch to MOVE can be
    // put down to the clip.
    ASSERT_LT(length + 0.3f, b.maxTimeInState);
    b.SwitchState(AnimationState::LOOK);
    EXPECT_EQ(b.activeAnimationName, b.lookAroundAnimationName);
    Run(length * 0.5f);
    EXPECT_EQ(b.state(), AnimationState::LOOK);
    Run(length * 0.5f + 0.2f);
    EXPECT_EQ(b.state(), AnimationState::MOVE);
    EXPECT_TRUE(b.activeAnimationName.empty());
}

// From x 12 the nearest edge is x 0. Six seconds are far short of the 20 s after which a dying
// animal gives up, so its removal shows that it arrived.
TEST_F(BehaviourTest, ADyingAnimalRunsToTheEdgeAndIsRemovedThere) {
    AnimalGameObject* a = SpawnStarted(AnimalCategory::Hare, {12, 50});
    engine::Ref<AnimalGameObject> ref(a);
    a->GoDie();
    EXPECT_EQ(a->animalBehaviour->dieBehaviour->diePoint.x, 0);
    Run(6);
    EXPECT_FALSE(ref) << "gone before 20 s";
    EXPECT_EQ(ac->AnimalCount(), 0);
}

TEST_F(BehaviourTest, ADyingOrEmigratingAnimalThatCannotArriveGivesUpAfterTwentySeconds) {
    AnimalGameObject* dying = SpawnStarted(AnimalCategory::Bear, {50, 50});
    AnimalGameObject* emigrant = SpawnStarted(AnimalCategory::Bear, {60, 60});
    engine::Ref<AnimalGameObject> ref(dying);
    // Without movement neither animal can reach its goal, which leaves the time-out as the way to
    // end the journey.
    dying->Movement->SetEnabled(false);
    emigrant->Movement->SetEnabled(false);
    dying->GoDie();
    emigrant->EmigrateTo({10, 10}, 2);
    Run(19.8f);
    EXPECT_TRUE(ref);
    EXPECT_EQ(emigrant->animalBehaviour->state(), AnimationState::EMIGRATE);
    Run(0.4f);
    // Giving up on the emigration turns into dying, and the point is cleared so that the journey
    // cannot be resumed.
    EXPECT_EQ(emigrant->animalBehaviour->state(), AnimationState::DIE);
    EXPECT_EQ(emigrant->animalBehaviour->emigrateBehaviour->emigrationPoint, Vector3(0));
    Run(0.6f);
    EXPECT_FALSE(ref);
}

// The same clip is played in water, on land and in water again. In water the swimming stroke has
// to go on, so the clip is mixed onto the head in its own layer and the base clips do not wait for
// it.
TEST_F(BehaviourTest, WhileSwimmingAOneShotClipMovesOnlyTheHead) {
    AnimalGameObject* a = SpawnStarted(AnimalCategory::Hare, {50, 50});
    AnimalBehaviour& b = Brain(a);
    b.SetEnabled(false);
    const engine::AnimationClip* look = b.lookAroundAnimation.get();
    engine::Animation* player = b.activeAnimation.Get();
    ASSERT_TRUE(look && player);
    engine::AnimationState* s = player->GetState(look->name);

    b.swimingBlend = 0.6f;
    b.PlayAnimationInWater(look, 0.1f, true, 0);
    EXPECT_TRUE(b.animatingBlendSwim);
    EXPECT_FALSE(b.waitForAnimation);
    EXPECT_EQ(s->Layer(), AnimalBehaviour::HeadLayer);
    EXPECT_TRUE(s->HasMixingTransforms());

    // On land the clip takes the whole body, so the mix left from the swim has to be removed.
    b.swimingBlend = 0;
    b.PlayAnimationInWater(look, 0.1f, true, 0);
    EXPECT_FALSE(b.animatingBlendSwim);
    EXPECT_TRUE(b.waitForAnimation);
    EXPECT_EQ(s->Layer(), AnimalBehaviour::OneShotLayer);
    EXPECT_FALSE(s->HasMixingTransforms());

    b.swimingBlend = 0.6f;
    b.PlayAnimationInWater(look, 0.1f, true, 0);
    // Runs past the end of the clip, since the mix is undone by the clip bookkeeping and not by
    // the call that set it.
    RunClips(b, look->Length() + 0.2f);
    EXPECT_TRUE(b.activeAnimationName.empty());
    EXPECT_FALSE(b.animatingBlendSwim) << "the head-only mix ends with the clip";
    EXPECT_FALSE(s->HasMixingTransforms());
}

TEST_F(BehaviourTest, BaseClipsAreBlendedBySpeed) {
    AnimalBehaviour& b = Brain(SpawnStarted(AnimalCategory::Wolf, {50, 50}));
    b.SetEnabled(false);
    Movement& m = *b.movement;
    m.walkSpeed = 1;
    m.runSpeed = 3;
    // At 0.05 idle and walk share evenly. Running sets in above the walk speed of 1 and is full
    // 1.1 / 3, about 0.367, later: at 1.2 it has 0.2 / 0.367, about 0.55, and walking keeps 0.45.
    struct Case {
        float speed, idle, walk, run;
    } cases[] = {{0, 1, 0, 0},     {0.05f, 0.5f, 0.5f, 0}, {0.5f, 0, 1, 0},
                 {1.2f, 0, 1 - 0.2f / (1.1f / 3), 0.2f / (1.1f / 3)}, {3, 0, 0, 1}};
    for (const Case& c : cases) {
        // The real and the animated speed are set alike, so no smoothing between them shifts the
        // blend.
        m.RealVelocityMagnitude = b.speedAnimation = c.speed;
        // No one-shot clip holds a share of the blend, so the base clips get all of it.
        b.currentAnimationBlend = 0;
        b.waitForAnimation = false;
        b.AnimationUpdate();
        EXPECT_NEAR(b.idleBlend, c.idle, 1e-4f) << c.speed;
        EXPECT_NEAR(b.walkBlend, c.walk, 1e-4f) << c.speed;
        EXPECT_NEAR(b.runBlend, c.run, 1e-4f) << c.speed;
        for (engine::Animation* player : {b.AnimationComponent.Get(), b.LODAnimationComponent.Get()})
            EXPECT_NEAR(player->GetState(b.walkAnimationName)->Weight(), c.walk, 1e-4f) << "both players";
    }
}

TEST_F(BehaviourTest, AViewSwitchCarriesTheOneShotClipOverToTheOtherModel) {
    AnimalBehaviour& b = Brain(SpawnStarted(AnimalCategory::Deer, {50, 50}));
    b.SetEnabled(false);
    const engine::AnimationClip* look = b.lookAroundAnimation.get();
    engine::Animation* lod = b.LODAnimationComponent.Get();
    engine::Animation* zoom = b.AnimationComponent.Get();
    // The world is built in the map view, so the distant model's player is the active one at
    // first.
    ASSERT_EQ(b.activeAnimation, lod);
    b.PlayAnimation(look, 0, false, 0);
    Run(0.3f);
    const float time = lod->GetState(look->name)->Time();
    // Well past zero, so that the equal times below cannot come from a clip that merely started
    // over.
    ASSERT_GT(time, 0.2f);
    b.SwitchAnimationComponent(false);
    EXPECT_EQ(b.activeAnimation, zoom);
    EXPECT_TRUE(zoom->IsPlaying(look->name));
    EXPECT_FLOAT_EQ(zoom->GetState(look->name)->Time(), time);
    // The old player has to stop, or the clip would go on running on the model left behind.
    EXPECT_FALSE(lod->IsPlaying());
}

}  // namespace
}  // namespace florimo::testing
