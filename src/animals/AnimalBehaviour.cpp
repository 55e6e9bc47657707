/*
 * Drives one animal through a state machine and blends its animation clips. One behaviour object
 * per state does the work of that state, and SwitchState ends the old one and starts the new one;
 * a behaviour that needs time to finish keeps running beside its successor. Each frame Update
 * refreshes the home distance, movement flags and social targets, runs the current behaviour, and
 * mixes idle, walk and run around any one-shot clip. LateUpdate then measures whether the animal
 * is stuck. The weights go to both the full and the LOD player, while one-shots run on the active
 * player and are carried over when the view changes.
 */
#include "src/animals/AnimalBehaviour.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "src/animals/AnimalGameObject.h"
#include "src/animals/Bones.h"
#include "src/animals/Movement.h"
#include "src/animals/SleepingBehaviour.h"
#include "src/ecosystem/AnimalController.h"
#include "src/ecosystem/AnimalObjectInstance.h"
#include "src/ecosystem/BioSphere.h"
#include "src/foundation/Vectors.h"
#include "src/light_sound/LightController.h"
#include "src/world/NatureController.h"

namespace florimo {
using engine::Mathf::Clamp;
using engine::Mathf::Clamp01;
using engine::Mathf::MoveTowards;
using engine::Random;
using engine::Time;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {
// A homeless animal wanders within this distance of itself.
constexpr float HomelessWanderRadius = 30;
// Below this speed the idle clip takes over from the walk.
constexpr float IdleSpeed = 0.1f;
// Blend weight per second: a full one-shot weight of 1 fades out in 0.1 s.
constexpr float OneShotFadeOutRate = 10;
// Limits how fast the animated speed follows the measured one, in speed units per second, so a
// sudden stop does not snap the clips.
constexpr float SpeedAnimationRate = 10;
}  // namespace

AnimalBehaviour::AnimalBehaviour() = default;
AnimalBehaviour::~AnimalBehaviour() = default;

// --- Lifecycle ---

void AnimalBehaviour::Start() {
    maxIdleTime = Random::Range(3.0f, 5.0f);
    maxTimeInState = Random::Range(10.0f, 20.0f);
    trans = &transform();
    if (!movement) movement = GetComponent<florimo::Movement>();
    if (!movement) {
        engine::Log::Error("AnimalBehaviour on '" + gameObject().Name() + "' has no Movement; the animal stays still");
        // Returning here leaves animalBehaviour unset, and both Update and LateUpdate do nothing
        // without it.
        SetEnabled(false);
        return;
    }
    animalGameObject = GetComponent<AnimalGameObject>();
    natureController = NatureController::Instance();
    animalController = AnimalController::Instance();
    lightController = LightController::Instance();
    if (animalGameObject) {
        animalRadius = animalGameObject->Radius;
        animalCollisionRadius = animalGameObject->CollisionRadius;
    }
    const bool overview = natureController && natureController->ViewMode == NatureViewMode::OverView;
    activeAnimation = overview ? LODAnimationComponent : AnimationComponent;
    // A model with only one of the two players uses that one in either view.
    if (!activeAnimation) activeAnimation = overview ? AnimationComponent : LODAnimationComponent;

    auto name = [](const Clip& c) { return c ? c->name : std::string(); };
    walkAnimationName = name(walkAnimation);
    runAnimationName = name(runAnimation);
    originalIdleAnimationName = idleAnimationName = name(idleAnimation);
    lookAroundAnimationName = name(lookAroundAnimation);
    sleepAnimationName = name(sleepAnimation);

    // The behaviours must exist before the first SwitchState, which only picks among these
    // pointers.
    SetBehaviours();
    SwitchState(AnimationState::IDLE);
    sleepCheckTimer = sleepCheckPeriod;
    // Each animal draws its own bedtime, as a fraction of the time of day, so that a herd does not
    // fall asleep in the same frame. The upper limit of 0.8 leaves at least a fifth of that part
    // for sleeping.
    sleepOffset = Random::Range(0.0f, 0.8f);
}

void AnimalBehaviour::SetBehaviours() {
    emigrateBehaviour = std::make_unique<AnimalEmigrateBehaviour>(*this);
    idleBehaviour = std::make_unique<AnimalIdleBehaviour>(*this);
    lookAroundBehaviour = std::make_unique<AnimalLookAroundBehaviour>(*this);
    moveBehaviour = std::make_unique<AnimalMoveBehaviour>(*this);
    dieBehaviour = std::make_unique<AnimalDieBehaviour>(*this);
    emptyBehaviour = std::make_unique<BehaviourBase>(*this);
    sleepingBehaviour = std::make_unique<SleepingBehaviour>(*this);
}

// Calls Destroy on the behaviours but keeps the objects, which the unique_ptr members free later.
// Dropping the raw pointers afterwards matters: it stops Update and LateUpdate from running a
// destroyed behaviour.
void AnimalBehaviour::DestroyBehaviours() {
    for (BehaviourBase* b : {static_cast<BehaviourBase*>(emigrateBehaviour.get()),
                             static_cast<BehaviourBase*>(idleBehaviour.get()),
                             static_cast<BehaviourBase*>(lookAroundBehaviour.get()),
                             static_cast<BehaviourBase*>(moveBehaviour.get()),
                             static_cast<BehaviourBase*>(dieBehaviour.get()), static_cast<BehaviourBase*>(sleepingBehaviour.get())})
        if (b) b->Destroy();
    endingBehaviours.clear();
    animalBehaviour = nullptr;
}

void AnimalBehaviour::OnDestroy() { DestroyBehaviours(); }

void AnimalBehaviour::Update() {
    if (!animalBehaviour) return;  // not started, or destroyed
    timeInState += Time::deltaTime;
    UpdateHome();
    // Read before the behaviour runs, so that it decides on this frame's flags.
    if (movement) {
        running = movement->IsRunning();
        swiming = movement->IsSwiming();
    }
    UpdateSocialTargets();
    animalBehaviour->Update();
    if (!endingBehaviours.empty()) {
        std::vector<BehaviourBase*> done;
        // Loops over a copy because EndUpdate may lead to a state switch that edits the list;
        // finished entries are erased only after the loop.
        for (BehaviourBase* b : std::vector<BehaviourBase*>(endingBehaviours))
            if (b->EndUpdate()) done.push_back(b);
        for (BehaviourBase* b : done) std::erase(endingBehaviours, b);
    }
    AnimationUpdate();
}

void AnimalBehaviour::LateUpdate() {
    if (!animalBehaviour) return;
    if (movement) movementInInterval += movement->movement;
    movementTimer += Time::deltaTime;
    // Judges being stuck over whole periods, not single frames. SwitchState resets the timer and
    // the sum, so a period never mixes two states, and the last verdict stands until a full period
    // has passed.
    if (movementTimer > MovementPeriod) {
        stuck = movementInInterval < StuckMovement;
        movementTimer = movementInInterval = 0;
    }
    animalBehaviour->LateUpdate();
}

void AnimalBehaviour::UpdateHome() {
    const AnimalObjectInstance* record = AnimalInstance();
    const BioSphere* home = record ? record->BioSphere : nullptr;
    if (!home || !trans) {
        timeOutsideHome = 0;
        return;
    }
    const Vector3 p = trans->Position();
    distanceToBiosphere = glm::length(Vector2(p.x, p.z) - home->Position);
    // The gap between the two limits prevents flicker at the border. With a home radius of 50,
    // time counts up beyond 50, counts down within 30 and holds in between.
    if (distanceToBiosphere > home->Radius)
        timeOutsideHome += Time::deltaTime;
    else if (distanceToBiosphere < 0.6f * home->Radius)
        timeOutsideHome -= Time::deltaTime;
}

// --- State ---

void AnimalBehaviour::SwitchState(AnimationState newState) {
    // Asking for the current state again does nothing, so callers may repeat a request each frame;
    // only SLEEP is started anew.
    if (newState == _state && newState != AnimationState::SLEEP) return;
    timeInState = movementTimer = movementInInterval = 0;
    // End returns false when the behaviour still has work to do, such as an exit that takes time.
    // It then stays in the list, once at most, until its EndUpdate returns true.
    if (animalBehaviour && !animalBehaviour->End()) {
        if (std::find(endingBehaviours.begin(), endingBehaviours.end(), animalBehaviour) == endingBehaviours.end())
            endingBehaviours.push_back(animalBehaviour);
    }
    BehaviourBase* next = animalBehaviour;
    switch (newState) {
        case AnimationState::NONE: next = emptyBehaviour.get(); break;
        case AnimationState::MOVE: next = moveBehaviour.get(); break;
        case AnimationState::IDLE: next = idleBehaviour.get(); break;
        case AnimationState::LOOK: next = lookAroundBehaviour.get(); break;
        case AnimationState::DIE:
            next = dieBehaviour.get();
            // waitForWakeUp looks at the old _state, so it has to be asked before _state is
            // overwritten below. An animal called out of sleep then finishes its wake-up clip
            // first.
            if (next && waitForWakeUp()) next->WaitForWakeUp(true);
            break;
        case AnimationState::EMIGRATE:
            // Emigration overrides dying: without clearing the point, PendingMovement would later
            // send the animal back to DIE.
            if (_state == AnimationState::DIE && dieBehaviour) dieBehaviour->diePoint = Vector3(0);
            next = emigrateBehaviour.get();
            if (next && waitForWakeUp()) next->WaitForWakeUp(true);
            break;
        case AnimationState::SLEEP: next = sleepingBehaviour.get(); break;
        default: break;
    }
    // Set before Start, so that the new behaviour already sees its own state.
    _state = newState;
    animalBehaviour = next;
    if (next) {
        next->Start();
        // A behaviour that is restarted while still ending must leave the list, or EndUpdate would
        // go on running against its fresh start.
        std::erase(endingBehaviours, next);
    }
}

// The map position is 2D, so its y becomes world z. Init also runs when the animal is already
// emigrating; SwitchState then returns early, and the target changes without a restart.
void AnimalBehaviour::EmigrateTo(const Vector2& pos, float emigrationRadius) {
    if (emigrateBehaviour) emigrateBehaviour->Init(Vector3(pos.x, 0, pos.y), emigrationRadius);
    SwitchState(AnimationState::EMIGRATE);
}

// The zero vector stands for "no target". This clears only the pending target; the state itself
// stays as it is until something switches it.
void AnimalBehaviour::StopEmigrating() {
    if (emigrateBehaviour) emigrateBehaviour->emigrationPoint = Vector3(0);
}

void AnimalBehaviour::StopDying() {
    if (dieBehaviour) dieBehaviour->diePoint = Vector3(0);
}

// Resumes an interrupted emigration or death and returns whether it switched to one. Emigration is
// tried first, aimed at the home centre with half the home radius. An emigrant that has run out of
// time or has no home goes to DIE instead, as does one with a die point. With neither target set,
// it returns false and the caller is free to choose.
bool AnimalBehaviour::PendingMovement() {
    const AnimalObjectInstance* record = AnimalInstance();
    const BioSphere* home = record ? record->BioSphere : nullptr;
    if (emigrateBehaviour && emigrateBehaviour->emigrationPoint != Vector3(0)) {
        // A tool nearby can make an emigrant run every frame, so the state's own time-out never comes.
        if (emigrateBehaviour->OutOfTime()) {
            StopEmigrating();
        } else if (home) {
            EmigrateTo(home->Position, 0.5f * home->Radius);
            return true;
        }
    } else if (!dieBehaviour || dieBehaviour->diePoint == Vector3(0)) {
        return false;
    }
    SwitchState(AnimationState::DIE);
    return true;
}

// --- Calls from movement, tools and clips ---

void AnimalBehaviour::UpdateSocialTargets() {
    florimo::Movement* m = movement.Get();
    if (!m) return;
    // Chases end by distance: with a neighbour radius of 5, a quarry or prosecutor more than 10
    // away is forgotten.
    const float reach = 2 * m->NeighbourRadius;
    for (engine::Ref<florimo::Movement>* other : {&m->quarry, &m->prosecutor})
        if (*other && Vec3::Distance((*other)->position, m->position) > reach) other->Reset();
}

void AnimalBehaviour::OnCollision(CollisionRefObject* col) {
    const auto* other = dynamic_cast<AnimalObjectInstance*>(col);
    if (!other || HasFoodTarget()) return;
    const auto* animal = dynamic_cast<const AnimalGameObject*>(other->animalGameObject.Get());
    // Steps aside only for an animal that is standing still; a moving one is expected to clear the
    // way by itself.
    if (!animal || !animal->Movement || animal->Movement->RealVelocityMagnitude != 0) return;
    if (movement) movement->WalkTo(GetPositionInRange(1.5f, 0.5f, false));
}

void AnimalBehaviour::OnFleeFrom(const Vector3& position, float /*radius*/) {
    if (movement) movement->DoFleeFrom(position);
}

void AnimalBehaviour::OnForcedFleeFrom(const Vector3& position, float /*radius*/) {
    if (movement) movement->DoFleeFrom(position);
}

// Picks a random point on a ring around the animal or its home. The ring starts at range and ends
// at radius minus range: a homeless animal asking for 1.5 gets a distance between 1.5 and 28.5.
// Without fromBiosphere the ring is centred on the animal itself.
Vector3 AnimalBehaviour::GetPositionInRange(float range, float /*minDist*/, bool fromBiosphere) {
    const AnimalObjectInstance* record = AnimalInstance();
    const BioSphere* home = record ? record->BioSphere : nullptr;
    const Vector3 own = trans ? trans->Position() : Vector3(0);
    Vector3 centre = own;
    float radius = HomelessWanderRadius;
    if (home) {
        // An animal too long away from home is always sent back; otherwise chance decides between
        // the home area and its own surroundings.
        if (fromBiosphere && (timeOutsideHome > MaxTimeOutHome || Random::Value() > OutsideHomeProbability)) {
            centre = Vector3(home->Position.x, 0, home->Position.y);
            radius = home->Radius;
        } else {
            // Subtracting the distance already covered keeps the point within the allowed range of
            // home, whatever the direction. If that range is 120 and the animal stands 50 from the
            // centre, it may go at most 70 further.
            radius = MaxOutHomeDistance * home->Radius - distanceToBiosphere;
        }
    }
    const float angle = Random::Range(0.0f, 2 * engine::Mathf::PI);
    const float distance = Random::Range(range, radius - range);
    const Vector3 p = centre + Vector3(std::sin(angle), 0, std::cos(angle)) * distance;
    return natureController ? natureController->PosSafe(p, 5 * animalCollisionRadius) : p;
}

// --- Queries ---

bool AnimalBehaviour::IgnoreNeighbours() const {
    return _state == AnimationState::DIE || _state == AnimationState::EMIGRATE || _state == AnimationState::SLEEP;
}

namespace {
// Where the day cycle stands: progress through the current time of day, 0 to 1, and the time of day
// before it. A mood that lasts is written as several sets of the same time of day in a row; they count
// as one part, so sleepers do not all wake when its second set begins.
struct TimeOfDay {
    float progress;
    DayTime previous;
};

// Joins the neighbouring sets of the same time of day, wrapping round the cycle, and measures
// progress over their sum. With two night sets of 60 and 40, and 10 elapsed in the second,
// progress is (60 + 10) / 100 = 0.7. Without a valid current set it falls back to the controller's
// own values.
TimeOfDay TimeOfDayProgress(const LightController& lc) {
    const std::vector<LightSet>& cycle = lc.LightCycle;
    const int n = static_cast<int>(cycle.size());
    const int i = lc.CurrentLightSet();
    if (n == 0 || i < 0 || i >= n) return {lc.NormalizedTime, lc.DayTime()};
    const DayTime part = cycle[static_cast<size_t>(i)].DayTime;
    float before = 0, after = 0;
    int back = 0, ahead = 0;
    // Both loops share the limit of n - 1 neighbours, so a cycle with one time of day throughout
    // ends and counts no set twice.
    while (back + ahead < n - 1) {
        const LightSet& prev = cycle[static_cast<size_t>((i - back - 1 + n) % n)];
        if (prev.DayTime != part) break;
        before += prev.Duration;
        ++back;
    }
    while (back + ahead < n - 1) {
        const LightSet& next = cycle[static_cast<size_t>((i + ahead + 1) % n)];
        if (next.DayTime != part) break;
        after += next.Duration;
        ++ahead;
    }
    // If every set has the same time of day, this index wraps to the current set and previous
    // equals the current part. IsSleepingTime tests for that case.
    const DayTime previous = cycle[static_cast<size_t>((i - back - 1 + n) % n)].DayTime;
    if (back == 0 && ahead == 0) return {lc.NormalizedTime, previous};
    const float total = before + cycle[static_cast<size_t>(i)].Duration + after;
    return {total > 0 ? Clamp01((before + lc.CurrentTime()) / total) : lc.NormalizedTime, previous};
}
}  // namespace

bool AnimalBehaviour::IsSleepingTime() const {
    if (!lightController || !InMask(SleepTimes, static_cast<int>(lightController->DayTime()))) return false;
    // An animal that also sleeps in the part before (a bear at night and dawn) sleeps on from its start;
    // otherwise it goes to bed once the part's progress passes its own offset.
    const TimeOfDay now = TimeOfDayProgress(*lightController);
    return (now.previous != lightController->DayTime() && InMask(SleepTimes, static_cast<int>(now.previous))) ||
           now.progress > sleepOffset;
}

bool AnimalBehaviour::IsSleeping() const {
    return _state == AnimationState::SLEEP && sleepingBehaviour && sleepingBehaviour->IsSleeping();
}

void AnimalBehaviour::OnBreathIn() {
    if (sleepingBehaviour) sleepingBehaviour->BreathIn();
}

void AnimalBehaviour::OnBreathOut() {
    if (sleepingBehaviour) sleepingBehaviour->BreathOut();
}

// True while the wake-up clip is the active one-shot or the animal is still in SLEEP, provided it
// has such a clip at all.
bool AnimalBehaviour::waitForWakeUp() const {
    return wakeUpAnimation && (activeAnimationName == wakeUpAnimation->name || _state == AnimationState::SLEEP);
}

AnimalObjectInstance* AnimalBehaviour::AnimalInstance() const {
    return animalGameObject ? animalGameObject->AnimalInstance : nullptr;
}

// --- One-shot clips ---

engine::AnimationState* AnimalBehaviour::ActiveOneShot() const {
    engine::Animation* player = activeAnimation.Get();
    if (!player || activeAnimationName.empty()) return nullptr;
    return player->GetState(activeAnimationName);
}

// Limits a clip to the head bones on a layer of its own, so that the body can go on swimming
// underneath.
void AnimalBehaviour::ApplyHeadOnly(engine::AnimationState& s) {
    // The bones of the model this player animates: during a view switch the active bone set still
    // names the other model's bones, which the new player cannot mix.
    const florimo::Bones* bones = nullptr;
    if (animalGameObject)
        bones = (activeAnimation == LODAnimationComponent && animalGameObject->LODBones ? animalGameObject->LODBones
                                                                                        : animalGameObject->ActiveBones)
                    .Get();
    if (animalGameObject && activeAnimation == AnimationComponent && animalGameObject->Bones)
        bones = animalGameObject->Bones.Get();
    Transform* head = bones ? bones->HeadBone.Get() : nullptr;
    Transform* top = bones ? bones->TopHeadBone.Get() : nullptr;
    // The same bone must not be added twice when both slots name it.
    if (top == head) top = nullptr;
    headOnlyBones[0] = head;
    headOnlyBones[1] = top;
    if (head) s.AddMixingTransform(*head, true);
    if (top) s.AddMixingTransform(*top, true);
    s.SetLayer(HeadLayer);
    // Player, clip and bones are remembered here, because the active ones may have changed by the
    // time UndoHeadOnly runs.
    headOnlyPlayer = activeAnimation;
    headOnlyName = s.Name();
    animatingBlendSwim = true;
}

// Gives the clip its whole body and normal layer back. Without this, a later ordinary play of the
// same clip would still move only the head. Does nothing if no head-only clip is set.
void AnimalBehaviour::UndoHeadOnly() {
    if (!animatingBlendSwim) return;
    if (engine::Animation* player = headOnlyPlayer.Get())
        if (engine::AnimationState* s = player->GetState(headOnlyName)) {
            for (auto& bone : headOnlyBones)
                if (Transform* b = bone.Get()) s->RemoveMixingTransform(*b);
            s->SetLayer(OneShotLayer);
        }
    for (auto& bone : headOnlyBones) bone.Reset();
    headOnlyPlayer.Reset();
    headOnlyName.clear();
    animatingBlendSwim = false;
}

// Starts a one-shot clip on the active player, or stops the current one when animation is null. A
// duration of 0 means the clip's own length. With wait set, the clip pushes the idle, walk and run
// weights down while it plays.
void AnimalBehaviour::PlayAnimation(const engine::AnimationClip* animation, float fadeLength, bool wait,
                                    float duration, bool blendSwim) {
    UndoHeadOnly();
    engine::Animation* player = activeAnimation.Get();
    if (animation) {
        activeAnimationName = animation->name;
        engine::AnimationState* s = player ? player->GetState(animation->name) : nullptr;
        if (s) {
            s->SetLayer(OneShotLayer);
            if (blendSwim && swimingBlend > 0) {
                ApplyHeadOnly(*s);
                // A head-only clip must not suppress the movement clips, since they still drive
                // the rest of the body.
                wait = false;
            }
            player->CrossFade(animation->name, fadeLength);
        }
        animationDuration = duration != 0 ? duration : animation->Length();
    } else {
        if (player && !activeAnimationName.empty()) player->Stop(activeAnimationName);
        activeAnimationName.clear();
    }
    fadeAnimationTime = fadeLength;
    waitForAnimation = wait;
}

// Sets the weight on both players at once, so the one that takes over after a view switch already
// has the right mix.
void AnimalBehaviour::SetAnimationBlend(const std::string& name, float blend) {
    if (name.empty()) return;
    for (engine::Animation* player : {AnimationComponent.Get(), LODAnimationComponent.Get()})
        if (player && player->GetState(name)) player->Blend(name, blend, 0);
}

void AnimalBehaviour::AnimationUpdate() {
    engine::Animation* player = activeAnimation.Get();
    const bool oneShotPlaying = player && !activeAnimationName.empty() && player->IsPlaying(activeAnimationName);
    if (waitForAnimation && oneShotPlaying) {
        const engine::AnimationState* s = player->GetState(activeAnimationName);
        // The one-shot's share grows with its own playing time: 0.1 s into a fade of 0.4 s it is
        // 0.25. A fade of 0 gives it full weight at once.
        currentAnimationBlend = fadeAnimationTime > 0 ? Clamp01(s->Time() / fadeAnimationTime) : 1.0f;
    } else {
        if (waitForAnimation && !oneShotPlaying) waitForAnimation = false;
        currentAnimationBlend = MoveTowards(currentAnimationBlend, 0, OneShotFadeOutRate * Time::deltaTime);
    }

    const float measured = movement ? movement->RealVelocityMagnitude : 0;
    speedAnimation = MoveTowards(speedAnimation, measured, SpeedAnimationRate * Time::deltaTime);

    const float a = 1 - currentAnimationBlend;
    const float s = speedAnimation;
    const float w = movement ? movement->walkSpeed : 1;
    const float r = movement ? movement->runSpeed : 1;
    // The three weights add up to a, the share the one-shot leaves over. At speed 0.05 idle and
    // walk get half of it each. With walk speed 1 and run speed 2 the change to running spans 1.1
    // * 1 / 2 = 0.55, so at 1.275 walk and run share it equally.
    idleBlend = a * Clamp01(1 - s / IdleSpeed);
    walkBlend = (a - idleBlend) * (1 - Clamp01((s - w) / (1.1f * w / r)));
    runBlend = a - idleBlend - walkBlend;
    SetAnimationBlend(idleAnimationName, idleBlend);
    SetAnimationBlend(walkAnimationName, walkBlend);
    if (runAnimationName != walkAnimationName) SetAnimationBlend(runAnimationName, runBlend);

    // A clip that has ended by itself is tidied up here, so ActiveOneShot stops returning it.
    if (!activeAnimationName.empty() && !oneShotPlaying) {
        UndoHeadOnly();
        activeAnimationName.clear();
    }
}

// Moves a running one-shot to the other model's player at the same time and speed, so the change
// of view does not restart it. If the wanted player is missing, the old one stays active.
void AnimalBehaviour::SwitchAnimationComponent(bool toLOD) {
    engine::Animation* next = (toLOD ? LODAnimationComponent : AnimationComponent).Get();
    engine::Animation* old = activeAnimation.Get();
    if (!next || next == old) {
        if (next) activeAnimation = next;
        return;
    }
    // Saved first, because UndoHeadOnly clears the flag that is needed again at the end.
    const bool wasHeadOnly = animatingBlendSwim;
    engine::AnimationState* playing = old && !activeAnimationName.empty() && old->IsPlaying(activeAnimationName)
                                          ? old->GetState(activeAnimationName)
                                          : nullptr;
    if (playing) {
        UndoHeadOnly();
        if (engine::AnimationState* s = next->GetState(activeAnimationName)) {
            s->SetLayer(OneShotLayer);
            next->CrossFade(activeAnimationName, 0);
            s->SetSpeed(playing->Speed());
            s->SetTime(playing->Time());
        }
        // Stopped only after speed and time have been copied from its state.
        old->Stop();
    }
    // Must precede ApplyHeadOnly, which chooses the bone set by the active player and records that
    // player for the undo.
    activeAnimation = next;
    if (playing && wasHeadOnly)
        if (engine::AnimationState* s = next->GetState(activeAnimationName)) ApplyHeadOnly(*s);
}

}  // namespace florimo
