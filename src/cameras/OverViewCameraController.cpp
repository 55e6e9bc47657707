/*
 * Moves the overview camera around the map, in one of two ways at a time. Normally Update works
 * out a target aim point and a target offset from the globe's angle and eases the camera towards
 * them. While cutsceneFlag is set, Update does nothing and a coroutine can fly the camera between
 * the home pose, the overview and a map point. The flight to the overview clears the flag itself;
 * after the other flights the camera stays put until Reset or GotoOverView.
 */
#include "src/cameras/OverViewCameraController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "src/cameras/CameraMath.h"
#include "src/cameras/CameraRotation.h"
#include "src/cameras/SkyboxRender.h"
#include "src/light_sound/AudioHub.h"
#include "src/world/CullableCamera.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"

namespace florimo {
using namespace engine;
using CameraMath::EaseFactor;
using CameraMath::Nlerp;
using CameraMath::Side;

namespace {
constexpr float kHomeOutSeconds = 1.6f;
constexpr float kHomeInSeconds = 2.4f;
constexpr float kZoomSeconds = 1.0f;  // the only caller asks for 1 s
}  // namespace

void OverViewCameraController::Start() { FirstStart(); }

// Also called by EnableCamera, CalculateAimAndPos and Reset, which may run before the engine
// starts this component. Doing the work once matters: Dist is eased later on, and a second pass
// could take a magnified distance for MagnifierZoomOutDist, the resting one.
void OverViewCameraController::FirstStart() {
    if (started) return;
    started = true;
    cc = GetComponent<CullableCamera>();
    nc = NatureController::Instance();
    trans = &transform();
    cam = GetComponent<Camera>();
    const float half = (nc ? nc->Size : 100) / 2;
    aim = targetAim = {half, 0, half};
    MagnifierZoomOutDist = Dist;
    camRot = CameraRotation::Instance();
    skybox = GetComponent<SkyboxRender>();
    skyboxOrgOffset = SkyOffset();
    zoomState.camera = this;
    SegmentTrees::OverviewZoom = &zoomState;
}

void OverViewCameraController::OnDestroy() {
    if (SegmentTrees::OverviewZoom == &zoomState) SegmentTrees::OverviewZoom = nullptr;
}

Camera* OverViewCameraController::GetCamera() { return cam ? cam : GetComponent<Camera>(); }
CullableCamera* OverViewCameraController::GetCullableCamera() { return cc ? cc : GetComponent<CullableCamera>(); }
Transform* OverViewCameraController::GetTrans() { return &transform(); }

void OverViewCameraController::EnableCamera() {
    FirstStart();
    gameObject().SetActive(true);
}

void OverViewCameraController::DisableCamera() { gameObject().SetActive(false); }

float OverViewCameraController::Theta() const {
    if (!camRot) return 0;
    return camRot->Rotation;
}

// Keeps the aim on the upper surface: with ground at 3 and water at 5 it returns 5.
float OverViewCameraController::GroundOrWater(float x, float z) const {
    const float water = nc ? nc->WaterLevel : 0;
    return std::max(NatureLib::GetDepth(x, z), water);
}

float OverViewCameraController::SkyOffset() const { return skybox ? skybox->YOffset : 0; }
void OverViewCameraController::SetSkyOffset(float y) {
    if (skybox) skybox->YOffset = y;
}

void OverViewCameraController::Place(const Vector3& position, const Vector3& lookAt) {
    trans->SetPosition(position);
    if (position != lookAt) trans->LookAt(lookAt);
}

// Holds for one frame, as Update clears the flag after use, so the caller repeats it while
// magnifying. A zero position means no new point and keeps the last aimPosition.
void OverViewCameraController::ZoomAndAimAt(const Vector3& position) {
    magnifying = true;
    if (position != Vector3(0)) aimPosition = position;
}

void OverViewCameraController::ZoomAt(const Vector3& point, Transform* target) {
    zoomPoint = point;
    zoomTarget = target;
    zoomFlag = true;
    ZoomTimer = ZoomDelay;
}

// Sets targets without moving the camera, but Dist advances by one easing step with every call.
void OverViewCameraController::CalculateAimAndPos() {
    FirstStart();
    const float S = nc ? nc->Size : 100;
    const float c = S / 2;
    const float theta = Theta();
    Vector3 base{c, 0, c};
    float distTarget = MagnifierZoomOutDist;
    if (magnifying) {
        Vector3 u = trans->Position() - Vector3(c, 0, c);
        u.y = 0;
        u = Vec::Normalized(u);
        // The magnifier starts a tenth of the map from the centre towards the camera and pans at
        // most MagnifierZoomPanning × S from there. With S = 100 and the camera on the +z side, b
        // is (50, 0, 60); for a point at z = 90 and a panning of 0.2, the shift of 30 is cut to 20
        // and base.z becomes 80.
        const Vector3 b{c + u.x * 0.1f * S, 0, c + u.z * 0.1f * S};
        Vector3 shift = aimPosition - b;
        shift.y = 0;
        shift = Vec::ClampMagnitude(shift, MagnifierZoomPanning * S);
        base = b + shift;
        distTarget = MagnifierZoomDist;
    }
    Dist = Mathf::Lerp(Dist, distTarget, MagnifierZoomSpeed * Time::deltaTime);
    targetAim = base + CenterDist * Side(theta);
    targetAim.y = GroundOrWater(targetAim.x, targetAim.z);
    // An offset from the aim, not a world position. Angle gives the height as a multiple of Dist:
    // with θ = 0, Dist = 80 and Angle = 0.5 it is (0, 40, 80).
    targetCamPos = Dist * Vector3(std::sin(theta), Angle, std::cos(theta));
    zoomPoint = Vector3(0);
    if (cc) cc->CullRayEnable = false;
}

void OverViewCameraController::Update() {
    if (cutsceneFlag) return;
    CalculateAimAndPos();
    aim = Vec::Lerp(aim, targetAim, EaseFactor(AimSpeed, Time::deltaTime));
    camPos = Vec::Lerp(camPos, targetCamPos, EaseFactor(PosSpeed, Time::deltaTime));
    magnifying = false;
    Place(aim + camPos, aim);
}

void OverViewCameraController::TakeTargets() {
    CalculateAimAndPos();
    camPos = targetCamPos;
    aim = targetAim;
    Place(aim + camPos, aim);
}

void OverViewCameraController::ResetToHomeScreen() {
    // The overview pose comes first because the home pose keeps its x, z and heading and replaces
    // height and tilt. With the flag set, Update cannot pull the camera back.
    TakeTargets();
    cutsceneFlag = true;
    const Vector3 p = trans->Position();
    trans->SetPosition({p.x, HomeY, p.z});
    const Vector3 e = trans->EulerAngles();
    trans->SetEulerAngles({HomeTilt, e.y, e.z});
    SetSkyOffset(HomeSkyOffset);
}

void OverViewCameraController::GotoOverView() {
    cutsceneFlag = true;
    AudioHub::Play(&AudioHub::LeaveHomeScreenSwosh);
    StartCoroutine(GotoOverViewCO());
}

Sequence OverViewCameraController::GotoOverViewCO() {
    CalculateAimAndPos();
    // aim and camPos take their end values before the flight, so once the flag clears, Update
    // carries on from the end pose instead of easing from an old one.
    camPos = targetCamPos;
    aim = targetAim;
    const Vector3 start = trans->Position();
    const Quaternion startRot = trans->Rotation();
    const float startFov = cam ? cam->fieldOfView : ORG_FOV;
    const float startSky = SkyOffset();
    const Vector3 end = aim + camPos;
    float t = 0;
    while (true) {
        t += Time::deltaTime;
        if (t > kHomeOutSeconds) break;
        const float p = t / kHomeOutSeconds;
        const float move = HomeOutCurve.Evaluate(p);
        // The position is held between start and end, while sky offset and field of view follow
        // the raw curve and may overshoot. At t = 0.8 s, p is 0.5.
        const Vector3 position = start + (end - start) * std::clamp(move, 0.0f, 1.0f);
        trans->SetPosition(position);
        trans->SetRotation(Nlerp(startRot, Quat::LookRotation(aim - position), HomeOutRotCurve.Evaluate(p)));
        SetSkyOffset(Mathf::LerpUnclamped(startSky, skyboxOrgOffset, move));
        if (cam) cam->fieldOfView = Mathf::LerpUnclamped(startFov, ORG_FOV, move);
        co_await EndOfFrame{};
    }
    cutsceneFlag = false;
}

void OverViewCameraController::GotoHome() {
    AudioHub::Play(&AudioHub::GotoHomeScreenSwosh);
    cutsceneFlag = true;
    StartCoroutine(GotoHomeCO());
}

Sequence OverViewCameraController::GotoHomeCO() {
    const Vector3 start = trans->Position();
    const Quaternion startRot = trans->Rotation();
    const float startFov = cam ? cam->fieldOfView : ORG_FOV;
    const float startSky = SkyOffset();
    // Home lies straight above or below the start; with the heading kept as well, the flight
    // changes height and tilt but does not travel across the map.
    const Vector3 end{start.x, HomeY, start.z};
    const Vector3 e = trans->LocalEulerAngles();
    const Quaternion endRot = Quat::Euler(HomeTilt, e.y, e.z);
    float t = 0;
    while (true) {
        t += Time::deltaTime;
        if (t > kHomeInSeconds) break;
        const float p = t / kHomeInSeconds;
        const float move = HomeInCurve.Evaluate(p);
        trans->SetPosition(start + (end - start) * std::clamp(move, 0.0f, 1.0f));
        trans->SetRotation(Nlerp(startRot, endRot, HomeInRotCurve.Evaluate(p)));
        SetSkyOffset(Mathf::LerpUnclamped(startSky, HomeSkyOffset, HomeOutCurve.Evaluate(p)));
        if (cam) cam->fieldOfView = Mathf::LerpUnclamped(startFov, ORG_FOV, move);
        co_await EndOfFrame{};
    }
    // The camera rests in the home pose: cutsceneFlag stays set.
}

void OverViewCameraController::StartZoomCutscene(const Vector3& mapPos, float /*duration*/) {
    cutsceneFlag = true;
    StartCoroutine(ZoomCutsceneCO(mapPos));
}

// mapPos is taken by value: the coroutine outlives the call that starts it, and a reference could
// dangle after the first wait. The globe's angle is read once, so turning the globe does not bend
// the flight.
Sequence OverViewCameraController::ZoomCutsceneCO(Vector3 mapPos) {
    const float theta = Theta();
    const Vector3 start = trans->Position();
    const Quaternion startRot = trans->Rotation();
    const float startFov = cam ? cam->fieldOfView : ORG_FOV;
    const Vector3 end = mapPos + CutsceneDist * Vector3(std::sin(theta), CutsceneAngle, std::cos(theta));
    float t = 0;
    while (true) {
        t += Time::deltaTime;
        if (t > kZoomSeconds) break;
        const float p = t / kZoomSeconds;
        const Vector3 position = start + (end - start) * std::clamp(CutsceneDistCurve.Evaluate(p), 0.0f, 1.0f);
        trans->SetPosition(position);
        trans->SetRotation(Nlerp(startRot, Quat::LookRotation(mapPos - position), CutsceneAimCurve.Evaluate(p)));
        if (cam) cam->fieldOfView = Mathf::LerpUnclamped(startFov, CutsceneFov, CutsceneFovCurve.Evaluate(p));
        co_await EndOfFrame{};
    }
    // cutsceneFlag stays set: the view switch calls Reset later.
}

void OverViewCameraController::Reset() {
    FirstStart();
    cutsceneFlag = false;
    if (cam) cam->fieldOfView = ORG_FOV;
    const float S = nc ? nc->Size : 100;
    const float theta = Theta();
    targetAim = Vector3(S / 2, 0, S / 2) + CenterDist * Side(theta);
    targetAim.y = GroundOrWater(targetAim.x, targetAim.z);
    aim = targetAim;
    // Starts at a tenth of the usual offset, for Dist = 80 at 8 instead of 80. The next Update
    // computes the full target again, so the camera draws back from near the ground to the
    // overview distance.
    camPos = targetCamPos = 0.1f * Dist * Vector3(std::sin(theta), Angle, std::cos(theta));
    Place(aim + camPos, aim);
}

}  // namespace florimo
