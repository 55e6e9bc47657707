// The ground animals' behaviour: the inner states and the top level they set, forced switches, a
// predator's fatigue and its kid timings, fleeing from a tool, getting unstuck, chasing and letting go,
// group play, swimming (never resting, its speed, no sleep in the water, the splash going in and the
// drips after it), sleep at its time of day, and the gait blend by speed.
#include <gtest/gtest.h>

#include <cmath>

#include "content/effects/EffectsContent.h"
#include "content/light/LightContent.h"
#include "engine/anim/Animation.h"
#include "engine/render/Camera.h"
#include "src/animals/TerrestrialBehaviour.h"
#include "src/animals/TerrestrialEating.h"
#include "src/animals/effects/SwimEffects.h"
#include "src/cameras/CameraController.h"
#include "src/ecosystem/BioSphere.h"
#include "src/foundation/Vectors.h"
#include "src/light_sound/LightController.h"
#include "tests/animals/AnimalWorld.h"

namespace florimo::testing {
namespace {
using engine::Vector2;
using engine::Vector3;

// Checks the ground animals' states, timers, targets and clip weights. Most tests freeze an animal
// with Still, write its fields by hand and call a single update method, which makes the expected
// numbers exact. Timers are often set a whole or half frame short of a limit, because the updates
// add one deltaTime before they compare. The tests of chase, flight and water use live animals
// instead and run frames until a state appears or a time limit passes.
class TerrestrialTest : public AnimalWorld {
protected:
    void SetUp() override {
        AnimalWorld::SetUp();
        Build();
    }
    // For ground animals only, since the cast result is dereferenced even after a failed check.
    static TerrestrialBehaviour& Brain(AnimalGameObject* a) {
        EXPECT_TRUE(a);
        auto* t = dynamic_cast<TerrestrialBehaviour*>(a->animalBehaviour);
        EXPECT_TRUE(t);
        return *t;
    }
    // An animal whose behaviour and movement the test drives by hand.
    TerrestrialBehaviour& Still(AnimalCategory kind, const Vector2& at) {
        AnimalGameObject* a = SpawnStarted(kind, at);
        // Switching off both parts stops the frame loop from acting on the animal, while the tests
        // can still call their methods directly.
        a->Movement->SetEnabled(false);
        TerrestrialBehaviour& b = Brain(a);
        b.SetEnabled(false);
        return b;
    }
};

TEST_F(TerrestrialTest, EachInnerStateSetsItsTopLevelState) {
    struct Case {
        TerrestrialState inner;
        AnimationState top;
    } cases[] = {{TerrestrialState::WALK, AnimationState::MOVE},
                 {TerrestrialState::IDLE, AnimationState::NONE},
                 {TerrestrialState::RUN, AnimationState::MOVE},
                 {TerrestrialState::EAT, AnimationState::NONE},
                 {TerrestrialState::NONE, AnimationState::NONE}};  // NONE leaves the top level as it was
    TerrestrialBehaviour& b = Still(AnimalCategory::Deer, {50, 50});
    ASSERT_EQ(b.terrestrialState(), TerrestrialState::IDLE) << "it starts standing";
    ASSERT_EQ(b.state(), AnimationState::NONE);
    // One deer goes through the table in order, so every row starts from the state that the row
    // before left behind.
    for (const Case& c : cases) {
        b.SetTerrestrialState(c.inner);
        EXPECT_EQ(b.terrestrialState(), c.inner);
        EXPECT_EQ(b.state(), c.top) << "inner " << static_cast<int>(c.inner);
    }
    // In the table the top level was already NONE before the last row, which cannot tell untouched
    // from set to NONE. Starting from MOVE shows the difference.
    b.SwitchState(AnimationState::MOVE);
    b.SetTerrestrialState(TerrestrialState::NONE);
    EXPECT_EQ(b.state(), AnimationState::MOVE);
}

TEST_F(TerrestrialTest, SwitchingToTheCurrentInnerStateDoesNothingUnlessTheTopLevelLooksOrSleeps) {
    TerrestrialBehaviour& b = Still(AnimalCategory::Deer, {50, 50});
    b.SetTerrestrialState(TerrestrialState::WALK);
    // A hand-picked target serves as a marker: it survives only if the second switch to WALK
    // really does nothing.
    const Vector3 target(60, 0, 55);
    b.movement->UpdateTarget(target);
    b.SetTerrestrialState(TerrestrialState::WALK);
    EXPECT_EQ(b.movement->target, target) << "a walk that goes on keeps its target";

    // Only the top level is switched by hand here, and the request for WALK that follows must
    // still count as a fresh start.
    b.SwitchState(AnimationState::LOOK);
    b.SetTerrestrialState(TerrestrialState::WALK);
    EXPECT_EQ(b.state(), AnimationState::MOVE) << "from looking around the walk restarts";
    // The restarted walk picks a target of its own, so the marker is gone.
    EXPECT_NE(b.movement->target, target);

    b.SwitchState(AnimationState::SLEEP);
    b.SetTerrestrialState(TerrestrialState::WALK);
    EXPECT_EQ(b.state(), AnimationState::MOVE) << "a sleeper woken to walk gets up";
}

TEST_F(TerrestrialTest, AChasingPredatorTiresAlongAQuinticCurveRestsThenStartsFresh) {
    TerrestrialBehaviour& fox = Still(AnimalCategory::Fox, {50, 50});
    TerrestrialBehaviour& hare = Still(AnimalCategory::Hare, {52, 50});
    fox.SetTerrestrialState(TerrestrialState::RUN);
    TerrestrialMoveBehaviour& move = *fox.terrestrialMoveBehaviour;
    fox.movement->quarry = hare.movement.Get();
    // The two values share one clock: the chase fills 0 to 8 s and the rest runs from there to 8 +
    // 3 = 11 s.
    move.chaseDuration = 8;
    move.movementPeriod = 3;
    const float dt = engine::Time::deltaTime;
    // The steps below rely on one call crossing a limit, which a frame of zero length would never
    // do.
    ASSERT_GT(dt, 0);
    // Fatigue = 1 - (t / 8)^5 while chasing, 0 while resting until 8 + 3 s.
    struct Case {
        // The coefficient is the strength left, so 1 means fresh: at 2 s it is 1 - 0.25^5 = 0.999,
        // at 6 s 1 - 0.75^5 = 0.763. Most of the tiring comes late in the chase.
        float movingTime, fatigue;
    } cases[] = {{2, 1 - std::pow(0.25f, 5.0f)}, {6, 1 - std::pow(0.75f, 5.0f)}, {8, 0}, {10, 0}};
    for (const Case& c : cases) {
        // One frame early, because the call adds deltaTime before it works out the coefficient.
        move.movingTime = c.movingTime - dt;
        move.FatigueUpdate();
        EXPECT_NEAR(fox.movement->fatigueCoeficient, c.fatigue, 1e-4f) << "after " << c.movingTime << " s";
    }
    // Half a frame before the end of the rest, so this single call crosses 11 s whatever the
    // rounding.
    move.movingTime = 11 - dt / 2;
    move.FatigueUpdate();
    EXPECT_FLOAT_EQ(move.movingTime, 0) << "rested: the chase starts afresh";
    EXPECT_FLOAT_EQ(fox.movement->fatigueCoeficient, 1);

    // Without prey the stamina recovers toward 0 s of running over the movement duration.
    fox.movement->quarry.Reset();
    // Without a quarry the clock runs backwards and is measured against the movement duration: one
    // frame above 3 s falls to 3, and 3 / 4 gives 1 - 0.75^5 again.
    move.movementDuration = 4;
    move.movingTime = 3 + dt;
    move.FatigueUpdate();
    EXPECT_NEAR(move.movingTime, 3, 1e-5f);
    EXPECT_NEAR(fox.movement->fatigueCoeficient, 1 - std::pow(0.75f, 5.0f), 1e-4f);
}

TEST_F(TerrestrialTest, KidsAndTeenagersChaseAndRunTwiceAsLongAndStartTwiceAsSoon) {
    TerrestrialBehaviour& b = Still(AnimalCategory::Wolf, {50, 50});
    // Both ends of each range are equal, so the random draw can give only one value.
    b.ChaseDurationRange = {6, 6};
    b.ChasePeriodRange = {1, 1};
    b.MovementDurationRange = {5, 5};
    b.MovementPeriodRange = {2, 2};
    TerrestrialMoveBehaviour& move = *b.terrestrialMoveBehaviour;
    struct Case {
        bool kid;
        float chaseDuration, chasePeriod, movementDuration, movementPeriod;
    } cases[] = {{false, 6, 1, 5, 2}, {true, 12, 0.5f, 10, 1}};
    // For the young the durations double and the periods halve: 6 becomes 12 and 5 becomes 10,
    // while 1 becomes 0.5 and 2 becomes 1.
    for (const Case& c : cases) {
        move.ComputeChaseTimes(c.kid);
        move.ComputeMovingTimes(c.kid);
        EXPECT_FLOAT_EQ(move.chaseDuration, c.chaseDuration) << "kid " << c.kid;
        EXPECT_FLOAT_EQ(move.chasePeriod, c.chasePeriod) << "kid " << c.kid;
        EXPECT_FLOAT_EQ(move.movementDuration, c.movementDuration) << "kid " << c.kid;
        EXPECT_FLOAT_EQ(move.movementPeriod, c.movementPeriod) << "kid " << c.kid;
    }
}

TEST_F(TerrestrialTest, AnAnimalRunningFromAToolKeepsFleeingStraightAwayFromEachDisturbance) {
    TerrestrialBehaviour& b = Still(AnimalCategory::Deer, {50, 50});
    const Vector3 p = b.movement->position;
    // This first call only has to start the run; the targets are checked on later calls, when the
    // deer is already running.
    b.OnFleeFrom(p + Vector3(-1, 0, 0), 2);
    EXPECT_EQ(b.terrestrialState(), TerrestrialState::RUN) << "a tool nearby makes it run";
    EXPECT_EQ(b.state(), AnimationState::MOVE);
    b.OnFleeFrom(p + Vector3(-1, 0, 0), 2);
    // The offset from the disturbance to the deer is multiplied by the radius and not normalised:
    // 1 x 2 = 2 here, and 1.5 x 2 = 3 for the next one.
    EXPECT_NEAR(b.movement->target.x, p.x + 2, 1e-4f);
    EXPECT_NEAR(b.movement->target.z, p.z, 1e-4f);
    b.OnFleeFrom(p + Vector3(0, 0, 1.5f), 2);
    EXPECT_NEAR(b.movement->target.x, p.x, 1e-4f);
    EXPECT_NEAR(b.movement->target.z, p.z - 3, 1e-4f) << "away from the new disturbance, scaled by the radius";
    // A disturbance leaves the animal at full strength for its flight.
    EXPECT_FLOAT_EQ(b.movement->fatigueCoeficient, 1);
}

// A tool at work beside an emigrating or dying animal (from 10 s after the order on) makes it run, and
// the pending emigration or death takes over again at once. The 20 s it has to reach its new home or
// the map's edge still count from when that was decided: held in place, the emigrant turns to dying
// at 20 s and is gone 20 s later, the dying animal is gone at 20 s (a removal fades for half a second).
TEST_F(TerrestrialTest, AToolAtWorkBesideAnEmigrantOrADyingAnimalDoesNotStopItsClock) {
    struct Case {
        const char* name;
        bool emigrating;
        float dieAt, goneAt;  // seconds from the order
    } cases[] = {{"dying", false, 0, 20}, {"emigrating", true, 20, 40}};
    BioSphere farHome({90, 90}, 6, 2, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimalGameObject* a = SpawnStarted(AnimalCategory::Deer, {40, 40});
        engine::Ref<AnimalGameObject> ref(a);
        a->Movement->SetEnabled(false);  // it never arrives
        TerrestrialBehaviour& b = Brain(a);
        a->AnimalInstance->BioSphere = &farHome;
        const float ordered = engine::Time::time;
        if (c.emigrating)
            b.EmigrateTo(farHome.Position, 0.5f * farHome.Radius);
        else
            a->GoDie();
        float died = c.emigrating ? -1 : ordered, gone = -1;
        const Vector3 tool = a->Movement->position + Vector3(1, 0, 0);
        for (float t = 0; t < c.goneAt + 3 && gone < 0; t += Step) {
            if (engine::Time::time - ordered >= 10) a->AnimalInstance->ToolInteractionAt(tool);
            Frame();
            if (!ref) {
                gone = engine::Time::time;
                break;
            }
            const AnimationState top = b.state();
            if (died < 0 && top == AnimationState::DIE) died = engine::Time::time;
            // Between the tool's run and the order taking over again it may be under way for a frame.
            if (top != AnimationState::MOVE) {
                ASSERT_EQ(top, died < 0 ? AnimationState::EMIGRATE : AnimationState::DIE) << "at " << t << " s";
            }
        }
        ASSERT_GE(died, 0) << "gave up the emigration";
        EXPECT_NEAR(died - ordered, c.dieAt, 0.1f);
        ASSERT_GT(gone, 0) << "left the map";
        EXPECT_GT(gone - ordered, c.goneAt);
        EXPECT_LT(gone - ordered, c.goneAt + 0.7f);
    }
}

TEST_F(TerrestrialTest, AStuckAnimalRunsAwayFromAWallOrPicksANewTarget) {
    TerrestrialBehaviour& b = Still(AnimalCategory::Bear, {50, 50});
    const Vector3 p = b.movement->position;
    b.SetTerrestrialState(TerrestrialState::WALK);
    // The goal lies 6 ahead along z, so the escape must point along -z. Its length is a fixed 2,
    // whatever the distance to the goal was.
    b.movement->UpdateTarget(p + Vector3(0, 0, 6));
    b.movement->inFrontOfWall = true;
    b.stuck = true;
    b.CheckStuck();
    EXPECT_EQ(b.terrestrialState(), TerrestrialState::RUN);
    EXPECT_NEAR(b.movement->target.x, p.x, 1e-4f);
    EXPECT_NEAR(b.movement->target.z, p.z - 2, 1e-4f) << "2 units back, away from where it wanted to go";
    EXPECT_FALSE(b.stuck);

    // With no wall ahead the animal has nothing to back away from, so the same flag leads to a new
    // target instead.
    b.movement->inFrontOfWall = false;
    b.stuck = true;
    const Vector3 before = b.movement->target;
    b.CheckStuck();
    EXPECT_NE(b.movement->target, before) << "a new target";
    EXPECT_FALSE(b.stuck);
    EXPECT_EQ(b.state(), AnimationState::MOVE);
}

TEST_F(TerrestrialTest, AFoxTakesANearHareAsQuarryRunsAndLetsItGoOutOfReach) {
    AnimalGameObject* fox = SpawnStarted(AnimalCategory::Fox, {50, 50});
    AnimalGameObject* hare = SpawnStarted(AnimalCategory::Hare, {53, 50});
    // The hare is frozen so that it cannot run; it stays 3 from the fox until the test moves it.
    hare->Movement->SetEnabled(false);
    hare->animalBehaviour->SetEnabled(false);
    TerrestrialBehaviour& b = Brain(fox);
    bool ran = false;
    for (float t = 0; t < 4 && !ran; t += Step) {
        Frame();
        // Quarry, inner state and top level must agree in the same frame.
        ran = b.movement->quarry.Get() == hare->Movement && b.terrestrialState() == TerrestrialState::RUN &&
              b.state() == AnimationState::MOVE;
    }
    ASSERT_TRUE(ran) << "the fox runs after the hare";

    // The hare is suddenly far away: the fox gives up and stops.
    hare->transform().SetPosition({80, hare->transform().Position().y, 80});
    // The hare's movement is off and does not follow the transform, so its position is written as
    // well. The new place is about 42 from where the fox started.
    hare->Movement->position = hare->transform().Position();
    // Called by hand to see the decision itself, before another frame lets the fox look for
    // something else.
    b.terrestrialMoveBehaviour->QuarryUpdate();
    EXPECT_FALSE(b.movement->quarry);
    // A target at its own position is how the fox is told to stop.
    EXPECT_NEAR(Vec3::Distance(b.movement->target, b.movement->position), 0, 1e-3f);
}

TEST_F(TerrestrialTest, AHareNearAFoxRunsFromIt) {
    AnimalGameObject* hare = SpawnStarted(AnimalCategory::Hare, {50, 50});
    AnimalGameObject* fox = SpawnStarted(AnimalCategory::Fox, {52, 51});
    // The fox is frozen, so the hare reacts to its mere presence about 2.2 away, and the distance
    // it gains is its own doing.
    fox->Movement->SetEnabled(false);
    fox->animalBehaviour->SetEnabled(false);
    TerrestrialBehaviour& b = Brain(hare);
    bool fled = false;
    for (float t = 0; t < 4 && !fled; t += Step) {
        Frame();
        fled = b.terrestrialState() == TerrestrialState::RUN && b.movement->prosecutor.Get() == fox->Movement;
    }
    ASSERT_TRUE(fled);
    Run(2);
    EXPECT_GT(Vec3::Distance(hare->transform().Position(), fox->transform().Position()), 4) << "it got away";
}

// Play runs on one clock, playTime: it may start when the clock passes playPeriodRange, and it
// ends when the clock passes playDuration.
TEST_F(TerrestrialTest, GroupPlayStartsWithItsProbabilityAndEndsAtItsDuration) {
    TerrestrialBehaviour& b = Still(AnimalCategory::Deer, {50, 50});
    TerrestrialMoveBehaviour& move = *b.terrestrialMoveBehaviour;
    const float dt = engine::Time::deltaTime;
    b.PlayProbability = 1;
    move.playPeriodRange = 1;
    // An end time on the same clock and not a length: with a start at 1 and this at 2, play lasts
    // 1 s.
    move.playDuration = 2;
    move.playTime = 1 - dt / 2;
    move.LeaderUpdate();
    EXPECT_TRUE(b.movement->groupalPlay) << "crossing the start time starts play";
    move.playTime = 2 - dt / 2;
    move.LeaderUpdate();
    EXPECT_FALSE(b.movement->groupalPlay) << "crossing the end time ends it";
    EXPECT_FLOAT_EQ(move.playTime, 0) << "and draws new times";
    EXPECT_GE(move.playPeriodRange, b.PlayPeriodRange.x);
    // The end time is the start plus a length, so its upper bound is the sum of both range ends.
    EXPECT_LE(move.playDuration, b.PlayPeriodRange.y + b.PlayDurationRange.y);

    b.PlayProbability = 0.5f;
    // A fixed seed makes the 400 draws, and so the count, the same on each run.
    engine::Random::InitState(1);
    int started = 0;
    for (int i = 0; i < 400; ++i) {
        // The flag and the clock are put back every round, so each round makes exactly one new
        // draw at the start time.
        b.movement->groupalPlay = false;
        move.playPeriodRange = 1;
        move.playDuration = 5;
        move.playTime = 1 - dt / 2;
        move.LeaderUpdate();
        started += b.movement->groupalPlay ? 1 : 0;
    }
    // 400 draws at one half have a standard deviation of 10, so 40 leaves four of them on either
    // side.
    EXPECT_NEAR(started, 200, 40);

    b.PlayProbability = 0;
    move.playTime = 0.5f;
    move.LeaderUpdate();
    // The clock does not even advance when the probability is zero.
    EXPECT_FLOAT_EQ(move.playTime, 0.5f) << "no play at all";
}

TEST_F(TerrestrialTest, TheGaitBlendFollowsTheSpeed) {
    TerrestrialBehaviour& b = Still(AnimalCategory::Deer, {50, 50});
    Movement& m = *b.movement;
    m.walkSpeed = 1;
    // The fade ends at 1.2 + 0.72 = 1.92. Speed 1.38 is 0.18 / 0.72 = a quarter of the way to the
    // run, 1.74 three quarters, and 4.0 is past the end.
    m.runSpeed = 3.6f;  // walk weight fades from 1.2 over (3.6 - 1.2) x 0.3 = 0.72
    b.RunAnimationSpeed = 1.3f;
    struct Case {
        // In the swimming row the swim blend of 0.4 leaves 0.6, shared equally by idle and walk as
        // 0.3 each. Half of the 0.4 goes to the swim clip, hence 0.2.
        float speed, swim, idle, walk, run, swimWeight;
    } cases[] = {
        {0.25f, 0, 0.5f, 0.5f, 0, 0},
        {1.38f, 0, 0, 0.75f, 0.25f, 0},
        {1.74f, 0, 0, 0.25f, 0.75f, 0},
        {4.0f, 0, 0, 0, 1, 0},
        // Swimming takes its share first; the idle-swim clip half of it at this speed.
        {0.25f, 0.4f, 0.3f, 0.3f, 0, 0.2f},
    };
    for (const Case& c : cases) {
        // Clears any one-shot clip, whose weight would otherwise upset the shares.
        b.currentAnimationBlend = 0;
        b.waitForAnimation = false;
        m.RealVelocityMagnitude = c.speed;
        m.swimingBlend = c.swim;
        b.AnimationUpdate();
        EXPECT_NEAR(b.idleBlend, c.idle, 1e-4f) << "speed " << c.speed;
        EXPECT_NEAR(b.walkBlend, c.walk, 1e-4f) << "speed " << c.speed;
        EXPECT_NEAR(b.runBlend, c.run, 1e-4f) << "speed " << c.speed;
        EXPECT_NEAR(b.swimingBlend, c.swimWeight, 1e-4f) << "speed " << c.speed;
    }
    // Clip speeds: walk 0.7 + 0.3 x speed / 1.2, run from 0.7 to 1.3 by speed / 3.6.
    m.swimingBlend = 0;
    m.RealVelocityMagnitude = 0.9f;
    b.AnimationUpdate();
    engine::Animation& player = *b.activeAnimation;
    // 0.9 / 1.2 = 0.75 gives a walk clip speed of 0.925, and 0.9 / 3.6 = 0.25 gives 0.85 for the
    // run clip.
    EXPECT_NEAR(player.GetState(b.walkAnimationName)->Speed(), 0.7f + 0.3f * 0.75f, 1e-4f);
    EXPECT_NEAR(player.GetState(b.runAnimationName)->Speed(), 0.7f + 0.6f * 0.25f, 1e-4f);

    // Turning on the spot shows a slow walk: the speed eases toward 0.5 x |turn| / 5.
    m.RealVelocityMagnitude = 0;
    // The sign is dropped, so a turn of -3 leads to 0.5 x 3 / 5 = 0.3.
    m.RotationVelocity = -3;
    b.speed = 0;
    // The speed closes in on its goal a little with each call, so it takes several to come within
    // the tolerance.
    for (int i = 0; i < 30; ++i) b.AnimationUpdate();
    EXPECT_NEAR(b.speed, 0.3f, 1e-4f);
}

// The weight rises over the first 0.4 s and falls over the last 0.4 s before the given duration of
// 2 s: 0.1 / 0.4 = 0.25 at the start, (2 - 1.7) / 0.4 = 0.75 near the end.
TEST_F(TerrestrialTest, AOneShotClipFadesInAndOutOverItsFadeLength) {
    TerrestrialBehaviour& b = Still(AnimalCategory::Deer, {50, 50});
    b.PlayAnimation(b.lookAroundAnimation.get(), 0.4f, true, 2);
    engine::AnimationState* s = b.activeAnimation->GetState(b.lookAroundAnimationName);
    ASSERT_TRUE(s);
    struct Case {
        float t, weight;
    } cases[] = {{0.1f, 0.25f}, {0.3f, 0.75f}, {1.0f, 1}, {1.7f, 0.75f}, {1.9f, 0.25f}};
    for (const Case& c : cases) {
        // The clip is moved by hand, so the weights depend on its time alone and not on how many
        // frames have run.
        s->SetTime(c.t);
        b.AnimationUpdate();
        EXPECT_NEAR(b.currentAnimationBlend, c.weight, 1e-4f) << "at " << c.t << " s";
    }
    s->SetTime(2.05f);
    b.AnimationUpdate();
    EXPECT_FALSE(b.waitForAnimation) << "cut short at its duration";
}

TEST_F(TerrestrialTest, EveryGroundSpeciesChewsInsideItsEatingClips) {
    const AnimalCategory ground[] = {AnimalCategory::Hare, AnimalCategory::Bear, AnimalCategory::Fox,
                                     AnimalCategory::Deer, AnimalCategory::Beaver, AnimalCategory::Wolf};
    float x = 20;
    for (AnimalCategory kind : ground) {
        // Adding 8 each time places the animals from x = 28 to x = 68, so they do not share a
        // spot.
        TerrestrialBehaviour& b = Still(kind, {x += 8, 50});
        const std::string name = content::SpeciesName(kind);
        ASSERT_TRUE(b.EatHappyAnimation && b.EatVeryHappyAnimation && b.EatSadAnimation && b.SwimAnimation) << name;
        // A window past the clip's end would never chew (or never refuse).
        EXPECT_LT(b.EatHappyChewRange.x, b.EatHappyChewRange.y) << name;
        EXPECT_LE(b.EatHappyChewRange.y, b.EatHappyAnimation->Length()) << name;
        EXPECT_LT(b.EatVeryHappyChewRange.x, b.EatVeryHappyChewRange.y) << name;
        EXPECT_LE(b.EatVeryHappyChewRange.y, b.EatVeryHappyAnimation->Length()) << name;
        EXPECT_GT(b.EatSadReactionTime, 0) << name;
        // Strictly less, because the refusal has to come while the clip is still playing.
        EXPECT_LT(b.EatSadReactionTime, b.EatSadAnimation->Length()) << name;
        EXPECT_NE(b.sleepAnimation, nullptr) << name;
    }
}

// No world is built in advance, because the tests need different ones and the second builds one
// for each of its two passes.
class TerrestrialWaterTest : public AnimalWorld {};

TEST_F(TerrestrialWaterTest, ASwimmingAnimalKeepsMovingAtItsSwimSpeedAndSleepsOnlyOnLand) {
    Build();
    // Night, so that the hare's time to sleep has come and only the water can keep it awake.
    content::BuildDayCycle(runtime->ActiveScene(), DayTime::Night);
    Frame();
    const float ground = NatureLib::GetDepth(50, 50);
    world->WaterLevel = ground + 3;  // deep water everywhere
    AnimalGameObject* a = SpawnStarted(AnimalCategory::Hare, {50, 50});
    auto& b = *dynamic_cast<TerrestrialBehaviour*>(a->animalBehaviour);
    b.sleepOffset = -1;  // sleepy at once
    bool rested = false;
    for (float t = 0; t < 10; t += Step) {
        Frame();
        // Looks at both state levels, since rest can show in either, and remembers a single
        // resting frame.
        rested = rested || b.state() == AnimationState::IDLE || b.state() == AnimationState::LOOK ||
                 b.terrestrialState() == TerrestrialState::IDLE || b.state() == AnimationState::SLEEP;
    }
    ASSERT_TRUE(b.Swiming());
    EXPECT_FALSE(rested) << "a swimmer never rests and never sleeps";
    // Nearly the whole 10 s; the margin covers the moments before the hare counts as swimming.
    EXPECT_GT(b.TimeSwiming, 9);

    // The switch is called directly to check what it does at once: leaving the water resets the
    // swimming time, and going back in makes the swim speed the limit.
    b.SetSwiming(false);
    EXPECT_GT(a->Movement->MaxSpeed, 0) << "back on land it walks on";
    EXPECT_FLOAT_EQ(b.TimeSwiming, 0);
    b.SetSwiming(true);
    EXPECT_FLOAT_EQ(a->Movement->MaxSpeed, a->Movement->SwimSpeed);

    // On land, at its time of day, it goes to sleep.
    world->WaterLevel = ground - 5;
    // Spawned only after the level has dropped, because an animal reads its water level when it
    // starts.
    AnimalGameObject* dry = SpawnStarted(AnimalCategory::Hare, {30, 30});
    auto& sleeper = *dynamic_cast<TerrestrialBehaviour*>(dry->animalBehaviour);
    sleeper.sleepOffset = -1;
    bool slept = false;
    for (float t = 0; t < 3 && !slept; t += Step) {
        Frame();
        slept = sleeper.state() == AnimationState::SLEEP;
    }
    EXPECT_TRUE(slept);
    // Sleep belongs to the top level alone, so no inner state stays active beside it.
    EXPECT_EQ(sleeper.terrestrialState(), TerrestrialState::NONE);
}

// A hare swims a while, then the water falls away under it: one splash as it goes in, and drops from
// its coat from one to five seconds after its last swimming frame, in the zoom view that looks at it
// but not in the overview.
TEST_F(TerrestrialWaterTest, ASplashGoingInAndDripsFromOneToFiveSecondsAfterLeavingTheWater) {
    // The same swim is played in both views. The splash is expected in each, the drips only in the
    // zoom view.
    for (const bool zoom : {true, false}) {
        SCOPED_TRACE(zoom ? "zoom view" : "overview");
        Build(zoom);
        content::BuildEffects(runtime->ActiveScene());
        std::vector<Vector3> splashes;
        AnimalEffects::PlayGlobal = [&splashes](std::string_view name, const Vector3& at) {
            if (name == "AnimalSplash") splashes.push_back(at);
        };
        const float ground = NatureLib::GetDepth(50, 50);
        world->WaterLevel = ground + 3;
        Vector2 at(50, 50);
        if (zoom) {  // seven units in front of the camera
            const engine::Transform& cam = CameraController::Instance()->MainCamera()->transform();
            // The view direction is flattened before it is normalised, so the hare stands seven
            // units away along the ground however far the camera tilts down.
            const Vector3 ahead =
                cam.Position() + glm::normalize(Vector3(cam.Forward().x, 0, cam.Forward().z)) * 7.0f;
            at = Vector2(ahead.x, ahead.z);
        }
        AnimalGameObject* a = SpawnStarted(AnimalCategory::Hare, at);
        auto& b = *dynamic_cast<TerrestrialBehaviour*>(a->animalBehaviour);
        Run(2);
        ASSERT_TRUE(b.Swiming());
        ASSERT_EQ(splashes.size(), 1u) << "once, going in";
        EXPECT_LT(Vec3::Distance(splashes[0], Vector3(at.x, 0, at.y)), 0.5f) << "where it went in";

        const engine::ParticleSystem* drops = WaterDripleBubbles::Instance()->part.Get();
        ASSERT_TRUE(drops);
        a->Movement->waterLevel = ground - 5;  // the level it swims by, read when it started
        Frame();
        ASSERT_FALSE(b.Swiming());
        // The drip times below count from the last swimming frame, not from the moment the level
        // was changed.
        const float left = b.LastSwimTime;
        float first = -1, last = -1;
        int dripping = 0;
        // Watching goes on 2 s past the expected end, so drips that last too long would be
        // noticed.
        while (engine::Time::time - left < 7) {
            Frame();
            // A burst fired at the end of a frame is seen once with an age under a frame.
            bool fresh = false;
            // The limit of one and a half frames accepts drops one frame old and rejects them at
            // two, so an older burst is not counted again.
            for (int i = 0; i < drops->ParticleCount(); ++i)
                fresh = fresh || drops->ParticleAge(i) < 1.5f * Step;
            if (!fresh) continue;
            const float since = engine::Time::time - left;
            // The -1 marks that nothing was seen yet; if no burst comes at all, the checks on the
            // first time fail.
            if (first < 0) first = since;
            last = since;
            ++dripping;
        }
        EXPECT_EQ(splashes.size(), 1u) << "no splash coming out";
        if (!zoom) {
            EXPECT_EQ(dripping, 0);
            continue;
        }
        // Fired while 1 < t < 5, each burst seen two or three frames later.
        EXPECT_GT(first, 1);
        // The few extra frames allow for the delay between a burst and the frame in which it is
        // seen.
        EXPECT_LT(first, 1 + 4 * Step);
        EXPECT_GT(last, 5 - Step);
        EXPECT_LT(last, 5 + 4 * Step);
        // Four seconds hold 4 / Step frames: at 60 frames a second that is 240, of which more than
        // 216 must show a new burst.
        EXPECT_GT(dripping, 0.9f * 4 / Step) << "a burst nearly every frame of the four seconds";
    }
}

}  // namespace
}  // namespace florimo::testing
