/*
 * Runs a camera that orbits an aim point at a heading taken from CameraRotation. OnTouch claims
 * one finger and turns presses and releases into taps, while Update reads that finger's position
 * to scroll, or tracks the followed transform when no finger is held. Both write targetAim; Update
 * then eases aim, derives the camera target from it, eases camPos and places the transform.
 * FirstStart must run before this, because it fills the cached pointers. cutsceneFlag hands the
 * transform over to the cut-scene coroutines by stopping both Update and OnTouch.
 */
#include "src/cameras/ZoomViewCameraController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "src/cameras/CameraMath.h"
#include "src/cameras/CameraRotation.h"
#include "src/input/SimplyTouch.h"
#include "src/tools/ToolController.h"
#include "src/world/CullableCamera.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"

namespace florimo {
using namespace engine;
using CameraMath::EaseFactor;
using CameraMath::Nlerp;

namespace {
constexpr float kZoomTapTravel = 120;  // pixels: a release closer than this to its press is a tap
constexpr float kTapReach = 20;        // units a tap's ray reaches food and animals
constexpr float kScrollDeadZone = 2;   // pixels of finger motion a frame that do not scroll
constexpr float kTargetReach = 20;     // an eating animal farther away does not pull the camera

float LargestSide(const Bounds& b) {
    const Vector3 s = b.Size();
    return std::max({s.x, s.y, s.z});
}
Bounds RendererBounds(const GameObject& go) {
    if (const Renderer* r = go.GetComponentInChildren<Renderer>()) return r->WorldBounds();
    return {};
}
// The size of a tapped animal: the first renderer under the hit object or, for a tap collider of its
// own beside the models, under the nearest object above it that has one.
float TappedWidth(const GameObject& hit) {
    // Climbs from the hit object itself and stops at the first ancestor with a renderer at or
    // below it, so a collider that sits beside its model still finds that model.
    for (const Transform* t = &hit.transform(); t; t = t->Parent())
        if (t->gameObject().GetComponentInChildren<Renderer>()) return LargestSide(RendererBounds(t->gameObject()));
    // Zero is usable as a width: Update then falls back to the plain FollowDist.
    return 0;
}
}  // namespace

void ZoomViewCameraController::Start() { FirstStart(); }

// Runs its body once. Start, EnableCamera, ResetAt and ZoomInCO all call it, so whichever comes
// first does the setup and later calls cannot reset the aim.
void ZoomViewCameraController::FirstStart() {
    if (started) return;
    started = true;
    trans = &transform();
    cam = GetComponent<Camera>();
    nc = NatureController::Instance();
    cc = GetComponent<CullableCamera>();
    camRot = CameraRotation::Instance();
    orgFov = cam ? cam->fieldOfView : 60;
    const float half = (nc ? nc->Size : 100) / 2;
    const float theta = Theta();
    aim = targetAim = {half, 0, half};
    // With a map size of 100, theta 0, Dist 50 and Angle 1, the aim is (50, 0, 50) and the camera
    // starts at (50, 50, 100).
    camPos = targetCamPos = {half + std::sin(theta) * Dist, Dist * Angle, half + std::cos(theta) * Dist};
}

// Falls back to a component lookup so that callers get an answer even before FirstStart has cached
// the pointer.
Camera* ZoomViewCameraController::GetCamera() { return cam ? cam : GetComponent<Camera>(); }
CullableCamera* ZoomViewCameraController::GetCullableCamera() { return cc ? cc : GetComponent<CullableCamera>(); }
Transform* ZoomViewCameraController::GetTrans() { return &transform(); }

void ZoomViewCameraController::EnableCamera() {
    FirstStart();
    gameObject().SetActive(true);
    // The flag prevents a second registration when the camera is enabled twice. It stays false
    // when there is no SimplyTouch yet, so a later call tries again.
    if (!registered)
        if (SimplyTouch* st = SimplyTouch::Instance()) {
            st->AddTouchDelegate<&ZoomViewCameraController::OnTouch>(*this, TouchPriority::CAMERA);
            registered = true;
        }
}

void ZoomViewCameraController::DisableCamera() {
    gameObject().SetActive(false);
    // Once the delegate is removed, OnTouch would not see this finger's release, so the claim is
    // dropped here.
    touch.reset();
    if (registered)
        if (SimplyTouch* st = SimplyTouch::Instance()) st->RemoveTouchDelegate<&ZoomViewCameraController::OnTouch>(*this);
    registered = false;
}

void ZoomViewCameraController::OnDestroy() {
    if (registered)
        if (SimplyTouch* st = SimplyTouch::Instance()) st->RemoveTouchDelegate<&ZoomViewCameraController::OnTouch>(*this);
    registered = false;
}

// The angle is in radians, as it goes straight into std::sin and std::cos.
float ZoomViewCameraController::Theta() const { return camRot ? camRot->Rotation : 0; }
float ZoomViewCameraController::WaterLevel() const { return nc ? nc->WaterLevel : 0; }

Vector3 ZoomViewCameraController::MapBound(Vector3 v, float padding) const {
    // With S = 100, a padding of 20 allows 20 to 80, and a padding of 70 gives 50 for both limits.
    // Without the S / 2 terms the limits would cross, which std::clamp does not allow. The height
    // is left unchanged.
    const float S = nc ? nc->Size : 100;
    // A padding wider than half the map leaves the centre line.
    const float lo = std::min(padding, S / 2), hi = std::max(S - padding, S / 2);
    v.x = std::clamp(v.x, lo, hi);
    v.z = std::clamp(v.z, lo, hi);
    return v;
}

float ZoomViewCameraController::GetDepth(float x, float z) const {
    const float S = nc ? nc->Size : 100;
    // Positions off the map count as height 0 and are never passed to NatureLib.
    if (x < 0 || z < 0 || x > S || z > S) return 0;
    return NatureLib::GetDepth(x, z);
}

// Step 4 of the frame: the camera's target from the aim, clamped into the map and lifted clear of the
// ground and the water.
Vector3 ZoomViewCameraController::CameraTarget(float dist, float ratio) const {
    const float theta = Theta();
    Vector3 p = MapBound(aim + Vector3(std::sin(theta) * dist, ratio * dist, std::cos(theta) * dist), 0);
    // Ground height is sampled after the map clamp, at the spot the camera will really occupy.
    // With ground at 3, water at 5 and a clearance of 4, the camera stays at 9 or higher.
    p.y = std::max({p.y, GetDepth(p.x, p.z) + MinCamGroundDist, WaterLevel() + MinCamGroundDist});
    return p;
}

void ZoomViewCameraController::Place() {
    trans->SetPosition(camPos);
    // LookAt has no direction to use when the two points coincide, so the old rotation is kept.
    if (camPos != aim) trans->LookAt(aim);
}

void ZoomViewCameraController::OnTouch(const STTouchList& touches) {
    if (cutsceneFlag) return;
    if (!touch) {
        for (const auto& t : touches) {
            // A press that is already marked Used belongs to another receiver. Marking it below
            // claims it for this camera in turn.
            if (t->State != STTouchState::Press || t->Used) continue;
            touch = t;
            firstTouchPos = t->Position;
            currentTouchMoved = false;
            t->Used = true;
            break;
        }
    } else if (touch->State == STTouchState::Release) {
        // Either condition makes a tap: a release within 120 pixels of the press even if the view
        // scrolled, or a longer slide so slow that no frame passed the dead zone.
        if (glm::length(touch->Position - firstTouchPos) < kZoomTapTravel || !currentTouchMoved) TapCheck(touch, true);
        currentTouchMoved = false;
        touch.reset();
        // Zero means "no previous position" to Update, so the next finger's first frame records
        // its place and does not scroll by the gap between the two touches.
        lastTouchPos = {0, 0};
    } else {
        for (const auto& t : touches)
            if (t->State == STTouchState::Press) TapCheck(t, false);
    }
}

void ZoomViewCameraController::TapCheck(const std::shared_ptr<STTouch>& t, bool release) {
    if (!cam) return;
    const Ray ray = cam->ScreenPointToRay({t->Position.x, t->Position.y, 0});
    RaycastHit hit;
    // Food is tried before animals. A layer mask of 0 or a missing handler skips the test, and a
    // handler that returns false lets the tap go on to the animals.
    if (FoodLayer && Physics::Raycast(ray, hit, kTapReach, FoodLayer) && hit.collider && OnFoodTapped)
        if (OnFoodTapped(hit.collider->gameObject(), t)) return;
    if (AnimalLayer && Physics::Raycast(ray, hit, kTapReach, AnimalLayer) && hit.collider) {
        GameObject& animal = hit.collider->gameObject();
        followWidth = TappedWidth(animal);
        followOffset = 0;
        Transform* head = OnAnimalTapped ? OnAnimalTapped(animal) : nullptr;
        Follow(head ? head : &animal.transform());
        if (!release) lastTouchPos = {0, 0};
        return;
    }
    // Only a release that hit nothing reaches the tools; an extra finger's press ends here.
    if (release)
        if (ToolController* tools = ToolController::Instance()) tools->OnLeftOverRelease(t);
}

void ZoomViewCameraController::Follow(Transform* target) { followTransform = target; }

void ZoomViewCameraController::TargetAnimal(Transform* target) {
    // trans is null until FirstStart has run, and the distance test below needs it.
    if (!target || !trans) return;
    if (glm::distance(target->Position(), trans->Position()) > kTargetReach) return;
    const Bounds b = RendererBounds(target->gameObject());
    // Raises the aim above the target's position by half the model's height.
    followOffset = b.Size().y / 2;
    followWidth = LargestSide(b);
    Follow(target);
}

void ZoomViewCameraController::Update() {
    if (cutsceneFlag || !started) return;
    // These defaults apply on each frame without a follow, so the camera eases back out to Dist
    // once following ends.
    float dist = Dist, ratio = Angle;
    if (touch) {
        const Vector2 now = touch->Position;
        // Last minus current moves the aim against the finger, so the scene appears to move with
        // it. A 10 pixel drag to the right shifts the aim 8 units to the left at a ScrollFactor of
        // 0.8.
        const Vector2 delta = lastTouchPos - now;
        if (lastTouchPos != Vector2(0, 0) && glm::length(delta) > kScrollDeadZone) {
            const Vector3 v = trans->Right() * delta.x + trans->Forward() * delta.y;
            targetAim += v * ScrollFactor;
            targetAim = MapBound(targetAim, Dist);
            // Forward may carry a vertical part, so the height is replaced by the ground or water
            // level, looked up after x and z are bounded.
            targetAim.y = std::max(GetDepth(targetAim.x, targetAim.z), WaterLevel());
            followTransform = nullptr;
            currentTouchMoved = true;
        }
        lastTouchPos = now;
        if (cc) cc->CullRayEnable = false;
        // A finger that merely rests on the screen also ends the follow.
        followTransform = nullptr;
    } else if (Transform* followed = followTransform.Get()) {
        // Bigger animals are viewed from farther away: with FollowDist 2, a width of 6 gives 6
        // units, while widths of 2 or less keep 2.
        dist = std::max(FollowDist, FollowDist * followWidth * 0.5f);
        ratio = FollowAngle;
        targetAim = MapBound(followed->Position() + Vector3(0, followOffset, 0), Dist);
        if (cc) {
            const Vector3 from = trans->Position();
            const Vector3 to = followed->Position();
            cc->CullRay = Ray(from, Vec::Normalized(to - from));
            cc->CullRayLength = glm::distance(from, to);
            cc->CullRayEnable = true;
        }
    }
    aim = Vec::Lerp(aim, targetAim, EaseFactor(AimSpeed, Time::deltaTime));
    // Uses the aim already eased this frame, so the camera's movement is smoothed twice.
    targetCamPos = CameraTarget(dist, ratio);
    camPos = Vec::Lerp(camPos, targetCamPos, EaseFactor(PosSpeed, Time::deltaTime));
    Place();
}

void ZoomViewCameraController::ResetAt(const Vector3& mapPos) {
    FirstStart();
    followTransform = nullptr;
    cutsceneFlag = false;
    if (cam) cam->fieldOfView = orgFov;
    // Sets current and target values together, so the view jumps to the place with no easing. The
    // aim must be set before CameraTarget, which reads it.
    aim = targetAim = MapBound({mapPos.x, std::max(mapPos.y, WaterLevel()), mapPos.z}, Dist);
    targetCamPos = CameraTarget(Dist, Angle);
    camPos = targetCamPos;
    Place();
}

void ZoomViewCameraController::StartZoomInCutscene() {
    // Set before the coroutine starts, so that Update does not overwrite the pose it animates.
    cutsceneFlag = true;
    ZoomInCutscene(0.68f);
}
void ZoomViewCameraController::StartZoomOutCutscene() {
    cutsceneFlag = true;
    ZoomCutscene(1);
}
void ZoomViewCameraController::ZoomInCutscene(float d) { StartCoroutine(ZoomInCO(d)); }
void ZoomViewCameraController::ZoomCutscene(float d) { StartCoroutine(ZoomOutCO(d)); }

Sequence ZoomViewCameraController::ZoomInCO(float d) {
    FirstStart();
    // The present pose is where the zoom ends, so the camera must already stand at its final
    // place. ZoomOutCO narrows the field of view, and ResetAt restores it.
    const Vector3 p0 = trans->Position();
    const Quaternion r0 = trans->Rotation();
    const float f0 = cam ? cam->fieldOfView : orgFov;
    const float theta = Theta();
    const Vector3 start = aim + Vector3(std::sin(theta) * CutsceneInDist, CutsceneDist * CutsceneInAngle,
                                        std::cos(theta) * CutsceneInDist);
    trans->SetPosition(start);
    trans->LookAt(aim);
    if (cam) cam->fieldOfView = CutsceneFov;
    float t = 0;
    while (true) {
        t += Time::deltaTime;
        if (t > d) break;
        const float c = CutsceneInCurve.Evaluate(t / d);
        // Position is held between the end points even if the curve overshoots; the field of view
        // follows the raw curve value.
        const Vector3 position = start + (p0 - start) * std::clamp(c, 0.0f, 1.0f);
        trans->SetPosition(position);
        trans->SetRotation(Nlerp(Quat::LookRotation(aim - position), r0, c));
        if (cam) cam->fieldOfView = Mathf::LerpUnclamped(CutsceneFov, f0, c);
        co_await EndOfFrame{};
    }
    // Returns control to Update, which continues from camPos, untouched by the coroutine.
    cutsceneFlag = false;
}

Sequence ZoomViewCameraController::ZoomOutCO(float d) {
    // Reads trans without calling FirstStart, so the camera must have been set up earlier.
    const Vector3 start = trans->Position();
    const Quaternion startRot = trans->Rotation();
    const float startFov = cam ? cam->fieldOfView : orgFov;
    const float theta = Theta();
    // With the default values the camera ends 100 units out and 100 up from the aim, while the
    // field of view narrows towards 10.
    const Vector3 end = aim + Vector3(std::sin(theta) * CutsceneDist, CutsceneAngle * CutsceneDist, std::cos(theta) * CutsceneDist);
    float t = 0;
    while (true) {
        t += Time::deltaTime;
        if (t > d) break;
        const float p = t / d;
        const Vector3 position = start + (end - start) * std::clamp(CutsceneDistCurve.Evaluate(p), 0.0f, 1.0f);
        trans->SetPosition(position);
        trans->SetRotation(Nlerp(startRot, Quat::LookRotation(aim - position), CutsceneAimCurve.Evaluate(p)));
        if (cam) cam->fieldOfView = Mathf::LerpUnclamped(startFov, CutsceneFov, CutsceneFovCurve.Evaluate(p));
        co_await EndOfFrame{};
    }
    // cutsceneFlag stays set; the view switch switches the camera off.
}

}  // namespace florimo
