/*
 * Runs the photo tool and lays out its viewfinder. A press on the indicator button, polled in
 * Update, locks the tool and starts a capture coroutine, which finds a subject, has the screenshot
 * camera take the picture and hands over to the interface's preview. What must be undone after a
 * capture sits in local objects of the coroutine, so stopping it midway undoes it too. A
 * controller that is absent only costs the capture the step that needs it.
 */
#include "src/gui/CameraTool.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "src/cameras/CameraController.h"
#include "src/cameras/CameraFade.h"
#include "src/cameras/ScreenShotCameraController.h"
#include "src/cameras/ZoomViewCameraController.h"
#include "src/gui/Button.h"
#include "src/gui/GuiController.h"
#include "src/input/SimplyTouch.h"
#include "src/light_sound/AudioHub.h"
#include "src/world/NatureController.h"

namespace florimo {
using namespace engine;

namespace {

// Fingers are off from its making until it goes, whichever way the capture ends.
class CameraToolTouchPause {
public:
    CameraToolTouchPause() {
        if (SimplyTouch* touch = SimplyTouch::Instance()) touch->Deactivate();
    }
    ~CameraToolTouchPause() {
        if (SimplyTouch* touch = SimplyTouch::Instance()) touch->Reactivate();
    }
    // A copy would reactivate touch at its own end, which could come before the capture's.
    CameraToolTouchPause(const CameraToolTouchPause&) = delete;
    CameraToolTouchPause& operator=(const CameraToolTouchPause&) = delete;
};

// Cosine 0.78 is about 38.7 degrees off the axis. The cone grows wider than the sweep's radius of
// 4 about 5 units ahead (4 / 0.80), so it narrows the choice mainly close to the camera.
constexpr float CameraToolConeCosine = 0.78f;
constexpr float CameraToolCastRadius = 4;
constexpr float CameraToolCastDistance = 20;

}  // namespace

void CameraTool::Init() {
    if (!guiController) guiController = GuiController::Instance();
    if (!natureController) natureController = NatureController::Instance();
    // The two references above are tried again on each call while empty; the rest runs once, so
    // the prefab is not instantiated at every selection. CameraController must exist by the first
    // call for cameraFade to be found here.
    if (initialised) return;
    initialised = true;
    if (CameraIndicatorPrefab.Valid()) {
        GameObject& indicator = gameObject().scene().Instantiate(CameraIndicatorPrefab);
        indicator.SetName("CameraIndicator");
        cameraIndicator = indicator.GetComponentInChildren<Button>(true);
    }
    if (CameraController* cc = CameraController::Instance())
        if (Camera* gui = cc->guiCamera.Get()) cameraFade = gui->GetComponent<CameraFade>();
}

void CameraTool::Selected(bool selectedByUser) {
    Init();
    if (Button* b = cameraIndicator.Get()) {
        b->gameObject().SetActive(true);
        b->Enable();
    }
    lockFlag = false;
    if (selectedByUser) AudioHub::Play(&AudioHub::SelectCamera);
}

void CameraTool::Unselected() {
    if (Button* b = cameraIndicator.Get()) {
        b->Disable();
        b->gameObject().SetActive(false);
    }
}

void CameraTool::Update() {
    if (lockFlag) return;
    Button* b = cameraIndicator.Get();
    if (b && b->OnPressRelease()) {
        // Locked before the capture starts, so further presses are ignored until
        // EnablePhotoCapture or Selected clears the flag. TakePhoto does not check the lock
        // itself.
        lockFlag = true;
        TakePhoto();
    }
}

void CameraTool::TakePhoto() {
    ++photosStarted;
    StartCoroutine(CaptureCO());
    AudioHub::Play(&AudioHub::TakePhoto);
}

Transform* CameraTool::FindSubject(const Vector3& position, const Vector3& forward) const {
    // forward must have a length: a zero vector cannot be normalised.
    const Vector3 axis = glm::normalize(forward);
    Collider* nearest = nullptr;
    float best = 99999;
    for (const RaycastHit& hit : Physics::SphereCastAll(position, CameraToolCastRadius, axis, CameraToolCastDistance, AnimalMask)) {
        if (!hit.collider) continue;
        const Vector3 to = hit.collider->transform().Position() - position;
        const float d = glm::length(to);
        // Distance and angle go to the collider's transform, not to the point hit. With the axis
        // along z, an offset of (3, 0, 4) gives d = 5 and cosine 0.8, which passes; (4, 0, 4)
        // gives 0.71 and is dropped. Testing d first avoids a division by zero.
        if (d <= 0 || glm::dot(axis, to / d) < CameraToolConeCosine) continue;
        if (d < best) {
            best = d;
            nearest = hit.collider;
        }
    }
    if (!nearest) return nullptr;
    if (SubjectOf)
        if (Transform* t = SubjectOf(*nearest)) return t;
    return &nearest->transform();
}

Sequence CameraTool::CaptureCO() {
    capturing = true;
    CameraToolTouchPause fingersOff;
    // Declared after fingersOff and so destroyed before it: Capturing() is already false when
    // touch comes back.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{capturing};

    if (CameraFade* fade = cameraFade.Get()) fade->ShowFade();
    co_await EndOfFrame{};
    co_await EndOfFrame{};

    // This raw pointer is used up before the next co_await, so it is not held across a wait in
    // which its object could go.
    Transform* subject = nullptr;
    if (ZoomViewCameraController* zoom = ZoomViewCameraController::Instance()) {
        subject = zoom->GetTarget();
        if (!subject)
            if (Transform* eye = zoom->GetTrans()) subject = FindSubject(eye->Position(), eye->Forward());
    }
    if (GuiController* gui = guiController.Get()) gui->EnablePhotoPreview();
    if (ScreenShotCameraController* photo = ScreenShotCameraController::Instance()) photo->TakeScreenShot(subject);

    for (int i = 0; i < 4; ++i) co_await EndOfFrame{};
    if (CameraFade* fade = cameraFade.Get()) fade->StartFadeOut(0.5f);
    co_await WaitSeconds{0.5f};
    // Read after the waits, because the view can change during them. Outside the zoom view the
    // preview is not shown, and the lock stays until something clears it.
    NatureController* world = natureController.Get();
    if (world && world->ViewMode == NatureViewMode::ZoomView)
        if (GuiController* gui = guiController.Get()) gui->ShowPhotoPreview();
}

float CameraToolIndicator::FrameHalfSide(float orthographicSize, float aspect) {
    // The smaller of the view's half height and half width, times 0.65. For size 5, a 16:9 screen
    // gives 5 * 0.65 = 3.25, and a 9:16 screen 2.81 * 0.65, about 1.83.
    return std::min(orthographicSize, orthographicSize * aspect) * 0.65f;
}

float CameraToolIndicator::GetYOffset() const {
    const GuiController* gui = GuiController::Instance();
    const Camera* cam = gui ? gui->GuiCamera.Get() : nullptr;
    const Transform* middle = MiddleIndicator.Get();
    if (!cam || !middle) return 0.5f;
    return cam->WorldToViewportPoint(middle->Position()).y;
}

void CameraToolIndicator::Start() {
    if (placed) return;
    // Set before the lookups, so the camera and the centre must be there at the first Start; a
    // later one does not try again.
    placed = true;
    const GuiController* gui = GuiController::Instance();
    const Camera* cam = gui ? gui->GuiCamera.Get() : nullptr;
    Transform* middle = MiddleIndicator.Get();
    if (!cam || !middle) return;
    const float aspect = static_cast<float>(Screen::width) / static_cast<float>(std::max(1, Screen::height));
    const float a = FrameHalfSide(cam->orthographicSize, aspect);
    const Vector3 c = middle->Position();
    // The offsets follow the world's axes, so the square lines up with the screen only for an
    // interface camera that is not turned.
    const Vector3 right = Vec::Right * a, up = Vec::Up * a;
    if (Transform* t = TopLeftFrame.Get()) t->SetPosition(c - right + up);
    if (Transform* t = TopRightFrame.Get()) t->SetPosition(c + right + up);
    if (Transform* t = BottomLeftFrame.Get()) t->SetPosition(c - right - up);
    if (Transform* t = BottomRightFrame.Get()) t->SetPosition(c + right - up);
    if (GuiController* g = GuiController::Instance()) g->SetPhotoIndicator(middle);
}

}  // namespace florimo
