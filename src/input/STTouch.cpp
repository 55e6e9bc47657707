#include "src/input/STTouch.h"

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "src/input/SimplyTouch.h"

namespace florimo {
namespace {

// The touch service's main camera, or null (logged) when there is no service or camera.
const engine::Camera* ServiceCamera() {
    const SimplyTouch* st = SimplyTouch::Instance();
    const engine::Camera* camera = st ? st->MainCamera.Get() : nullptr;
    if (!camera) engine::Log::Warning("STTouch: the touch service has no main camera");
    return camera;
}

}  // namespace

engine::Vector2 STTouch::DIPos() const {
    const float dpi = engine::Screen::dpi;
    if (dpi == 0) return Position;
    return Position * 160.0f / dpi;
}

engine::Vector3 STTouch::ScreenPositionAtDepth(const engine::Camera& camera, float depth) const {
    return camera.ScreenToWorldPoint({Position.x, Position.y, depth});
}

engine::Vector3 STTouch::ScreenPositionAtDepth(float depth) const {
    const engine::Camera* camera = ServiceCamera();
    return camera ? ScreenPositionAtDepth(*camera, depth) : engine::Vector3(Position, depth);
}

engine::Ray STTouch::ToRay(const engine::Camera& camera) const {
    return camera.ScreenPointToRay({Position.x, Position.y, 0});
}

engine::Ray STTouch::ToRay() const {
    const engine::Camera* camera = ServiceCamera();
    return camera ? ToRay(*camera) : engine::Ray(engine::Vector3(Position, 0), engine::Vec::Forward);
}

engine::Vector3 STTouch::ScreenPositionAtDepthOnPlane(float depth) const {
    return ScreenPositionOnPlane(engine::Plane(engine::Vec::Forward, engine::Vector3(0, 0, depth)));
}

engine::Vector3 STTouch::ScreenPositionOnPlane(const engine::Plane& plane) const {
    const engine::Ray ray = ToRay();
    float enter = 0;
    // The result of the test is ignored on purpose: behind the camera the signed distance still
    // names the point on the line.
    (void)plane.Raycast(ray, enter);
    return ray.GetPoint(enter);
}

}  // namespace florimo
