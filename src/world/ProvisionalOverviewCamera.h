#pragma once
// A stand-in for the view cameras until the camera controller exists: a fixed three-quarter view of
// the whole map that the arrow keys orbit (left/right turn around the map, up/down tilt). It owns a
// Camera and a CullableCamera on its object and serves both view modes.
#include "engine/core/Component.h"
#include "src/world/NatureController.h"

namespace engine {
class Camera;
}

namespace florimo {

class CullableCamera;

class ProvisionalOverviewCamera final : public engine::Component, public IViewCameras {
public:
    float Yaw = 35;        // degrees around the map centre; 0 looks along +z
    float Pitch = 42;      // degrees below the horizon
    float Distance = 0;    // from the map centre; 0: chosen to fit the whole map, walls included
    float Fill = 0.92f;    // share of the view's width and height the fitted map may take
    float OrbitSpeed = 60; // degrees per second while an arrow key is held

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    [[nodiscard]] CullableCamera* ViewCullingCamera(NatureViewMode mode) override;
    void MakeMainCamera(NatureViewMode mode) override;

    // Places the camera for the current angles now.
    void Apply();

    // The distance from `target` along the view direction at which every corner fits inside `fill`
    // of a view with these half-angle tangents.
    [[nodiscard]] static float FitDistance(const engine::Quaternion& look, const engine::Vector3& target,
                                           const engine::Bounds& box, float tanHalfWidth, float tanHalfHeight,
                                           float fill);

private:
    [[nodiscard]] engine::Bounds MapBox() const;

    float fittedAspect = 0;
    engine::Ref<engine::Camera> cam;
    engine::Ref<CullableCamera> cull;
};

}  // namespace florimo
