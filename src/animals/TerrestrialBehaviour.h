#pragma once
// The behaviour of every ground animal (hare, bear, fox, deer; the beaver's and the wolf's derive from
// it). On top of the top-level state machine of AnimalBehaviour it runs an inner one for what the body
// does: stand, walk, run, eat (or nothing while the top level sleeps, dies or emigrates).
//
// The two levels: the top-level MOVE state runs TerrestrialMoveBehaviour, which updates the inner
// object itself; the top-level NONE state runs the empty object and the per-frame step updates the inner
// object; LOOK, SLEEP, DIE and EMIGRATE run their own objects while the inner one rests. The inner idle,
// walk and run objects call BehaviourChangerUpdate every frame: food first, then a pending emigration or
// death, predators (run), prey (chase), sleep, flock mates (walk).
//
// Frame order: Update = the base step (the running top-level object, the animation blend), the inner
// object under NONE, the thought bubble, the drops of a drying animal. LateUpdate = the base stuck test,
// then swimming (entering and leaving water, the wake).
//
// Eating (the food search, claiming, the eating state) lives in TerrestrialEating.{h,cpp}; the thought
// bubble in TerrestrialThought.cpp. Food items are claimed through their Eater field: the behaviour
// releases its claim before it goes.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "src/animals/AnimalBehaviour.h"
#include "src/animals/BehaviourBase.h"
#include "src/vegetation/SubFoilageFood.h"

namespace florimo {

class Popup;
class TerrestrialBehaviour;
class TerrestrialEatingBehaviour;

enum class TerrestrialState { NONE = 0, IDLE = 1, WALK = 2, RUN = 3, EAT = 4 };

// --- Inner state objects ---

class TerrestrialBaseBehaviour : public BehaviourBase {
public:
    explicit TerrestrialBaseBehaviour(TerrestrialBehaviour& ctx);
    TerrestrialBehaviour* context = nullptr;  // the owner, as the ground animal's behaviour
    void Destroy() override;
};

// Stands; after maxIdleTime looks around (p 0.3) or walks off (p 0.7).
class TerrestrialIdleBehaviour : public TerrestrialBaseBehaviour {
public:
    using TerrestrialBaseBehaviour::TerrestrialBaseBehaviour;
    void AwakenUpdate() override;
};

// Walks to a wander target, reacting to what it meets.
class TerrestrialWalkBehaviour : public TerrestrialBaseBehaviour {
public:
    using TerrestrialBaseBehaviour::TerrestrialBaseBehaviour;
    void AwakenStart() override;
    void AwakenUpdate() override;
};

// Runs to a wander target, reacting to what it meets.
class TerrestrialRunBehaviour : public TerrestrialBaseBehaviour {
public:
    using TerrestrialBaseBehaviour::TerrestrialBaseBehaviour;
    void AwakenStart() override;
    void AwakenUpdate() override;
};

// Does nothing (the top level sleeps, dies or emigrates).
class TerrestrialNoneBehaviour final : public TerrestrialBaseBehaviour {
public:
    using TerrestrialBaseBehaviour::TerrestrialBaseBehaviour;
};

// --- Top-level objects ---

// Looks around, then walks near or runs far.
class TerrestrialLookAroundBehaviour : public AnimalLookAroundBehaviour {
public:
    explicit TerrestrialLookAroundBehaviour(TerrestrialBehaviour& ctx);
    TerrestrialBehaviour* context = nullptr;
    void AwakenStart() override;
    void AwakenUpdate() override;
    bool End() override;
    void Destroy() override;
};

// Moving: the social bookkeeping (predator, prey, leader, group play), fatigue, then the inner object.
class TerrestrialMoveBehaviour : public AnimalMoveBehaviour {
public:
    explicit TerrestrialMoveBehaviour(TerrestrialBehaviour& ctx);

    float playTime = 0;
    float playPeriodRange = 0;  // when group play may start
    float playDuration = 0;     // when group play ends
    float movementPeriod = 0;   // rest after a chase
    float movementDuration = 0; // running stamina
    float movingTime = 0;
    float chaseDuration = 0;
    float chaseTime = 0;
    float chasePeriod = 0;
    TerrestrialBehaviour* context = nullptr;

    void Start() override;
    void AwakenUpdate() override;
    void Destroy() override;

    void ComputePlayTimes();
    void ComputeMovingTimes(bool kid);
    void ComputeChaseTimes(bool kid);
    void QuarryUpdate();
    void FollowLeaderUpdate();
    void LeaderUpdate();
    // Fatigue step: how tired a chasing predator is (1 fresh, 0 exhausted).
    void FatigueUpdate();

    // A predator farther than this is forgotten.
    static constexpr float ForgetProsecutorDistance = 20;
};

// --- The behaviour ---

class TerrestrialBehaviour : public AnimalBehaviour, public IFoodEater {
public:
    // --- Template values ---
    Clip IdleSwimingAnimation;  // may be empty
    std::string idleSwimingAnimationName;
    Clip SwimAnimation;
    std::string swimAnimationName;
    Clip EatHappyAnimation;
    engine::Vector2 EatHappyChewRange{0.7f, 1.9f};  // chewing window (start, end), seconds of clip time
    Clip EatVeryHappyAnimation;
    engine::Vector2 EatVeryHappyChewRange{0.7f, 2.2f};
    Clip EatSadAnimation;
    float EatSadReactionTime = 0.9f;  // seconds into the sad clip when the food is refused
    float RunAnimationSpeed = 1;

    // --- State ---
    TerrestrialState _terrestrialState = TerrestrialState::NONE;
    TerrestrialBaseBehaviour* terrestrialBehaviour = nullptr;  // the running inner object
    bool _swiming = false;
    float LastSwimTime = -1000;  // game time of the last swimming frame
    float previousSpeed = 0;     // top speed to restore after swimming

    // --- Template values: timings ---
    engine::Vector2 PlayPeriodRange{15, 30}, PlayDurationRange{6, 12};
    float PlayProbability = 0.8f;
    engine::Vector2 ChaseDurationRange{6, 9}, ChasePeriodRange{0.5f, 1.5f};
    engine::Vector2 EatPeriodRange{8, 16};
    float checkForFoodPeriod = 0.2f;
    float checkForFoodTime = 0;
    float eatPeriod = 10, eatTime = 0;
    engine::Vector2 MovementDurationRange{6, 10}, MovementPeriodRange{2, 4};

    // --- State objects (created by SetBehaviours) ---
    TerrestrialMoveBehaviour* terrestrialMoveBehaviour = nullptr;  // owned as moveBehaviour
    std::unique_ptr<TerrestrialRunBehaviour> runBehaviour;
    std::unique_ptr<TerrestrialWalkBehaviour> walkBehaviour;
    std::unique_ptr<TerrestrialEatingBehaviour> eatingBehaviour;
    std::unique_ptr<TerrestrialIdleBehaviour> terrestrialIdleBehaviour;
    std::unique_ptr<TerrestrialNoneBehaviour> terrestrialNoneBehaviour;

    // --- Thought bubble (TerrestrialThought.cpp) ---
    float lastThinkTime = 0;            // when the bubble was last hidden or thinking became possible
    bool lastBehaviourCanThink = false; // the inner object of the last frame allowed thinking
    float speed = 0;                    // drives the animation blend
    engine::Ref<Popup> lastPopup;       // the bubble shown now, or none
    bool Hungry = false;                // the population went without its favourite food for HungerTime
    bool WasHungry = false;             // the food candidate was chosen while hungry with the bubble shown

    TerrestrialBehaviour();
    ~TerrestrialBehaviour() override;

    // --- Lifecycle ---
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // --- Inner state ---
    [[nodiscard]] TerrestrialState terrestrialState() const { return _terrestrialState; }
    // Switches and stores the inner state.
    void SetTerrestrialState(TerrestrialState s);
    // The switch itself; it does not store _terrestrialState (SetTerrestrialState does).
    void SwitchTerrestrialState(TerrestrialState newState);
    [[nodiscard]] TerrestrialBaseBehaviour* RunningInner() const { return terrestrialBehaviour; }

    // --- Swimming ---
    [[nodiscard]] bool Swiming() const { return _swiming; }
    // Runs the start or stop step when the value changes.
    void SetSwiming(bool value);
    virtual void OnStartSwiming();
    virtual void SwimUpdate();
    void OnStopSwiming();

    // --- Queries ---
    // The applied speed is above a crawl (read by the bones).
    [[nodiscard]] bool Running() const;
    // Eating with a reaction clip running.
    [[nodiscard]] bool eating() const;
    [[nodiscard]] bool IsInEatNotChewing() const override;
    // IFoodEater: chewing the claimed food.
    [[nodiscard]] bool IsEating() const override { return eating(); }

    // --- Decisions ---
    void BehaviourChangerUpdate() override;
    void UpdateSocialTargets() override {}  // the move object keeps the predator and the prey
    void CheckStuck();
    void CheckSleep();
    void OnQuarry();
    void OnFleeFrom(const engine::Vector3& position, float radius) override;
    void EmigrateTo(const engine::Vector2& pos, float emigrationRadius) override;
    // The food target's position when there is one; else a wander target.
    engine::Vector3 GetPositionInRange(float range, float minDist, bool fromBiosphere) override;

    // --- Thought bubble (TerrestrialThought.cpp) ---
    void UpdateThought();
    // The component goes: hide the bubble and take its popups away.
    void ReleaseThought();

    // --- Food (TerrestrialEating.cpp) ---
    // Runs the food search every checkForFoodPeriod and, after eatPeriod, GoEat; whether eating started.
    bool UpdateFoodTarget();
    void CheckForFood();
    bool GoEat();
    [[nodiscard]] bool lookingForFood() const;
    // The food item behind a food reference, or null.
    [[nodiscard]] static IFoodItem* Food(const engine::Ref<engine::Component>& ref);
    // Gives up the claim on the food target and forgets it.
    void ReleaseFoodTarget();

    // --- Animation ---
    void AnimationUpdate() override;

    // Swimming animals drip for this window after leaving the water, seconds.
    static constexpr float DripStart = 1, DripEnd = 5;

protected:
    void SetBehaviours() override;
    void DestroyBehaviours() override;
};

}  // namespace florimo
