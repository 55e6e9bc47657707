/*
 * Eases a lens towards targets that touch events set, and turns a let-go into a dive or a return.
 * The zoom tool passes finger positions to MoveTo, which stores a target and a tilt; Update does
 * the moving and records in MagnifierOut whether the lens is out over the map. End reads that
 * flag, so it has to do so before Disable clears it. The animal icons at the end share nothing
 * with the lens.
 */
#include "src/gui/MagnifyingGlass.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "src/cameras/CameraController.h"
#include "src/cameras/OverViewCameraController.h"
#include "src/ecosystem/AnimalController.h"
#include "src/foundation/Ease.h"
#include "src/gui/Buttons.h"
#include "src/gui/GuiController.h"
#include "src/input/STColliderButton.h"
#include "src/light_sound/Ambience.h"
#include "src/light_sound/AudioHub.h"
#include "src/tools/ToolController.h"

namespace florimo {
using namespace engine;

namespace {
// The rotation made of the lens's own x and y angles and the given z angle.
Quaternion MagnifierTilt(const Quaternion& own, float z) {
    const Vector3 e = Quat::ToEuler(own);
    return Quat::Euler({e.x, e.y, z});
}
}  // namespace

// --- MagnifyingGlass ---

void MagnifyingGlass::Start() { StartUp(); }

// Enable and Disable may come before Start, so each calls this and the body runs once. A second
// run would take a moved, grown lens for the resting one.
void MagnifyingGlass::StartUp() {
    if (started) return;
    started = true;
    trans = &transform();
    rend = GetComponentInChildren<Renderer>(true);
    originalPosition = trans->Position();
    originalScale = trans->LocalScale();
    targetScaleWhenActive = 10.0f * originalScale;
    targetRotation = trans->LocalRotation();
    overviewCamera = OverViewCameraController::Instance();
    toolController = ToolController::Instance();
    if (const GuiController* gui = GuiController::Instance()) guiCamera = gui->GuiCamera;
    lastPos = originalPosition;
}

bool MagnifyingGlass::Enabled() const {
    const Renderer* r = rend.Get();
    return r && r->Enabled();
}

// Aims at a default point, (400, 180) on an 800 by 600 screen; Grab replaces it at once with the
// finger's. Clearing scaleTime restarts the growth.
void MagnifyingGlass::Enable() {
    StartUp();
    if (auto* b = ZoomToolButton.Get()) b->HideIcon();
    const Vector2 s(0.5f * static_cast<float>(Screen::width), 0.3f * static_cast<float>(Screen::height));
    if (const Camera* cam = guiCamera.Get()) MoveTo(cam->ScreenToWorldPoint({s.x, s.y, 0}), s);
    if (Renderer* r = rend.Get()) r->SetEnabled(true);
    scaleTime = 0;
}

void MagnifyingGlass::Disable() {
    StartUp();
    if (auto* b = ZoomToolButton.Get()) b->ShowIcon();
    if (Renderer* r = rend.Get()) r->SetEnabled(false);
    MagnifierOut = false;
}

// Keeps the lens's own depth. A repeated point changes nothing, so a resting finger does not
// overwrite the homeward target that Update sets.
void MagnifyingGlass::MoveTo(const Vector3& p, const Vector2& screen) {
    const Vector3 q(p.x, p.y, originalPosition.z);
    if (q != lastPos) {
        targetPosition = q;
        if (MagnifierOut) {
            // On a screen 800 wide, x = 200 gives f = 0.25 and a tilt of -22.5 degrees; the middle
            // gives 0.
            const float f = std::clamp(screen.x / static_cast<float>(std::max(1, Screen::width)), 0.0f, 1.0f);
            targetRotation = Quat::AngleAxis(-45 + 90 * f, Vec::Forward);
        }
    }
    lastPos = q;
}

Vector2 MagnifyingGlass::ScreenCoordCenterMagnifier() const {
    const Camera* cam = guiCamera.Get();
    const Transform* c = CenterMagnifier ? CenterMagnifier.Get() : trans;
    if (!cam || !c) return {0, 0};
    const Vector3 s = cam->WorldToScreenPoint(c->Position());
    return {s.x, s.y};
}

void MagnifyingGlass::Update() {
    auto* button = ZoomToolButton.Get();
    if (!button || !button->SelectedTarget || !started) return;
    Transform& icon = *button->SelectedTarget;
    const float dt = Time::deltaTime;
    // Parked: the icon's pose is taken outright, without easing, and no aiming is done.
    if (icon.gameObject().ActiveSelf()) {
        const Vector3 at = icon.Position();
        trans->SetPosition({at.x, at.y, originalPosition.z});
        trans->SetLocalRotation(MagnifierTilt(trans->LocalRotation(), -Quat::ToEuler(icon.Rotation()).z));
        trans->SetLocalScale(icon.LossyScale());
        return;
    }
    scaleTime = std::clamp(scaleTime + dt, 0.0f, 1.0f);
    Vector3 targetScale;
    bool home = false;
    // Tests the finger's last point, not the lens that trails behind it. Using the box's own
    // centre depth leaves only x and y to decide.
    if (const Collider* c = button->TouchButton ? button->TouchButton->Collider() : nullptr) {
        const Bounds b = c->WorldBounds();
        home = b.Contains({lastPos.x, lastPos.y, b.center.z});
    }
    if (home) {
        const Vector3 at = icon.Position();
        targetPosition = {at.x, at.y, originalPosition.z};
        targetRotation = MagnifierTilt(trans->LocalRotation(), -Quat::ToEuler(icon.Rotation()).z);
        MagnifierOut = false;
        targetScale = icon.LossyScale();
    } else {
        // scaleTime stops at 1, where the ease reaches its full length of 0.35 and the factor
        // 1.03. The x scale serves all three axes.
        targetScale = Vector3(targetScaleWhenActive.x * (1 + 0.03f * Ease::BackEaseOut(0.35f * scaleTime, 0, 1, 0.35f)));
        // Out over the map only where the lens centre's ray meets the ground: over the sky there is
        // nothing to aim at and nothing to dive into.
        const ToolController* tc = toolController.Get();
        const Vector3 p = tc ? tc->ScreenToMapPos(ScreenCoordCenterMagnifier()) : Vec::Zero;
        // Exact zero stands for a miss, and also for a missing tool controller.
        MagnifierOut = p != Vec::Zero;
        if (MagnifierOut)
            if (OverViewCameraController* over = overviewCamera.Get()) over->ZoomAndAimAt(p);
    }
    // At 1/60 s a frame covers a sixth of the remaining turn, five sixths of the scale and half
    // the distance. The clamps make a long frame land on the target instead of passing it.
    trans->SetLocalRotation(Quat::Slerp(trans->LocalRotation(), targetRotation, std::clamp(10 * dt, 0.0f, 1.0f)));
    trans->SetLocalScale(trans->LocalScale() + (targetScale - trans->LocalScale()) * std::clamp(50 * dt, 0.0f, 1.0f));
    trans->SetPosition(trans->Position() + (targetPosition - trans->Position()) * std::clamp(30 * dt, 0.0f, 1.0f));
}

// --- ZoomTool ---

void ZoomTool::Start() {
    NatureTool::Start();
    Take();
}

// Fills in only what is still missing, so it can be called again before each use in case the
// interface was not there earlier.
void ZoomTool::Take() {
    if (mag && guiCam) return;
    if (const GuiController* gui = GuiController::Instance()) {
        if (!mag) mag = gui->magnifyingGlass;
        if (!guiCam) guiCam = gui->GuiCamera;
    }
}

void ZoomTool::Selected(bool selectedByUser) {
    Take();
    if (!selectedByUser) return;
    AudioHub::Play(&AudioHub::SelectMagnifier);
    if (MagnifyingGlass* m = mag.Get()) m->Enable();
}

void ZoomTool::Unselected() {
    if (MagnifyingGlass* m = mag.Get()) m->Disable();
}

// Enable comes first because it sets its own default target, which MoveTo then replaces. touchTime
// is what End measures the tap from.
void ZoomTool::Grab(const STTouch& t) {
    Take();
    MagnifyingGlass* m = mag.Get();
    if (!m) return;
    m->Enable();
    if (const Camera* cam = guiCam.Get()) m->MoveTo(cam->ScreenToWorldPoint({t.Position.x, t.Position.y, 0}), t.Position);
    touchTime = Time::time;
}

void ZoomTool::Begin(const std::shared_ptr<STTouch>& t) {
    if (t) Grab(*t);
}

void ZoomTool::BeginDrag(const std::shared_ptr<STTouch>& t) {
    if (t) Grab(*t);
}

void ZoomTool::Continue(const std::shared_ptr<STTouch>& t) {
    MagnifyingGlass* m = mag.Get();
    const Camera* cam = guiCam.Get();
    if (!t || !m || !cam) return;
    m->MoveTo(cam->ScreenToWorldPoint({t->Position.x, t->Position.y, 0}), t->Position);
}

// The ground point is taken under the lens centre, not under the finger.
void ZoomTool::End() {
    MagnifyingGlass* m = mag.Get();
    if (!m) return;
    const ToolController* tc = Controller();
    const Vector3 at = tc ? tc->ScreenToMapPosSafe(m->ScreenCoordCenterMagnifier(), 0) : Vec::Zero;
    // Grabbed at 10.0 s, a release at 10.2 s returns here with the lens still enabled; one at 10.5
    // s goes on.
    if (Time::time - touchTime <= TapTime) return;
    // A miss of the ground is not over the map, whatever the lens showed last.
    if (m->MagnifierOut && at != Vec::Zero) {
        if (CameraController* cc = CameraController::Instance()) cc->SwitchToZoomView(at);
        AudioHub::Play(&AudioHub::ZoomIn);
        if (Ambience* a = Ambience::Instance()) a->ViewChanged(false);
    }
    // Reached with or without a dive, so the lens is put back either way.
    m->Disable();
    AudioHub::Play(&AudioHub::PutBackMagnifier);
}

// --- AnimalIcon ---

void AnimalIcon::Start() {
    trans = &transform();
    originalPos = trans->LocalPosition();
    if (AnimalController* ac = AnimalController::Instance())
        spawned = ac->OnAnimalSpawned.Subscribe(*this, [this](AnimalCategory kind) {
            // A birth during a hop starts it again from the top instead of adding height.
            if (kind == Animal) blend = 0.6f;
        });
}

void AnimalIcon::Update() {
    // From 0.6 at 2 a second the hop lasts 0.3 s. The icon jumps to about 0.08 units up, then
    // sinks back to its resting place.
    blend = std::max(0.0f, blend - 2 * Time::deltaTime);
    trans->SetLocalPosition(originalPos + Vec::Up * 0.1f * std::clamp(Ease::SineEaseOut(blend, 0, 1, 1), 0.0f, 1.0f));
}

}  // namespace florimo
