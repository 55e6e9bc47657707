/*
 * Drives a land animal with two nested state machines: the base AnimationState, and a
 * TerrestrialState whose inner object idles, walks, runs or eats. WALK and RUN go with the base
 * state MOVE, IDLE and EAT with NONE, and SetTerrestrialState changes both together. The inner
 * objects ask BehaviourChangerUpdate each frame whether food, flight, a chase or sleep should take
 * over. LateUpdate decides whether the animal swims, which alters its speed, fatigue and states,
 * and AnimationUpdate turns the outcome into clip weights that share a total of 1.
 */
#include "src/animals/TerrestrialBehaviour.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "src/animals/AnimalEffects.h"
#include "src/animals/AnimalGameObject.h"
#include "src/animals/Bones.h"
#include "src/animals/Movement.h"
#include "src/animals/TerrestrialEating.h"
#include "src/animals/effects/SwimEffects.h"
#include "src/foundation/Ease.h"
#include "src/foundation/Vectors.h"

namespace florimo {
using engine::Random;
using engine::Time;
using engine::Vector2;
using engine::Vector3;
using engine::Mathf::Clamp01;
using engine::Mathf::MoveTowards;

namespace {
float RangeOf(const Vector2& r) { return Random::Range(r.x, r.y); }

// A null animal counts as adult.
bool Young(const AnimalGameObject* a) { return a && a->Growth != GrowthState::Adult; }

// Left the water more than this long ago: fatigue follows the chase again.
constexpr float DryAfterSwim = 2;
// Turning on the spot faster than this (degrees per second) shows a slow walk.
constexpr float TurnOnSpotRate = 1;
// Change per second: a weight of 1 fades out in 0.1 s.
constexpr float BlendRate = 10;
}  // namespace

// --- Inner state objects ---

TerrestrialBaseBehaviour::TerrestrialBaseBehaviour(TerrestrialBehaviour& ctx) : BehaviourBase(ctx), context(&ctx) {}

void TerrestrialBaseBehaviour::Destroy() {
    // This class keeps a typed pointer of its own beside the base's, so both have to be cleared.
    context = nullptr;
    BehaviourBase::Destroy();
}

void TerrestrialIdleBehaviour::AwakenUpdate() {
    CanThink = true;
    TerrestrialBehaviour& c = *context;
    if (c.timeInState > c.maxIdleTime) {
        // About three times in ten the animal looks around, otherwise it moves off. The return
        // below keeps BehaviourChangerUpdate from deciding for a state just left.
        if (Random::Value() > 0.7f) {
            c.SwitchState(AnimationState::LOOK);
        } else {
            movement->MoveTo(c.GetPositionInRange(5, 2, true));
            c.SwitchState(AnimationState::MOVE);
        }
        return;
    }
    c.BehaviourChangerUpdate();
}

void TerrestrialWalkBehaviour::AwakenStart() {
    CanThink = true;
    movement->WalkTo(context->GetPositionInRange(5, 2, true));
}

void TerrestrialWalkBehaviour::AwakenUpdate() {
    TerrestrialBehaviour& c = *context;
    c.BehaviourChangerUpdate();
    // BehaviourChangerUpdate may have replaced this state, and CheckStuck would then overwrite the
    // target of the new one.
    if (c.RunningInner() == this) c.CheckStuck();
}

void TerrestrialRunBehaviour::AwakenStart() {
    CanThink = true;
    movement->RunTo(context->GetPositionInRange(5, 2, true));
}

void TerrestrialRunBehaviour::AwakenUpdate() {
    TerrestrialBehaviour& c = *context;
    c.BehaviourChangerUpdate();
    if (c.RunningInner() == this) c.CheckStuck();
}

// --- Look around ---

TerrestrialLookAroundBehaviour::TerrestrialLookAroundBehaviour(TerrestrialBehaviour& ctx)
    : AnimalLookAroundBehaviour(ctx), context(&ctx) {}

void TerrestrialLookAroundBehaviour::AwakenStart() {
    // A target at its own position brings the animal to a halt, so it looks around standing.
    movement->WalkTo(movement->position);
    context->PlayAnimation(context->lookAroundAnimation.get(), 0.5f, false, 0);
    CanThink = true;
}

void TerrestrialLookAroundBehaviour::AwakenUpdate() {
    TerrestrialBehaviour& c = *context;
    // Two empty names would compare equal and hold the animal here until maxTimeInState, hence the
    // test for an empty name.
    const bool looking = !c.lookAroundAnimationName.empty() && c.activeAnimationName == c.lookAroundAnimationName;
    if (looking && c.timeInState <= c.maxTimeInState) return;
    // With a WalkProbability of 0.8 about one look in five ends in a run, but an animal that has a
    // leader walks.
    if (Random::Value() > movement->WalkProbability && !movement->leader) {
        // Starting the run picks a near target of its own, so the farther one must be set after
        // it.
        c.SetTerrestrialState(TerrestrialState::RUN);
        movement->RunTo(c.GetPositionInRange(30, 20, true));
    } else {
        c.SetTerrestrialState(TerrestrialState::WALK);
        movement->WalkTo(c.GetPositionInRange(5, 2, true));
    }
}

bool TerrestrialLookAroundBehaviour::End() {
    // The context is null after Destroy. Comparing the names stops just the look-around clip and
    // spares any other that has begun.
    if (context && !context->lookAroundAnimationName.empty() &&
        context->activeAnimationName == context->lookAroundAnimationName)
        context->PlayAnimation(nullptr, 0, false, 0);
    return true;
}

void TerrestrialLookAroundBehaviour::Destroy() {
    context = nullptr;
    AnimalLookAroundBehaviour::Destroy();
}

// --- Move ---

TerrestrialMoveBehaviour::TerrestrialMoveBehaviour(TerrestrialBehaviour& ctx) : AnimalMoveBehaviour(ctx), context(&ctx) {}

void TerrestrialMoveBehaviour::Start() {
    const bool kid = Young(animalGameObject);
    ComputePlayTimes();
    ComputeMovingTimes(kid);
    ComputeChaseTimes(kid);
    // Starts at a random point of the duration, so animals do not tire in step. It must follow
    // ComputeMovingTimes, which draws the duration and zeroes movingTime.
    movingTime = Random::Range(0.0f, movementDuration);
    AnimalMoveBehaviour::Start();
}

void TerrestrialMoveBehaviour::ComputePlayTimes() {
    playTime = 0;
    playPeriodRange = RangeOf(context->PlayPeriodRange);
    // Counted from the start of the cycle, not of the game: a period of 20 and a drawn length of 5
    // give 25, and a game runs from 20 to 25.
    playDuration = playPeriodRange + RangeOf(context->PlayDurationRange);
}

void TerrestrialMoveBehaviour::ComputeMovingTimes(bool kid) {
    movingTime = 0;
    // Young animals get double the duration and half the period: draws of 6 and 4 become 12 and 2.
    movementDuration = RangeOf(context->MovementDurationRange) * (kid ? 2.0f : 1.0f);
    movementPeriod = RangeOf(context->MovementPeriodRange) * (kid ? 0.5f : 1.0f);
}

void TerrestrialMoveBehaviour::ComputeChaseTimes(bool kid) {
    chaseTime = 0;
    // The same scaling makes a young animal ready to chase sooner, through OnQuarry, and tire
    // later, through FatigueUpdate.
    chaseDuration = RangeOf(context->ChaseDurationRange) * (kid ? 2.0f : 1.0f);
    chasePeriod = RangeOf(context->ChasePeriodRange) * (kid ? 0.5f : 1.0f);
}

void TerrestrialMoveBehaviour::AwakenUpdate() {
    TerrestrialBehaviour& c = *context;
    Movement& m = *movement;
    // Handles one tie per frame, the most urgent first: a hunter, a quarry, a leader, then its own
    // lead. A food target suspends all four.
    if (!c.foodTarget) {
        if (const Movement* hunter = m.prosecutor.Get()) {
            if (glm::length(hunter->position - m.position) > ForgetProsecutorDistance) m.prosecutor.Reset();
        } else if (m.quarry) {
            QuarryUpdate();
        } else if (m.leader) {
            FollowLeaderUpdate();
        } else if (m.isLeader) {
            LeaderUpdate();
        }
    }
    FatigueUpdate();
    if (TerrestrialBaseBehaviour* inner = c.RunningInner()) inner->Update();

    // A walk or run that reached its target rests: the idle keeps reacting to what comes near.
    const TerrestrialState s = c.terrestrialState();
    // Tested after the inner update, which may have switched either state; resting would then undo
    // the switch.
    if (c.RunningBehaviour() == this && m.finished && (s == TerrestrialState::WALK || s == TerrestrialState::RUN) &&
        !m.quarry && !m.prosecutor && !c.foodTarget && !c.Swiming())
        c.SetTerrestrialState(TerrestrialState::IDLE);
}

void TerrestrialMoveBehaviour::FatigueUpdate() {
    TerrestrialBehaviour& c = *context;
    Movement& m = *movement;
    const float dt = Time::deltaTime;
    if (!c.Swiming() && Time::time - c.LastSwimTime > DryAfterSwim) {
        const TerrestrialState s = c.terrestrialState();
        float d = movementDuration;
        if ((s == TerrestrialState::WALK || s == TerrestrialState::RUN) && m.quarry) {
            movingTime += dt;
            // Past chaseDuration the animal stays spent for movementPeriod seconds, then the count
            // starts over.
            if (movingTime > chaseDuration + movementPeriod) movingTime = 0;
            d = chaseDuration;
        } else {
            // Without a chase the count runs back one second per second, so the animal recovers
            // gradually.
            movingTime = MoveTowards(movingTime, 0, dt);
        }
        // The fifth power keeps it fresh until late. With a chaseDuration of 10 and a
        // movementPeriod of 4 the value is about 0.97 at 5 s, 0 from 10 to 14 s, then 1 again. A
        // zero duration would divide by zero and gives 1.
        m.fatigueCoeficient =
            d > 0 ? 1 - Ease::QuintEaseIn(engine::Mathf::Clamp(movingTime, 0.0f, d), 0, 1, d) : 1.0f;
    } else {
        // In the water and shortly after it the value moves in a straight line, by 1 per second.
        // It falls only with a quarry on land, so swimming restores it.
        const bool tiring = m.quarry && !c.Swiming();
        m.fatigueCoeficient = MoveTowards(m.fatigueCoeficient, tiring ? 0.0f : 1.0f, dt);
    }
}

void TerrestrialMoveBehaviour::QuarryUpdate() {
    Movement& m = *movement;
    const Movement* prey = m.quarry.Get();
    if (!prey) return;
    // A prey out of reach, or swimming, ends the chase, and the walk to its own position halts the
    // animal.
    if (glm::length(prey->position - m.position) > m.NeighbourRadius || context->Swiming()) {
        m.quarry.Reset();
        m.WalkTo(m.position);
        // A spent chase has to wait a whole chasePeriod again. One broken off earlier keeps its
        // time, so OnQuarry can soon pick a new quarry.
        if (chaseTime > chaseDuration) chaseTime = 0;
    }
}

void TerrestrialMoveBehaviour::FollowLeaderUpdate() {
    Movement& m = *movement;
    const Movement* lead = m.leader.Get();
    if (!lead) return;
    if (glm::length(lead->position - m.position) <= m.NeighbourRadius) {
        m.IgnoreFollowLeader();
        return;
    }
    m.DoFollowLeader();
    // The test keeps the state and target from being set anew on each frame of the catch-up.
    if (context->terrestrialState() != TerrestrialState::RUN) {
        context->SetTerrestrialState(TerrestrialState::RUN);
        m.WalkTo(context->GetPositionInRange(5, 2, true));
    }
}

void TerrestrialMoveBehaviour::LeaderUpdate() {
    TerrestrialBehaviour& c = *context;
    if (c.PlayProbability <= 0) return;
    const float before = playTime;
    playTime += Time::deltaTime;
    // Comparing the time before and after the step catches the one frame that crosses the mark, so
    // there is one draw per cycle. A refused draw starts a new cycle.
    if (before <= playPeriodRange && playTime > playPeriodRange) {
        if (Random::Value() < c.PlayProbability)
            movement->groupalPlay = true;
        else
            ComputePlayTimes();
    }
    // After a refused draw playTime is back at 0, so this mark is not crossed on the same frame.
    if (before <= playDuration && playTime > playDuration) {
        movement->groupalPlay = false;
        ComputePlayTimes();
    }
}

void TerrestrialMoveBehaviour::Destroy() {
    context = nullptr;
    AnimalMoveBehaviour::Destroy();
}

// --- The behaviour ---

TerrestrialBehaviour::TerrestrialBehaviour() = default;
TerrestrialBehaviour::~TerrestrialBehaviour() = default;

void TerrestrialBehaviour::Start() {
    AnimalBehaviour::Start();
    if (!animalBehaviour) return;  // the base refused (no movement)
    for (engine::Animation* player : {AnimationComponent.Get(), LODAnimationComponent.Get()})
        if (engine::AnimationState* s = player && !runAnimationName.empty() ? player->GetState(runAnimationName) : nullptr)
            s->SetSpeed(RunAnimationSpeed);
    swimAnimationName = SwimAnimation ? SwimAnimation->name : std::string();
    idleSwimingAnimationName = IdleSwimingAnimation ? IdleSwimingAnimation->name : std::string();
    previousSpeed = movement->walkSpeed;
    SetTerrestrialState(TerrestrialState::IDLE);
    eatTime = 0;
    eatPeriod = RangeOf(EatPeriodRange) * (Young(animalGameObject) ? 0.5f : 1.0f);
}

void TerrestrialBehaviour::SetBehaviours() {
    AnimalBehaviour::SetBehaviours();
    // The objects held so far let go of their context before the terrestrial kinds take their
    // places.
    if (lookAroundBehaviour) lookAroundBehaviour->Destroy();
    if (moveBehaviour) moveBehaviour->Destroy();
    lookAroundBehaviour = std::make_unique<TerrestrialLookAroundBehaviour>(*this);
    auto move = std::make_unique<TerrestrialMoveBehaviour>(*this);
    // Does not own the object: moveBehaviour does. It has to be taken before the next line empties
    // the local pointer.
    terrestrialMoveBehaviour = move.get();
    moveBehaviour = std::move(move);
    runBehaviour = std::make_unique<TerrestrialRunBehaviour>(*this);
    walkBehaviour = std::make_unique<TerrestrialWalkBehaviour>(*this);
    eatingBehaviour = std::make_unique<TerrestrialEatingBehaviour>(*this);
    terrestrialIdleBehaviour = std::make_unique<TerrestrialIdleBehaviour>(*this);
    terrestrialNoneBehaviour = std::make_unique<TerrestrialNoneBehaviour>(*this);
}

void TerrestrialBehaviour::DestroyBehaviours() {
    AnimalBehaviour::DestroyBehaviours();
    for (TerrestrialBaseBehaviour* b :
         {static_cast<TerrestrialBaseBehaviour*>(runBehaviour.get()), static_cast<TerrestrialBaseBehaviour*>(walkBehaviour.get()),
          static_cast<TerrestrialBaseBehaviour*>(eatingBehaviour.get()),
          static_cast<TerrestrialBaseBehaviour*>(terrestrialIdleBehaviour.get()),
          static_cast<TerrestrialBaseBehaviour*>(terrestrialNoneBehaviour.get())})
        if (b) b->Destroy();
    // Update and OnQuarry test these raw pointers before use, so null keeps them away from
    // destroyed behaviours.
    terrestrialBehaviour = nullptr;
    terrestrialMoveBehaviour = nullptr;
}

void TerrestrialBehaviour::OnDestroy() {
    // The thought and the food target are let go first, while the base class is still whole.
    ReleaseThought();
    ReleaseFoodTarget();
    AnimalBehaviour::OnDestroy();
}

void TerrestrialBehaviour::Update() {
    if (!animalBehaviour) return;
    AnimalBehaviour::Update();
    // Tested a second time because the base update may have torn the behaviour down.
    if (!animalBehaviour) return;
    // Steps the inner object for IDLE and EAT. In MOVE, TerrestrialMoveBehaviour does this
    // instead.
    if (_state == AnimationState::NONE && terrestrialBehaviour) terrestrialBehaviour->Update();
    running = Running();
    swiming = _swiming;
    UpdateThought();
    // MOVE without an inner state has nothing to steer it; IDLE also takes the base state to NONE.
    if (_state == AnimationState::MOVE && _terrestrialState == TerrestrialState::NONE)
        SetTerrestrialState(TerrestrialState::IDLE);

    // Drops from a coat still wet.
    const float sinceSwim = Time::time - LastSwimTime;
    if (animalGameObject && animalGameObject->AnimateFx && !_swiming && sinceSwim > DripStart && sinceSwim < DripEnd)
        if (const Bones* bones = animalGameObject->ActiveBones.Get())
            if (engine::Transform* drip = bones->GetRandomDrippleTransform())
                if (WaterDripleBubbles* fx = WaterDripleBubbles::Instance()) fx->Fire(drip->Position());
}

void TerrestrialBehaviour::LateUpdate() {
    if (!animalBehaviour) return;
    AnimalBehaviour::LateUpdate();
    // Runs each frame, but SetSwiming acts only when the answer changes.
    SetSwiming(movement->depth <= movement->waterLevel);
    swiming = _swiming;
    if (_swiming) {
        // Stamped on each frame in the water, so once ashore it holds the moment of leaving, from
        // which fatigue and dripping count.
        LastSwimTime = Time::time;
        TimeSwiming += Time::deltaTime;
        SwimUpdate();
    }
}

// --- Inner state ---

void TerrestrialBehaviour::SetTerrestrialState(TerrestrialState s) {
    // The switch compares the request with the stored state, so storing it first would make each
    // unforced change look like none.
    SwitchTerrestrialState(s);
    _terrestrialState = s;
}

void TerrestrialBehaviour::SwitchTerrestrialState(TerrestrialState newState) {
    const bool moving = newState == TerrestrialState::WALK || newState == TerrestrialState::RUN;
    // A state already stored is entered again when the base state has drifted away: asking for
    // WALK during LOOK restarts WALK and brings the base back to MOVE.
    const bool forced = (moving && (_state == AnimationState::LOOK || _state == AnimationState::IDLE)) ||
                        (_state == AnimationState::SLEEP && newState != TerrestrialState::NONE);
    if (!forced && newState == _terrestrialState) return;

    // A state whose End reports unfinished goes on the ending list, at most once.
    if (terrestrialBehaviour && !terrestrialBehaviour->End()) {
        if (std::find(endingBehaviours.begin(), endingBehaviours.end(), terrestrialBehaviour) == endingBehaviours.end())
            endingBehaviours.push_back(terrestrialBehaviour);
    }
    TerrestrialBaseBehaviour* next = nullptr;
    switch (newState) {
        // NONE leaves the base state alone, which CheckSleep relies on to keep SLEEP.
        case TerrestrialState::NONE: next = terrestrialNoneBehaviour.get(); break;
        case TerrestrialState::IDLE:
            next = terrestrialIdleBehaviour.get();
            SwitchState(AnimationState::NONE);
            break;
        case TerrestrialState::WALK:
            next = walkBehaviour.get();
            SwitchState(AnimationState::MOVE);
            break;
        case TerrestrialState::RUN:
            next = runBehaviour.get();
            SwitchState(AnimationState::MOVE);
            break;
        case TerrestrialState::EAT:
            next = eatingBehaviour.get();
            // Passed on before Start runs below, so eating already knows then that the animal is
            // still waking.
            if (next && waitForWakeUp()) next->WaitForWakeUp(true);
            SwitchState(AnimationState::NONE);
            break;
        default:
            if (terrestrialBehaviour) terrestrialBehaviour->Start();
            return;
    }
    // Until here the member points to the old object, also during the SwitchState calls above.
    terrestrialBehaviour = next;
    if (next) {
        next->Start();
        // A state entered again while it was still ending is live once more and must leave the
        // list.
        std::erase(endingBehaviours, next);
    }
}

// --- Swimming ---

void TerrestrialBehaviour::SetSwiming(bool value) {
    if (value == _swiming) return;
    _swiming = value;
    if (value)
        OnStartSwiming();
    else
        OnStopSwiming();
}

void TerrestrialBehaviour::OnStartSwiming() {
    TimeSwiming = 0;
    AnimalEffects::Global("AnimalSplash", movement->position);
    // If MaxSpeed already equals SwimSpeed, remembering it would give the animal its swimming
    // speed on land.
    if (movement->MaxSpeed != movement->SwimSpeed) {
        previousSpeed = movement->MaxSpeed;
        movement->MaxSpeed = movement->SwimSpeed;
    }
}

void TerrestrialBehaviour::OnStopSwiming() {
    // A speed never remembered (an animal born in the water) would leave it standing on the shore.
    movement->MaxSpeed = previousSpeed > 0 ? previousSpeed : movement->walkSpeed;
    TimeSwiming = 0;
}

void TerrestrialBehaviour::SwimUpdate() {
    // Idling and looking around are not kept up in the water: any such state becomes WALK.
    if (_state == AnimationState::IDLE || _state == AnimationState::LOOK || _terrestrialState == TerrestrialState::IDLE)
        SetTerrestrialState(TerrestrialState::WALK);
    if (animalGameObject && animalGameObject->AnimateFx)
        if (WaterBackTrail* fx = WaterBackTrail::Instance())
            fx->Fire(movement->position - movement->forward * animalGameObject->Radius);
}

// --- Queries ---

bool TerrestrialBehaviour::Running() const { return movement && movement->velocityMagnitude > 0.05f; }

bool TerrestrialBehaviour::eating() const {
    // The object exists in all states, so its answer counts only while it is the current inner
    // one.
    return eatingBehaviour && terrestrialBehaviour == eatingBehaviour.get() && eatingBehaviour->IsEating();
}

bool TerrestrialBehaviour::IsInEatNotChewing() const {
    return eatingBehaviour && terrestrialBehaviour == eatingBehaviour.get() && !eatingBehaviour->IsEating();
}

// --- Decisions ---

void TerrestrialBehaviour::BehaviourChangerUpdate() {
    // The order of the tests is the order of needs: food, a pending emigration or death, flight,
    // chase, sleep, then the flock. Each return keeps a lesser need from overriding a greater one
    // in the same frame.
    if (UpdateFoodTarget()) return;
    // A zero point means that none is set.
    const bool emigrationPending = emigrateBehaviour && emigrateBehaviour->emigrationPoint != Vector3(0);
    const bool deathPending = dieBehaviour && dieBehaviour->diePoint != Vector3(0);
    if (_state == AnimationState::IDLE || _state == AnimationState::DIE || _state == AnimationState::EMIGRATE ||
        emigrationPending || deathPending) {
        // The result is not used: in these cases flight, chase and sleep are left out for this
        // frame whatever it returns.
        PendingMovement();
        return;
    }
    Movement& m = *movement;
    if (!m.fleeNeighbours.empty()) {
        if (!(_state == AnimationState::MOVE && _terrestrialState == TerrestrialState::RUN))
            SetTerrestrialState(TerrestrialState::RUN);
        return;
    }
    if (!m.chaseNeighbours.empty()) {
        OnQuarry();
        return;
    }
    // Runs only on frames that no need above has claimed. A swimmer lets it stay below zero, so
    // the check comes on the first free frame ashore.
    sleepCheckTimer -= Time::deltaTime;
    if (sleepCheckTimer < 0 && !m.IsSwiming() && !_swiming) {
        CheckSleep();
        return;
    }
    if (!m.flockNeighbours.empty() && !m.leader && !m.isLeader && _state != AnimationState::MOVE)
        SetTerrestrialState(TerrestrialState::WALK);
}

void TerrestrialBehaviour::OnQuarry() {
    Movement& m = *movement;
    if (terrestrialMoveBehaviour) {
        // Counts the time with prey near. Only past chasePeriod, and out of the water, does the
        // first neighbour become the quarry.
        terrestrialMoveBehaviour->chaseTime += Time::deltaTime;
        if (terrestrialMoveBehaviour->chaseTime > terrestrialMoveBehaviour->chasePeriod && !m.IsSwiming() && !_swiming)
            if (const AnimalGameObject* prey = m.chaseNeighbours.empty() ? nullptr : m.chaseNeighbours.front().Get())
                if (prey->Movement) m.quarry = prey->Movement;
    }
    if (m.quarry && _state != AnimationState::MOVE) SetTerrestrialState(TerrestrialState::RUN);
}

void TerrestrialBehaviour::CheckSleep() {
    // Reset before the test, so a refused check also waits a full period.
    sleepCheckTimer = sleepCheckPeriod;
    if (IsSleepingTime() && _state != AnimationState::SLEEP && sleepAnimation) {
        SwitchState(AnimationState::SLEEP);
        // Ends the walk or run without moving the base state away from the SLEEP just set, as WALK
        // or IDLE would.
        SetTerrestrialState(TerrestrialState::NONE);
    }
}

void TerrestrialBehaviour::CheckStuck() {
    if (foodTarget || !stuck) return;
    Movement& m = *movement;
    if (m.inFrontOfWall) {
        Vector3 away = Vec3::FromTo(m.target, m.position);  // the target it had, before the run picks one
        SetTerrestrialState(TerrestrialState::RUN);
        const float len = glm::length(away);
        // With the target on its own position there is no direction to take, so the animal backs
        // away from where it faces. At (4, 0, 0) with the target at (6, 0, 0) it runs to (2, 0,
        // 0).
        away = len > 0 ? away / len : -m.forward;
        m.RunTo(m.position + away * 2.0f);
    } else if (Random::Value() < 0.7f) {
        SetTerrestrialState(TerrestrialState::WALK);
        m.UpdateTarget(GetPositionInRange(2, 3, true));
    } else {
        SetTerrestrialState(TerrestrialState::RUN);
        m.UpdateTarget(GetPositionInRange(5, 10, true));
    }
    // One report of being stuck gives one escape.
    stuck = false;
}

void TerrestrialBehaviour::OnFleeFrom(const Vector3& position, float radius) {
    Movement& m = *movement;
    m.DoFleeFrom(position);
    // A repeated RUN would be ignored here, so an animal already running is given a new target
    // instead.
    if (_state == AnimationState::MOVE && _terrestrialState == TerrestrialState::RUN)
        m.UpdateTarget(m.position + Vec3::FromTo(position, m.position) * radius);
    else
        SetTerrestrialState(TerrestrialState::RUN);
}

void TerrestrialBehaviour::EmigrateTo(const Vector2& pos, float emigrationRadius) {
    // The walk or run ends before the base class sets off, so its inner object no longer steers.
    SetTerrestrialState(TerrestrialState::NONE);
    AnimalBehaviour::EmigrateTo(pos, emigrationRadius);
    previousSpeed = movement->MaxSpeed;
}

Vector3 TerrestrialBehaviour::GetPositionInRange(float range, float minDist, bool fromBiosphere) {
    // While there is a food target, states that ask for somewhere to go are sent to the food, and
    // range and distance are ignored.
    if (const engine::Component* food = foodTarget.Get()) return food->transform().Position();
    return AnimalBehaviour::GetPositionInRange(range, minDist, fromBiosphere);
}

// --- Animation ---

void TerrestrialBehaviour::AnimationUpdate() {
    // The weights come out of a budget of 1. A one-shot at 0.25 and a movement swimingBlend of 0.4
    // give the swim 0.3 and leave 0.45 for idle, walk and run.
    engine::Animation* player = activeAnimation.Get();
    const float dt = Time::deltaTime;
    engine::AnimationState* oneShot =
        player && !activeAnimationName.empty() && player->IsPlaying(activeAnimationName) ? player->GetState(activeAnimationName)
                                                                                         : nullptr;
    // 1. The one-shot clip's weight: fades in over F, holds, fades out over the last F of its duration.
    if (waitForAnimation && oneShot) {
        const float t = oneShot->Time(), f = fadeAnimationTime, d = animationDuration;
        float w = 1;
        // With a fade of 0.2 and a duration of 2, the weight is 0.5 at 0.1 s, 1 until 1.8 s and
        // 0.5 at 1.9 s. A zero fade skips both ramps and their division.
        if (f > 0 && t < f)
            w = t / f;
        else if (f > 0 && t > d - f)
            w = 1 - (t - (d - f)) / f;
        currentAnimationBlend = Clamp01(w);
        if (t >= d) {
            // Cut short: back to the species' own idle, the one-shot fading out.
            if (idleAnimation) player->CrossFade(idleAnimation->name, 0.1f);
            player->Blend(activeAnimationName, 0, 0.1f);
            // Sends the following frames to the branch below, which takes the weight down and
            // stops the clip.
            waitForAnimation = false;
        }
    } else {
        if (waitForAnimation && !oneShot) waitForAnimation = false;
        currentAnimationBlend = MoveTowards(currentAnimationBlend, 0, BlendRate * dt);
        // A clip cut short at its duration stops once faded out.
        if (oneShot && oneShot->Time() >= animationDuration && oneShot->Weight() <= 0) {
            player->Stop(activeAnimationName);
            // Lets step 8 forget the clip on this same frame.
            oneShot = nullptr;
        }
    }
    const float oneShotWeight = currentAnimationBlend;

    // 2. Swimming takes what the one-shot left.
    swimingBlend = (1 - oneShotWeight) * (movement ? movement->swimingBlend : 0);

    // 3. The speed the gait follows.
    const float measured = movement ? movement->RealVelocityMagnitude : 0;
    if (measured != 0) {
        speed = measured;
    } else {
        const float turn = movement ? std::fabs(movement->RotationVelocity) : 0;
        // Turning at 3 degrees per second shows a speed of 0.3, and from 5 upwards 0.5.
        // MoveTowards lets the shown speed run down instead of dropping to 0.
        const float goal = turn > TurnOnSpotRate ? 0.5f * Clamp01(turn / 5) : 0.0f;
        speed = MoveTowards(speed, goal, BlendRate * dt);
    }
    speedAnimation = speed;

    // 4. Idle, walk and run share the rest.
    const float b = 1 - oneShotWeight - swimingBlend;
    const float w = 1.2f * (movement ? movement->walkSpeed : 1);
    const float r = movement ? movement->runSpeed : 3;
    // Idle fades out linearly and is gone from a speed of 0.5.
    idleBlend = b * Clamp01(1 - 2 * speed);
    const float span = (r - w) * 0.3f;
    // With a walkSpeed of 1 and a runSpeed of 3.2, w is 1.2 and span 0.6: below 1.2 the moving
    // share is all walk, at 1.5 half, from 1.8 all run. Without a positive span the change is a
    // hard step at w.
    walkBlend = (b - idleBlend) * (span > 0 ? Clamp01(1 - (speed - w) / span) : (speed <= w ? 1.0f : 0.0f));
    // Taken as the remainder, so the three add up to b.
    runBlend = b - idleBlend - walkBlend;

    // 5. Floating still: the idle-swim clip takes its share of the swim.
    float idleSwim = 0;
    if (swimingBlend > 0 && !idleSwimingAnimationName.empty()) {
        // The same curve as idle: at a speed of 0.25 half of the swim goes to floating. Without
        // such a clip the swim clip keeps it all.
        idleSwim = swimingBlend * Clamp01(1 - 2 * speed);
        swimingBlend -= idleSwim;
    }
    SetAnimationBlend(idleSwimingAnimationName, idleSwim);

    // 6. Apply, in this order (a species whose walk and run are one clip ends with the run weight).
    SetAnimationBlend(swimAnimationName, swimingBlend);
    SetAnimationBlend(idleAnimationName, idleBlend);
    SetAnimationBlend(walkAnimationName, walkBlend);
    SetAnimationBlend(runAnimationName, runBlend);
    // While the sleep clip stands in as idle, the species' own idle is held at 0 so the two do not
    // mix.
    if (idleAnimationName != originalIdleAnimationName) SetAnimationBlend(originalIdleAnimationName, 0);

    // 7. Gait playback speeds.
    const float walkSpeedFactor = 0.7f + 0.3f * Clamp01(w > 0 ? speed / w : 0);
    // Steps play at 0.7 near standstill and quicken with the speed, the walk up to 1 at w and the
    // run up to RunAnimationSpeed at runSpeed.
    const float runSpeedFactor = engine::Mathf::Lerp(0.7f, RunAnimationSpeed, Clamp01(r > 0 ? speed / r : 0));
    for (engine::Animation* p : {AnimationComponent.Get(), LODAnimationComponent.Get()}) {
        if (!p) continue;
        if (engine::AnimationState* s = walkAnimationName.empty() ? nullptr : p->GetState(walkAnimationName))
            s->SetSpeed(walkSpeedFactor);
        if (engine::AnimationState* s = runAnimationName.empty() ? nullptr : p->GetState(runAnimationName))
            s->SetSpeed(runSpeedFactor);
    }

    // 8. A finished one-shot clip is forgotten.
    if (!activeAnimationName.empty() && !oneShot) {
        UndoHeadOnly();
        // Clearing the name is what tells SleepingBehaviour and the look-around state that their
        // clip is over.
        activeAnimationName.clear();
    }
}

}  // namespace florimo
