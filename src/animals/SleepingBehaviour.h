#pragma once
// The SLEEP state of an animal: it walks to a spot beside the nearest tree (or lies down where it
// stands when there is no tree), plays its go-to-sleep clip, sleeps with the sleep clip as its idle,
// puffs at its nose on its breaths (only some animals do, and only while their effects are shown),
// checks at random intervals whether the sleeping time is over, and wakes with its wake-up clip.
// An animal in deep water at bedtime swims about until it has been out of deep water for 5 s.
//
// Leaving the state while asleep first plays the wake-up clip: End reports unfinished and EndUpdate
// holds the animal until the clip is over, so the next state begins on its feet.
//
// Lifetime: owned by its AnimalBehaviour (AnimalBehaviour.h); its timed sequences belong to that
// component and stop with it.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"
#include "src/animals/BehaviourBase.h"

namespace engine {
class AnimationClip;
}

namespace florimo {

class TreeController;

enum class SleepingState { WALKING = 0, WALKING_TO_SLEEP_SPOT = 1, GOING_TO_SLEEP = 2, SLEEPING = 3, WAKING_UP = 4 };

class SleepingBehaviour final : public BehaviourBase {
public:
    // An effect operation of this object, fired on breaths or when sleep is interrupted.
    using SleepingEffect = void (SleepingBehaviour::*)();

    // Share of sleepers that puff on their breaths.
    static constexpr float ZEffectProbability = 0.4f;
    // Seconds out of deep water before a swimmer goes to bed.
    static constexpr float OutsideWaterTime = 5;
    // Beyond this horizontal distance the animal runs to its spot.
    static constexpr float RunToSpotDistance = 10;
    // An animal that has come no closer to its spot for this long (circling a stem, or another sleeper
    // lying there) lies down where it is.
    static constexpr float NoProgressTime = 3;

    explicit SleepingBehaviour(AnimalBehaviour& context);

    float startTime = 0;  // kept for the data layout; never read
    SleepingState state = SleepingState::GOING_TO_SLEEP;
    float wakeCheckTimer = 0;
    float timeOutsideWater = 0;
    engine::Ref<TreeController> treeController;  // looked up when the state starts
    engine::Vector3 sleepSpot{0};              // zero when there is none
    SleepingEffect currentSleepingEffect = &SleepingBehaviour::NoEffect;
    SleepingEffect finalSleepingEffect = &SleepingBehaviour::NoEffect;
    float lastSnoreTime = 0;

    // --- BehaviourBase ---
    // Waits for a wake-up clip still playing (SLEEP entered again while waking) before it starts.
    void Start() override;
    void AwakenStart() override;
    void AwakenUpdate() override;
    bool End() override;
    bool EndUpdate() override;

    // --- Queries and calls from the clips ---
    [[nodiscard]] bool IsSleeping() const {
        return state == SleepingState::GOING_TO_SLEEP || state == SleepingState::SLEEPING;
    }
    void BreathIn();
    void BreathOut();

    // --- Steps ---
    void GoToSleepSpot();
    void GoToSleep();
    // Beside the nearest tree, on the circle of the animal's radius plus the tree's, at the tree's
    // height; zero when there is no tree.
    [[nodiscard]] engine::Vector3 FindSleepSpot();

    // --- Effects ---
    void ZEffect();
    void NoEffect() {}
    // A snore puff at the nose, drifting to the nose's right (no slot is bound to it).
    void SnoringEffect();
    // The last bubble of a snore, 0.5 to 1.5 s after it, biggest at 1 s (no slot is bound to it).
    void EndSnoreEffect();

    // --- Timed sequences (owned by the behaviour component) ---
    // After `time` seconds the sleep clip becomes the idle clip.
    engine::Sequence WaitAndLoadSleepIdle(float time);
    // After `time` seconds the species' idle clip is the idle clip again.
    engine::Sequence WaitAndLoadIdle(float time);

private:
    void RestoreIdle();
    void LoadSleepIdle();
    void HoldPosition();
    void AheadTarget();
    [[nodiscard]] bool OneShotIs(const engine::AnimationClip* clip) const;
    void Fire(SleepingEffect effect) { (this->*effect)(); }
    void StartIdleSequence(engine::Sequence seq);
    engine::SequenceId idleSequence;  // the pending idle swap; a new one replaces it
    float closestToSpot = 0;          // horizontal distance, while walking to the spot
    float noProgress = 0;             // seconds without coming closer
};

}  // namespace florimo
