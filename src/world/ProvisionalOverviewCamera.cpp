#include "src/world/ProvisionalOverviewCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "src/cameras/CullableCamera.h"

namespace florimo {
using namespace engine;

void ProvisionalOverviewCamera::Awake() {
    cam = GetComponent<Camera>();
    if (!cam) cam = &gameObject().AddComponent<Camera>();
    cull = GetComponent<CullableCamera>();
    if (!cull) cull = &gameObject().AddComponent<CullableCamera>();
}

void ProvisionalOverviewCamera::Start() { Apply(); }

void ProvisionalOverviewCamera::Apply() {
    const NatureController* nc = NatureController::Instance();
    const float size = nc ? nc->Size : 100.0f;
    const float water = nc ? nc->WaterLevel : 0.0f;
    const float distance = Distance > 0 ? Distance : size * 1.22f;
    const Vector3 target(size * 0.5f, water, size * 0.5f);
    const Quaternion look = Quat::Euler(Pitch, Yaw, 0);
    transform().SetPositionAndRotation(target - look * Vec::Forward * distance, look);
    if (cam) {
        cam->nearClipPlane = distance * 0.2f;
        cam->farClipPlane = distance * 3.0f;
    }
    if (cull) cull->Refresh();
}

void ProvisionalOverviewCamera::LateUpdate() {
    const float step = OrbitSpeed * Time::deltaTime;
    bool moved = false;
    if (Input::GetKey(KeyCode::LeftArrow)) Yaw += step, moved = true;
    if (Input::GetKey(KeyCode::RightArrow)) Yaw -= step, moved = true;
    if (Input::GetKey(KeyCode::UpArrow)) Pitch = Mathf::Clamp(Pitch + step * 0.5f, 15.0f, 85.0f), moved = true;
    if (Input::GetKey(KeyCode::DownArrow)) Pitch = Mathf::Clamp(Pitch - step * 0.5f, 15.0f, 85.0f), moved = true;
    if (moved) Apply();
}

CullableCamera* ProvisionalOverviewCamera::ViewCullingCamera(NatureViewMode) { return cull; }

void ProvisionalOverviewCamera::MakeMainCamera(NatureViewMode) { Camera::SetMain(cam); }

}  // namespace florimo
