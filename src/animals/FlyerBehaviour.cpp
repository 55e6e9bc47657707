#include "src/animals/FlyerBehaviour.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "src/animals/AnimalEffects.h"
#include "src/animals/AnimalGameObject.h"
#include "src/animals/Movement.h"
#include "src/foundation/Vectors.h"
#include "src/vegetation/TreeController.h"
#include "src/world/NatureController.h"

namespace florimo {
using engine::Quaternion;
using engine::Random;
using engine::Time;
using engine::Vector3;
namespace Vec = engine::Vec;

namespace {
// Within this horizontal distance of its target a flying bird decides where to go next, or begins
// the landing when it holds a tree.
constexpr float DecideDistance = 5;
// Before the final approach a bird this much higher than the approach point, and this far from it,
// keeps flying ahead while it sinks.
constexpr float SinkHeight = 3, SinkDistance = 3;
// The approach point lies this far in front of the perch.
constexpr float ApproachDistance = 5;
// A perched bird farther than this from its perch looks for a tree again.
constexpr float LostPerchDistance = 3;

[[nodiscard]] float Uniform(const engine::Vector2& range) { return Random::Range(range.x, range.y); }
[[nodiscard]] bool Same(const Vector3& a, const Vector3& b) { return glm::distance(a, b) < 1e-3f; }
}  // namespace

// --- Flying ---

FlyerMoveBehaviour::FlyerMoveBehaviour(FlyerBehaviour& bird)
    : AnimalMoveBehaviour(bird), flyer(&bird), glideInterval(bird.GlideInterval) {}

void FlyerMoveBehaviour::AwakenStart() { timeToGlide = Uniform(glideInterval); }

void FlyerMoveBehaviour::AwakenUpdate() {
    if (flyer->HasPerch()) movement->StandingAltitude = flyer->PerchAltitude();
    switch (flyer->flyingState) {
        case FlyingState::FLYING_IN: FlyIn(); break;
        case FlyingState::FLYING: Fly(); break;
        default: flyer->flyingState = FlyingState::FLYING; break;  // moving without a phase: it flies
    }
}

void FlyerMoveBehaviour::Fly() {
    towardsTree = false;
    if (timeToGlide > 0) {
        timeToGlide -= Time::deltaTime;
        if (timeToGlide < 0) context->PlayAnimation(flyer->GlideAnimation.get(), 0.5f, true, 0);
    }
    if (timeToGlide <= 0 && context->activeAnimationName.empty()) timeToGlide = Uniform(glideInterval);

    if (Vec3::Distance(movement->position, movement->target) >= DecideDistance) return;
    if (TreeObjectInstance* tree = flyer->targetTree())
        flyer->StopInTree(*tree);
    else if (Random::Value() < flyer->FlyToTreeProbability)
        flyer->FlyToNearestTree();
    else
        flyer->FlyAround();
}

void FlyerMoveBehaviour::FlyIn() {
    if (!flyer->HasPerch()) {  // the tree gave no perch after all
        flyer->flyingState = FlyingState::FLYING;
        return;
    }
    const Vector3 perch = flyer->PerchPosition();
    const Vector3 approach = flyer->originalTarget;
    const Vector3 at = movement->position;
    const NatureController* world = context->natureController.Get();
    const Vector3 perchTarget = world ? world->PosSafe(perch, movement->radius) : perch;

    if (!towardsTree && at.y - approach.y > SinkHeight && Vec3::Distance(at, approach) > SinkDistance) {
        movement->UpdateTarget(approach + movement->forward * Random::Range(3.0f, 4.0f));
        return;
    }
    if (!Same(movement->target, perchTarget)) {
        towardsTree = true;
        const Vector3 previous = movement->target;
        movement->UpdateTarget(approach);
        if (glm::distance(at, previous) < DecideDistance || movement->finished) movement->UpdateTarget(perch);
    }
    if (!Same(movement->target, perchTarget)) return;
    flyer->TurnToPerchAtEndOfFrame();
    if (!movement->finished) return;
    flyer->flyingState = FlyingState::PECKING;
    towardsTree = false;
    context->SwitchState(AnimationState::IDLE);
}

void FlyerMoveBehaviour::Destroy() {
    flyer = nullptr;
    AnimalMoveBehaviour::Destroy();
}

// --- Perched ---

FlyerIdleBehaviour::FlyerIdleBehaviour(FlyerBehaviour& bird) : AnimalIdleBehaviour(bird), flyer(&bird) {
    timeToPeck = Uniform(bird.PeckInterval);
}

void FlyerIdleBehaviour::AwakenStart() {
    timeToPeck = Time::deltaTime;  // the first peck comes at once
    if (!flyer->HasPerch() || glm::distance(movement->position, flyer->PerchPosition()) > LostPerchDistance) {
        flyer->FlyToNearestTree();
        return;
    }
    // On its perch (also after an emigration that ended under it): it pecks.
    flyer->flyingState = FlyingState::PECKING;
}

void FlyerIdleBehaviour::AwakenUpdate() {
    if (flyer->flyingState != FlyingState::PECKING) return;
    const float dt = Time::deltaTime;
    if (flyer->HasPerch()) movement->RotateTowards(flyer->PerchRotation(), FlyerBehaviour::PerchTurnSpeed * dt);
    if (timeToPeck > 0) {
        timeToPeck -= dt;
        if (timeToPeck <= 0 && !flyer->PeckAnimations.empty()) {
            currentPeckAnimation = Random::Range(0, static_cast<int>(flyer->PeckAnimations.size()));
            context->PlayAnimation(flyer->PeckAnimations[static_cast<size_t>(currentPeckAnimation)].get(), 0.5f, true, 0);
        }
    }
    if (timeToPeck <= 0 && context->activeAnimationName.empty()) {
        if (context->timeInState > context->maxIdleTime) {
            flyer->FlyAround();
            return;
        }
        timeToPeck = Uniform(flyer->PeckInterval);
    }
    if (flyer->HasPerch()) movement->StandingAltitude = flyer->PerchAltitude();
}

void FlyerIdleBehaviour::LateUpdate() {
    // The tree may grow, shrink or lean: the bird follows its perch.
    if (!flyer || !flyer->HasPerch()) return;
    movement->MoveTowards(flyer->PerchPosition(), FlyerBehaviour::PerchFollowSpeed * Time::deltaTime);
    // Only this follow moves a perched bird: its movement stays at rest where it now sits.
    movement->UpdateTarget(movement->position);
}

void FlyerIdleBehaviour::Destroy() {
    flyer = nullptr;
    AnimalIdleBehaviour::Destroy();
}

// --- The bird ---

FlyerBehaviour::FlyerBehaviour() = default;
FlyerBehaviour::~FlyerBehaviour() = default;

void FlyerBehaviour::Start() {
    AnimalBehaviour::Start();  // enters IDLE, whose start finds no tree and sets out once
    if (!animalBehaviour) return;  // no movement: disabled
    treeController = TreeController::Instance();
    maxTimeInState = engine::Mathf::Infinity;
    FlyToNearestTree();
    flyingHeight = Uniform(FlyingHeightInterval);
    movement->StandingAltitude = flyingHeight;
    movement->isFlying = true;
    flyingState = FlyingState::FLYING;
    firstTarget = movement->target;
}

void FlyerBehaviour::Update() {
    if (!setOut && animalBehaviour && movement) {
        // A movement that started after this behaviour reset its target; the bird takes off from the
        // ground toward the target it chose.
        setOut = true;
        if (state() == AnimationState::MOVE && movement->target != firstTarget) movement->RunTo(firstTarget);
        movement->altitude = 0;
    }
    stuck = false;  // birds are never stuck
    AnimalBehaviour::Update();
}

void FlyerBehaviour::SetBehaviours() {
    AnimalBehaviour::SetBehaviours();
    if (idleBehaviour) idleBehaviour->Destroy();
    if (moveBehaviour) moveBehaviour->Destroy();
    idleBehaviour = std::make_unique<FlyerIdleBehaviour>(*this);
    moveBehaviour = std::make_unique<FlyerMoveBehaviour>(*this);
}

void FlyerBehaviour::DestroyBehaviours() {
    ReleaseTree();
    AnimalBehaviour::DestroyBehaviours();
}

// --- The perch ---

void FlyerBehaviour::ReleaseTree() {
    if (!tree) return;
    TreeObjectInstance* old = tree;
    tree = nullptr;
    old->UnsubscribeBirdInterest(this);
}

void FlyerBehaviour::SetTargetTree(TreeObjectInstance* newTree) {
    if (newTree && newTree == tree) return;
    ReleaseTree();
    if (!newTree) return;
    const BirdPlacement* placement = newTree->SubscribeBirdInterest(this);
    if (!placement) {
        newTree->UnsubscribeBirdInterest(this);
        return;
    }
    tree = newTree;
    birdPlacement = *placement;
}

Vector3 FlyerBehaviour::PerchPosition() const {
    return tree ? tree->InverseTransformPoint(birdPlacement.position) : Vector3(0);
}

Quaternion FlyerBehaviour::PerchRotation() const {
    return tree ? tree->InverseTransformRotation(birdPlacement.rotation) : engine::Quat::Identity;
}

float FlyerBehaviour::PerchAltitude() const { return tree ? tree->GetBirdPlacementAltitude(birdPlacement.position) : 0; }

// --- Orders ---

void FlyerBehaviour::FlyToNearestTree() {
    SwitchState(AnimationState::MOVE);
    if (movement) movement->RunTo(GetPositionInRange(2, 2, true));
}

void FlyerBehaviour::FlyAround() {
    SwitchState(AnimationState::MOVE);
    if (movement) movement->RunTo(AnimalBehaviour::GetPositionInRange(2, 2, true));
}

Vector3 FlyerBehaviour::GetPositionInRange(float range, float minDist, bool fromBiosphere) {
    if (treeController && trans) {
        TreeObjectInstance* nearest = treeController->NearestAvailableTree(trans->Position());
        // A tree standing in water withers; a bird does not come down into a flooded crown.
        if (nearest && natureController && nearest->Positions.y < natureController->WaterLevel) nearest = nullptr;
        if (nearest) SetTargetTree(nearest);
        // Its own tree, whose last free perch it holds, counts as free for it.
        if (tree) return PerchPosition();
    }
    return AnimalBehaviour::GetPositionInRange(range, minDist, fromBiosphere);
}

void FlyerBehaviour::StopInTree(TreeObjectInstance& landingTree) {
    SetTargetTree(&landingTree);
    if (!tree) {  // no perch left on it
        FlyToNearestTree();
        return;
    }
    treePosition = Vector3(tree->CollisionPosition.x, 0, tree->CollisionPosition.y);
    const Vector3 perch = PerchPosition();
    const Vector3 facing = Vec::Normalized(PerchRotation() * Vec::Forward);
    originalTarget = perch - ApproachDistance * facing;
    if (movement) movement->StandingAltitude = PerchAltitude();
    flyingState = FlyingState::FLYING_IN;
}

void FlyerBehaviour::FlyOffTree() {
    ReleaseTree();
    PlayAnimation(nullptr, 0.2f, false, 0);
    if (Movement* m = movement.Get(); m && trans) {
        const Vector3 at = m->position;
        const Vector3 away = Vec::Normalized(Vec3::FromTo(treePosition, at));
        m->RunTo(at + 5.0f * away - 2.0f * trans->Right());
        m->StandingAltitude = flyingHeight;
    }
    flyingState = FlyingState::FLYING;
    AnimalBehaviour::SwitchState(AnimationState::MOVE);  // the plain switch: no second fly-off
    if (animalGameObject) AnimalEffects::SpeciesUnplaced(animalGameObject->AnimalCategory, "FlyOff");
}

void FlyerBehaviour::TreeDestroyed(TreeObjectInstance& destroyedTree) {
    if (&destroyedTree != tree) return;
    // A bird on its way out of its home or off the map only lets go of the tree.
    if (!animalBehaviour || state() == AnimationState::DIE || state() == AnimationState::EMIGRATE) {
        tree = nullptr;
        return;
    }
    FlyOffTree();
}

void FlyerBehaviour::SwitchState(AnimationState newState) {
    const AnimationState before = _state;
    AnimalBehaviour::SwitchState(newState);
    if (newState == AnimationState::MOVE && before != AnimationState::MOVE && _state == AnimationState::MOVE)
        FlyOffTree();
}

void FlyerBehaviour::TurnToPerchAtEndOfFrame() {
    StartCoroutine([](FlyerBehaviour* self) -> engine::Sequence {
        co_await engine::EndOfFrame{};
        if (self->tree && self->movement)
            self->movement->RotateTowards(self->PerchRotation(), PerchTurnSpeed * Time::deltaTime);
    }(this));
}

}  // namespace florimo
