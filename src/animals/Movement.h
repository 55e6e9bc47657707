#pragma once
// Locomotion of an animal. The behaviour hands it targets and flags; each frame it blends a steering
// toward the target with the social steering (evade a predator, chase prey, follow a leader, flock),
// keeps off the map's edge, probes ahead with three whiskers against the native collision registry,
// turns toward the chosen heading at a speed-dependent rate, moves along its facing, pushes itself out
// of other bodies, stands on the ground or floats at swimming depth, pitches and rolls the body to the
// slope, and keeps its circle in the registry in step. LateUpdate measures the speed achieved.
//
// All angles in degrees; the heading of (x, z) is atan2(x, z). Expensive queries are spread out: the
// neighbour query every checkNeighboursInterval, the whiskers every checkCollisionPeriod, flocking
// every computeFlockPeriod, and the ground is sampled only while the animal moves or turns or the
// terrain changed.
//
// Neighbours (quarry, prosecutor, leader, the neighbour lists) are checked references: any of them
// may be removed at any frame and then reads as none.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace florimo {

class AnimalBehaviour;
class AnimalController;
class AnimalGameObject;
class AnimalObjectInstance;
class NatureController;

enum class ReactionMovementType { Flee = 0, Chase = 1, Flock = 2 };

class Movement : public engine::Component {
public:
    // --- Template values (defaults where the component has one) ---
    float MaxSpeed = 10;
    float NeighbourRadius = 5;
    float checkNeighboursInterval = 2;
    float DecelerateDistance = 2;
    float WalkProbability = 0.5f;
    float MaxSpeedTilt = 15;
    engine::Vector2 RotationWalkSpeedRange{90, 120}, RotationRunSpeedRange{180, 240};
    engine::Vector2 WalkSpeedRange{1, 1.4f}, RunSpeedRange{3, 4};
    float AngleDistance = 0.5f;
    float SwimSpeed = 2;
    bool isFlying = false;
    float SwimingAltitude = 1.5f;  // body radii below the surface; an absolute height after Start
    float StandingAltitude = 0;
    float WaterBorderMargin = 1;
    float WaterLevelMargin = 0.5f;
    float FlockWeight = 1, ChaseWeight = 2, FleeWeight = 3;
    float extraRotationMultiplier = -1;
    float checkCollisionPeriod = 0.25f;
    float computeFlockPeriod = 2;
    float solveCollisionsPeriod = 0;

    // --- State (read by the behaviours and bones) ---
    engine::Transform* trans = nullptr;
    engine::Vector3 forward{0, 0, 1}, position{0};
    engine::Ref<AnimalController> animalController;
    engine::Ref<NatureController> natureController;  // checked: the world may go first at teardown
    AnimalGameObject* animalGameObject = nullptr;
    AnimalBehaviour* animalBehaviour = nullptr;
    engine::Vector3 target{0};
    float targetRotation = 0;
    engine::Vector3 targetPosition{0};
    engine::Vector3 velocity{0};
    float velocityMagnitude = 0;
    engine::Vector3 targetVelocity{0};
    float walkSpeed = 1, runSpeed = 3;
    float rotationWalkSpeed = 90, rotationRunSpeed = 180;
    bool finished = true;
    int lastGroundVersion = -1;
    float radius = 0.6f;
    float waterLevel = -0.5f;
    std::vector<engine::Ref<AnimalGameObject>> neighbours;
    std::vector<engine::Ref<AnimalGameObject>> chaseNeighbours, fleeNeighbours, flockNeighbours;
    float checkNeighboursTime = 0;
    float wanderAngle = 0;
    engine::Vector3 separationForce{0}, cohesionForce{0}, alignmentForce{0};
    engine::Vector3 flockSteering{0};
    engine::Vector3 flockPosition{0};  // zero when no flock mates
    bool groupalPlay = false;
    float altitude = 0;
    engine::Vector3 eulerAngles{0};  // pitch, yaw, roll
    float movementCorrectorDueToRotation = 1;
    float movement = 0;              // horizontal distance moved in the last frame
    engine::Vector3 movementVector{0};  // the last placement's step, heights included
    float RealVelocityMagnitude = 0; // measured horizontal speed of the last frame
    float RotationVelocity = 0;      // measured yaw rate of the last frame
    engine::Vector3 previousPosition{0}, previousRotation{0};
    float depth = 0;
    float surfaceRotation = 0;
    float swimingAltitude = 0;
    float swimingBlend = 0;
    float swimingSurfaceRotation = 0;
    bool lefti = false;
    engine::Ref<Movement> quarry;
    engine::Ref<Movement> leader;
    bool followLeader = false;
    engine::Ref<Movement> prosecutor;
    bool isLeader = false;
    float fatigueCoeficient = 1;
    std::vector<engine::Vector3> fleePositions;
    bool inFrontOfWall = false;
    bool Wander = false;
    engine::Vector3 normal{0, 1, 0};
    float checkCollisionTime = 0.3f;
    bool hit_right = false, hit_left = false, hit_forward = false;
    float computeFlockTime = 0.4f;
    float solveCollisionTime = 0.4f;

    // --- Lifecycle ---
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // --- Orders (each returns the clamped target) ---
    engine::Vector3 WalkTo(const engine::Vector3& pos);
    engine::Vector3 RunTo(const engine::Vector3& pos);
    engine::Vector3 MoveTo(const engine::Vector3& pos);
    engine::Vector3 UpdateTarget(const engine::Vector3& pos);
    void DoFleeFrom(const engine::Vector3& pos);
    void DoFollowLeader() { followLeader = true; }
    void IgnoreFollowLeader() { followLeader = false; }
    void LookAt(const engine::Vector3& lookTarget, float speed);
    void RotateTowards(const engine::Quaternion& rotation, float speed);
    void MoveTowards(const engine::Vector3& moveTarget, float speed);

    // --- Queries ---
    [[nodiscard]] bool IsRunning() const { return RealVelocityMagnitude > walkSpeed; }
    [[nodiscard]] bool IsSwiming() const { return swimingBlend > 0; }
    [[nodiscard]] AnimalObjectInstance* animalInstance() const;

    // --- Steering (public for tests) ---
    [[nodiscard]] engine::Vector3 Seek(const engine::Vector3& point, bool isDeltaMovement = false) const;
    [[nodiscard]] engine::Vector3 Chase(const Movement& other) const;
    [[nodiscard]] engine::Vector3 Evade(const Movement& other) const;
    [[nodiscard]] engine::Vector3 Arrive(const engine::Vector3& point) const;
    [[nodiscard]] engine::Vector3 FollowLeader(const Movement& leaderMovement) const;
    engine::Vector3 DoWander();
    engine::Vector3 ComputeSteeringForces();
    engine::Vector3 ComputeFlock(float alignmentWeight, float cohesionWeight, float separationWeight);
    [[nodiscard]] engine::Vector3 AvoidWalls() const;
    // A heading in degrees toward toTarget, turned away from what the whiskers touch.
    float CollisionAvoidance(const engine::Vector3& toTarget);
    // Whether the circle of the animal sweeping from the position by `offset` (x, z) meets an obstacle.
    [[nodiscard]] bool Raycast(const engine::Vector2& offset) const;
    void Move();
    engine::Vector3 SolveCollisions(engine::Vector3 candidate);
    void UpdateNeighbours();
    [[nodiscard]] bool AnimalIsCategory(const AnimalGameObject& other, ReactionMovementType type) const;

    // Heading (degrees) of a horizontal direction.
    [[nodiscard]] static float Heading(float x, float z);
    [[nodiscard]] static float MoveTowardsAngle(float current, float target, float maxDelta);
    // An angle in degrees brought into [0, 360).
    [[nodiscard]] static float Wrap360(float angle);

private:
    void Steer();
    void Turn();
    void MoveAndSample();
    void Orient();
    void Place();
    void Brake();
    [[nodiscard]] bool Finished(const engine::Vector3& from) const;
    engine::Vector3 fleeForce{0};
};

}  // namespace florimo
