/*
 * Runs one food item from its appearance to its removal. InitGrow or InitDrag sets the first
 * state, and Update then runs one step a frame for the current state until withering takes over.
 * The player's calls choose targets and states, while the steps move, turn and scale the item. An
 * eater sets dieTime through AnimateChew, and the same field is the clock of the withering.
 * Removal goes through Detach, which gives up the collision record, the segment subscription and
 * the list entries once.
 */
#include "src/food/FoodGameObject.h"

#include <cmath>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "src/device/DeviceLockFilter.h"
#include "src/food/FoodEffects.h"
#include "src/food/FoodInventoryController.h"
#include "src/foundation/Ease.h"
#include "src/foundation/Vectors.h"
#include "src/input/STTouch.h"
#include "src/light_sound/AudioHub.h"
#include "src/vegetation/SubFoilageController.h"
#include "src/world/CullableCamera.h"
#include "src/world/NatureController.h"
#include "src/world/NatureSegment.h"

namespace florimo {
using namespace engine;

namespace {
constexpr float DegToRad = Mathf::Deg2Rad;
// The drag plane lies this far below the camera; the item never goes farther out than DragReach.
constexpr float DragPlaneDepth = 4;
constexpr float DragReach = 10;
constexpr float DragHover = 0.5f;  // above the ground and the water while dragged
// Share of the remaining way covered per second: a frame of 0.02 s covers 20 * 0.02 = 0.4 of it,
// and from 0.05 s on the clamp covers it whole.
constexpr float FollowRate = 20;
constexpr float FishFloor = 2;     // a fish swims at most this far below the water surface
// Records that block a landing point.
constexpr int LandingBlockers =
    CollisionMask::Animal | CollisionMask::Nest | CollisionMask::SolidSubFoilage | CollisionMask::TreeStem;
}  // namespace

// --- Start ---

void FoodGameObject::FirstStart() {
    // InitGrow, InitDrag, Start and Update all come through here, so whichever runs first sets the
    // item up and the sphere collider is not doubled twice.
    if (started) return;
    started = true;
    trans = &transform();
    nc = NatureController::Instance();
    rend = GetComponentInChildren<MeshRenderer>(true);
    if (rend) {
        filter = rend->GetComponent<MeshFilter>();
        mat = rend->GetMaterial();
    }
    if (Passes(SmallScreenFilter))
        if (auto* sphere = GetComponent<SphereCollider>()) sphere->SetRadius(sphere->Radius() * 2);
    const Bounds b = RenderBounds();
    // Lifts wide items off the ground when they land: a width of 1 gives 0.1, a width of 0.5 gives
    // 0, and narrower ones sink in a little.
    floorOffset = b.Size().x * 0.2f - 0.1f;
}

// With a mesh, the box is in the mesh's own frame times the local scale; position and rotation are
// not in it, so a caller that wants a world box adds the position.
Bounds FoodGameObject::RenderBounds() const {
    if (!filter || !filter->SharedMesh()) return Bounds(trans ? trans->Position() : Vec::Zero, Vector3(2 * Radius));
    const Bounds& local = filter->SharedMesh()->GetBounds();
    const Vector3 s = filter->transform().LocalScale();
    return Bounds(local.center * s, local.Size() * s);
}

// Prefers the camera of the zoom view and falls back to the main one. The result can be null,
// which the callers check.
Camera* FoodGameObject::ZoomCamera() const {
    if (nc && nc->ViewCameras)
        if (CullableCamera* c = nc->ViewCameras->ViewCullingCamera(NatureViewMode::ZoomView))
            if (c->Cam()) return c->Cam();
    return Camera::main();
}

// Takes the up axis as it is now and does not follow later turns, so it is called again after a
// change of mesh and on landing.
void FoodGameObject::ComputeEatOffset() {
    height = RenderBounds().Size().y;
    EatOffset = trans->Up() * height * 0.5f;
}

// Heading 0 swims along +x: sin 90 = 1, cos 90 = 0. Heading 90 swims along -z. Call it after each
// change of baseRot, or dir and dirRot keep the old course.
void FoodGameObject::ComputeHeading() {
    const float a = (baseRot + 90) * DegToRad;
    dir = speed * Vector3(std::sin(a), 0, std::cos(a));
    dirRot = Quat::Euler(0, baseRot, 90);
}

void FoodGameObject::SetUniformScale(float s) { trans->SetLocalScale(Vector3(s)); }

// --- Collision ---

void FoodGameObject::PlaceCollision(const Vector3& p) {
    // An item holds at most one record and one subscription, so the old ones go before new ones
    // are made.
    EndCollision();
    NlHandle handle = 0;
    const int id = NatureLib::PlaceCollision(p.x, p.z, Radius, handle, config);
    collsionObject = std::make_unique<FoodCollsionObject>(handle, Radius, Vector2(p.x, p.z), *this);
    segment = nc ? nc->GetSegement(id) : nullptr;
    if (NatureSegment* s = segment.Get()) segmentSubscription = s->SegementUpdate.Subscribe(*this, [this] { UpdateDepth(); });
}

void FoodGameObject::EndCollision() {
    segmentSubscription.Reset();
    segment.Reset();
    if (collsionObject) collsionObject->Destroy();
    collsionObject.reset();
}

// --- Wild start ---

void FoodGameObject::InitGrow(IFoodSphere* bs) {
    // The object must already stand at its place: the collision record, the swimming centre and
    // the depth are all taken from its position.
    FirstStart();
    state = FoodState::Grow;
    bioSphere = bs;
    PlaceCollision(trans->Position());
    holdTime = 0;
    baseRot = Random::Range(0.0f, 360.0f);
    if (WaterFood) {
        spawnPos = trans->Position();
        ComputeHeading();
        trans->SetRotation(dirRot);
    }
    introFlag = true;
    time = 0;
    UpdateDepth();
    ComputeEatOffset();
    // ShakeStep jitters around this point, so it is taken after UpdateDepth has settled the
    // height.
    initialTargetPos = trans->Position();
    AudioHub::Play(&AudioHub::FoodGrowUp, trans->Position());
}

void FoodGameObject::UpdateDepth() {
    if (!nc) return;
    Vector3 p = trans->Position();
    const float g = NatureLib::GetDepth(p.x, p.z);
    if (WaterFood) {
        // With the water at 10 and MinWaterDepth 1, ground at 9.5 is above 9 and the fish withers.
        // Over ground at 5 it swims at max(5, 10 - 2) = 8.
        if (g > nc->WaterLevel - MinWaterDepth) StartWither();
        p.y = std::max(g, nc->WaterLevel - FishFloor);
    } else {
        p.y = g;
        if (p.y < nc->WaterLevel) StartWither();
    }
    trans->SetPosition(p);
    // Keeps the resting point at the new height; otherwise the next shake would put the item back
    // at the old one.
    initialTargetPos.y = p.y;
}

void FoodGameObject::StartWither() {
    // Repeated calls must not restart the clock: UpdateDepth can ask again on every swim step
    // while the ground is unsuitable.
    if (dieFlag) return;
    dieFlag = true;
    dieTime = 0;
}

void FoodGameObject::KillMe() { StartWither(); }

// --- Thrown start ---

void FoodGameObject::InitDrag() {
    FirstStart();
    state = FoodState::Draging;
    if (DropedMesh && filter) {
        // The item's own mesh is kept so that a fish can get it back in the water. Height and bite
        // point depend on the mesh and are measured again.
        orgMesh = filter->SharedMesh();
        filter->SetSharedMesh(DropedMesh);
        ComputeEatOffset();
    }
    if (const Camera* cam = ZoomCamera()) {
        const Transform& c = cam->transform();
        // Starts one unit below and one behind the camera, so the item comes into view from the
        // player's side as DragingStep pulls it to the finger.
        trans->SetPosition(c.Position() - Vec::Up - c.Forward());
    }
    const Quaternion tilt = Quat::AngleAxis(WaterFood ? 90.0f : 45.0f, Vec::Forward);
    // The tilt applies first, in the item's own frame, and the random turn about the vertical
    // last, so each item leans equally but in a different direction.
    trans->SetRotation(Quat::AngleAxis(Random::Range(0.0f, 360.0f), Vec::Up) * trans->Rotation() * tilt);
    time = holdTime = 0;
    dragInertia = Vec::Zero;
    introFlag = true;
    dropingTime = 0.21f;
    targetP = trans->Position();
    AudioHub::Play(&AudioHub::FoodDragOut, trans->Position());
}

void FoodGameObject::Continue(const std::shared_ptr<STTouch>& touch) {
    if (touch) {
        TouchPos = touch->Position;
        touch->Used = true;
        return;
    }
    // Only a dragged item can be dropped, so further calls without a finger change nothing once
    // the fall has begun.
    if (state != FoodState::Draging) return;
    // The finger lifted: drop.
    const Vector3 normal = FindLanding();
    const float water = nc ? nc->WaterLevel : 0;
    const Vector3 at(initialTargetPos.x, water, initialTargetPos.z);
    if (initialTargetPos.y < water) {
        if (!WaterFood) {
            Splash(at);
            orgRot = targetRot = trans->Rotation();
        } else if (initialTargetPos.y < water - MinWaterDepth) {
            // The landing height is the ground so far. A fish stops at swimming depth instead:
            // with water at 10 and ground at 3 it falls to 8.
            initialTargetPos.y = std::max(initialTargetPos.y, water - FishFloor);
            orgRot = trans->Rotation();
            baseRot = Random::Range(0.0f, 360.0f);
            ComputeHeading();
            targetRot = dirRot;
            Splash(at);
        } else {
            orgRot = targetRot = trans->Rotation();
        }
    } else {
        orgRot = trans->Rotation();
        const Vector3 axis = DropedOnSide ? trans->Up() : trans->Forward();
        Vector3 along = Vec::ProjectOnPlane(axis, normal);
        // An axis almost parallel to the normal leaves next to nothing after the projection, and
        // LookRotation needs a direction, so the world's forward axis steps in.
        if (glm::length(along) < 1e-4f) along = Vec::ProjectOnPlane(Vec::Forward, normal);
        targetRot = Quat::LookRotation(along, normal);
        initialTargetPos.y += floorOffset;
    }
    // From here on time is the clock of the fall, which DropingStep divides by dropingTime.
    time = 0;
    if (LandingFree(initialTargetPos)) {
        PlaceCollision(initialTargetPos);  // the record stands where the item will land
        state = FoodState::Droping;
    } else {
        state = FoodState::Absorbing;
    }
}

Vector3 FoodGameObject::FindLanding() {
    orgPos = trans->Position();
    // dragInertia is the gap still left to the finger's target. An item at x 2 that was following
    // a target at x 3 therefore lands at x 3. The height is replaced by the ground's below.
    initialTargetPos = orgPos + dragInertia;
    const Vector3 up = trans->Up();
    const float heading = std::atan2(up.x, up.z) * Mathf::Rad2Deg;
    float y = 0, angle = 0;
    NatureLib::GetDepthAndAngleForward(initialTargetPos.x, initialTargetPos.z, height, heading, y, angle);
    initialTargetPos.y = y;
    Vector3 normal = Vec::Up;
    NatureLib::GetNormal(initialTargetPos.x, initialTargetPos.z, normal);
    return normal;
}

void FoodGameObject::Splash(const Vector3& at) {
    AudioHub::Play(&AudioHub::DropFishInWater, at);
    FoodEffects::Fire(FoodEffects::PickWaterFood, at);
}

bool FoodGameObject::LandingFree(const Vector3& p) const {
    if (!nc) return false;
    const Vector3 clamped = nc->PosSafe(p, Radius);
    // PosSafe moves a point that is too near the edge, so a changed x or z means the landing lies
    // outside the allowed area. The height is not compared.
    if (clamped.x != p.x || clamped.z != p.z) return false;
    return !NatureLib::TestCollisionMasked(p.x, p.z, Radius, LandingBlockers);
}

void FoodGameObject::Release() {
    FindLanding();
    const float water = nc ? nc->WaterLevel : 0;
    if (initialTargetPos.y < water && !WaterFood) Splash({initialTargetPos.x, water, initialTargetPos.z});
    time = 0;
    state = FoodState::Absorbing;
}

void FoodGameObject::OnTouchRelease(const STTouch& touch) {
    if (Eater && Eater->IsEating()) return;
    // Only Grow and Droped items can be collected; the others are in the player's hand, falling or
    // already on their way to the inventory.
    if (state == FoodState::Droping || state == FoodState::Draging || state == FoodState::Absorbing) return;
    if (state == FoodState::Grow) {
        if (WaterFood) {
            // The water point under the finger.
            Vector3 at = trans->Position();
            if (const Camera* cam = ZoomCamera(); cam && nc) {
                const Ray ray = cam->ScreenPointToRay(Vector3(touch.Position, 0));
                float enter = 0;
                if (nc->WaterPlane.Raycast(ray, enter)) at = nc->PosSafe(ray.GetPoint(enter), 0);
            }
            FoodEffects::Fire(FoodEffects::PickWaterFood, at);
            AudioHub::Play(&AudioHub::FoodPulledOutOfWater, at);
        } else {
            FoodEffects::Fire(FoodEffects::PickFood, trans->Position());
            AudioHub::Play(&AudioHub::FoodPulledOutOfGround, trans->Position());
        }
    } else if (state == FoodState::Droped) {
        AudioHub::Play(&AudioHub::FoodPickup, trans->Position());
    }
    state = FoodState::Absorbing;
}

// --- Eating ---

bool FoodGameObject::Feedable() const {
    if (!nc || nc->ViewMode == NatureViewMode::OverView) return false;
    bool ok = false;
    if (state == FoodState::Grow) {
        const CullableCamera* cull = nc->CullingCamera.Get();
        // Wild land food must be in the culling camera's view, and a missing camera counts as
        // seen. A thrown fish is back in Grow, so it is refused here like a wild one.
        ok = !WaterFood && (!cull || cull->CullCircle(trans->Position(), std::max(Radius, height)));
    } else if (state == FoodState::Droped) {
        ok = true;
    }
    return ok && (!Eater || !Eater->IsEating());
}

Vector3 FoodGameObject::EatingPosition() const { return transform().Position() + EatOffset; }

void FoodGameObject::AnimateChew(float lerp, bool love) {
    if (Time::frameCount % 10 == 0)
        FoodEffects::Fire(love ? FoodEffects::EatIntence : FoodEffects::Eat, EatingPosition(), color);
    eatFoodLoop = AudioHub::Loop(love ? &AudioHub::FoodEatLoveLoop : &AudioHub::FoodEatLoop, trans->Position(), eatFoodLoop);
    eatFlag = true;
    const SubFoilageController* sfc = SubFoilageController::Instance();
    // Set from the eater's progress, not added up, so EatingShrink follows the curve whatever the
    // frame rate. Without the controller the progress itself is used.
    dieTime = sfc ? sfc->EateCurve.Evaluate(lerp) : lerp;
}

void FoodGameObject::FinishEating() {
    // Zero means that the chewing has not got anywhere yet, and the item stays.
    if (dieTime > 0) DestroyMe();
}

// --- Per frame ---

void FoodGameObject::Update() {
    FirstStart();
    const float dt = Time::deltaTime;
    time += dt;
    const Camera* cam = ZoomCamera();
    const float d = cam ? glm::distance(trans->Position(), cam->transform().Position()) : Mathf::Infinity;
    // Eases towards the glow instead of switching: a frame of 0.02 s covers 5 * 0.02 = 0.1 of the
    // gap, so the first step goes from 0 to 0.08.
    lit = Mathf::Lerp(lit, d < GlowDistance ? 0.8f : 0.0f, 5 * dt);
    if (mat) mat->SetFloat("_Incandescent", WaterFood && state == FoodState::Grow ? 0.0f : lit);

    // A withering item runs no state step any more, whatever its state. The scale follows a
    // quarter cosine: 0.71 after 0.31 s and 0 at WitherSeconds, where the minimum holds it until
    // the item is destroyed.
    if (dieFlag) {
        dieTime += dt;
        SetUniformScale(std::cos(std::min(dieTime, WitherSeconds) / WitherSeconds * 90 * DegToRad));
        if (dieTime > WitherSeconds) DestroyMe();
        return;
    }
    switch (state) {
        case FoodState::Grow: GrowStep(d); break;
        case FoodState::Droped: DropedStep(); break;
        case FoodState::Droping: DropingStep(); break;
        case FoodState::Draging: DragingStep(); break;
        case FoodState::Absorbing: AbsorbingStep(); break;
    }
}

void FoodGameObject::GrowStep(float d) {
    // The floor of 1 keeps the remainder below defined for a setting of 0. With 20 the glow fires
    // on frames 1, 21, 41 and so on.
    const int emission = std::max(1, FoodEffects::FoodGlowFrameEmission);
    if (d < GlowDistance && !eatFlag && Time::frameCount % emission == 1) FoodEffects::Fire(FoodEffects::FoodGlow, trans->Position());
    // Fish leave here, so the grow-in, the shake and the eating below apply to land food only.
    if (WaterFood) {
        SwimStep();
        return;
    }
    const float t = Time::time;
    trans->SetRotation(Quat::Euler(5 * std::sin(2 * t), baseRot + 45 * std::cos(t), 5 * std::sin(2 * t)));
    if (introFlag) {
        SetUniformScale(Ease::ElasticEaseOut(std::min(time, WitherSeconds), 0, 1, WitherSeconds));
        if (time > WitherSeconds) {
            introFlag = false;
            SetUniformScale(1);
            // Restarting the clock lets the idle pulse begin at sin 0, which is scale 1, so there
            // is no jump after the grow-in.
            time = 0;
        }
    } else if (shakeTimer > 0) {
        ShakeStep();
    } else if (eatFlag) {
        EatingShrink();
    } else {
        SetUniformScale(1 + 0.1f * std::sin(1.3f * time));
    }
}

void FoodGameObject::SwimStep() {
    turnTimer += Time::deltaTime;
    // Each mode lasts 0.2 to 2 s. Mode 1 turns by 2 degrees a frame one way, mode 2 the other way,
    // and otherwise the course is held.
    if (turnTimer > tureStateTime) {
        tureMode = Random::Range(0, 3);
        tureStateTime = Random::Range(0.2f, 2.0f);
        turnTimer = 0;
    }
    if (Time::frameCount % 30 == 15) FoodEffects::Fire(FoodEffects::Bubbles, trans->Position());
    if (mat) mat->SetFloat("_SwimingTime", time);
    if (tureMode == 1) baseRot += 2;
    if (tureMode == 2) baseRot -= 2;
    ComputeHeading();
    trans->SetRotation(Quat::Slerp(trans->Rotation(), dirRot, Mathf::Clamp01(5 * Time::deltaTime)));
    // The step is per frame and not scaled by time: a speed of 0.05 gives 3 units a second at 60
    // frames a second.
    const Vector3 next = trans->Position() + dir;
    const float water = nc ? nc->WaterLevel : 0;
    const bool blocked = !nc || !nc->IsSafePos3D(next, 2) || Vec3::Distance(next, spawnPos) > SwimRange ||
                         NatureLib::GetDepth(next.x, next.z) > water - MinWaterDepth;
    if (blocked) {
        // A blocked fish stays put and tries a random heading on the next frame. Any free step
        // resets the count, so only the eleventh blocked frame in a row makes it wither.
        baseRot = Random::Range(0.0f, 360.0f);
        ComputeHeading();
        if (++stuckFrames > MaxStuckFrames) StartWither();
    } else {
        trans->SetPosition(next);
        stuckFrames = 0;
    }
    UpdateDepth();
}

void FoodGameObject::DropedStep() {
    TimeSinceDroped += Time::deltaTime;
    if (shakeTimer > 0) {
        ShakeStep();
        // A shake or a bite starts the wait for an eater afresh, while TimeSinceDroped keeps
        // running.
        dropedTimer = 0;
        return;
    }
    if (eatFlag) {
        dropedTimer = 0;
        EatingShrink();
        return;
    }
    dropedTimer += Time::deltaTime;
    // The timer runs on past its limit, so an item that is still in sight stays and goes on the
    // first later frame in which the camera no longer sees it or the overview is open.
    if (dropedTimer <= UnclaimedSeconds || Eater) return;
    if (!nc || nc->ViewMode == NatureViewMode::OverView) {
        DestroyMe();
        return;
    }
    const CullableCamera* cull = nc->CullingCamera.Get();
    const Bounds local = RenderBounds();
    if (cull && !cull->CullTestBounds(Bounds(trans->Position() + local.center, local.Size()))) DestroyMe();
}

void FoodGameObject::DropingStep() {
    // A fall time of 0 counts as finished and lands the item at once.
    const float c = Mathf::Clamp01(dropingTime > 0 ? time / dropingTime : 1);
    const float a = std::sin(c * 90 * DegToRad);
    Vector3 p;
    p.x = Mathf::LerpUnclamped(orgPos.x, initialTargetPos.x, a);
    p.z = Mathf::LerpUnclamped(orgPos.z, initialTargetPos.z, a);
    // Sideways the item slows down towards its goal, while the height speeds up like a fall: at
    // half time it has done 0.71 of the way across but only 0.25 of the way down.
    p.y = Mathf::LerpUnclamped(orgPos.y, initialTargetPos.y, c * c);
    trans->SetPosition(p);
    trans->SetRotation(Quat::Slerp(orgRot, targetRot, a));
    if (c < 1) return;
    const float water = nc ? nc->WaterLevel : 0;
    SubFoilageController* sfc = SubFoilageController::Instance();
    if (initialTargetPos.y >= water) {
        const Bounds b = RenderBounds();
        FoodEffects::Fire(FoodEffects::DropFood, Vector3(p.x, initialTargetPos.y, p.z) + Vector3(b.center.x, 0, b.center.z));
        AudioHub::Play(&AudioHub::FoodLanded, trans->Position());
        state = FoodState::Droped;
        ComputeEatOffset();
        if (sfc) sfc->CheckFoodAmount();
    } else if (WaterFood) {
        DropedFish = true;
        // The swimming range is measured from here. UpdateDepth below then sets the swimming
        // height, or starts the withering when the water is too shallow.
        spawnPos = trans->Position();
        state = FoodState::Grow;
        if (orgMesh && filter) filter->SetSharedMesh(orgMesh);
        UpdateDepth();
        ComputeEatOffset();
        if (sfc) sfc->CheckFoodAmount();
    } else {
        ComputeEatOffset();
        // The state stays Droping, but Update handles the withering before it looks at the state,
        // so this landing does not run again.
        StartWither();
    }
}

Vector3 FoodGameObject::TouchTarget() {
    const Camera* cam = ZoomCamera();
    if (!cam) return targetP;
    const Vector3 camPos = cam->transform().Position();
    const Plane plane(Vec::Up, camPos - Vec::Up * DragPlaneDepth);
    const Ray ray = cam->ScreenPointToRay(Vector3(TouchPos, 0));
    float enter = 0;
    // Without a hit on the plane the last target stays valid, so the item does not jump.
    if (!plane.Raycast(ray, enter)) return targetP;
    Vector3 h = ray.GetPoint(enter);
    const Vector2 out(h.x - camPos.x, h.z - camPos.z);
    if (glm::length(out) > DragReach) {
        // Pulls the point back along its own direction. With the camera at (0, 0), a hit at (30,
        // 40) is 50 away and becomes (6, 8).
        const Vector2 pulled = Vector2(camPos.x, camPos.z) + glm::normalize(out) * DragReach;
        h.x = pulled.x;
        h.z = pulled.y;
    }
    const float water = nc ? nc->WaterLevel : 0;
    // Comes after the pull, since the ground must be sampled where the item will really hang.
    h.y = std::max({h.y, NatureLib::GetDepth(h.x, h.z) + DragHover, water + DragHover});
    return h;
}

void FoodGameObject::DragingStep() {
    holdTime += Time::deltaTime;
    targetP = TouchTarget();
    const Vector3 p = Vec::Lerp(trans->Position(), targetP, Mathf::Clamp01(FollowRate * Time::deltaTime));
    trans->SetPosition(p);
    dragInertia = targetP - p;
}

void FoodGameObject::AbsorbingStep() {
    const Camera* cam = ZoomCamera();
    // Without a camera the target is the item itself, so the distance below is 0 and it is
    // collected at once.
    const Vector3 target = cam ? cam->transform().Position() - Vec::Up * 2.0f : trans->Position();
    const Vector3 before = trans->Position();
    const float k = Mathf::Clamp01(FollowRate * Time::deltaTime);
    trans->SetPosition(Vec::Lerp(before, target, k));
    // Brings an item that was taken in the middle of its grow-in or pulse to full size on the way.
    trans->SetLocalScale(Vec::Lerp(trans->LocalScale(), Vec::One, k));
    if (glm::distance(before, target) < 1) {
        if (FoodInventoryController* inventory = FoodInventoryController::Instance()) inventory->Add(FoodCategory);
        DestroyMe();
    }
}

void FoodGameObject::ShakeStep() {
    shakeTimer -= Time::deltaTime;
    // The swing fades from 0.1 to 0 over the shake. Each offset starts from the resting point, so
    // none add up, and the last step, with m at 0, puts the item back exactly.
    const float m = std::max(0.0f, shakeTimer) / shakeMaxTime * 0.1f;
    trans->SetPosition(initialTargetPos + Vector3(Random::Range(-m, m), 0, Random::Range(-m, m)));
}

void FoodGameObject::EatingShrink() {
    // The item is down to nothing at a dieTime of 0.25 (4 * 0.25 * 90 = 90 degrees) but is only
    // removed at 1.
    SetUniformScale(std::cos(Mathf::Clamp01(4 * dieTime) * 90 * DegToRad));
    if (dieTime >= 1) DestroyMe();
}

// --- Removal ---

void FoodGameObject::Detach() {
    if (detached) return;
    // Set before anything is given up, so a call that comes back here from one of the lists
    // returns at once. bioSphere is cleared before its call for the same reason.
    detached = true;
    EndCollision();
    if (SubFoilageController* sfc = SubFoilageController::Instance()) sfc->RemoveFood(*this);
    if (IFoodSphere* bs = bioSphere) {
        bioSphere = nullptr;
        bs->RemoveFood(*this);
    }
}

void FoodGameObject::DestroyMe() {
    if (detached) return;
    // The lists let go of the item before the scene is told to destroy it.
    Detach();
    gameObject().scene().Destroy(&gameObject());
}

// Covers an item that the scene removes without DestroyMe; after DestroyMe this does nothing.
void FoodGameObject::OnDestroy() { Detach(); }

}  // namespace florimo
