#pragma once
// The behaviour of birds. A bird flies at its own cruising height, picks the nearest tree that still
// has a free perch (a bird placement of the tree's model), comes in from a point in front of the perch,
// turns to sit as the perch faces, pecks for a while and flies off again, around its home or to the
// next tree. A tree that is felled or dies tells its birds, and they leave at once.
//
// Phases (flyingState): FLYING toward a tree or a wander point -> FLYING_IN within 5 units of the
// tree -> PECKING once at the perch (top-level IDLE) -> FLYING after flying off (top-level MOVE).
// Every top-level switch into MOVE flies off the tree first, with the species' fly-off sound.
//
// The bird holds at most one perch at a time (targetTree and birdPlacement); it releases it when it
// flies off and when it goes away.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "src/animals/AnimalBehaviour.h"
#include "src/vegetation/NatureObject.h"
#include "src/vegetation/TreeObjectInstance.h"

namespace florimo {

class FlyerBehaviour;
class TreeController;

enum class FlyingState : std::int32_t { NONE = 0, PECKING = 1, FLYING_OFF = 2, FLYING = 3, FLYING_IN = 4 };

// Flying, gliding now and then, and the approach to the perch (top-level MOVE).
class FlyerMoveBehaviour final : public AnimalMoveBehaviour {
public:
    explicit FlyerMoveBehaviour(FlyerBehaviour& flyer);

    FlyerBehaviour* flyer = nullptr;  // the context, as a bird
    float timeToGlide = 0;
    engine::Vector2 glideInterval{0, 0};
    bool towardsTree = false;  // the final approach to the perch has begun

    void AwakenStart() override;
    void AwakenUpdate() override;
    void Destroy() override;

private:
    void Fly();
    void FlyIn();
};

// Perched and pecking (top-level IDLE); sticks to the perch after every frame.
class FlyerIdleBehaviour final : public AnimalIdleBehaviour {
public:
    explicit FlyerIdleBehaviour(FlyerBehaviour& flyer);

    FlyerBehaviour* flyer = nullptr;  // the context, as a bird
    float timeToPeck = 0;
    int currentPeckAnimation = 0;

    void AwakenStart() override;
    void AwakenUpdate() override;
    void LateUpdate() override;
    void Destroy() override;
};

class FlyerBehaviour : public AnimalBehaviour, public ITreeBird {
public:
    // --- Template values ---
    std::vector<Clip> PeckAnimations;
    Clip GlideAnimation;
    Clip FlyOffAnimation;  // not played
    engine::Vector2 FlyingHeightInterval{1, 1};  // cruising height above the ground, (min, max)
    engine::Vector2 PeckInterval{0.5f, 1.5f};    // seconds between pecks
    engine::Vector2 GlideInterval{2, 5};         // seconds between glides
    float FlyToTreeProbability = 0.5f;           // at a wander point: on to a tree rather than around home

    // --- State ---
    FlyingState flyingState = FlyingState::NONE;
    engine::Vector3 originalTarget{0};  // the approach point in front of the perch
    float flyingHeight = 4;
    BirdPlacement birdPlacement;  // the perch, in the target tree's model frame
    engine::Ref<TreeController> treeController;
    engine::Vector3 treePosition{0};  // ground position of the tree last landed in (height 0)

    // Rotation speed toward the perch's facing, degrees per second, and how fast a perched bird follows
    // its perch when the tree changes, units per second.
    static constexpr float PerchTurnSpeed = 200;
    static constexpr float PerchFollowSpeed = 2;

    FlyerBehaviour();
    ~FlyerBehaviour() override;

    void Start() override;
    void Update() override;

    // --- The perch ---
    [[nodiscard]] TreeObjectInstance* targetTree() const { return tree; }
    // Releases the perch held (if any) and reserves one on the new tree; none when the tree has no
    // free placement. Taking the tree already held keeps the perch.
    void SetTargetTree(TreeObjectInstance* newTree);
    [[nodiscard]] bool HasPerch() const { return tree != nullptr; }
    // The perch in the world: its position, its facing and its height above the tree's base.
    [[nodiscard]] engine::Vector3 PerchPosition() const;
    [[nodiscard]] engine::Quaternion PerchRotation() const;
    [[nodiscard]] float PerchAltitude() const;

    // --- Orders ---
    // Flies to the nearest tree with a free perch, or to a wander point when there is none.
    void FlyToNearestTree();
    // Flies to a wander point around home, without looking for a tree.
    void FlyAround();
    // Begins the landing on the tree's perch.
    void StopInTree(TreeObjectInstance& landingTree);
    // Leaves the perch and flies away from the tree.
    void FlyOffTree();
    void TreeDestroyed(TreeObjectInstance& destroyedTree) override;

    // The perch of the nearest tree that has one free (taken as targetTree), else a wander target.
    engine::Vector3 GetPositionInRange(float range, float minDist, bool fromBiosphere) override;
    // Entering MOVE from another state flies off the tree first.
    void SwitchState(AnimationState newState) override;

    // Turns the bird toward its perch's facing after this frame's animation and placement.
    void TurnToPerchAtEndOfFrame();

protected:
    void SetBehaviours() override;
    void DestroyBehaviours() override;

private:
    void ReleaseTree();

    TreeObjectInstance* tree = nullptr;  // the tree whose perch the bird holds; told when it goes
    bool setOut = false;                 // the first flight has been ordered on a started movement
    engine::Vector3 firstTarget{0};
};

}  // namespace florimo
