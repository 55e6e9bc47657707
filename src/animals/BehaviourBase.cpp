/*
 * Implements the states that steer an animal through its movement and ask the behaviour for the
 * next state. The base class holds a state back while the wake-up clip plays, then calls
 * AwakenStart once and AwakenUpdate from the next frame on. Dying and emigrating keep their start
 * time in the state object, so an interruption does not give them more time. Both let the
 * behaviour's hook run early in the update and stop if it has replaced them.
 */
#include "src/animals/BehaviourBase.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "src/animals/AnimalBehaviour.h"
#include "src/animals/AnimalGameObject.h"
#include "src/animals/Movement.h"
#include "src/ecosystem/AnimalObjectInstance.h"
#include "src/foundation/Vectors.h"
#include "src/world/NatureController.h"

namespace florimo {
using engine::Mathf::Lerp;
using engine::Vector3;

// The pointers are copied once, so the behaviour must have them set before it creates its states;
// a later change there does not reach the state.
BehaviourBase::BehaviourBase(AnimalBehaviour& ctx)
    : context(&ctx), movement(ctx.movement.Get()), trans(ctx.trans), animalGameObject(ctx.animalGameObject) {}

void BehaviourBase::Start() {
    if (!waitForWakeUp) AwakenStart();
}

void BehaviourBase::Update() {
    if (waitForWakeUp)
        SleepUpdate();
    else
        AwakenUpdate();
}

void BehaviourBase::SleepUpdate() {
    const auto& wake = context->wakeUpAnimation;
    // The clip's name must already be active when this first runs, or the wait ends at once, as it
    // does when there is no wake-up clip.
    if (wake && context->activeAnimationName == wake->name) return;
    waitForWakeUp = false;
    AwakenStart();
}

// The state must not be started or updated after this, because those methods use the pointers
// without a check.
void BehaviourBase::Destroy() {
    context = nullptr;
    movement = nullptr;
    trans = nullptr;
    animalGameObject = nullptr;
}

// --- Idle ---

void AnimalIdleBehaviour::AwakenStart() { movement->WalkTo(movement->position); }

void AnimalIdleBehaviour::AwakenUpdate() {
    if (context->timeInState <= context->maxIdleTime) return;
    if (engine::Random::Value() > 0.5f) {
        context->SwitchState(AnimationState::LOOK);
        return;
    }
    // The target must be set before the switch: the move state has no start of its own and only
    // waits for the movement to finish.
    movement->MoveTo(context->GetPositionInRange(5, 2, true));
    context->SwitchState(AnimationState::MOVE);
}

// --- Look around ---

void AnimalLookAroundBehaviour::AwakenStart() {
    CanThink = true;
    movement->WalkTo(movement->position);
    context->PlayAnimation(context->lookAroundAnimation.get(), 0.1f, false, 0, false);
}

void AnimalLookAroundBehaviour::AwakenUpdate() {
    // Moves on when no clip is active any more, or after maxTimeInState at the latest.
    if (!context->activeAnimationName.empty() && context->timeInState <= context->maxTimeInState) return;
    movement->MoveTo(context->GetPositionInRange(5, 2, true));
    context->SwitchState(AnimationState::MOVE);
}

// --- Move ---

void AnimalMoveBehaviour::AwakenUpdate() {
    if (!movement->finished) return;
    movement->WalkTo(movement->position);
    context->SwitchState(AnimationState::IDLE);
}

// --- Die ---

void AnimalDieBehaviour::Start() {
    // Has to come before diePoint is set below: zero means a new death, which starts the clock. On
    // a resumed death the clock is kept, while the edge is looked up again from the present
    // position.
    if (diePoint == Vector3(0)) dyingSince = engine::Time::time;
    if (const NatureController* nc = context->natureController.Get()) diePoint = nc->GetClosesEdge(movement->position);
    BehaviourBase::Start();
}

void AnimalDieBehaviour::AwakenStart() { movement->RunTo(diePoint); }

void AnimalDieBehaviour::AwakenUpdate() {
    movement->fatigueCoeficient = engine::Mathf::MoveTowards(movement->fatigueCoeficient, 1, engine::Time::deltaTime);
    context->BehaviourChangerUpdate();
    if (context->animalBehaviour != this) return;  // the hook switched state
    const AnimalObjectInstance* record = context->AnimalInstance();
    const float collisionRadius = record ? record->CollisionRadius : context->animalCollisionRadius;
    // The reach grows with the animal: a collision radius of 0.5 counts as arrived within 3 units
    // of the edge point.
    if (engine::Time::time - dyingSince > maxTimeInState || Vec3::Distance(diePoint, movement->position) < 6 * collisionRadius)
        animalGameObject->RemoveMe();
    movement->UpdateTarget(diePoint);
}

// --- Emigrate ---

void AnimalEmigrateBehaviour::Init(const Vector3& emigrationPosition, float radius) {
    // The same point given again keeps its clock. The point is zeroed when the emigration ends, so
    // the same home chosen later counts as new.
    if (emigrationPosition != emigrationPoint) emigratingSince = engine::Time::time;
    emigrationPoint = emigrationPosition;
    emigrationRadius = radius;
}

bool AnimalEmigrateBehaviour::OutOfTime() const { return engine::Time::time - emigratingSince > MaxEmigrationTime; }

void AnimalEmigrateBehaviour::AwakenStart() { movement->RunTo(emigrationPoint); }

void AnimalEmigrateBehaviour::AwakenUpdate() {
    context->BehaviourChangerUpdate();
    if (context->animalBehaviour != this) return;
    movement->UpdateTarget(emigrationPoint);
    // Closes a share of the gap instead of a fixed step: from 0 with frames of 0.1 s it goes to
    // 0.1, then 0.19.
    movement->fatigueCoeficient = Lerp(movement->fatigueCoeficient, 1, engine::Time::deltaTime);
    if (OutOfTime()) {
        // Cleared before the switch, since a point other than zero stands for a pending
        // emigration.
        emigrationPoint = Vector3(0);
        context->SwitchState(AnimationState::DIE);
        return;
    }
    if (Vec3::Distance(emigrationPoint, movement->position) < emigrationRadius) {
        emigrationPoint = Vector3(0);
        movement->RunTo(movement->position);
        context->SwitchState(AnimationState::IDLE);
    }
}

}  // namespace florimo
