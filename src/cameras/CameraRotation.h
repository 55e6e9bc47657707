#pragma once
// The globe: the player drags the globe widget of the interface sideways and the world angle Rotation
// turns, with inertia and friction; both view cameras look at the map from that angle. On a desktop the
// left and right arrow keys push the globe as a drag would.
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "src/foundation/SingleBehaviour.h"
#include "src/input/STTouch.h"

namespace engine {
class Camera;
class Transform;
class AudioSource;
}  // namespace engine

namespace florimo {

class CameraController;
class NatureController;

class CameraRotation final : public SingleBehaviour<CameraRotation> {
public:
    // --- Scene values ---
    engine::Ref<engine::GameObject> Globe;  // the globe model in the interface (optional)
    engine::Ref<engine::Camera> GuiCamera;  // the interface camera the globe is drawn by
    engine::Vector2 OverViewGlobeSpeed{1, 1};  // gains for leftward (x) and rightward (y) drags
    engine::Vector2 ZoomViewGlobeSpeed{1, 1};
    float OnTouchFriction = 2;  // deceleration per second while held still
    float NoTouchFriction = 1;  // deceleration per second when released
    float MaxRotationSpeed = 1;
    float KeyPush = 1.5f;  // viewport widths a second that a held arrow key stands for

    // --- State ---
    float Rotation = 0;  // radians; read by both view cameras
    float GlobeRadius = 0;

    // A finger is on the globe.
    [[nodiscard]] bool Active() const { return touch != nullptr; }
    // Shows the globe and takes touches (priority CAMERA_ROTATION); Disable hides it and lets go.
    void Enable();
    void Disable();
    [[nodiscard]] bool Enabled() const { return enabled; }

    [[nodiscard]] float Accel() const { return accel; }
    // Angular speed of the last frame, radians per second.
    [[nodiscard]] float Omega() const { return omega; }

    void OnTouch(const STTouchList& touches);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    [[nodiscard]] bool InZoomView() const;
    [[nodiscard]] engine::Vector3 ViewportPosition(const STTouch& t) const;
    void Steer(float dx, float gain);
    void Sound();

    std::shared_ptr<STTouch> touch;
    engine::Vector3 lastTouch{0};
    float accel = 0;
    float omega = 0;
    bool enabled = false;
    bool registered = false;
    engine::Vector3 globeAngles{0};
};

}  // namespace florimo
