// The sleeping state: where an animal lies down, who puffs on its breaths and when, the random wake
// checks, being woken by another order, deep water at bedtime, and a whole night for a small group.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "content/effects/EffectsContent.h"
#include "content/light/LightContent.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "src/animals/Bones.h"
#include "src/animals/SleepingBehaviour.h"
#include "src/animals/effects/AnimalParticleEffects.h"
#include "src/cameras/CameraController.h"
#include "src/cameras/CullableCamera.h"
#include "engine/render/MeshRenderer.h"
#include "src/ecosystem/BioSphere.h"
#include "src/foundation/Vectors.h"
#include "src/light_sound/LightController.h"
#include "tests/animals/AnimalWorld.h"

namespace florimo::testing {
namespace {
using engine::Vector2;
using engine::Vector3;

float Horizontal(const Vector3& a, const Vector3& b) { return glm::length(Vector2(a.x - b.x, a.z - b.z)); }

class SleepingTest : public AnimalWorld {
protected:
    // The world with a day cycle held a quarter into the night (15 of its 60 s), and the effects.
    // Animals that must sleep on get a sleep offset below that.
    void BuildNight(bool zoom = false) {
        Build(zoom);
        engine::Scene& scene = runtime->ActiveScene();
        lights = &content::BuildDayCycle(scene, DayTime::Night);
        content::BuildEffects(scene);
        Frame();
        lights->ScrollTime(15);
        Frame();
    }
    static AnimalBehaviour& Brain(AnimalGameObject* a) { return *a->animalBehaviour; }
    static SleepingBehaviour& Sleeper(AnimalGameObject* a) { return *a->animalBehaviour->sleepingBehaviour; }
    // Brings the animal to bed and on until it sleeps.
    void PutToSleep(AnimalGameObject* a) {
        Brain(a).sleepOffset = 0.1f;
        Brain(a).SwitchState(AnimationState::SLEEP);
        for (int i = 0; i < 600 && Sleeper(a).state != SleepingState::SLEEPING; ++i) Frame();
        ASSERT_EQ(Sleeper(a).state, SleepingState::SLEEPING);
    }
    // Digs a lake deeper than 3 units below the water around (50, 50).
    void DigLake() {
        for (int i = 0; i < 20 && NatureLib::GetDepth(50, 50) > world->WaterLevel - 4; ++i)
            NatureLib::ToolRaise(50, 50, 9, -1.6f, 0.15f, 0.5f);
        ASSERT_LT(NatureLib::GetDepth(50, 50), world->WaterLevel - 3);
    }

    LightController* lights = nullptr;
};

TEST_F(SleepingTest, TheSleeperLiesDownBesideTheNearestTreeOrWhereItStands) {
    BuildNight();
    struct Case {
        const char* name;
        Vector2 tree;  // zero: no tree
        SleepingState first;
        bool runs;
    } cases[] = {{"no tree", {0, 0}, SleepingState::GOING_TO_SLEEP, false},
                 {"a tree 25 units away", {75, 50}, SleepingState::WALKING_TO_SLEEP_SPOT, true},
                 {"a tree 5 units away", {45, 50}, SleepingState::WALKING_TO_SLEEP_SPOT, false}};
    for (const Case& c : cases) {
        TreeObjectInstance* tree = c.tree != Vector2(0) ? Plant(c.tree) : nullptr;
        AnimalGameObject* a = SpawnStarted(AnimalCategory::Hare, {50, 50});
        Brain(a).sleepOffset = 0.1f;
        Movement& m = *a->Movement;
        m.WalkProbability = 1;  // where the choice is free, it walks
        const Vector3 start = m.position;
        Brain(a).SwitchState(AnimationState::SLEEP);
        SleepingBehaviour& s = Sleeper(a);
        EXPECT_EQ(s.state, c.first) << c.name;
        if (!tree) {
            EXPECT_EQ(s.sleepSpot, Vector3(0));
            EXPECT_EQ(Brain(a).activeAnimationName, "GoToSleep");
            EXPECT_TRUE(Brain(a).IsSleeping());
            Run(3);
            EXPECT_LT(Horizontal(m.position, start), 0.05f) << "it sleeps where it stands";
            EXPECT_EQ(s.state, SleepingState::SLEEPING);
            EXPECT_EQ(Brain(a).idleAnimationName, "Sleep");
        } else {
            EXPECT_NEAR(Horizontal(s.sleepSpot, tree->Positions), Brain(a).animalRadius + tree->CollisionRadius, 1e-3f);
            EXPECT_FLOAT_EQ(s.sleepSpot.y, tree->Positions.y);
            EXPECT_EQ(m.MaxSpeed, c.runs ? m.runSpeed : m.walkSpeed) << "more than 10 units away: it runs";
            EXPECT_FALSE(Brain(a).IsSleeping());
            for (int i = 0; i < 60 * 30 && s.state == SleepingState::WALKING_TO_SLEEP_SPOT; ++i) Frame();
            EXPECT_EQ(s.state, SleepingState::GOING_TO_SLEEP);
            EXPECT_LT(Horizontal(m.position, s.sleepSpot), 5 * Brain(a).animalRadius + 0.1f) << "arrived by the tree";
        }
        a->RemoveMe();
        Run(1);
    }
}

TEST_F(SleepingTest, AboutFortyPercentOfSleepersPuffAndNoneWhenInterrupted) {
    BuildNight();
    SleepingBehaviour& s = Sleeper(SpawnStarted(AnimalCategory::Fox, {50, 50}));
    int puffers = 0;
    constexpr int Tries = 2000;
    for (int i = 0; i < Tries; ++i) {
        s.AwakenStart();
        if (s.currentSleepingEffect == &SleepingBehaviour::ZEffect) ++puffers;
        ASSERT_EQ(s.finalSleepingEffect, &SleepingBehaviour::NoEffect);
    }
    EXPECT_NEAR(puffers / static_cast<float>(Tries), 0.4f, 0.04f);
}

// The effect bound to a sleeper fires on its breaths only while it sleeps and its effects are shown.
// The snore puff stands in for the bound effect: it stamps the time it fired.
TEST_F(SleepingTest, BreathsFireTheEffectOnlyWhileAsleepAndShown) {
    BuildNight();
    AnimalGameObject* a = SpawnStarted(AnimalCategory::Bear, {50, 50});
    ASSERT_TRUE(a->ActiveBones && a->ActiveBones->NoseBone);
    PutToSleep(a);
    a->animalBehaviour->SetEnabled(false);  // the test sets the states
    SleepingBehaviour& s = Sleeper(a);
    struct Case {
        const char* name;
        SleepingState state;
        bool shown;
        bool fires;
    } cases[] = {{"asleep in view", SleepingState::SLEEPING, true, true},
                 {"asleep, effects not shown (overview)", SleepingState::SLEEPING, false, false},
                 {"still lying down", SleepingState::GOING_TO_SLEEP, true, false},
                 {"waking up", SleepingState::WAKING_UP, true, false}};
    for (const Case& c : cases) {
        for (bool in : {true, false}) {
            Run(0.1f);
            s.state = c.state;
            a->AnimateFx = c.shown;
            s.currentSleepingEffect = &SleepingBehaviour::SnoringEffect;
            s.lastSnoreTime = -1;
            in ? a->animalBehaviour->OnBreathIn() : a->animalBehaviour->OnBreathOut();
            EXPECT_EQ(s.lastSnoreTime == engine::Time::time, c.fires) << c.name << (in ? ", breath in" : ", breath out");
        }
    }
}

// The real clips: the sleep clip's breaths puff at the nose of a sleeper in front of the zoom camera,
// never in the overview.
TEST_F(SleepingTest, SleepPuffsRiseInTheZoomViewOnly) {
    for (bool zoom : {true, false}) {
        BuildNight(zoom);
        Vector2 at(50, 50);
        if (zoom) {
            const engine::Transform& cam = CameraController::Instance()->MainCamera()->transform();
            const Vector3 ahead = cam.Position() + glm::normalize(Vector3(cam.Forward().x, 0, cam.Forward().z)) * 7.0f;
            at = Vector2(ahead.x, ahead.z);
        }
        AnimalGameObject* a = SpawnStarted(AnimalCategory::Hare, at);
        PutToSleep(a);
        Sleeper(a).currentSleepingEffect = &SleepingBehaviour::ZEffect;
        const engine::ParticleSystem* puffs = SleepEffect::Instance()->part.Get();
        ASSERT_TRUE(puffs);
        int most = 0;
        for (int i = 0; i < 60 * 8; ++i) {
            Frame();
            most = std::max(most, puffs->ParticleCount());
        }
        if (zoom)
            EXPECT_GT(most, 0) << "a sleeper near the zoom camera puffs";
        else
            EXPECT_EQ(most, 0) << "no puffs in the overview";
    }
}

TEST_F(SleepingTest, WakeChecksComeAtRandomIntervalsOfOneToThreePeriods) {
    BuildNight();
    AnimalGameObject* a = SpawnStarted(AnimalCategory::Deer, {50, 50});
    Brain(a).sleepOffset = 0.1f;
    PutToSleep(a);
    const float period = Brain(a).sleepCheckPeriod;
    ASSERT_FLOAT_EQ(period, 0.5f);
    std::vector<float> drawn;
    float last = Sleeper(a).wakeCheckTimer;
    for (int i = 0; i < 60 * 40; ++i) {
        Frame();
        const float now = Sleeper(a).wakeCheckTimer;
        if (now > last) drawn.push_back(now);
        last = now;
    }
    ASSERT_GE(drawn.size(), 15u);
    EXPECT_EQ(Sleeper(a).state, SleepingState::SLEEPING) << "still night: no check wakes it";
    const auto [lo, hi] = std::minmax_element(drawn.begin(), drawn.end());
    EXPECT_GE(*lo, period);
    EXPECT_LE(*hi, 3 * period);
    EXPECT_LT(*lo, 1.3f * period) << "the intervals spread over the whole range";
    EXPECT_GT(*hi, 2.7f * period);
}

TEST_F(SleepingTest, AHerdWakesAtDifferentMomentsWhenTheNightEnds) {
    BuildNight();
    std::vector<AnimalGameObject*> herd;
    for (int i = 0; i < 10; ++i) {
        herd.push_back(SpawnStarted(AnimalCategory::Deer, {30.0f + 4 * static_cast<float>(i), 50}));
        Brain(herd.back()).sleepOffset = 0.1f;
        Brain(herd.back()).SwitchState(AnimationState::SLEEP);
    }
    Run(8);
    for (AnimalGameObject* a : herd) ASSERT_EQ(Sleeper(a).state, SleepingState::SLEEPING);
    lights->JumpTo(DayTime::Day);
    std::set<int> wakeFrames;
    int frame = 0;
    std::vector<bool> woke(herd.size(), false);
    for (; frame < 60 * 3; ++frame) {
        Frame();
        for (size_t i = 0; i < herd.size(); ++i)
            if (!woke[i] && Sleeper(herd[i]).state != SleepingState::SLEEPING) {
                woke[i] = true;
                wakeFrames.insert(frame);
                EXPECT_LE(frame, 1.5f * 60 + 1) << "every check comes within three periods";
            }
    }
    EXPECT_EQ(std::count(woke.begin(), woke.end(), true), 10);
    EXPECT_GE(wakeFrames.size(), 5u) << "not all at once";
}

TEST_F(SleepingTest, AnOrderWhileAsleepPlaysTheWakeUpClipFirstAndTheNewStateWaits) {
    BuildNight();
    BioSphere home({80, 50}, 6, 2, true);
    AnimalGameObject* a = SpawnStarted(AnimalCategory::Deer, {50, 50});
    a->AnimalInstance->BioSphere = &home;
    AnimalBehaviour& b = Brain(a);
    PutToSleep(a);
    SleepingBehaviour& s = Sleeper(a);
    const Vector3 bed = a->Movement->position;

    b.EmigrateTo({80, 50}, 3);
    EXPECT_EQ(b.state(), AnimationState::EMIGRATE);
    EXPECT_EQ(s.state, SleepingState::WAKING_UP);
    EXPECT_EQ(b.activeAnimationName, "WakeUp");
    EXPECT_NEAR(b.fadeAnimationTime, 0.2f * 1.6f, 1e-4f) << "a fifth of the 1.6 s wake-up clip";
    EXPECT_FALSE(b.IsSleeping());
    EXPECT_EQ(s.currentSleepingEffect, &SleepingBehaviour::NoEffect);
    ASSERT_EQ(b.endingBehaviours.size(), 1u) << "the sleeper finishes in the background";
    Run(1.2f);
    EXPECT_LT(Horizontal(a->Movement->position, bed), 0.05f) << "it stays down while the clip plays";
    Run(1.5f);
    EXPECT_TRUE(b.endingBehaviours.empty());
    EXPECT_GT(Horizontal(a->Movement->position, bed), 1) << "then it runs off to its new home";
    EXPECT_EQ(b.idleAnimationName, b.originalIdleAnimationName);

    // Leaving before it lay down needs no wake-up clip.
    Plant({70, 70});
    b.SwitchState(AnimationState::SLEEP);
    ASSERT_EQ(s.state, SleepingState::WALKING_TO_SLEEP_SPOT);
    b.SwitchState(AnimationState::IDLE);
    EXPECT_TRUE(b.endingBehaviours.empty());
    EXPECT_NE(b.activeAnimationName, "WakeUp");
}

TEST_F(SleepingTest, ASwimmerSwimsOnUntilFiveSecondsOutOfDeepWater) {
    Build();
    DigLake();
    engine::Scene& scene = runtime->ActiveScene();
    lights = &content::BuildDayCycle(scene, DayTime::Night);
    Frame();

    // No tree and deep water: it gives up going to bed.
    AnimalGameObject* lost = SpawnStarted(AnimalCategory::Deer, {50, 50});
    Run(2);
    ASSERT_EQ(lost->Movement->swimingBlend, 1);
    Brain(lost).SwitchState(AnimationState::SLEEP);
    EXPECT_EQ(Brain(lost).state(), AnimationState::IDLE);
    lost->RemoveMe();
    Run(1);

    Plant({75, 75});
    AnimalGameObject* a = SpawnStarted(AnimalCategory::Deer, {50, 50});
    ASSERT_TRUE(a);
    Run(2);
    ASSERT_EQ(a->Movement->swimingBlend, 1);
    Brain(a).SwitchState(AnimationState::SLEEP);
    SleepingBehaviour& s = Sleeper(a);
    float outOfDeepWater = 0;
    float atRestart = -1;
    for (int i = 0; i < 60 * 120 && atRestart < 0; ++i) {
        const SleepingState before = s.state;
        Frame();
        if (a->Movement->swimingBlend == 1) {
            outOfDeepWater = 0;
            EXPECT_EQ(s.state, SleepingState::WALKING) << "swimming about";
            EXPECT_TRUE(a->Movement->Wander);
        } else {
            outOfDeepWater += Step;
        }
        if (before == SleepingState::WALKING && s.state != SleepingState::WALKING) atRestart = outOfDeepWater;
    }
    ASSERT_GE(atRestart, 0) << "it left the lake and went to bed";
    EXPECT_NEAR(atRestart, 5, 2 * Step);
    EXPECT_FALSE(a->Movement->Wander);
    EXPECT_EQ(s.state, SleepingState::WALKING_TO_SLEEP_SPOT);
}

// Progress through the night counts both of its light sets, so the sleepers do not all wake at
// midnight when the second one begins.
TEST_F(SleepingTest, SleepersSleepOnThroughMidnight) {
    BuildNight();
    ASSERT_EQ(lights->LightCycle[static_cast<size_t>(lights->CurrentLightSet())].DayTime, DayTime::Night);
    const float first = lights->LightCycle[static_cast<size_t>(lights->CurrentLightSet())].Duration;
    AnimalGameObject* a = SpawnStarted(AnimalCategory::Hare, {50, 50});
    Brain(a).sleepOffset = 0.4f;
    lights->ScrollTime(0.45f * 60 - lights->CurrentTime());  // past the sleeper's offset
    Frame();
    ASSERT_TRUE(Brain(a).IsSleepingTime());
    lights->ScrollTime(first - 0.45f * 60 + 1);  // one second into the second night set
    Frame();
    ASSERT_EQ(lights->LightCycle[static_cast<size_t>(lights->CurrentLightSet())].DayTime, DayTime::Night);
    ASSERT_LT(lights->NormalizedTime, 0.1f);
    EXPECT_TRUE(Brain(a).IsSleepingTime()) << "31 of 60 s of night have passed";
}

// A night of a hare and a deer by a tree: the hare walks to the tree, sleeps and wakes at dawn and
// wanders on; the deer was emigrating at bedtime, sleeps and then resumes its emigration.
TEST_F(SleepingTest, AWholeNight) {
    BuildNight();
    lights->HoldAt.reset();  // the night runs on: 45 s more of it, then the dawn
    TreeObjectInstance* tree = Plant({56, 50});
    BioSphere hareHome({50, 50}, 12, 2, true), deerHome({80, 40}, 6, 2, true);
    AnimalGameObject* hare = SpawnStarted(AnimalCategory::Hare, {50, 50}, &hareHome);
    AnimalGameObject* deer = SpawnStarted(AnimalCategory::Deer, {40, 54});
    deer->AnimalInstance->BioSphere = &deerHome;
    Brain(deer).EmigrateTo({80, 40}, 3);
    for (AnimalGameObject* a : {hare, deer}) Brain(a).sleepOffset = 0.05f;

    struct Log {
        bool slept = false, sleptAtMidnight = false, woke = false;
        float distanceToTree = 1e9f;
        Vector3 wokeAt{0};
    } logs[2];
    AnimalGameObject* both[] = {hare, deer};
    float t = 0;
    bool dawn = false;
    for (; t < 100; t += Step) {
        Frame();
        dawn = dawn || lights->DayTime() == DayTime::Dawn;
        for (int i = 0; i < 2; ++i) {
            AnimalBehaviour& b = Brain(both[i]);
            Log& log = logs[i];
            // Bedtime (until the animals decide it themselves).
            if (!log.slept && b.IsSleepingTime() && b.state() != AnimationState::SLEEP) b.SwitchState(AnimationState::SLEEP);
            if (b.IsSleeping() && Sleeper(both[i]).state == SleepingState::SLEEPING && !log.slept) {
                log.slept = true;
                log.distanceToTree = Horizontal(both[i]->Movement->position, tree->Positions);
            }
            if (log.slept && t > 20 && t < 25 && b.IsSleeping()) log.sleptAtMidnight = true;
            if (log.slept && !log.woke && !b.IsSleeping()) {
                log.woke = true;
                log.wokeAt = both[i]->Movement->position;
                EXPECT_TRUE(dawn) << "woke at " << t << " s, before the dawn";
            }
        }
    }
    // Beside the tree: the spot lies on its collision circle, and a sleeper that cannot get closer
    // (the other one lies there) lies down where it is.
    EXPECT_TRUE(logs[0].slept && logs[1].slept);
    EXPECT_LT(logs[0].distanceToTree, 2) << "the hare, from 6 units away";
    EXPECT_LT(logs[1].distanceToTree, 2) << "the deer, from 16 units away";
    EXPECT_TRUE(logs[0].sleptAtMidnight && logs[1].sleptAtMidnight);
    EXPECT_TRUE(logs[0].woke && logs[1].woke);
    EXPECT_NE(Brain(hare).state(), AnimationState::SLEEP) << "the hare goes on with its day";
    EXPECT_EQ(Brain(hare).idleAnimationName, Brain(hare).originalIdleAnimationName);
    EXPECT_LT(Horizontal(deer->Movement->position, Vector3(80, 0, 40)), Horizontal(logs[1].wokeAt, Vector3(80, 0, 40)) - 5)
        << "the deer headed on to its new home";
}

}  // namespace
}  // namespace florimo::testing
