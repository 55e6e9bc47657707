/*
 * Bends bones on top of the pose the clips give them. Each LateUpdate, FixBones rolls legs, head
 * and tail to suit the tilt of the surface; in the zoom view LookAtFood then turns the head toward
 * food, the camera or the flock. FixBones must run first, because it updates the rotationBlend
 * that weights the look. Both go through Animated and Write, which keep the clip's pose apart from
 * the written one so that bends do not add up over frames. Start must have registered the bones
 * before that.
 */
#include "src/animals/Bones.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "src/animals/AnimalBehaviour.h"
#include "src/animals/Movement.h"
#include "src/world/CullableCamera.h"
#include "src/world/NatureController.h"

namespace florimo {
using engine::Quaternion;
using engine::Time;
using engine::Transform;
using engine::Vector3;
namespace Mathf = engine::Mathf;
namespace Quat = engine::Quat;
namespace Vec = engine::Vec;

namespace {
// Used as a share of the gap per second in the smoothing steps and as radians per second when
// toTarget turns.
constexpr float LookRate = 10;
constexpr float SurprisePriority = 0.5f;
constexpr float RestingDistance = 2;

[[nodiscard]] bool IsZero(const Vector3& v) { return v.x == 0 && v.y == 0 && v.z == 0; }
// Exact equality without tolerance, because Animated uses it to detect whether a bone was changed
// since the last Write.
[[nodiscard]] bool Same(const Quaternion& a, const Quaternion& b) {
    return a.w == b.w && a.x == b.x && a.y == b.y && a.z == b.z;
}
}  // namespace

void Bones::Start() {
    trans = &transform();
    natureController = NatureController::Instance();
    drippleBonesList.clear();
    originalRotations.clear();
    bent.clear();
    // Track hands out pointers into this vector, so it must not reallocate. The extra 4 cover the
    // head, tail and top head bones.
    bent.reserve(extremities.size() + 4);
    auto rollOf = [this](const Transform& t) {
        const Quaternion q = t.LocalRotation();
        const Vector3 axis = Vec::Normalized(BoneRightAxis);
        // The twist of q about the axis, as an angle.
        const Vector3 v(q.x, q.y, q.z);
        // The part of q along the axis over w is the tangent of half the angle: a roll of 30
        // degrees has 0.259 and 0.966, which gives 30 back.
        const float along = glm::dot(v, axis);
        return 2 * std::atan2(along, q.w) * Mathf::Rad2Deg;
    };
    if (Transform* h = HeadBone.Get()) {
        drippleBonesList.push_back(h);
        headRotation = rollOf(*h);
        Track(h);
    }
    if (Transform* t = TailBone.Get()) {
        drippleBonesList.push_back(t);
        tailRotation = rollOf(*t);
        Track(t);
    }
    for (const auto& e : extremities)
        if (Transform* t = e.Get()) {
            drippleBonesList.push_back(t);
            originalRotations.push_back(rollOf(*t));
            Track(t);
        }
    // The mouth joins only the dripple list and the top head bone only the bent ones, since
    // nothing here rotates the mouth.
    if (Transform* m = MouthBone.Get()) drippleBonesList.push_back(m);
    if (Transform* top = TopHeadBone.Get()) Track(top);
}

Transform* Bones::GetRandomDrippleTransform() const {
    if (drippleBonesList.empty()) return nullptr;
    // Needs an integer Range that leaves out its upper bound, as the size is one past the last
    // index.
    return drippleBonesList[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(drippleBonesList.size())))];
}

// --- Bent bones ---

Bones::Bent* Bones::Track(Transform* bone) {
    if (!bone) return nullptr;
    // A bone that fills two roles shares one record, so both uses start from the same animated
    // pose.
    for (Bent& b : bent)
        if (b.bone == bone) return &b;
    if (bent.size() == bent.capacity()) return nullptr;  // only bones named at Start are bent
    bent.push_back({bone, bone->LocalRotation(), bone->LocalRotation(), false});
    return &bent.back();
}

// A bone that still holds exactly what Write left was not keyed by a clip since, so the remembered
// pose stays the base. Without this, a bend of 10 degrees on such a bone would grow to 20, then
// 30.
Quaternion Bones::Animated(Bent& b) const {
    const Quaternion now = b.bone->LocalRotation();
    if (!b.wrote || !Same(now, b.written)) b.animated = now;
    return b.animated;
}

void Bones::Write(Bent& b, const Quaternion& local) {
    b.bone->SetLocalRotation(local);
    // Read back rather than copied from the argument, so the comparison in Animated holds even if
    // the setter alters the value.
    b.written = b.bone->LocalRotation();
    b.wrote = true;
}

void Bones::Roll(Transform* bone, float degrees) {
    Bent* b = Track(bone);
    // A zero roll may be skipped only on a bone never written; on others it has to put the
    // animated pose back.
    if (!b || (degrees == 0 && !b->wrote)) return;
    const Quaternion base = Animated(*b);
    Write(*b, base * Quat::AngleAxis(degrees, Vec::Normalized(BoneRightAxis)));
}

// --- Each frame ---

bool Bones::InZoomView() const { return natureController && natureController->ViewMode == NatureViewMode::ZoomView; }

// Without a culling camera or a renderer the animal counts as visible, so its bones are still
// updated.
bool Bones::Visible() const {
    const CullableCamera* cull = natureController ? natureController->CullingCamera.Get() : nullptr;
    const engine::Renderer* r = meshRenderer.Get();
    return !cull || !r || cull->CullTestBounds(r->WorldBounds());
}

void Bones::LateUpdate() {
    if (!movement || !terrestrial) return;
    if (InZoomView()) {
        // The blends pause along with the bones while the animal is out of view.
        if (!Visible()) return;
        FixBones();
        LookAtFood(rotationBlend);
        return;
    }
    FixBones();
}

// Maps a tilt between minus and plus MAX_SURFACE_ROTATION onto min to max. Level ground gives the
// middle, not zero: limits of -20 and 40 yield 10.
float Bones::LerpAngle(float min, float max, float angle) {
    const float a = Mathf::Clamp(angle, -MAX_SURFACE_ROTATION, MAX_SURFACE_ROTATION);
    return min + (max - min) * (a + MAX_SURFACE_ROTATION) / (2 * MAX_SURFACE_ROTATION);
}

void Bones::FixBones() {
    const float dt = Time::deltaTime;
    const bool sleeping = terrestrial->state() == AnimationState::SLEEP;
    // Both multipliers take one second to fade fully, so the legs do not snap when swimming or
    // running begins.
    swimingMultiplier = Mathf::MoveTowards(swimingMultiplier, terrestrial->swiming || sleeping ? 0.0f : 1.0f, dt);
    runningMultiplier = Mathf::MoveTowards(runningMultiplier, terrestrial->running ? 0.0f : 1.0f, dt);

    const float s = swimingMultiplier * movement->surfaceRotation;
    // The share grows with the tilt: at half the maximum, with both multipliers at 1, the legs
    // turn back by half of LegCompensation times the tilt.
    const float k = LegCompensation * Mathf::Clamp01(std::fabs(s) / MAX_SURFACE_ROTATION) * runningMultiplier;
    // With no bend the legs go back to their animated pose (a bone no clip keys would keep the last one).
    for (const auto& e : extremities) Roll(e.Get(), k > 0 ? -s * k : 0.0f);

    // Bends fully by default and not at all while swimming. With a food target or asleep, it bends
    // only while IsInEatNotChewing holds.
    float blendTarget = 1;
    if (terrestrial->swiming)
        blendTarget = 0;
    else if (terrestrial->HasFoodTarget() || sleeping)
        blendTarget = terrestrial->IsInEatNotChewing() ? 1.0f : 0.0f;
    rotationBlend = Mathf::MoveTowards(rotationBlend, blendTarget, dt);

    const float head = rotationBlend > 0 ? LerpAngle(HeadBoneClamping.x, HeadBoneClamping.y, s) * rotationBlend : 0.0f;
    const float tail = rotationBlend > 0 ? LerpAngle(TailBoneClamping.x, TailBoneClamping.y, s) * rotationBlend : 0.0f;
    Roll(HeadBone.Get(), head);
    Roll(TailBone.Get(), tail);
    headRotation = head;
    tailRotation = tail;
}

// Splits the direction into a sideways turn and a tilt, caps each by its own limit and rebuilds it
// from forward. With a sideways limit of 60, a level target 90 degrees to the right comes out at
// 60.
Vector3 Bones::AngleClamp(const Vector3& target, const Vector3& forward, const engine::Vector2& horizVertical) {
    const Vector3 right = Quat::AngleAxis(90, Vec::Up) * forward;
    const Vector3 up = glm::cross(forward, right);
    const Vector3 flat(target.x, forward.y, target.z);
    const float h = std::min(Vec::Angle(flat, forward), horizVertical.x);
    const float v = std::min(Vec::Angle(flat, target), horizVertical.y);
    const float hs = glm::dot(flat, right) < 0 ? -h : h;
    // A positive turn about the right axis tips forward downward, so a target above needs a
    // negative angle.
    const float vs = glm::dot(target, up) > 0 ? -v : v;
    return Quat::AngleAxis(hs, Vec::Up) * (Quat::AngleAxis(vs, right) * forward);
}

// Reports what LookAtFood stored last, which may be from an earlier frame. When it returns false
// the point is still filled, with the rest point.
bool Bones::LookPoint(Vector3& point, float& weight) const {
    point = lookPoint;
    weight = lookWeight;
    return lookHasPoint;
}

void Bones::LookAtFood(float blend) {
    const float dt = Time::deltaTime;
    Transform* top = TopHeadBone.Get();
    const Vector3 position = movement->position;
    const Vector3 fwd = movement->forward;

    // What to look at and how much, by distance.
    const bool surprise = terrestrial->IsInEatNotChewing() && !terrestrial->lookAroundAnimationName.empty() &&
                          terrestrial->activeAnimationName == terrestrial->lookAroundAnimationName;
    bool hasPoint = false;
    Vector3 P(0);
    float b = 1;
    const engine::Camera* cam = engine::Camera::main();
    // The first match wins: food, then the camera, then the flock. The weight falls in a straight
    // line with distance: at 2 units with a look distance of 8 it is 0.75.
    if (const engine::Component* food = terrestrial->foodTarget.Get()) {
        P = food->transform().Position();
        b = 1 - glm::length(P - position) / FoodLookDistance;
        hasPoint = true;
    } else if (cam && glm::length(cam->transform().Position() - position) < CameraLookDistance &&
               glm::dot(cam->transform().InverseTransformDirection(fwd), Vec::Back) > 0) {
        // Reached only when the animal's forward points toward the viewer, so it does not look
        // round at a camera it faces away from.
        P = cam->transform().Position();
        b = 1 - glm::length(P - position) / CameraLookDistance;
        hasPoint = true;
    } else if (movement->RealVelocityMagnitude < FlockLookSpeed) {
        P = movement->flockPosition;
        hasPoint = !IsZero(P);
        b = 1 - glm::length(P - position) / CameraLookDistance;
    }
    // Beyond the look distance b is negative, hence the clamp; with nothing to look at it stays 1.
    distanceBlend = Mathf::MoveTowards(distanceBlend, Mathf::Clamp01(b), dt);
    const bool behind = hasPoint && glm::dot(P - position, fwd) < 0;
    if (behind) hasPoint = false;

    const Vector3 topPos = top ? top->Position() : trans->Position();
    const Vector3 topRight = top ? top->TransformDirection(Vec::Normalized(BoneRightAxis)) : trans->Right();
    Vector3 rest = position - RestingDistance * topRight;
    // Raised to the height of the head bone, so the rest direction is level.
    rest.y = topPos.y;
    // Zero marks the first run, which starts from the rest point instead of swinging over from the
    // world origin.
    if (IsZero(target)) target = rest;

    const Vector3 L = hasPoint ? P : rest;
    // Bringing the aim to a fixed distance from the head makes the smoothing speed independent of
    // how far away the target is.
    const Vector3 aim = topPos + RestingDistance * Vec::Normalized(L - topPos);
    target = Vec::Lerp(target, aim, LookRate * dt);  // close enough to a spherical step for a short arc

    currentAnimationPriorityBlend = Mathf::MoveTowards(currentAnimationPriorityBlend,
                                                       surprise && hasPoint ? SurprisePriority : 1.0f, LookRate * dt);

    const Vector3 wanted = Vec::Normalized(target - topPos);
    if (IsZero(toTarget)) toTarget = wanted;
    {
        const float len = glm::length(toTarget);
        const Vector3 dir = Vec::Normalized(toTarget);
        const float angle = Vec::Angle(dir, wanted);
        // With a frame of 0.02 s the direction may turn 0.2 radians, about 11.5 degrees.
        const float maxAngle = LookRate * dt * Mathf::Rad2Deg;
        Vector3 turned = wanted;
        if (angle > maxAngle && angle > 0) {
            // Opposite directions have no cross product to turn about, so in that case the
            // direction jumps straight to the wanted one.
            const Vector3 axis = Vec::Normalized(glm::cross(dir, wanted));
            turned = IsZero(axis) ? wanted : Quat::AngleAxis(maxAngle, axis) * dir;
        }
        toTarget = turned * Mathf::MoveTowards(len, 1, dt);
    }

    // Stored before the early returns, so LookPoint has this frame's values even when the head is
    // not turned.
    lookHasPoint = hasPoint;
    lookPoint = L;
    // A clip at full blend and priority 1 suppresses the look entirely. During a surprise the
    // priority sinks to 0.5, which leaves the look half its weight.
    const float w = distanceBlend * blend * (1 - terrestrial->currentAnimationBlend * currentAnimationPriorityBlend);
    lookWeight = w;
    if (!(w > 0) || !top) return;

    toTargetClamped = AngleClamp(toTarget, fwd, {MaxVerticalHeadRotation, MaxHorizontalHeadRotation});
    if (IsZero(toTargetClamped)) return;

    Bent* rec = Track(top);
    if (!rec) return;
    // Restores the clip's pose before the world rotation is read; otherwise last frame's look
    // would be taken for animation and build up.
    top->SetLocalRotation(Animated(*rec));
    const Quaternion animatedWorld = top->Rotation();
    // Turn the head's looking axis onto the clamped direction, keeping the rest of its animated pose.
    const Vector3 looking = animatedWorld * Vec::Normalized(BoneForwardAxis);
    Quaternion look = Quat::FromToRotation(looking, Vec::Normalized(toTargetClamped)) * animatedWorld;
    look = Quat::AngleAxis(NeckForwardAngleCorrector, Vec::Normalized(toTargetClamped)) * look;
    // The first look starts from the animated pose, so the head does not swing in from a default
    // rotation.
    if (!lookStarted) lookAtTargetHead = animatedWorld;
    lookStarted = true;
    lookAtTargetHead = Quat::Slerp(lookAtTargetHead, look, LookRate * dt);
    // The slerp above smooths over time, while this one weighs the result against the animation:
    // at w 0.5 the head ends up halfway.
    const Quaternion world = Quat::Slerp(animatedWorld, lookAtTargetHead, w);
    const Transform* parent = top->Parent();
    // Write takes a rotation relative to the parent, so the parent's world rotation is removed
    // first.
    const Quaternion local = parent ? glm::inverse(parent->Rotation()) * world : world;
    Write(*rec, local);
}

}  // namespace florimo
