#pragma once
// A camera component: draws the renderers and queued meshes of its layers into the screen or a
// render texture. Cameras draw in order of `depth` (lower first; equal depths in creation order).
//
// Space conventions: the camera looks along its transform's +z with +y up (left-handed like the world).
// Screen positions are pixels with the origin at the bottom-left of the screen (or of the target
// texture); viewport positions run 0..1 over the camera's own rectangle. The z of a screen or
// viewport point is the distance in front of the camera, in world units.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Rect.h"

namespace engine {

class RenderTexture;

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera : public Component {
public:
    Camera();

    // --- Settings ---
    bool orthographic = false;
    float fieldOfView = 60;       // vertical, degrees (perspective)
    float orthographicSize = 5;   // half the visible height, world units (orthographic)
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;              // drawing order among cameras
    uint32_t cullingMask = 0xffffffffu;  // bit n: layer n is drawn
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    Rect rect{0, 0, 1, 1};        // normalised viewport within the target
    std::shared_ptr<RenderTexture> targetTexture;  // null: the screen
    // Width / height; 0 means from the pixel rectangle (the usual case).
    float aspectOverride = 0;

    // --- Derived ---
    // The camera's rectangle in pixels of its target.
    [[nodiscard]] Rect PixelRect() const;
    [[nodiscard]] int PixelWidth() const;
    [[nodiscard]] int PixelHeight() const;
    [[nodiscard]] float Aspect() const;
    // World to camera space (+z forward) and camera to clip space (OpenGL clip, depth -1..1).
    [[nodiscard]] Matrix4x4 WorldToCameraMatrix() const;
    [[nodiscard]] Matrix4x4 CameraToWorldMatrix() const;
    [[nodiscard]] Matrix4x4 ProjectionMatrix() const;
    [[nodiscard]] Matrix4x4 ViewProjectionMatrix() const { return ProjectionMatrix() * WorldToCameraMatrix(); }
    // Replaces the projection until ResetProjectionMatrix (the photo camera's square, shifted frame).
    void SetProjectionMatrix(const Matrix4x4& m);
    void ResetProjectionMatrix() { hasCustomProjection = false; }

    // --- Conversions ---
    [[nodiscard]] Ray ScreenPointToRay(const Vector3& screenPoint) const;
    [[nodiscard]] Ray ViewportPointToRay(const Vector3& viewportPoint) const;
    [[nodiscard]] Vector3 WorldToScreenPoint(const Vector3& world) const;
    [[nodiscard]] Vector3 WorldToViewportPoint(const Vector3& world) const;
    [[nodiscard]] Vector3 ScreenToWorldPoint(const Vector3& screenPoint) const;
    [[nodiscard]] Vector3 ViewportToWorldPoint(const Vector3& viewportPoint) const;
    [[nodiscard]] Vector3 ScreenToViewportPoint(const Vector3& screenPoint) const;
    [[nodiscard]] Vector3 ViewportToScreenPoint(const Vector3& viewportPoint) const;

    // Draws this camera now into its target, outside the frame's order (a photograph). Sees the
    // meshes queued so far this frame. No effect without a renderer.
    void Render();

    // --- All cameras ---
    // The camera set with SetMain while it is alive, active and enabled; else the first active,
    // enabled camera tagged "MainCamera"; else null.
    [[nodiscard]] static Camera* main();
    static void SetMain(Camera* camera);
    // Active and enabled cameras in drawing order.
    [[nodiscard]] static std::vector<Camera*> allCameras();

    void OnEnable() override;
    void OnDisable() override;

private:
    Matrix4x4 customProjection{1};
    bool hasCustomProjection = false;
    uint64_t order = 0;  // creation order, breaks depth ties
};

}  // namespace engine
