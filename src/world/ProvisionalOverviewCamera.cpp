/*
 * Frames the whole map by working out a camera pose from two angles and the map's bounding box.
 * Start places the camera once; LateUpdate places it again only when an arrow key is held or the
 * aspect no longer matches the last fit. Apply takes the box from MapBox and, when no fixed
 * Distance is set, alternates FitDistance with a recentring step before it writes the transform
 * and the clip planes.
 */
#include "src/world/ProvisionalOverviewCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "src/world/CullableCamera.h"
#include "src/world/NatureSegment.h"

namespace florimo {
using namespace engine;

void ProvisionalOverviewCamera::Awake() {
    cam = GetComponent<Camera>();
    if (!cam) cam = &gameObject().AddComponent<Camera>();
    cull = GetComponent<CullableCamera>();
    if (!cull) cull = &gameObject().AddComponent<CullableCamera>();
}

void ProvisionalOverviewCamera::Start() { Apply(); }

// Reaches down to the lower of wall bottom and water level, so the border walls count in the fit,
// and up to the highest ground or water. Without a controller a 100 x 20 x 100 box is used.
Bounds ProvisionalOverviewCamera::MapBox() const {
    const NatureController* nc = NatureController::Instance();
    if (!nc) return Bounds(Vector3(50, 0, 50), Vector3(100, 20, 100));
    float top = nc->WaterLevel;
    for (const NatureSegment* s : nc->SegmentControllers())
        if (s) top = std::max(top, s->GroundBounds().Max().y);
    Bounds box;
    box.SetMinMax(Vector3(0, std::min(nc->EdgeMinY, nc->WaterLevel), 0), Vector3(nc->Size, top, nc->Size));
    return box;
}

float ProvisionalOverviewCamera::FitDistance(const Quaternion& look, const Vector3& target, const Bounds& box,
                                             float tanHalfWidth, float tanHalfHeight, float fill) {
    // A corner at camera-space (x, y, z + d) is inside when |x| <= tan * fill * (z + d).
    const Quaternion toCamera = glm::inverse(look);
    const Vector3 lo = box.Min(), hi = box.Max();
    float d = 0;
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
        const Vector3 c = toCamera * (corner - target);
        // Solved for d, the condition above reads d >= |x| / (tan * fill) - z, and the largest
        // need over both axes and all corners wins. With tan * fill = 0.5, a corner at x = 10, z =
        // -5 needs 20 + 5 = 25. Starting from 0 keeps the result from going negative.
        d = std::max({d, std::fabs(c.x) / (tanHalfWidth * fill) - c.z, std::fabs(c.y) / (tanHalfHeight * fill) - c.z});
    }
    return d;
}

void ProvisionalOverviewCamera::Apply() {
    const Bounds box = MapBox();
    Vector3 target = box.center;
    const Quaternion look = Quat::Euler(Pitch, Yaw, 0);
    float distance = Distance;
    if (distance <= 0) {
        const float aspect = cam && cam->Aspect() > 0 ? cam->Aspect() : 1.6f;
        const float tanV = std::tan(glm::radians((cam ? cam->fieldOfView : 50.0f) * 0.5f));
        const float tanH = tanV * aspect;
        // Seen in perspective the near side of the map looks larger: fit, then move the target so the
        // map's picture is centred, and fit again (a few rounds settle it).
        for (int round = 0; round < 4; ++round) {
            distance = FitDistance(look, target, box, tanH, tanV, Fill);
            const Quaternion toCamera = glm::inverse(look);
            float u0 = 1e9f, u1 = -1e9f, v0 = 1e9f, v1 = -1e9f;
            const Vector3 lo = box.Min(), hi = box.Max();
            for (int i = 0; i < 8; ++i) {
                const Vector3 corner(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
                const Vector3 c = toCamera * (corner - target);
                // The floor keeps the division finite for a corner level with or behind the
                // camera.
                const float depth = std::max(c.z + distance, 1e-3f);
                u0 = std::min(u0, c.x / depth), u1 = std::max(u1, c.x / depth);
                v0 = std::min(v0, c.y / depth), v1 = std::max(v1, c.y / depth);
            }
            // u and v are slopes, so times the distance they become offsets at the target's depth.
            // With u0 = -0.3, u1 = 0.5 and distance 100, the target moves 10 units along the
            // camera's x axis.
            target += look * Vector3((u0 + u1) * 0.5f * distance, (v0 + v1) * 0.5f * distance, 0);
        }
        fittedAspect = aspect;
    }
    transform().SetPositionAndRotation(target - look * Vec::Forward * distance, look);
    if (cam) {
        const float reach = glm::length(box.extents);
        // The planes hug the box for depth precision, with slack because the target may have left
        // the box centre. For reach 70 and distance 150 they lie at 45 and 290.
        cam->nearClipPlane = std::max(0.3f, distance - reach * 1.5f);
        cam->farClipPlane = distance + reach * 2.0f;
    }
    if (cull) cull->Refresh();
}

void ProvisionalOverviewCamera::LateUpdate() {
    const float step = OrbitSpeed * Time::deltaTime;
    bool moved = false;
    if (Input::GetKey(KeyCode::LeftArrow)) Yaw += step, moved = true;
    if (Input::GetKey(KeyCode::RightArrow)) Yaw -= step, moved = true;
    // Tilting runs at half the orbit speed, and the clamp stops it short of straight down.
    if (Input::GetKey(KeyCode::UpArrow)) Pitch = Mathf::Clamp(Pitch + step * 0.5f, 15.0f, 85.0f), moved = true;
    if (Input::GetKey(KeyCode::DownArrow)) Pitch = Mathf::Clamp(Pitch - step * 0.5f, 15.0f, 85.0f), moved = true;
    // A resized window needs a new fit.
    if (Distance <= 0 && cam && std::fabs(cam->Aspect() - fittedAspect) > 1e-3f) moved = true;
    if (moved) Apply();
}

CullableCamera* ProvisionalOverviewCamera::ViewCullingCamera(NatureViewMode) { return cull.Get(); }

void ProvisionalOverviewCamera::MakeMainCamera(NatureViewMode) { Camera::SetMain(cam.Get()); }

}  // namespace florimo
