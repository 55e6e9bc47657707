#pragma once
// Cheap visibility tests against a camera's view, refreshed once per frame, and the cull ray along
// which trees fade out so that what the camera follows stays visible.
// Sits on the camera's object; the view cameras write the cull ray, the segments read everything.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/GeometryUtility.h"

namespace engine {
class Camera;
}

namespace florimo {

class CullableCamera final : public engine::Component {
public:
    // --- State, refreshed every frame from the camera ---
    engine::Vector3 Position{0};
    bool CullRayEnable = false;
    engine::Ray CullRay;
    float CullRayLength = 0;

    // True when the box lies inside or crosses the view volume.
    [[nodiscard]] bool CullTestBounds(const engine::Bounds& bounds) const;
    // True when a surface with this outward normal faces the camera: dot(forward, normal) < 0.
    [[nodiscard]] bool CullTestPlane(const engine::Vector3& normal) const;
    // True when the sphere around position touches the view volume.
    [[nodiscard]] bool CullCircle(const engine::Vector3& position, float radius) const;

    // Takes position, forward axis and view planes from the camera now (also done every frame).
    void Refresh();
    // The same from explicit values, for a camera-less test or a custom view.
    void SetView(const engine::Matrix4x4& worldToClip, const engine::Vector3& position, const engine::Vector3& forward);

    [[nodiscard]] const engine::Vector3& Forward() const { return forward; }
    [[nodiscard]] const engine::FrustumPlanes& FrustumPlanes() const { return frustumPlanes; }
    [[nodiscard]] engine::Camera* Cam() const { return cam.Get(); }

    void Awake() override;
    void Update() override { Refresh(); }
    void LateUpdate() override { Refresh(); }

private:
    engine::Ref<engine::Camera> cam;
    engine::FrustumPlanes frustumPlanes{};
    engine::Transform* trans = nullptr;
    engine::Vector3 forward{0, 0, 1};
};

}  // namespace florimo
