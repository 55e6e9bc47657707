#pragma once
// The state objects of an animal's behaviour: one plain object per state, created once when the
// behaviour starts and driven by it (AnimalBehaviour.h). A state entered while the animal sleeps or
// wakes up waits for the wake-up clip before it really starts (AwakenStart).
//
// Lifetime: owned by their behaviour; Destroy drops the references before the behaviour goes.
#include "engine/core/Math.h"

namespace engine {
class Transform;
}

namespace florimo {

class AnimalBehaviour;
class AnimalGameObject;
class Movement;

class BehaviourBase {
public:
    explicit BehaviourBase(AnimalBehaviour& context);
    virtual ~BehaviourBase() = default;
    BehaviourBase(const BehaviourBase&) = delete;
    BehaviourBase& operator=(const BehaviourBase&) = delete;

    AnimalBehaviour* context = nullptr;
    florimo::Movement* movement = nullptr;
    engine::Transform* trans = nullptr;
    AnimalGameObject* animalGameObject = nullptr;
    bool waitForWakeUp = false;  // the state begins only once the wake-up clip has played
    bool CanThink = false;       // thought bubbles may show in this state

    // Called when the state is entered: AwakenStart at once unless it waits for the wake-up clip.
    virtual void Start();
    // Each frame while running: SleepUpdate while waiting for the wake-up clip, else AwakenUpdate.
    virtual void Update();
    virtual void LateUpdate() {}
    // Called when another state replaces this one; false: it needs EndUpdate frames to finish.
    virtual bool End() { return true; }
    // Each frame while finishing; true once finished.
    virtual bool EndUpdate() { return true; }
    virtual void AwakenUpdate() {}
    virtual void AwakenStart() {}
    // Waits until the wake-up clip no longer plays, then begins the state.
    virtual void SleepUpdate();
    virtual void Destroy();

    void WaitForWakeUp(bool wait) { waitForWakeUp = wait; }
};

// Stands, then looks around or walks off.
class AnimalIdleBehaviour : public BehaviourBase {
public:
    using BehaviourBase::BehaviourBase;
    void AwakenStart() override;
    void AwakenUpdate() override;
};

// Plays the look-around clip, then walks off.
class AnimalLookAroundBehaviour : public BehaviourBase {
public:
    using BehaviourBase::BehaviourBase;
    void AwakenStart() override;
    void AwakenUpdate() override;
};

// Goes to the movement's target and idles there.
class AnimalMoveBehaviour : public BehaviourBase {
public:
    using BehaviourBase::BehaviourBase;
    void AwakenUpdate() override;
};

// Runs to the nearest map edge and removes the animal there (or 20 s after its death was decided).
class AnimalDieBehaviour final : public BehaviourBase {
public:
    using BehaviourBase::BehaviourBase;
    static constexpr float MaxDyingTime = 20;

    engine::Vector3 diePoint{0};  // zero when no death is pending
    float maxTimeInState = MaxDyingTime;
    // When the death was decided. A flight from a tool interrupts the state and the pending death
    // resumes it, which restarts timeInState: the limit counts from here instead.
    float dyingSince = 0;

    void Start() override;
    void AwakenStart() override;
    void AwakenUpdate() override;
};

// Runs to a new home; dies when it cannot reach it within 20 s.
class AnimalEmigrateBehaviour final : public BehaviourBase {
public:
    using BehaviourBase::BehaviourBase;
    static constexpr float MaxEmigrationTime = 20;

    engine::Vector3 emigrationPoint{0};  // height 0; zero when no emigration is pending
    float emigrationRadius = 0;
    // When the animal set off for this point: a pending emigration resumed after a flight keeps its
    // clock, and one whose time ran out meanwhile is not resumed (the animal leaves the map).
    float emigratingSince = 0;

    // Sets the point and radius without switching state; a new point starts the clock.
    void Init(const engine::Vector3& emigrationPosition, float radius);
    // Whether the 20 s for this point are over.
    [[nodiscard]] bool OutOfTime() const;
    void AwakenStart() override;
    void AwakenUpdate() override;
};

}  // namespace florimo
