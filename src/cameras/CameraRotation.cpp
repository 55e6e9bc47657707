/*
 * Turns sideways drags of the globe, or held arrow keys, into a signed speed, accel, and adds it
 * up each frame into Rotation. OnTouch only picks and releases the finger; Update reads its
 * movement from the shared touch object, whose position the touch system keeps current. Update
 * goes on while the globe is disabled, but without input, so a turn already under way runs down by
 * friction.
 */
#include "src/cameras/CameraRotation.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "src/input/SimplyTouch.h"
#include "src/world/NatureController.h"

namespace florimo {
using namespace engine;

namespace {
float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
}  // namespace

void CameraRotation::Start() {
    if (Camera* gui = GuiCamera.Get()) {
        // An orthographic size is half the visible height. Size 5 at aspect 1.6 gives a width of
        // 16 and a radius of 1.92, used both as the model's scale and as the reach for touches.
        const float visibleWidth = 2 * gui->orthographicSize * gui->Aspect();
        GlobeRadius = 0.12f * visibleWidth;
    }
    if (GameObject* globe = Globe.Get()) {
        globe->transform().SetLocalScale(Vector3(GlobeRadius));
        globeAngles = globe->transform().LocalEulerAngles();
        // Enable may have run before Start, so the current state is applied here.
        globe->SetActive(enabled);
    }
}

void CameraRotation::Enable() {
    enabled = true;
    if (GameObject* globe = Globe.Get()) globe->SetActive(true);
    // Repeated calls must not add the delegate twice. If the touch system does not exist yet,
    // registered stays false and a later Enable tries again.
    if (!registered)
        if (SimplyTouch* st = SimplyTouch::Instance()) {
            st->AddTouchDelegate<&CameraRotation::OnTouch>(*this, TouchPriority::CAMERA_ROTATION);
            registered = true;
        }
}

void CameraRotation::Disable() {
    enabled = false;
    touch.reset();
    if (GameObject* globe = Globe.Get()) globe->SetActive(false);
    if (registered)
        if (SimplyTouch* st = SimplyTouch::Instance()) st->RemoveTouchDelegate<&CameraRotation::OnTouch>(*this);
    registered = false;
}

// The touch system's delegate refers to this object and has to be removed before the object goes.
void CameraRotation::OnDestroy() { Disable(); }

bool CameraRotation::InZoomView() const {
    const NatureController* nc = NatureController::Instance();
    return nc && nc->ViewMode == NatureViewMode::ZoomView;
}

Vector3 CameraRotation::ViewportPosition(const STTouch& t) const {
    if (const Camera* gui = GuiCamera.Get()) return gui->ScreenToViewportPoint({t.Position.x, t.Position.y, 0});
    // Without an interface camera only x is worked out, which is all that steering uses.
    return {t.Position.x / std::max(1.0f, static_cast<float>(Camera::main() ? Camera::main()->PixelWidth() : 1)), 0, 0};
}

void CameraRotation::OnTouch(const STTouchList& touches) {
    if (!touch) {
        const Camera* gui = GuiCamera.Get();
        const GameObject* globe = Globe.Get();
        if (!gui || !globe || !globe->ActiveInHierarchy()) return;
        const Vector3 centre = globe->transform().Position();
        for (const auto& t : touches) {
            // Only a new press that no other handler has claimed counts, so a finger sliding onto
            // the globe does not grab it.
            if (t->State != STTouchState::Press || t->Used) continue;
            const Vector3 p = gui->ScreenToWorldPoint({t->Position.x, t->Position.y, gui->nearClipPlane});
            if (glm::length(Vector2(p.x - centre.x, p.y - centre.y)) > GlobeRadius) continue;
            touch = t;  // the last such touch wins
        }
        if (touch) {
            touch->Used = true;
            // Measuring starts at the press point, so the first frame of the drag brings no jump.
            lastTouch = ViewportPosition(*touch);
        }
    } else if (touch->State == STTouchState::Release) {
        touch.reset();
    }
}

// Moves accel against the drag, in steps that grow with its length, up to MaxRotationSpeed. With
// dx 0.02, gain 1 and a frame of 0.02 s the step is 0.04, so a resting globe goes to -0.04. A
// finger held still gives dx 0 and brakes.
void CameraRotation::Steer(float dx, float gain) {
    const float s = dx < 0 ? -1.0f : 1.0f;
    if (dx != 0)
        accel = MoveTowards(accel, -s * MaxRotationSpeed, std::abs(dx) * gain * Time::deltaTime * 100);
    else
        accel = MoveTowards(accel, 0, OnTouchFriction * Time::deltaTime);
}

void CameraRotation::Update() {
    const Vector2 gains = InZoomView() ? ZoomViewGlobeSpeed : OverViewGlobeSpeed;
    // Both arrows held together cancel out and count as no key. A finger on the globe takes
    // precedence over the keys.
    const int keys = (enabled && Input::GetKey(KeyCode::RightArrow) ? 1 : 0) - (enabled && Input::GetKey(KeyCode::LeftArrow) ? 1 : 0);
    if (touch) {
        const Vector3 v = ViewportPosition(*touch);
        const float dx = v.x - lastTouch.x;
        lastTouch = v;
        Steer(dx, dx < 0 ? gains.x : gains.y);
    } else if (keys != 0) {
        // A held key is a steady drag of KeyPush viewport widths a second.
        const float dx = static_cast<float>(keys) * KeyPush * Time::deltaTime;
        Steer(dx, dx < 0 ? gains.x : gains.y);
    } else {
        accel = MoveTowards(accel, 0, NoTouchFriction * Time::deltaTime);
    }
    const float b = InZoomView() ? 1.0f : -1.0f;
    // An accel of 1 means 70 degrees, about 1.22 radians, a second. b reverses the turn between
    // the two views.
    omega = accel * b * 70 * Mathf::Deg2Rad;
    // Not wrapped at a full turn; the overview camera only takes its sine and cosine.
    Rotation += omega * Time::deltaTime;
    Sound();
    if (GameObject* globe = Globe.Get()) {
        const Camera* main = Camera::main();
        const float yaw = main ? main->transform().EulerAngles().y : 0;
        globe->transform().SetLocalEulerAngles({b * globeAngles.x, b * 2 * yaw, b * globeAngles.z});
    }
}

void CameraRotation::Sound() {
    AudioSource* source = GetComponent<AudioSource>();
    if (!source || !source->clip) return;
    // Pitch and volume rise with speed: at 1 radian a second they are 0.8 and about 0.45. Below
    // 0.01 the volume sinks by 1 a second and the source stops once it is under 0.05, so the sound
    // does not break off.
    const float w = std::abs(omega);
    if (w > 0.01f) {
        if (!source->isPlaying()) source->Play();
        source->pitch = 0.7f + std::min(0.1f * w, 0.4f);
        source->volume = 0.3f + std::clamp(0.15f * (w - 0.01f), 0.0f, 1.0f);
    } else if (source->isPlaying()) {
        source->volume = MoveTowards(source->volume, 0, Time::deltaTime);
        if (source->volume < 0.05f) source->Stop();
    }
}

}  // namespace florimo
