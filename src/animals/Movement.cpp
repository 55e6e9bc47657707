/*
 * Carries one animal over the ground, turning a target point into a velocity, a heading, a
 * position and a body tilt. Orders set the target, the top speed and the finished flag. Update
 * then runs its steps in a fixed order, since each reads what earlier ones wrote: steering gives
 * targetVelocity, turning gives the yaw, moving and sampling give targetPosition, depth and slope,
 * and placing writes the transform. LateUpdate reads the transform back and measures the real
 * speed and turn rate, which the next frame's turning, tilt and rest check use. Neighbour lists
 * refreshed on a timer supply the hunter, the prey and the leader to steer by.
 */
#include "src/animals/Movement.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "src/animals/AnimalBehaviour.h"
#include "src/animals/AnimalGameObject.h"
#include "src/ecosystem/AnimalController.h"
#include "src/ecosystem/AnimalObjectInstance.h"
#include "src/foundation/Ease.h"
#include "src/foundation/Vectors.h"
#include "src/world/CollisionRefObject.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"

namespace florimo {
using engine::Quaternion;
using engine::Random;
using engine::Time;
using engine::Vector2;
using engine::Vector3;
namespace Mathf = engine::Mathf;
namespace Quat = engine::Quat;
namespace Vec = engine::Vec;

namespace {
constexpr float ArriveDistance = 0.5f;
constexpr float FlyerArriveDistance = 0.1f;
constexpr float WanderJitter = 5;
constexpr float SteeringStrength = 10;  // the social rules' own weight against the plain seek
constexpr float AccelerationRate = 30;
constexpr float BrakeRate = 10;
constexpr float SlopePitchRate = 100;
// Degrees per second; the body leans into a turn three times as fast as it comes upright.
constexpr float RollRate = 30, RollBackRate = 10;
constexpr float AltitudeRate = 2;

[[nodiscard]] Vector3 Flat(const Vector3& v) { return {v.x, 0, v.z}; }
[[nodiscard]] bool IsZero(const Vector3& v) { return v.x == 0 && v.y == 0 && v.z == 0; }
}  // namespace

// x comes first, so 0 degrees is +z and 90 degrees is +x, matching the yaw of the transform. A
// zero vector gives 0, which Turn takes as no heading.
float Movement::Heading(float x, float z) { return std::atan2(x, z) * Mathf::Rad2Deg; }

// Goes the short way round: from 350 toward 10 with maxDelta 5 the delta is +20, so the result is
// 355. The result may leave 0 to 360 (358 becomes 363), so callers wrap the yaw themselves.
float Movement::MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = Mathf::DeltaAngle(current, target);
    if (std::fabs(delta) <= maxDelta) return current + delta;
    return current + (delta > 0 ? maxDelta : -maxDelta);
}

float Movement::Wrap360(float angle) { return Mathf::Repeat(angle, 360); }

// --- Lifecycle ---

void Movement::Awake() {
    // Set before Start so that an order given in between already has a transform and a position to
    // work from.
    trans = &transform();
    forward = trans->Forward();
    position = trans->Position();
}

void Movement::Start() {
    // Drawn once per animal: the side it turns to when just the way straight ahead is blocked.
    lefti = Random::Value() < 0.5f;
    animalController = AnimalController::Instance();
    natureController = NatureController::Instance();
    animalGameObject = GetComponent<AnimalGameObject>();
    animalBehaviour = GetComponent<AnimalBehaviour>();
    // The record's radius wins over the object's; with neither, radius keeps the value it had.
    if (const AnimalObjectInstance* record = animalInstance()) radius = record->CollisionRadius;
    else if (animalGameObject && animalGameObject->CollisionRadius > 0) radius = animalGameObject->CollisionRadius;

    walkSpeed = Random::Range(WalkSpeedRange.x, WalkSpeedRange.y);
    runSpeed = Random::Range(RunSpeedRange.x, RunSpeedRange.y);
    rotationWalkSpeed = Random::Range(RotationWalkSpeedRange.x, RotationWalkSpeedRange.y);
    rotationRunSpeed = Random::Range(RotationRunSpeedRange.x, RotationRunSpeedRange.y);

    position = trans->Position();
    forward = trans->Forward();
    previousPosition = position;
    previousRotation = trans->EulerAngles();
    // Resets the target to the animal's own place, so an order given before this Start is lost.
    // FlyerBehaviour::Update gives its first order again for this reason.
    target = targetPosition = position;
    velocity = targetVelocity = Vector3(0);
    altitude = StandingAltitude;

    eulerAngles = trans->EulerAngles();
    // Animals start facing a random way. previousRotation is set to the same angles below, or the
    // first LateUpdate would report this jump as a turn.
    eulerAngles.y = targetRotation = Random::Range(0.0f, 360.0f);
    trans->SetEulerAngles(eulerAngles);
    forward = trans->Forward();
    previousRotation = eulerAngles;

    const float world = natureController ? natureController->WaterLevel : 0;
    // Lies below the world's water surface by the margin; Orient adds the margin back where it
    // needs the surface itself.
    waterLevel = world - WaterLevelMargin;
    const float scale = animalGameObject ? animalGameObject->BoneScaleFor(TransformType::Overall) : 1;
    // Replaces the template value, a multiple of the radius, with a world height: water at 2,
    // radius 0.5, factor 1 and scale 1 give 1.5. Running this twice on one component would take
    // that height for a factor.
    SwimingAltitude = world - radius * SwimingAltitude * scale;
    swimingAltitude = SwimingAltitude;
}

void Movement::OnDestroy() {
    neighbours.clear();
    chaseNeighbours.clear();
    fleeNeighbours.clear();
    flockNeighbours.clear();
}

AnimalObjectInstance* Movement::animalInstance() const {
    return animalGameObject ? animalGameObject->AnimalInstance : nullptr;
}

void Movement::Update() {
    checkNeighboursTime += Time::deltaTime;
    if (checkNeighboursTime >= checkNeighboursInterval) UpdateNeighbours();
    // Once finished, targetVelocity gets no new value here and Brake runs it down to zero.
    if (!finished) Steer();
    Turn();
    MoveAndSample();
    Orient();
    Place();
    // Comes after Place, which renews finished, so braking starts in the frame of arrival.
    Brake();
}

void Movement::LateUpdate() {
    // Read back from the transform so that moves and turns made by others after Update count too.
    forward = trans->Forward();
    position = trans->Position();
    // Horizontal distance only: climbing, sinking or a change of altitude adds nothing to the
    // measured speed.
    movement = glm::length(Vector2(position.x - previousPosition.x, position.z - previousPosition.z));
    const float dt = Time::deltaTime;
    RealVelocityMagnitude = dt > 0 ? movement / dt : 0;
    // The yaw stays in [0, 360): a turn across north is the short way round, not a turn of 360 degrees.
    RotationVelocity = dt > 0 ? Mathf::DeltaAngle(previousRotation.y, eulerAngles.y) / dt : 0;
    previousRotation = eulerAngles;
    // StandingAltitude can change at once, the real altitude follows at 2 units per second: a bird
    // on the ground told to cruise at 4 needs 2 s.
    altitude = Mathf::MoveTowards(altitude, StandingAltitude, AltitudeRate * dt);
    // A flee order lasts until the end of its frame; to keep it in force the caller must give it
    // again.
    fleePositions.clear();
    previousPosition = position;
}

// --- Orders ---

Vector3 Movement::WalkTo(const Vector3& pos) {
    MaxSpeed = walkSpeed;
    return UpdateTarget(pos);
}

Vector3 Movement::RunTo(const Vector3& pos) {
    MaxSpeed = runSpeed;
    return UpdateTarget(pos);
}

// The gait is drawn anew on each call, so repeating this order every frame would make the speed
// jump between walking and running.
Vector3 Movement::MoveTo(const Vector3& pos) {
    MaxSpeed = Random::Value() < WalkProbability ? walkSpeed : runSpeed;
    return UpdateTarget(pos);
}

// The stored target may differ from the point asked for, so compare with the returned value.
// finished is renewed at once, which lets FlyerMoveBehaviour::FlyIn test it straight after the
// order.
Vector3 Movement::UpdateTarget(const Vector3& pos) {
    target = natureController ? natureController->PosSafe(pos, radius) : pos;
    finished = Finished(target);
    return target;
}

bool Movement::Finished(const Vector3& to) const {
    return Vec3::Distance(position, to) <= (isFlying ? FlyerArriveDistance : ArriveDistance);
}

// Steer asks just whether this list is empty and then seeks target, so the escape direction must
// come from a target set by the caller. The coefficient of 1 lifts any slowing by fatigue.
void Movement::DoFleeFrom(const Vector3& pos) {
    fatigueCoeficient = 1;
    fleePositions.push_back(pos);
}

// speed is the largest turn in degrees for this one call, not per second; a caller that runs each
// frame must multiply by the frame time.
void Movement::LookAt(const Vector3& lookTarget, float speed) {
    const Vector3 d = Vec3::FromTo(trans->Position(), lookTarget);
    if (IsZero(d)) return;
    targetRotation = Heading(d.x, d.z);
    eulerAngles.y = Wrap360(MoveTowardsAngle(eulerAngles.y, targetRotation, speed));
    trans->SetEulerAngles(eulerAngles);
}

void Movement::RotateTowards(const Quaternion& rotation, float speed) {
    const Quaternion q = Quat::RotateTowards(trans->Rotation(), rotation, speed);
    trans->SetRotation(q);
    // Copies the result back, since Place writes eulerAngles to the transform whenever the two
    // differ and would otherwise undo this turn.
    eulerAngles = trans->EulerAngles();
}

void Movement::MoveTowards(const Vector3& moveTarget, float speed) {
    const Vector3 p = trans->Position();
    // Keeps the present height; only x and z follow the goal, and Orient sets the height.
    const Vector3 goal(moveTarget.x, p.y, moveTarget.z);
    const Vector3 next = Vec::MoveTowards(p, goal, speed);
    trans->SetPosition(next);
    // previousPosition moves along, so LateUpdate measures no speed from this shift. Zero
    // velocities keep the next frame from steering on.
    position = targetPosition = previousPosition = next;
    velocity = targetVelocity = Vector3(0);
}

// --- Steering ---

Vector3 Movement::Seek(const Vector3& point, bool isDeltaMovement) const {
    const Vector3 d = Vec3::FromTo(position, point);
    const float m = glm::length(d);
    // Also catches a NaN length, and a point at the animal's own place has no direction to divide
    // out.
    if (!(m > 0)) return Vector3(0);
    // With isDeltaMovement the point is merely a direction close by, so the slowing is measured to
    // the real target; otherwise the animal would crawl all the way.
    const float r = isDeltaMovement ? Vec3::Distance(position, target) : m;
    // The quintic ease-out holds the speed until late: at half of DecelerateDistance it still
    // gives 1 - 0.5^5, about 0.97, and at the target 0.
    const float e = r < DecelerateDistance ? Ease::QuintEaseOut(r / DecelerateDistance, 0, 1, 1) : 1.0f;
    return d / m * MaxSpeed * fatigueCoeficient * e;
}

// Aims where the prey will be after the time needed to reach its present place: 6 units away at
// MaxSpeed 3 gives 2 s, so a prey moving at 1 is led by 2 units.
Vector3 Movement::Chase(const Movement& other) const {
    const float t = MaxSpeed > 0 ? glm::length(other.position - position) / MaxSpeed : 0;
    return Seek(other.position + other.velocity * t);
}

Vector3 Movement::Evade(const Movement& other) const {
    const float t = MaxSpeed > 0 ? glm::length(other.position - position) / MaxSpeed : 0;
    return -Seek(other.position + t * Vec::Normalized(other.velocity));
}

Vector3 Movement::Arrive(const Vector3& point) const {
    const Vector3 d = Vec3::FromTo(position, point);
    if (!(glm::length(d) > 0)) return Vector3(0);
    // Grows with the distance and ignores MaxSpeed: 3 units away gives a pull of 1, fading to 0 on
    // arrival.
    return d / 3.0f;
}

Vector3 Movement::FollowLeader(const Movement& l) const {
    // A leader at rest has no direction of travel, so its facing stands in; the follower aims five
    // of its own radii behind it.
    const Vector3 dir = Vec::Normalized(IsZero(l.velocity) ? l.forward : l.velocity);
    return Arrive(l.position - dir * (5 * radius));
}

Vector3 Movement::DoWander() {
    const Vector3 base = Vec::Normalized(RealVelocityMagnitude != 0 ? velocity : forward);
    wanderAngle += WanderJitter * Random::Range(-0.5f, 0.5f);
    // The heading weighs 2 against a unit vector at the wander angle, so with a level base one
    // call bends the course by at most 30 degrees. The angle carries over between calls.
    return 2.0f * base + Vector3(std::sin(wanderAngle), 0, std::cos(wanderAngle));
}

bool Movement::AnimalIsCategory(const AnimalGameObject& other, ReactionMovementType type) const {
    if (!animalBehaviour) return false;
    const int category = static_cast<int>(other.AnimalCategory);
    switch (type) {
        case ReactionMovementType::Flee: return InMask(animalBehaviour->FleeFromAnimalCategories, category);
        case ReactionMovementType::Chase: return InMask(animalBehaviour->ChaseAnimalCategories, category);
        case ReactionMovementType::Flock: return InMask(animalBehaviour->FlockAnimalCategories, category);
    }
    return false;
}

Vector3 Movement::ComputeSteeringForces() {
    Vector3 sum(0);
    int n = 0;
    for (const auto& ref : neighbours) {
        const AnimalGameObject* other = ref.Get();
        // The list holds the animal itself, and a neighbour may have gone since the last refresh,
        // so both are passed over.
        if (!other || other == animalGameObject || !other->Movement) continue;
        // An animal that is both feared and hunted counts as prey and adds no flight.
        if (!AnimalIsCategory(*other, ReactionMovementType::Flee) || AnimalIsCategory(*other, ReactionMovementType::Chase))
            continue;
        sum += Evade(*other->Movement);
        ++n;
    }
    // The mean, not the sum, so three hunters push no harder than one in the same place.
    fleeForce = n > 0 ? sum / static_cast<float>(n) : Vector3(0);
    return fleeForce;
}

Vector3 Movement::ComputeFlock(float alignmentWeight, float cohesionWeight, float separationWeight) {
    computeFlockTime += Time::deltaTime;
    // Between samples the last result is returned, and new weights have no effect until the period
    // is over. flockPosition also keeps its last sample, which Steer reads.
    if (computeFlockTime < computeFlockPeriod) return flockSteering;
    computeFlockTime = 0;
    alignmentForce = cohesionForce = separationForce = flockPosition = Vector3(0);
    int n = 0;
    for (const auto& ref : neighbours) {
        const AnimalGameObject* other = ref.Get();
        if (!other || other == animalGameObject || !other->Movement) continue;
        if (!AnimalIsCategory(*other, ReactionMovementType::Flock)) continue;
        const Movement& m = *other->Movement;
        alignmentForce += m.velocity;
        flockPosition += m.position;
        separationForce += m.position - position;
        ++n;
    }
    if (n > 0) {
        const float fn = static_cast<float>(n);
        alignmentForce /= fn;
        flockPosition /= fn;
        cohesionForce = position - flockPosition;
        // The negative divisor flips the mean offset so that it points away from the others:
        // offsets of +2 and +4 give -3.
        separationForce /= -fn;
    }
    flockSteering = alignmentWeight * Vec::Normalized(alignmentForce) + cohesionWeight * Vec::Normalized(cohesionForce) +
                    separationWeight * Vec::Normalized(separationForce);
    return flockSteering;
}

Vector3 Movement::AvoidWalls() const {
    if (!natureController) return Vector3(0);
    if (animalBehaviour && animalBehaviour->state() == AnimationState::DIE) return Vector3(0);
    // Looks one second ahead at the present speed; a fast animal feels the wall sooner.
    const Vector3 ahead = position + forward * velocityMagnitude;
    const Vector3 safe = natureController->PosSafe(ahead, radius);
    if (safe == ahead) return Vector3(0);
    const Vector3 e = natureController->GetClosestEdgeNormal(position);
    // Keeps just the part of the correction that is square to the edge, so motion along the edge
    // goes on undisturbed. It comes out the same whichever way the normal points.
    return e * glm::dot(safe - ahead, e);
}

void Movement::Steer() {
    ComputeSteeringForces();
    Vector3 S(0);
    float W = 1, Fl = 0, Fk = 0;
    const bool hasFood = animalBehaviour && (animalBehaviour->foodTarget || animalBehaviour->candidateFood);
    const bool ignore = animalBehaviour && animalBehaviour->IgnoreNeighbours();
    const Movement* hunter = prosecutor.Get();
    const Movement* prey = quarry.Get();
    const Movement* lead = leader.Get();
    // The first case that holds wins. An ordered flight, food or a behaviour that ignores its
    // neighbours leaves Fl and Fk at 0, so hunters and flock add nothing.
    if (!fleePositions.empty() || hasFood || ignore) {
        S = Seek(target);
    } else if (Wander) {
        S = Seek(position + DoWander());
    } else if (hunter) {
        S = SteeringStrength * Evade(*hunter);
        W = 11, Fl = 5, Fk = 2;
    } else if (prey) {
        S = SteeringStrength * Chase(*prey);
        // W collects the weights that go into S. The chase weighs 10 and W starts at 11; with
        // FlockWeight 1 the flock adds 2 to W, so Steer later divides by 13.
        W = 11, Fk = 2;
    } else if (followLeader && lead) {
        S = SteeringStrength * FollowLeader(*lead);
        W = 11, Fk = 5;
    } else {
        S = Seek(target);
    }
    if (const float w = Fl * FleeWeight; w != 0 && !IsZero(fleeForce)) {
        S += w * fleeForce;
        W += w * FleeWeight;
    }
    if (const float w = Fk * FlockWeight; w != 0) {
        const Vector3 flock = ComputeFlock(0.5f, 0.1f, 0.4f);
        if (!IsZero(flock)) {
            S += w * flock;
            W += w;
        }
    }
    if (groupalPlay && !IsZero(flockPosition)) {
        const Vector3 toFlock = Seek(flockPosition);
        if (!IsZero(toFlock)) {
            const float q = 0.25f * W;
            S = q * toFlock;
            W += q;
        }
    }
    S = Flat(S / W);
    // Near an edge the wall force outweighs the wish of the animal 10 to 1, but does not wipe it
    // out.
    if (const Vector3 A = AvoidWalls(); !IsZero(A)) S = (S + SteeringStrength * A) / (SteeringStrength + 1);
    // S serves as a direction here: Seek sets the length from MaxSpeed and the distance to the
    // target. A zero S gives a zero velocity.
    targetVelocity = Flat(Seek(position + S, true));
}

// --- Heading ---

bool Movement::Raycast(const Vector2& offset) const {
    const float size = natureController ? natureController->Size : 100;
    const Vector2 end(position.x + offset.x, position.z + offset.y);
    // Leaving the square map counts as a hit, so the animal turns away from its edge as from an
    // obstacle.
    if (end.x < 0 || end.x > size || end.y < 0 || end.y > size) return true;
    const AnimalObjectInstance* record = animalInstance();
    const float r = animalGameObject ? animalGameObject->CollisionRadius : radius;
    // The animal's own collision handle is ignored, as the ray starts inside it.
    return NatureLib::RaycastMaskedIgnore(position.x, position.z, end.x, end.y, r,
                                          AnimalController::GetCollsionFilter(isFlying),
                                          record ? record->CollsionRefPtr : NlHandle(0));
}

float Movement::CollisionAvoidance(const Vector3& toTarget) {
    const Vector2 n = Vec::Normalized(Vector2(toTarget.x, toTarget.z));
    const bool hasFood = animalBehaviour && animalBehaviour->foodTarget;
    if (isFlying || finished || (hasFood && Vec3::Distance(position, targetPosition) <= radius)) {
        // No whiskers here, so no wall either: a stale flag would turn a standing animal at full rate.
        inFrontOfWall = false;
        return Heading(n.x, n.y);
    }

    // The feelers grow with the speed from 2 units to 5, which is reached at about 0.14 units per
    // second. At 0.1 the length is 3.5 and f is 0.35.
    const float L = Mathf::Clamp(35 * RealVelocityMagnitude, 2.0f, 5.0f);
    const float f = Mathf::Lerp(0.2f, 0.5f, (L - 2) / 3);
    // R points 45 degrees to the right of n and Lw 45 degrees to the left: for n = (0, 1) they are
    // f * (1, 1) and f * (-1, 1).
    const Vector2 R = f * Vector2(n.x + n.y, n.y - n.x);
    const Vector2 Lw = f * Vector2(n.x - n.y, n.x + n.y);

    checkCollisionTime += Time::deltaTime;
    // The hits are kept between casts, while the direction below is worked out each frame from the
    // newest n.
    if (checkCollisionTime > checkCollisionPeriod) {
        checkCollisionTime = 0;
        hit_right = Raycast(R * L);
        hit_left = Raycast(Lw * L);
        hit_forward = Raycast(n * L);
    }

    // Stays n when nothing is hit, and also when both sides are hit but the middle is free, so the
    // animal passes through a gap.
    Vector2 d = n;
    inFrontOfWall = false;
    // Only the direction of d matters. With n = (0, 1), f = 0.5 and just the right side hit, d
    // points along (-0.5, 1.5), about 18 degrees to the left.
    if (!hit_left && !hit_right && hit_forward) d = lefti ? Lw : R;
    else if (!hit_left && hit_right && !hit_forward) d = f * (n + Lw);
    else if (!hit_left && hit_right && hit_forward) d = f * Vector2(-n.y, n.x);
    else if (hit_left && !hit_right && !hit_forward) d = f * (n + R);
    else if (hit_left && !hit_right && hit_forward) d = R;
    else if (hit_left && hit_right && hit_forward) {
        d = -n;
        // Makes Turn use its full rate, or an animal held still by the obstacle would hardly turn
        // round.
        inFrontOfWall = true;
    }
    return Heading(d.x, d.y);
}

void Movement::Turn() {
    if (animalBehaviour && animalBehaviour->IsSleeping()) {
        targetRotation = 0;
        return;
    }
    targetRotation = CollisionAvoidance(targetVelocity);
    // A zero target velocity comes back as heading 0, and the animal then keeps its yaw.
    if (targetRotation == 0) return;
    const float span = runSpeed - walkSpeed;
    // Blends the two turning rates by the real speed: walking at 1 and running at 3, a speed of 2
    // gives 0.5. Equal gait speeds would divide by zero, hence the check.
    const float t = span != 0 ? Mathf::Clamp01((RealVelocityMagnitude - walkSpeed) / span) : 0;
    const float rate = Mathf::Lerp(rotationWalkSpeed, rotationRunSpeed, t);
    // Ties turning to motion: an almost standing animal turns at a hundredth of the rate, so it
    // does not spin on the spot. A wall or extraRotationMultiplier replaces this factor, the wall
    // first.
    float multiplier = Mathf::Clamp(RealVelocityMagnitude, 0.01f, 1.5f);
    if (inFrontOfWall) multiplier = 1;
    else if (extraRotationMultiplier > 0) multiplier = extraRotationMultiplier;
    eulerAngles.y = Wrap360(MoveTowardsAngle(eulerAngles.y, targetRotation, rate * Time::deltaTime * multiplier));
}

// --- Moving ---

void Movement::Move() {
    velocity = Vec::MoveTowards(velocity, targetVelocity, AccelerationRate * Time::deltaTime);
    // Slows down within two radii of the target: with radius 0.5 and 0.25 units to go the factor
    // is 0.25.
    const float slowDown = Mathf::Clamp01(Vec3::Distance(position, target) / (2 * radius));
    const float speed = glm::length(velocity) * movementCorrectorDueToRotation * slowDown;
    velocityMagnitude = speed;
    const float yaw = eulerAngles.y * Mathf::Deg2Rad;
    // The step follows the facing, and velocity gives just its length, so a changed course is
    // walked as a curve while Turn brings the yaw round.
    const Vector3 facing(std::sin(yaw), 0, std::cos(yaw));
    targetPosition = SolveCollisions(position + speed * Time::deltaTime * facing);
}

Vector3 Movement::SolveCollisions(Vector3 candidate) {
    solveCollisionTime += Time::deltaTime;
    // Between checks the candidate passes with just the map limits applied, so an overlap can last
    // up to one period.
    if (solveCollisionTime >= solveCollisionsPeriod && animalController) {
        solveCollisionTime = 0;
        CollisionBuffer buffer;
        const CollisionHits hits = animalController->TestAllCollisions(Vector2(candidate.x, candidate.z), radius, isFlying, buffer);
        if (hits.count > 1) {
            const std::span<const NlHandle> found = hits.handles;
            const int n = static_cast<int>(found.size());
            const AnimalObjectInstance* own = animalInstance();
            // Other animals first, standing obstacles last: a push away from an animal must not end
            // inside a tree stem.
            for (const bool animals : {true, false})
                for (int i = 0; i < n; ++i) {
                    CollisionRefObject* owner = CollisionRefObject::GetByPtr(found[static_cast<size_t>(i)]);
                    if (!owner || owner == own || isFlying) continue;
                    const auto* a = dynamic_cast<AnimalObjectInstance*>(owner);
                    if ((a != nullptr) != animals) continue;
                    if (a) {
                        const EcosystemAnimal* other = a->animalGameObject.Get();
                        if (other && other->AnimalCategory == AnimalCategory::Bird) continue;
                    }
                    if (animalBehaviour) animalBehaviour->OnCollision(owner);
                    const Vector2 centre = owner->CollisionPosition;
                    Vector2 away = Vector2(candidate.x, candidate.z) - centre;
                    const float len = glm::length(away);
                    // Coinciding centres give no direction and a division by zero, so the yaw
                    // supplies one.
                    away = len > 0 ? away / len : Vec2::Unit(eulerAngles.y * Mathf::Deg2Rad + Mathf::PI);
                    // Puts the animal where the two circles just touch: radii 1 and 0.5 with the
                    // candidate 1 unit from the centre move it out to 1.5. Later hits push from
                    // this new place.
                    const Vector2 pushed = centre + away * (owner->CollisionRadius + radius);
                    candidate.x = pushed.x;
                    candidate.z = pushed.y;
                }
        }
    }
    // Comes after the pushes, since a push may end outside the permitted area.
    if (natureController) {
        const Vector2 p = natureController->PosSafe2D(Vector2(candidate.x, candidate.z), radius);
        candidate.x = p.x;
        candidate.z = p.y;
    }
    return candidate;
}

void Movement::MoveAndSample() {
    const int version = natureController ? natureController->GroundVersion : 0;
    targetPosition = position;
    // At rest on unchanged ground the sampling is skipped, and Orient goes on with the last depth
    // and slope. A changed GroundVersion wakes a resting animal so that it follows the new height.
    if (version == lastGroundVersion && finished && RotationVelocity == 0) return;
    Move();
    NatureLib::GetDepthAndAngle(targetPosition.x, targetPosition.z, AngleDistance, altitude, eulerAngles.x, eulerAngles.y,
                                depth, surfaceRotation);
    // Slopes slow the next step: a surface rotation of 40 gives cos 20, about 0.94. Below the
    // water level there is no slowing.
    movementCorrectorDueToRotation = position.y < waterLevel ? 1.0f : std::fabs(std::cos(surfaceRotation * 0.5f * Mathf::Deg2Rad));
    // Goes from 0 on land to 1 in deep water over one unit of ground height: with waterLevel 2 and
    // margin 0.5, depth 2.5 gives 0, 2 gives 0.5 and 1.5 gives 1.
    swimingBlend = isFlying ? 0.0f : 1 - Mathf::Clamp01(depth - waterLevel + WaterBorderMargin);
    lastGroundVersion = version;
}

void Movement::Orient() {
    // A flyer holds its height over the water's surface where the ground lies below it.
    const float ground = isFlying ? std::max(depth, waterLevel + WaterLevelMargin) : depth;
    // Never under the ground: a diver's depth follows the bottom a frame late on a slope.
    targetPosition.y = std::max(Mathf::LerpUnclamped(ground + altitude, swimingAltitude, swimingBlend), depth);

    normal = NatureLib::GetNormal(targetPosition.x, targetPosition.z);
    const float yaw = eulerAngles.y * Mathf::Deg2Rad;
    const Vector3 facing(std::sin(yaw), 0, std::cos(yaw));
    Vector3 along = Vec::ProjectOnPlane(facing, normal);
    // A normal along the facing leaves nothing of the projection, and LookRotation needs a
    // direction.
    if (IsZero(Vec::Normalized(along))) along = facing;
    const Vector3 fitted = Quat::ToEuler(Quat::LookRotation(along, normal));
    const float p0 = fitted.x, r0 = fitted.z;

    const bool sleeping = animalBehaviour && animalBehaviour->IsSleeping();
    // The share of the sampled slope and the lean against the fitted ground plane: a sleeper lies
    // flat on the plane, a flyer ignores it, a walker takes the middle, so 20 and 10 degrees give
    // a pitch of 15.
    const float s = isFlying ? 1.0f : (sleeping ? 0.0f : 0.5f);
    const float pitchTarget = Mathf::LerpAngle(Mathf::LerpAngle(p0, surfaceRotation, s), swimingSurfaceRotation, swimingBlend);
    eulerAngles.x = MoveTowardsAngle(eulerAngles.x, pitchTarget, SlopePitchRate * Time::deltaTime);

    // Turned into the animal's own frame, x tells which side it wants to go to; wanting to go
    // right gives a negative roll.
    const Vector3 local = Quaternion(glm::inverse(Quat::Euler(0, eulerAngles.y, 0))) * targetVelocity;
    const float gaitMean = (walkSpeed + runSpeed) / 2;
    // No lean once any swimming is blended in. On land it grows to MaxSpeedTilt at the mean of
    // both gaits: with 1 and 3, a speed of 1 gives half.
    const float tilt = swimingBlend > 0 ? 0.0f
                                        : MaxSpeedTilt * Mathf::Clamp01(gaitMean > 0 ? RealVelocityMagnitude / gaitMean : 0);
    const float sign = local.x < 0 ? 1.0f : (local.x > 0 ? -1.0f : 0.0f);
    const float lean = tilt * sign;
    const float rollTarget = Mathf::LerpAngle(r0, lean, s);
    eulerAngles.z = MoveTowardsAngle(eulerAngles.z, rollTarget, (lean == 0 ? RollBackRate : RollRate) * Time::deltaTime);
}

void Movement::Place() {
    // An animal that did not move leaves its transform and collision record alone, and finished
    // keeps its value.
    if (targetPosition != position) {
        movementVector = targetPosition - position;
        trans->SetPosition(targetPosition);
        position = targetPosition;
        if (AnimalObjectInstance* record = animalInstance()) record->UpdateCollision();
        finished = Vec3::Distance(position, target) <= ArriveDistance;
    }
    const Vector3 current = trans->EulerAngles();
    // Compared as rotations, so angle sets that differ in numbers but mean the same pose, such as
    // yaw 0 and 360, cause no write.
    if (Quat::Angle(Quat::Euler(current), Quat::Euler(eulerAngles)) > 1e-4f) trans->SetEulerAngles(eulerAngles);
}

void Movement::Brake() {
    // Also when the applied speed is already 0 (an animal stopped by a push or by an order to its own
    // place): a target velocity left standing would keep turning it toward an old heading.
    if (!finished || (IsZero(velocity) && IsZero(targetVelocity))) return;
    targetVelocity = Vec::MoveTowards(targetVelocity, Vector3(0), BrakeRate * Time::deltaTime);
    velocity = Vec::MoveTowards(velocity, Vector3(0), BrakeRate * Time::deltaTime);
    velocityMagnitude = glm::length(velocity);
}

// --- Neighbours ---

void Movement::UpdateNeighbours() {
    checkNeighboursTime = 0;
    neighbours.clear();
    chaseNeighbours.clear();
    fleeNeighbours.clear();
    flockNeighbours.clear();
    if (!animalController) return;
    struct Nearest {
        float distance = Mathf::Infinity;
        size_t index = 0;
    };
    Nearest nearest[3];
    // The list order must match the values of ReactionMovementType, because k is cast to it below.
    std::vector<engine::Ref<AnimalGameObject>>* lists[3] = {&fleeNeighbours, &chaseNeighbours, &flockNeighbours};
    for (AnimalObjectInstance* record : animalController->GetAnimalsInArea(Vector2(position.x, position.z), NeighbourRadius)) {
        auto* other = dynamic_cast<AnimalGameObject*>(record->animalGameObject.Get());
        if (!other) continue;
        // Added before the checks, so this list holds the animal itself and animals of no
        // interest; its readers filter it again.
        neighbours.emplace_back(other);
        if (other == animalGameObject || !other->Movement) continue;
        const float d = glm::length(other->Movement->position - position);
        for (int k = 0; k < 3; ++k) {
            if (!AnimalIsCategory(*other, static_cast<ReactionMovementType>(k))) continue;
            // The size before the append is the index this animal is about to get.
            if (d < nearest[k].distance) nearest[k] = {d, lists[k]->size()};
            lists[k]->emplace_back(other);
        }
    }
    // Brings the nearest to the front, where the choices below take it; the others stay in no
    // particular order.
    for (int k = 0; k < 3; ++k)
        if (!lists[k]->empty()) std::swap((*lists[k])[0], (*lists[k])[nearest[k].index]);

    // A quarry is kept while it exists, even if a nearer one comes up, and none is picked in the
    // water. The hunter to flee from is replaced by the nearest at each refresh.
    if (!chaseNeighbours.empty() && !quarry && swimingBlend <= 0) quarry = chaseNeighbours.front()->Movement;
    if (!fleeNeighbours.empty()) prosecutor = fleeNeighbours.front()->Movement;
    // An animal marked as leader picks none itself. Of two that would choose each other, the first
    // to refresh follows and its mark stops the other.
    if (!flockNeighbours.empty() && !leader && !isLeader) {
        leader = flockNeighbours.front()->Movement;
        leader->isLeader = true;
    }
}

}  // namespace florimo
