#pragma once
// The animal's brain: a state machine of state objects (BehaviourBase.h) that hands targets to the
// animal's Movement, tracks how far it strays from home and whether it is stuck, blends the idle, walk
// and run clips by speed on the shown model's animation player, and plays one-shot clips.
//
// Frame order: Update runs the state (and lets replaced states finish), then the base animation blend;
// LateUpdate (after the animation pose) measures the stuck interval. Subclasses add states by
// overriding SetBehaviours and SwitchState and keep calling the base steps.
//
// Neighbours (the food it goes for, the other animals met) are held as checked references: they may
// be destroyed at any frame.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "src/animals/BehaviourBase.h"
#include "src/ecosystem/EcosystemAnimal.h"

namespace florimo {

class AnimalController;
class AnimalGameObject;
class AnimalObjectInstance;
class CollisionRefObject;
class LightController;
class Movement;
class NatureController;
class SleepingBehaviour;

enum class AnimationState { NONE = 0, MOVE = 1, IDLE = 2, LOOK = 3, DIE = 4, EMIGRATE = 5, SLEEP = 6, OTHER = 7 };

// Whether bit `value` is set in a mask over an enumeration.
[[nodiscard]] constexpr bool InMask(int mask, int value) { return value >= 0 && value < 32 && (mask >> value & 1) != 0; }

class AnimalBehaviour : public engine::Component {
public:
    using Clip = std::shared_ptr<const engine::AnimationClip>;

    // --- Template values ---
    engine::Ref<florimo::Movement> movement;
    engine::Ref<engine::Animation> AnimationComponent;     // the detailed model's player
    engine::Ref<engine::Animation> LODAnimationComponent;  // the low-detail model's player
    Clip runAnimation, idleAnimation, lookAroundAnimation, walkAnimation;
    Clip sleepAnimation, goToSleepAnimation, wakeUpAnimation;  // may be empty
    float MaxTimeOutHome = 20;
    float MaxOutHomeDistance = 1.5f;
    float OutsideHomeProbability = 0.3f;
    float MovementPeriod = 1;
    float StuckMovement = 0.2f;
    int FleeFromAnimalCategories = 0, ChaseAnimalCategories = 0, FlockAnimalCategories = 0;
    int DislikedFood = 0, LovedFood = 0;
    int SleepTimes = 0;  // bit mask over DayTime
    float sleepCheckPeriod = 0.5f;

    // --- Clip names, taken at start ---
    std::string runAnimationName, walkAnimationName, originalIdleAnimationName, idleAnimationName;
    std::string sleepAnimationName, lookAroundAnimationName;

    // --- State (read by movement, bones and the other Parts of the animal) ---
    float fadeAnimationTime = 0;
    engine::Ref<engine::Animation> activeAnimation;
    std::string activeAnimationName;  // empty while no one-shot clip runs
    engine::Transform* trans = nullptr;
    AnimalGameObject* animalGameObject = nullptr;
    engine::Ref<NatureController> natureController;  // checked: the world may go first at teardown
    engine::Ref<AnimalController> animalController;
    engine::Ref<LightController> lightController;
    BehaviourBase* animalBehaviour = nullptr;  // the running state object
    std::vector<BehaviourBase*> endingBehaviours;
    float timeInState = 0;
    bool waitForAnimation = false;
    float timeOutsideHome = 0;
    float distanceToBiosphere = 0;
    float movementInInterval = 0, movementTimer = 0;
    bool stuck = false;
    float maxIdleTime = 4, maxTimeInState = 15;
    float animalRadius = 0, animalCollisionRadius = 0;
    int numberTimesAteFavouriteFood = 0;
    // The FoodGameObject components being approached, chosen and last given up (eating fills them).
    engine::Ref<engine::Component> foodTarget, candidateFood, lastEatenFood;
    float sleepCheckTimer = 0;
    float sleepOffset = 0;
    float TimeSwiming = 0;  // seconds swimming so far; 0 on land
    float speedAnimation = 0;
    float currentAnimationBlend = 0;
    float animationDuration = 0;
    float runBlend = 0, walkBlend = 0, idleBlend = 0, swimingBlend = 0;
    bool animatingBlendSwim = false;
    // Gait flags read by the bones; kept from the movement here, subclasses may set their own.
    bool running = false;
    bool swiming = false;

    // --- State objects, created by SetBehaviours ---
    std::unique_ptr<AnimalEmigrateBehaviour> emigrateBehaviour;
    std::unique_ptr<AnimalIdleBehaviour> idleBehaviour;
    std::unique_ptr<AnimalLookAroundBehaviour> lookAroundBehaviour;
    std::unique_ptr<AnimalMoveBehaviour> moveBehaviour;
    std::unique_ptr<AnimalDieBehaviour> dieBehaviour;
    std::unique_ptr<BehaviourBase> emptyBehaviour;
    std::unique_ptr<SleepingBehaviour> sleepingBehaviour;

    AnimalBehaviour();
    ~AnimalBehaviour() override;

    // --- Lifecycle ---
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // --- State ---
    [[nodiscard]] AnimationState state() const { return _state; }
    void SetState(AnimationState s) { SwitchState(s); }
    virtual void SwitchState(AnimationState newState);
    void GoDie() { SwitchState(AnimationState::DIE); }
    // pos is a map position (x, z).
    virtual void EmigrateTo(const engine::Vector2& pos, float emigrationRadius);
    void StopEmigrating();
    void StopDying();
    // Resumes an interrupted emigration or death; whether it did.
    bool PendingMovement();

    // --- Calls from movement, tools and clips ---
    virtual void BehaviourChangerUpdate() {}
    // Lets go of a chased or feared animal that is out of reach (beyond twice the neighbour radius);
    // movement only ever picks them. Ground animals with their own chase and flee rules replace this.
    virtual void UpdateSocialTargets();
    virtual void OnCollision(CollisionRefObject* col);
    virtual void OnFleeFrom(const engine::Vector3& position, float radius);
    virtual void OnForcedFleeFrom(const engine::Vector3& position, float radius);
    // Breath events of the sleep clip, for the sleeping state.
    virtual void OnBreathIn();
    virtual void OnBreathOut();
    // A wander target; minDist has no effect.
    virtual engine::Vector3 GetPositionInRange(float range, float minDist, bool fromBiosphere);

    // --- Queries ---
    [[nodiscard]] bool IgnoreNeighbours() const;
    // The time of day is one of the species' and its progress has passed sleepOffset, or the species
    // also sleeps in the time of day before (it sleeps on).
    [[nodiscard]] bool IsSleepingTime() const;
    // The state is SLEEP and the sleeping state reports sleep (going to sleep or asleep).
    [[nodiscard]] virtual bool IsSleeping() const;
    [[nodiscard]] bool waitForWakeUp() const;
    // Eating, in its inner EAT state and not yet chewing (what the bones' head weights ask); false here.
    [[nodiscard]] virtual bool IsInEatNotChewing() const { return false; }
    // Under the water's surface on a dive (a beaver's): no strokes, no paddling.
    [[nodiscard]] virtual bool IsDiving() const { return false; }
    [[nodiscard]] bool HasFoodTarget() const { return static_cast<bool>(foodTarget); }
    // The animal's ecosystem record (null for an animal the ecosystem did not spawn).
    [[nodiscard]] AnimalObjectInstance* AnimalInstance() const;
    [[nodiscard]] BehaviourBase* RunningBehaviour() const { return animalBehaviour; }

    // --- One-shot clips ---
    // Plays a clip once over the base clips; null stops the current one. duration 0: the clip's length.
    void PlayAnimation(const engine::AnimationClip* animation, float fadeLength, bool waitForAnimation, float duration,
                       bool blendSwim = false);
    void PlayAnimationInWater(const engine::AnimationClip* animation, float fadeLength, bool waitForAnimation,
                              float duration) {
        PlayAnimation(animation, fadeLength, waitForAnimation, duration, true);
    }
    // The weight of the named clip on both players.
    void SetAnimationBlend(const std::string& name, float blend);
    // Moves clips to the low-detail (true) or the detailed player when the view changes.
    void SwitchAnimationComponent(bool toLOD);
    // Base clips by speed, and the end of a finished one-shot clip.
    virtual void AnimationUpdate();

    // Layers of the players: base clips, one-shot clips, head-only one-shot clips.
    static constexpr int BaseLayer = 0, OneShotLayer = 1, HeadLayer = 2;

protected:
    virtual void SetBehaviours();
    virtual void DestroyBehaviours();
    // The one-shot clip's state on the active player, or null.
    [[nodiscard]] engine::AnimationState* ActiveOneShot() const;
    void ApplyHeadOnly(engine::AnimationState& s);
    void UndoHeadOnly();

    AnimationState _state = AnimationState::NONE;

private:
    void UpdateHome();

    // Where the current head-only clip was applied, so that undoing it finds the same bones.
    engine::Ref<engine::Animation> headOnlyPlayer;
    engine::Ref<engine::Transform> headOnlyBones[2];
    std::string headOnlyName;
};

}  // namespace florimo
