/*
 * Steps an animal through bedtime as a small state machine: walk to a spot, lie down, sleep, wake,
 * or swim about until dry. The sleeping look comes from swapping the context's idleAnimationName
 * between the species' idle and the sleep clip, with a timed sequence delaying the swap while a
 * one-shot clip fades in. Lying down and waking end when activeAnimationName no longer names their
 * clip. On an early exit End starts the wake-up clip, and EndUpdate then reports when it is over.
 */
#include "src/animals/SleepingBehaviour.h"

#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "src/animals/AnimalBehaviour.h"
#include "src/animals/AnimalGameObject.h"
#include "src/animals/Bones.h"
#include "src/animals/Movement.h"
#include "src/animals/effects/AnimalParticleEffects.h"
#include "src/foundation/Vectors.h"
#include "src/vegetation/TreeController.h"
#include "src/vegetation/TreeObjectInstance.h"

namespace florimo {
using engine::Mathf::Lerp;
using engine::Random;
using engine::Time;
using engine::Transform;
using engine::Vector3;

namespace {
// Coming this much closer to the spot counts as progress.
constexpr float ProgressStep = 0.1f;
}  // namespace

SleepingBehaviour::SleepingBehaviour(AnimalBehaviour& ctx) : BehaviourBase(ctx) {}

// --- Clips ---

bool SleepingBehaviour::OneShotIs(const engine::AnimationClip* clip) const {
    // A null clip never matches, so a species without the clip passes through that phase at once.
    return clip && context->activeAnimationName == clip->name;
}

void SleepingBehaviour::RestoreIdle() {
    // The old idle clip is set to 0 while its name is still at hand; after the swap the idle
    // weight goes to another clip.
    context->SetAnimationBlend(context->idleAnimationName, 0);
    context->idleAnimationName = context->originalIdleAnimationName;
}

void SleepingBehaviour::LoadSleepIdle() {
    if (context->sleepAnimationName.empty()) return;  // a species without a sleep clip keeps its idle
    context->SetAnimationBlend(context->idleAnimationName, 0);
    context->idleAnimationName = context->sleepAnimationName;
}

void SleepingBehaviour::StartIdleSequence(engine::Sequence seq) {
    // Without this stop an older swap could fire late and make the sleep clip the idle of an
    // animal already waking.
    context->StopCoroutine(idleSequence);
    idleSequence = context->StartCoroutine(std::move(seq));
}

engine::Sequence SleepingBehaviour::WaitAndLoadSleepIdle(float time) {
    co_await engine::WaitSeconds{time};
    LoadSleepIdle();
}

engine::Sequence SleepingBehaviour::WaitAndLoadIdle(float time) {
    co_await engine::WaitSeconds{time};
    context->SetAnimationBlend(context->sleepAnimationName, 0);
    context->idleAnimationName = context->originalIdleAnimationName;
}

// --- Movement helpers ---

void SleepingBehaviour::HoldPosition() { movement->UpdateTarget(movement->position); }

void SleepingBehaviour::AheadTarget() { movement->UpdateTarget(movement->position + movement->forward); }

// --- Start ---

void SleepingBehaviour::Start() {
    if (OneShotIs(context->wakeUpAnimation.get())) waitForWakeUp = true;
    BehaviourBase::Start();
}

void SleepingBehaviour::AwakenStart() {
    GoToSleepSpot();
    // One draw holds for the whole sleep: 0.3 gives puffs, 0.5 gives none.
    currentSleepingEffect = Random::Value() < ZEffectProbability ? &SleepingBehaviour::ZEffect : &SleepingBehaviour::NoEffect;
    finalSleepingEffect = &SleepingBehaviour::NoEffect;
}

void SleepingBehaviour::GoToSleepSpot() {
    RestoreIdle();
    sleepSpot = FindSleepSpot();
    state = SleepingState::WALKING_TO_SLEEP_SPOT;
    // A zero spot stands for no tree: a swimmer cannot lie down and goes idle, while an animal on
    // land beds down here.
    if (sleepSpot == Vector3(0)) {
        if (movement->IsSwiming())
            context->SwitchState(AnimationState::IDLE);
        else
            GoToSleep();
        return;
    }
    // The starting distance is the first mark the progress test in AwakenUpdate has to beat.
    closestToSpot = Vec3::Distance(sleepSpot, movement->position);
    noProgress = 0;
    if (closestToSpot > RunToSpotDistance)
        movement->RunTo(sleepSpot);
    else
        movement->MoveTo(sleepSpot);
}

Vector3 SleepingBehaviour::FindSleepSpot() {
    if (!treeController) treeController = TreeController::Instance();
    const TreeObjectInstance* tree = treeController ? treeController->NearestTree(movement->position) : nullptr;
    if (!tree) return Vector3(0);
    const float r = context->animalRadius + tree->CollisionRadius;
    // The random bearing spreads sleepers around a tree. With radii 0.5 and 0.3 the spot lies 0.8
    // from the tree's position.
    const float angle = Random::Range(0.0f, 2 * engine::Mathf::PI);
    return tree->Positions + Vector3(std::sin(angle), 0, std::cos(angle)) * r;
}

void SleepingBehaviour::GoToSleep() {
    RestoreIdle();
    CanThink = false;
    context->PlayAnimation(context->goToSleepAnimation.get(), 0.2f, true, 0);
    HoldPosition();
    state = SleepingState::GOING_TO_SLEEP;
    wakeCheckTimer = context->sleepCheckPeriod;
    // The delay equals the 0.2 given to PlayAnimation above, so the idle clip changes once the
    // lying-down clip has taken over.
    StartIdleSequence(WaitAndLoadSleepIdle(0.2f));
}

// --- Each frame ---

void SleepingBehaviour::AwakenUpdate() {
    context->BehaviourChangerUpdate();
    if (context->RunningBehaviour() != this) return;  // food, an emigration or a death took over
    // Eases back towards 1, the rested value: with a deltaTime of 0.02, 0.5 becomes 0.51.
    movement->fatigueCoeficient = Lerp(movement->fatigueCoeficient, 1, Time::deltaTime);

    // Being fully afloat overrides whatever phase was running. The dry time restarts on each such
    // frame, so the 5 s must be unbroken.
    if (movement->swimingBlend == 1) {
        state = SleepingState::WALKING;
        RestoreIdle();
        movement->Wander = true;
        AheadTarget();
        timeOutsideWater = 0;
        return;
    }
    switch (state) {
        case SleepingState::WALKING_TO_SLEEP_SPOT: {
            movement->UpdateTarget(sleepSpot);
            const float d = Vec3::Distance(sleepSpot, movement->position);
            // Progress is measured against the closest distance so far: from 4.0, reaching 3.95
            // leaves the timer running, while 3.89 resets it.
            if (d < closestToSpot - ProgressStep) {
                closestToSpot = d;
                noProgress = 0;
            } else {
                noProgress += Time::deltaTime;
            }
            if (movement->finished || d < 5 * context->animalRadius || noProgress > NoProgressTime) GoToSleep();
            return;
        }
        case SleepingState::WALKING:
            timeOutsideWater += Time::deltaTime;
            if (timeOutsideWater > OutsideWaterTime) {
                movement->Wander = false;
                // Searches for a spot again, since the swim may have brought the animal near
                // another tree.
                AwakenStart();
            } else {
                AheadTarget();
            }
            return;
        default: break;
    }
    // Both walking phases have returned above, so this pins the animal only while it lies down,
    // sleeps or wakes.
    HoldPosition();
    switch (state) {
        case SleepingState::GOING_TO_SLEEP:
            if (!OneShotIs(context->goToSleepAnimation.get())) state = SleepingState::SLEEPING;
            break;
        case SleepingState::SLEEPING:
            // Catches up when the lying-down clip ended before the delayed swap. For a species
            // without a sleep clip the call returns at once.
            if (context->idleAnimationName != context->sleepAnimationName) LoadSleepIdle();
            wakeCheckTimer -= Time::deltaTime;
            if (wakeCheckTimer < 0) {
                if (!context->IsSleepingTime()) {
                    state = SleepingState::WAKING_UP;
                    context->PlayAnimation(context->wakeUpAnimation.get(), 0.5f, true, 0);
                    StartIdleSequence(WaitAndLoadIdle(0.5f));
                }
                // With a period of 2 the next check comes 2 to 6 s later, so sleepers do not all
                // check on the same frame.
                wakeCheckTimer = context->sleepCheckPeriod * Random::Range(1.0f, 3.0f);
            }
            break;
        case SleepingState::WAKING_UP:
            if (!OneShotIs(context->wakeUpAnimation.get())) {
                // Set before the switch, because End reports unfinished for as long as the state
                // is WAKING_UP.
                state = SleepingState::WALKING;
                if (!context->PendingMovement()) context->SwitchState(AnimationState::IDLE);
            }
            break;
        default: break;
    }
}

// --- Leaving ---

bool SleepingBehaviour::End() {
    movement->Wander = false;
    // Both flags are read before the state is overwritten below; if either is true, End returns
    // false and the wake-up clip gets its time.
    const bool asleep = IsSleeping();
    const bool waking = state == SleepingState::WAKING_UP;
    if (asleep) {
        Fire(finalSleepingEffect);
        LoadSleepIdle();
        float d = 0;
        if (const engine::AnimationClip* wake = context->wakeUpAnimation.get()) {
            float speed = 1;
            if (engine::Animation* player = context->AnimationComponent.Get())
                if (const engine::AnimationState* s = player->GetState(wake->name); s && s->Speed() > 0) speed = s->Speed();
            // A fifth of the real playing time: a 2 s clip at speed 0.5 lasts 4 s and gives 0.8.
            // Without a clip d stays 0.
            d = 0.2f * wake->Length() / speed;
        }
        state = SleepingState::WAKING_UP;
        context->PlayAnimation(context->wakeUpAnimation.get(), d, true, 0);
        StartIdleSequence(WaitAndLoadIdle(d));
    }
    currentSleepingEffect = finalSleepingEffect = &SleepingBehaviour::NoEffect;
    return !asleep && !waking;
}

bool SleepingBehaviour::EndUpdate() {
    // Finished once the wake-up clip is over; until then the animal stays where it wakes. The frame it
    // is over leaves the target to the state that took over.
    if (!OneShotIs(context->wakeUpAnimation.get())) return true;
    HoldPosition();
    return false;
}

// --- Breaths and effects ---

void SleepingBehaviour::BreathIn() {
    if (state == SleepingState::SLEEPING && animalGameObject && animalGameObject->AnimateFx) Fire(currentSleepingEffect);
}

void SleepingBehaviour::BreathOut() {
    if (state == SleepingState::SLEEPING && animalGameObject && animalGameObject->AnimateFx) Fire(currentSleepingEffect);
}

namespace {
Transform* NoseOf(const AnimalGameObject* animal) {
    // The animal, its bones and the nose may each be absent; a null result makes the callers skip
    // their effect.
    const Bones* bones = animal ? animal->ActiveBones.Get() : nullptr;
    return bones ? bones->NoseBone.Get() : nullptr;
}
}  // namespace

void SleepingBehaviour::ZEffect() {
    if (Transform* nose = NoseOf(animalGameObject))
        if (SleepEffect* e = SleepEffect::Instance()) e->Fire(nose->Position());
}

void SleepingBehaviour::SnoringEffect() {
    Transform* nose = NoseOf(animalGameObject);
    if (!nose) return;
    // Stored even when no effect instance exists, because EndSnoreEffect measures from it.
    lastSnoreTime = Time::time;
    if (SnoreEffect* e = SnoreEffect::Instance()) e->Fire(nose->Position(), nose->Right());
}

void SleepingBehaviour::EndSnoreEffect() {
    const float t = Time::time - lastSnoreTime;
    if (t < 0.5f || t > 1.5f) return;
    Transform* nose = NoseOf(animalGameObject);
    if (!nose) return;
    // Rises and falls evenly around 1 s: 0.2 at 0.5 s, 0.35 at 0.75 s, 0.5 at 1 s and 0.35 again
    // at 1.25 s.
    const float size = t <= 1 ? Lerp(0.2f, 0.5f, 2 * (t - 0.5f)) : Lerp(0.2f, 0.5f, 2 * (1.5f - t));
    if (SnoreEndEffect* e = SnoreEndEffect::Instance()) e->WaitAndFire(0, nose->Position() + nose->Up() * 0.1f, size);
}

}  // namespace florimo
