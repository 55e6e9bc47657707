/*
 * Runs the preview as a timed slide steered by one sign: Show sets direction to 1, Hide to -1, and
 * Update moves previewTime that way and derives place and tilt from it. The backdrop's fade and
 * the end of each transition run beside it as coroutines. They share finishedAnimation, a lock
 * that makes Show return and Hide wait while a transition is under way. The GuiController
 * functions also lock and unlock the zoom camera, so opening and closing go through them.
 */
#include "src/gui/PhotoPreview.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "src/cameras/ScreenShotCameraController.h"
#include "src/cameras/ZoomViewCameraController.h"
#include "src/foundation/Ease.h"
#include "src/gui/Button.h"
#include "src/gui/CameraTool.h"
#include "src/gui/GuiController.h"
#include "src/tools/ToolController.h"

namespace florimo {
using namespace engine;

// --- The GUI controller's preview operations ---

void GuiController::EnablePhotoPreview() {
    if (PhotoPreview* p = PhotoPreview::Instance()) p->EnableBackground();
}

void GuiController::ShowPhotoPreview() {
    if (ZoomViewCameraController* zoom = ZoomViewCameraController::Instance()) zoom->Lock();
    if (PhotoPreview* p = PhotoPreview::Instance()) p->Show();
}

void GuiController::HidePhotoPreview() {
    if (ZoomViewCameraController* zoom = ZoomViewCameraController::Instance()) zoom->Unlock();
    if (PhotoPreview* p = PhotoPreview::Instance()) p->Hide();
}

void GuiController::SetPhotoIndicator(Transform* indicator) {
    if (PhotoPreview* p = PhotoPreview::Instance()) p->SetToolIndicator(indicator);
}

// --- The preview ---

namespace {
MeshRenderer* PreviewRendererOf(Transform* t) {
    return t ? t->gameObject().GetComponentInChildren<MeshRenderer>(true) : nullptr;
}
}  // namespace

void PhotoPreview::Start() { FirstStart(); }

// Reached from Start, Show or EnableBackground, whichever comes first. The guard matters: a Start
// running after Show would otherwise switch the picture off again.
void PhotoPreview::FirstStart() {
    if (started) return;
    started = true;
    if (const GuiController* gui = GuiController::Instance()) guiCam = gui->GuiCamera.Get();
    if (const Camera* cam = guiCam.Get()) camVertical = cam->orthographicSize;
    const float aspect = static_cast<float>(Screen::width) / static_cast<float>(std::max(1, Screen::height));
    if (Transform* p = Preview.Get()) {
        p->SetLocalPosition(Vector3(0));
        // camVertical is half the visible height, so this takes the shorter half side: with 5 and
        // an aspect of 1.5 it is min(5, 7.5) * 1.53 = 7.65, against a visible height of 10.
        p->SetLocalScale(Vector3(std::min(camVertical, camVertical * aspect) * 1.53f));
        p->gameObject().SetActive(false);
    }
    if (Button* b = Background.Get()) {
        b->transform().SetLocalScale(Vector3(std::max(camVertical, camVertical * aspect) * 3));
        baseRot = b->transform().LocalRotation();
    }
    SetBackgroundVisible(false);
}

void PhotoPreview::SetBackgroundVisible(bool on) {
    if (Button* b = Background.Get())
        if (MeshRenderer* r = PreviewRendererOf(&b->transform())) r->SetEnabled(on);
}

void PhotoPreview::SetBackgroundAlpha(float a) {
    backgroundAlpha = a;
    if (Button* b = Background.Get())
        if (MeshRenderer* r = PreviewRendererOf(&b->transform()))
            if (Material* m = r->GetMaterial()) m->SetColor(Color(0, 0, 0, a));
}

void PhotoPreview::EnableBackground() {
    FirstStart();
    if (Button* b = Background.Get()) b->Enable();
}

// The curve is held by pointer across frames and must outlive the coroutine; both callers pass
// members. With duration 0.5, t = 0.25 gives p = 0.5. skipLast ends without writing the value at
// 1, so the last alpha stays until FinishHide turns the renderer off.
Sequence PhotoPreview::Fade(const AnimationCurve* curve, float duration, bool skipLast) {
    for (float t = 0;; t += Time::deltaTime) {
        const float p = std::min(1.0f, t / duration);
        if (p >= 1 && skipLast) co_return;
        SetBackgroundAlpha(MaxBackgroundAlpha * curve->Evaluate(p));
        if (p >= 1) co_return;
        co_await NextFrame{};
    }
}

Sequence PhotoPreview::FinishShow() {
    co_await WaitSeconds{0.5f};
    // The lock opens after the fade's 0.5 s, by default before the 1.5 s slide is over; a Hide
    // then turns the slide round from where it is.
    finishedAnimation = true;
}

Sequence PhotoPreview::FinishHide() {
    co_await WaitSeconds{PreviewDuration + 0.5f};
    finishedAnimation = true;
    SetBackgroundVisible(false);
    if (Button* b = Background.Get()) b->Disable();
    ToolController* tools = ToolController::Instance();
    // The cast gives null for another tool or none, so capture comes back only while the camera
    // tool is current.
    if (auto* camera = tools ? dynamic_cast<CameraTool*>(tools->CurrentTool()) : nullptr) camera->EnablePhotoCapture();
    // The picture is no longer shown: its memory goes now rather than with the next photograph.
    if (Transform* p = Preview.Get())
        if (MeshRenderer* r = PreviewRendererOf(p))
            if (Material* m = r->GetMaterial()) m->SetMainTexture(nullptr);
    if (ScreenShotCameraController* photo = ScreenShotCameraController::Instance()) photo->ReleaseLastScreenShot();
}

void PhotoPreview::Show() {
    FirstStart();
    if (direction == 1 || !finishedAnimation) return;
    isPendingToHide = false;
    // Two fades running at once would both write the alpha each frame.
    StopCoroutine(fade);
    fade = StartCoroutine(Fade(&BackgroundFadeInCurve, 0.5f, false));
    finishedAnimation = false;
    StartCoroutine(FinishShow());
    targetRot = Quat::AngleAxis(Random::Range(-5.0f, 5.0f), Vec::Forward);
    direction = 1;
    if (Transform* p = Preview.Get()) {
        p->gameObject().SetActive(true);
        if (MeshRenderer* r = PreviewRendererOf(p)) {
            const ScreenShotCameraController* photo = ScreenShotCameraController::Instance();
            if (Material* m = r->GetMaterial()) m->SetMainTexture(photo ? photo->LastScreenShot : nullptr);
        }
    }
    EnableBackground();
    SetBackgroundVisible(true);
}

void PhotoPreview::Hide() {
    if (direction == -1) return;
    if (!finishedAnimation) {
        // Remembered rather than dropped: Update calls Hide again once the lock is open.
        isPendingToHide = true;
        return;
    }
    isPendingToHide = false;
    direction = -1;
    StopCoroutine(fade);
    fade = StartCoroutine(Fade(&BackgroundFadeOutCurve, PreviewDuration, true));
    finishedAnimation = false;
    StartCoroutine(FinishHide());
}

void PhotoPreview::Update() {
    if (Transform* indicator = photoIndicator.Get()) {
        previewTime = std::clamp(previewTime + Time::deltaTime * static_cast<float>(direction), 0.0f, PreviewDuration);
        const Vector3 P = indicator->Position();
        const Camera* cam = guiCam.Get();
        // The picture sits just beyond the near plane and the backdrop one unit behind it; without
        // a camera the indicator's own depth serves.
        const float z = cam ? cam->transform().Position().z + 1.1f * cam->nearClipPlane : P.z;
        if (Button* b = Background.Get()) b->transform().SetPosition({P.x, P.y, z + 1});
        // The ease runs briefly past 1 before settling. With camVertical 5, e = 0 puts the picture
        // 10 units, a full visible height, below the indicator, and e = 1 puts it level.
        const float e = Ease::BackEaseOut(previewTime, 0, 1, PreviewDuration);
        if (Transform* p = Preview.Get()) {
            p->SetPosition({P.x, P.y - 2 * camVertical + 2 * camVertical * e, z});
            p->SetLocalRotation(glm::slerp(baseRot, targetRot, e));
            if (previewTime <= 0 && p->gameObject().ActiveSelf()) p->gameObject().SetActive(false);
        }
        Button* b = Background.Get();
        if (previewTime >= PreviewDuration && b && b->OnPressRelease())
            if (GuiController* gui = GuiController::Instance()) gui->HidePhotoPreview();
    }
    if (isPendingToHide && finishedAnimation) Hide();
}

}  // namespace florimo
