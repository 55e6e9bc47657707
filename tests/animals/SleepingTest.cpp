// The sleeping state: where an animal lies down, who puffs on its breaths and when, the random wake
// checks, being woken by another order or a pending one, deep water at bedtime, a whole night for a
// small group and a whole day cycle for every ground species.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "content/effects/EffectsContent.h"
#include "content/light/LightContent.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "src/animals/Bones.h"
#include "src/animals/SleepingBehaviour.h"
#include "src/animals/effects/AnimalParticleEffects.h"
#include "src/cameras/CameraController.h"
#include "src/ecosystem/BioSphere.h"
#include "src/foundation/Vectors.h"
#include "src/light_sound/LightController.h"
#include "src/world/CullableCamera.h"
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

// A night of a hare and a deer, who go to bed by themselves: both walk to the tree and sleep. In the
// middle of the night the deer's home moves: it wakes, runs to its new home and sleeps again by the
// tree there. At dawn both wake and go on with their day.
TEST_F(SleepingTest, AWholeNight) {
    BuildNight();
    lights->HoldAt.reset();  // the night runs on: 45 s more of it, then the dawn
    TreeObjectInstance* tree = Plant({56, 50});
    TreeObjectInstance* far = Plant({82, 43});
    BioSphere oldHome({50, 50}, 12, 2, true), newHome({80, 40}, 6, 2, true);
    // Checked references: an animal that a fault removes ends the test with a message, not a crash.
    const engine::Ref<AnimalGameObject> hare = SpawnStarted(AnimalCategory::Hare, {50, 50}, &oldHome);
    const engine::Ref<AnimalGameObject> deer = SpawnStarted(AnimalCategory::Deer, {44, 54}, &oldHome);
    for (AnimalGameObject* a : {hare.Get(), deer.Get()}) Brain(a).sleepOffset = 0.05f;

    struct Record {
        float sleptAt = -1, sleptAgainAt = -1, wokeAt = -1;
        float distanceToTree = 1e9f, distanceToFarTree = 1e9f;
        bool sleptAtMidnight = false;
    } hareLog, deerLog;
    constexpr float Move = 15;  // when the deer's home moves
    bool moved = false;
    for (float t = 0; t < 80; t += Step) {
        Frame();
        ASSERT_TRUE(hare && deer) << "an animal was removed at " << t << " s";
        const bool dawn = lights->DayTime() != DayTime::Night;
        for (auto [a, log] : {std::pair{hare.Get(), &hareLog}, std::pair{deer.Get(), &deerLog}}) {
            AnimalBehaviour& b = Brain(a);
            const bool asleep = b.IsSleeping() && Sleeper(a).state == SleepingState::SLEEPING;
            if (asleep && log->sleptAt < 0) {
                log->sleptAt = t;
                log->distanceToTree = Horizontal(a->Movement->position, tree->Positions);
            }
            if (asleep && moved && log->sleptAgainAt < 0 && a == deer) {
                log->sleptAgainAt = t;
                log->distanceToFarTree = Horizontal(a->Movement->position, far->Positions);
            }
            if (asleep && t > 16 && t < 25 && a == hare) log->sleptAtMidnight = true;
            if (dawn && log->wokeAt < 0 && !b.IsSleeping()) log->wokeAt = t;
            if (!dawn && log->sleptAt >= 0 && !b.IsSleeping() && b.state() != AnimationState::SLEEP && !(moved && a == deer))
                ADD_FAILURE() << (a == hare ? "the hare" : "the deer") << " got up at " << t << " s, in the night";
        }
        if (!moved && t >= Move) {
            ASSERT_GE(deerLog.sleptAt, 0) << "the deer sleeps when its home moves";
            deer->AnimalInstance->BioSphere = &newHome;
            Brain(deer.Get()).EmigrateTo(newHome.Position, 0.5f * newHome.Radius);
            EXPECT_EQ(Brain(deer.Get()).activeAnimationName, "WakeUp");
            moved = true;
        }
    }
    // Its spot is its radius plus the tree's from the tree; it lies down within five radii of the spot.
    auto beside = [](AnimalGameObject* a, const TreeObjectInstance* t) {
        return 6 * Brain(a).animalRadius + t->CollisionRadius + 0.05f;
    };
    EXPECT_GE(hareLog.sleptAt, 0);
    EXPECT_LT(hareLog.distanceToTree, beside(hare.Get(), tree)) << "the hare slept by the tree, from 6 units away";
    EXPECT_LT(deerLog.distanceToTree, beside(deer.Get(), tree)) << "the deer too, from 12 units away";
    EXPECT_TRUE(hareLog.sleptAtMidnight) << "the hare sleeps through midnight";
    EXPECT_GT(deerLog.sleptAgainAt, Move) << "the deer sleeps again after moving";
    EXPECT_LT(deerLog.distanceToFarTree, beside(deer.Get(), far)) << "by the tree at its new home";
    for (const Record* log : {&hareLog, &deerLog}) {
        EXPECT_GT(log->wokeAt, 45) << "both sleep until the dawn";
        EXPECT_LT(log->wokeAt, 45 + 3 * 0.5f + 0.1f) << "and wake within three check periods of it";
    }
    EXPECT_NE(Brain(hare.Get()).state(), AnimationState::SLEEP) << "the hare goes on with its day";
    EXPECT_EQ(Brain(hare.Get()).idleAnimationName, Brain(hare.Get()).originalIdleAnimationName);
}

// Lying down swaps the idle clip to the sleep clip once the go-to-sleep clip's 0.2 s cross-fade is
// over; waking swaps it back after the wake-up clip's 0.5 s cross-fade.
TEST_F(SleepingTest, TheIdleClipBecomesTheSleepClipAfterLyingDownAndComesBackAfterWaking) {
    BuildNight();
    AnimalGameObject* a = SpawnStarted(AnimalCategory::Hare, {50, 50});  // no tree: it lies down at once
    AnimalBehaviour& b = Brain(a);
    const std::string idle = b.originalIdleAnimationName;
    ASSERT_NE(idle, "Sleep");
    b.sleepOffset = 0.1f;
    b.SwitchState(AnimationState::SLEEP);
    EXPECT_EQ(b.activeAnimationName, "GoToSleep");
    EXPECT_FLOAT_EQ(b.fadeAnimationTime, 0.2f);
    Run(0.05f);
    EXPECT_EQ(b.idleAnimationName, idle) << "a quarter into the cross-fade";
    Run(0.1f);
    EXPECT_EQ(b.idleAnimationName, idle) << "three quarters into it";
    Run(0.1f);
    EXPECT_EQ(b.idleAnimationName, "Sleep");
    Run(2);
    ASSERT_EQ(Sleeper(a).state, SleepingState::SLEEPING);

    lights->JumpTo(DayTime::Day);
    for (int i = 0; i < 60 * 2 && Sleeper(a).state == SleepingState::SLEEPING; ++i) Frame();
    ASSERT_EQ(Sleeper(a).state, SleepingState::WAKING_UP);
    EXPECT_EQ(b.activeAnimationName, "WakeUp");
    EXPECT_FLOAT_EQ(b.fadeAnimationTime, 0.5f);
    Run(0.125f);
    EXPECT_EQ(b.idleAnimationName, "Sleep") << "a quarter into the cross-fade";
    Run(0.25f);
    EXPECT_EQ(b.idleAnimationName, "Sleep") << "three quarters into it";
    Run(0.2f);
    EXPECT_EQ(b.idleAnimationName, idle);
}

// Only lying down and sleeping count as sleep, not the way to bed nor waking: they silence a tap and
// hold the heading against a target to the side.
TEST_F(SleepingTest, LyingDownAndSleepingSilenceTapsAndHoldTheHeading) {
    BuildNight();
    int appear = 0;
    AnimalEffects::PlaySpecies = [&](AnimalCategory, std::string_view name, const Vector3&) { appear += name == "Appear"; };
    AnimalGameObject* a = SpawnStarted(AnimalCategory::Deer, {50, 50});
    PutToSleep(a);
    a->animalBehaviour->SetEnabled(false);  // the test sets the states
    Movement& m = *a->Movement;
    struct Case {
        SleepingState state;
        bool sleeps;
    } cases[] = {{SleepingState::WALKING_TO_SLEEP_SPOT, false},
                 {SleepingState::GOING_TO_SLEEP, true},
                 {SleepingState::SLEEPING, true},
                 {SleepingState::WAKING_UP, false}};
    for (const Case& c : cases) {
        const int state = static_cast<int>(c.state);
        Sleeper(a).state = c.state;
        EXPECT_EQ(Brain(a).IsSleeping(), c.sleeps) << state;
        Run(1.1f);  // past the second between tap sounds
        appear = 0;
        a->Targeted();
        EXPECT_EQ(appear, c.sleeps ? 0 : 1) << state;

        const float yaw = a->transform().EulerAngles().y;
        m.WalkTo(m.position + a->transform().Right() * 4.0f);
        Run(1);
        const float turned = std::abs(engine::Mathf::DeltaAngle(yaw, a->transform().EulerAngles().y));
        if (c.sleeps)
            EXPECT_LT(turned, 0.01f) << state;
        else
            EXPECT_GT(turned, 10) << state;
        m.WalkTo(m.position);
        Run(0.5f);
    }
}

// An emigration or a death left pending (by a meal that interrupted it) is resumed from sleep: a
// ground animal's decision step takes it up at once, and the animal gets up with its wake-up clip
// first; an animal without that step (the generic behaviour) sleeps on and takes it up when it wakes
// instead of idling.
TEST_F(SleepingTest, APendingEmigrationOrDeathIsResumedFromSleepAfterTheWakeUpClip) {
    struct Case {
        const char* name;
        bool generic;  // the framework's behaviour, without the ground animals' decision step
        bool emigration, homed;
        AnimationState then;
    } cases[] = {{"emigration", false, true, true, AnimationState::EMIGRATE},
                 {"emigration, no home left", false, true, false, AnimationState::DIE},
                 {"death", false, false, true, AnimationState::DIE},
                 {"emigration, generic behaviour", true, true, true, AnimationState::EMIGRATE}};
    for (const Case& c : cases) {
        baseBehaviour = c.generic;
        BuildNight();
        BioSphere home({80, 50}, 6, 2, true);
        AnimalGameObject* a = SpawnStarted(AnimalCategory::Deer, {50, 50}, c.homed ? &home : nullptr);
        AnimalBehaviour& b = Brain(a);
        PutToSleep(a);
        const Vector3 bed = a->Movement->position;
        if (c.emigration)
            b.emigrateBehaviour->Init({80, 0, 50}, 3);
        else
            b.dieBehaviour->diePoint = {0, 0, 50};
        if (c.generic) {
            Run(3);
            EXPECT_EQ(Sleeper(a).state, SleepingState::SLEEPING) << c.name << ": sleeps on";
            lights->JumpTo(DayTime::Day);
            for (int i = 0; i < 60 * 2 && Sleeper(a).state == SleepingState::SLEEPING; ++i) Frame();
        } else {
            Frame();
        }
        EXPECT_EQ(Sleeper(a).state, SleepingState::WAKING_UP) << c.name;
        EXPECT_EQ(b.activeAnimationName, "WakeUp") << c.name;
        for (int i = 0; i < 60 * 3 && b.activeAnimationName == "WakeUp"; ++i) {
            Frame();
            ASSERT_LT(Horizontal(a->Movement->position, bed), 0.05f) << c.name << ": it gets up where it lies";
        }
        Run(0.5f);
        EXPECT_EQ(b.state(), c.then) << c.name;
        Run(1.5f);
        EXPECT_GT(Horizontal(a->Movement->position, bed), 1) << c.name << ": and is on its way";
    }
}

// The last bubble of a snore comes only 0.5 to 1.5 s after it, growing from 0.2 to 0.5 at 1 s and
// shrinking back to 0.2.
TEST_F(SleepingTest, TheLastSnoreBubbleIsBiggestOneSecondAfterTheSnore) {
    BuildNight();
    AnimalGameObject* a = SpawnStarted(AnimalCategory::Bear, {50, 50});
    ASSERT_TRUE(a->ActiveBones && a->ActiveBones->NoseBone);
    PutToSleep(a);
    const engine::ParticleSystem* bubbles = SnoreEndEffect::Instance()->part.Get();
    ASSERT_TRUE(bubbles);
    struct Case {
        float since;  // seconds since the snore
        float size;   // 0: no bubble
    } cases[] = {{0.4f, 0}, {0.625f, 0.275f}, {0.875f, 0.425f}, {1, 0.5f}, {1.125f, 0.425f}, {1.375f, 0.275f}, {1.6f, 0}};
    for (const Case& c : cases) {
        Run(3);  // the last bubble is gone
        ASSERT_EQ(bubbles->ParticleCount(), 0);
        Sleeper(a).lastSnoreTime = engine::Time::time - c.since;
        Sleeper(a).EndSnoreEffect();
        Run(0.1f);
        if (c.size == 0) {
            EXPECT_EQ(bubbles->ParticleCount(), 0) << c.since;
        } else {
            ASSERT_EQ(bubbles->ParticleCount(), 1) << c.since;
            EXPECT_NEAR(bubbles->main.startSize.constantMax, c.size, 1e-4f) << c.since << " (it grows as it rises)";
        }
    }
}

// A whole day cycle for one animal of each ground species, each at its own home by a pair of trees,
// far from the others: each goes to bed in its own time of day once that part's progress passes its
// sleep offset, lies asleep by a tree, sleeps on without getting up (a bear through the dawn too) and
// wakes within three check periods of the end of its sleeping time, up again after its wake-up clip.
TEST_F(SleepingTest, EachSpeciesSleepsAtItsTimeOfDayAndWakesWhenItEnds) {
    Build();
    lights = &content::BuildDayCycle(runtime->ActiveScene(), DayTime::Day);
    Frame();
    lights->HoldAt.reset();
    lights->JumpTo(DayTime::Day);
    // Where each time of day begins in the cycle and how long it lasts (its sets in a row).
    const std::vector<LightSet>& cycle = lights->LightCycle;
    ASSERT_EQ(cycle.front().DayTime, DayTime::Day);
    float cycleLength = 0;
    for (const LightSet& set : cycle) cycleLength += set.Duration;
    auto begins = [&](DayTime part) {
        float t = 0;
        for (size_t i = 0; i < cycle.size() && !(cycle[i].DayTime == part); ++i) t += cycle[i].Duration;
        return t;
    };
    auto lasts = [&](DayTime part) {
        float t = 0;
        for (const LightSet& set : cycle)
            if (set.DayTime == part) t += set.Duration;
        return t;
    };

    struct Case {
        const char* name;
        AnimalCategory kind;
        DayTime sleeps;  // the time of day it goes to bed in
        DayTime wakes;   // the time of day that ends its sleeping time
        Vector2 home;
        AnimalGameObject* animal = nullptr;
        float bedtime = 0, latest = 0;  // when its sleeping time begins, and the latest it goes to bed
        float bedAt = -1, sleptAt = -1, endedAt = -1, wokeAt = -1, upAt = -1;
        bool gotUp = false;  // left its sleep before the end
    } cases[] = {
        {"hare", AnimalCategory::Hare, DayTime::Night, DayTime::Dawn, {20, 20}},
        {"deer", AnimalCategory::Deer, DayTime::Night, DayTime::Dawn, {80, 20}},
        {"beaver", AnimalCategory::Beaver, DayTime::Night, DayTime::Dawn, {50, 50}},
        {"bear", AnimalCategory::Bear, DayTime::Night, DayTime::Day, {20, 80}},
        {"fox", AnimalCategory::Fox, DayTime::Day, DayTime::Dusk, {80, 80}},
        {"wolf", AnimalCategory::Wolf, DayTime::Day, DayTime::Dusk, {50, 85}},
    };
    constexpr float StepHere = 1.0f / 30;
    std::vector<std::unique_ptr<BioSphere>> homes;
    for (Case& c : cases) {
        homes.push_back(std::make_unique<BioSphere>(c.home, 6, 2, true));
        // Two trees: an animal within 1 unit of one is sent to the other.
        for (const Vector2 at : {c.home + Vector2(2, 0), c.home + Vector2(-1, 2.5f)}) ASSERT_TRUE(Plant(at));
        c.animal = SpawnStarted(c.kind, c.home, homes.back().get());
        ASSERT_TRUE(c.animal);
        const AnimalBehaviour& b = Brain(c.animal);
        c.bedtime = begins(c.sleeps) + b.sleepOffset * lasts(c.sleeps);
        // A sleep check, or the end of a look-around that is under way.
        c.latest = c.bedtime + b.sleepCheckPeriod + b.lookAroundAnimation->Length() + 2 * StepHere;
    }
    const float start = lights->TotalTime();
    constexpr float Waking = 3 * 0.5f + StepHere;  // three check periods at most
    constexpr float WakeUpClip = 1.6f;
    for (float t = 0; t < cycleLength + Waking + WakeUpClip + 1;) {
        runtime->Step(StepHere);
        t = lights->TotalTime() - start;
        for (Case& c : cases) {
            const AnimalBehaviour& b = Brain(c.animal);
            const bool asleep = b.IsSleeping() && Sleeper(c.animal).state == SleepingState::SLEEPING;
            if (b.state() == AnimationState::SLEEP && c.bedAt < 0) c.bedAt = t;
            if (asleep && c.sleptAt < 0) c.sleptAt = t;
            if (c.sleptAt >= 0 && c.endedAt < 0 && lights->DayTime() == c.wakes) c.endedAt = t;
            if (!asleep && c.sleptAt >= 0 && c.wokeAt < 0) {
                c.wokeAt = t;
                c.gotUp = c.endedAt < 0;
            }
            if (c.wokeAt >= 0 && c.upAt < 0 && b.state() != AnimationState::SLEEP) c.upAt = t;
        }
    }
    for (const Case& c : cases) {
        // The light clock and the test's may differ by a few frames.
        EXPECT_GT(c.bedAt, c.bedtime - 0.2f) << c.name << ": not before its offset into its time of day";
        EXPECT_LT(c.bedAt, c.latest) << c.name << ": soon after";
        ASSERT_GE(c.sleptAt, 0) << c.name << " never fell asleep";
        EXPECT_FALSE(c.gotUp) << c.name << " got up at " << c.wokeAt << " s, in its sleeping time";
        ASSERT_GE(c.endedAt, 0) << c.name;
        EXPECT_LT(c.wokeAt, c.endedAt + Waking) << c.name << " wakes soon after its sleeping time ends";
        ASSERT_GE(c.upAt, 0) << c.name;
        EXPECT_NEAR(c.upAt - c.wokeAt, WakeUpClip, 0.1f) << c.name << " is up after its wake-up clip";
    }
}

}  // namespace
}  // namespace florimo::testing
