/*
 * Holds the camera that is current and runs the timed changes between the home screen, the
 * overview and the zoom view. SetMainCamera is where one view camera gives way to another. The
 * changes are coroutines that let the frame end first, then step the cameras, the GUI, the fade
 * and the tools through fixed waits. They record the result in view, while currentlySwitching
 * keeps the two changes between overview and zoom from overlapping.
 */
#include "src/cameras/CameraController.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "src/cameras/CameraFade.h"
#include "src/cameras/OverViewCameraController.h"
#include "src/cameras/ZoomViewCameraController.h"
#include "src/input/SimplyTouch.h"
#include "src/light_sound/Ambience.h"
#include "src/light_sound/SimplyAudio.h"
#include "src/tools/ToolController.h"

namespace florimo {
using namespace engine;

Camera* CameraController::MainCamera() const { return mainCamera ? mainCamera->GetCamera() : nullptr; }
CullableCamera* CameraController::MainCullableCamera() const {
    return mainCamera ? mainCamera->GetCullableCamera() : nullptr;
}

// Every mode other than ZoomView gets the overview camera. The result is null when that camera is
// not set, so callers test it.
IMainCameraController* CameraController::ViewCamera(NatureViewMode mode) const {
    if (mode == NatureViewMode::ZoomView) return zoomviewCamera.Get();
    return overviewCamera.Get();
}

CullableCamera* CameraController::ViewCullingCamera(NatureViewMode mode) {
    IMainCameraController* c = ViewCamera(mode);
    return c ? c->GetCullableCamera() : nullptr;
}

void CameraController::MakeMainCamera(NatureViewMode mode) {
    // With no camera for the mode, the current main camera stays as it is.
    if (IMainCameraController* c = ViewCamera(mode)) SetMainCamera(c);
}

// The listener sits on each view camera's object, so switching the objects moves the ears too.
void CameraController::SetMainCamera(IMainCameraController* camera) {
    // The old camera is disabled before the new one is enabled. Passing the current camera again
    // skips the disabling but still repeats the rest of the setup.
    if (mainCamera && mainCamera != camera) mainCamera->DisableCamera();
    mainCamera = camera;
    if (!mainCamera) return;
    if (SimplyAudio* audio = SimplyAudio::Instance()) audio->SetListener(mainCamera->GetTrans());
    mainCamera->EnableCamera();
    // The engine and the touch input each keep their own camera pointer, so a change has to reach
    // both.
    Camera* cam = mainCamera->GetCamera();
    Camera::SetMain(cam);
    if (SimplyTouch* st = SimplyTouch::Instance()) st->MainCamera = cam;
}

void CameraController::Start() {
    // Looked up before StartUp begins, because it uses camFade in its first step. Without a GUI
    // camera the fades are skipped, but the waits keep their length.
    if (Camera* gui = guiCamera.Get()) camFade = gui->GetComponent<CameraFade>();
    StartCoroutine(StartUp());
}

Sequence CameraController::StartUp() {
    if (StartView == View::Overview || StartView == View::Zoom) {
        // The world applies its view mode in its first frame; take over after it.
        co_await EndOfFrame{};
        if (OverViewCameraController* over = overviewCamera.Get()) over->TakeTargets();
        view = View::Overview;
        if (IViewGui* gui = Gui.Get()) {
            gui->ShowOverViewToolBar();
            gui->EnableOverViewToolBar();
        }
        // A start in the zoom view passes through the overview state first, then swaps the toolbar
        // for the zoom GUI.
        if (StartView == View::Zoom) {
            NatureController* nc = NatureController::Instance();
            // Half of Size serves as both x and z: a Size of 200 resets the zoom camera at (100,
            // 0, 100). Without a NatureController it is (50, 0, 50).
            const float half = nc ? nc->Size / 2 : 50;
            if (nc) nc->SetViewMode(NatureViewMode::ZoomView, false);
            if (IViewGui* gui = Gui.Get()) {
                gui->HideOverViewToolBar();
                gui->ShowZoomViewGUI();
            }
            if (ZoomViewCameraController* zoom = zoomviewCamera.Get()) zoom->ResetAt({half, 0, half});
            // No dive told the ambience: a game opening in the zoom view says so itself.
            if (Ambience* a = Ambience::Instance()) a->ViewChanged(false);
            view = View::Zoom;
        }
        co_return;
    }
    // The fade is up before the first wait, so the overview camera jumps to its home position
    // behind it.
    if (camFade) camFade->ShowFade();
    co_await EndOfFrame{};
    if (OverViewCameraController* over = overviewCamera.Get()) over->ResetToHomeScreen();
    if (camFade) camFade->StartFadeOut(1);
    co_await WaitSeconds{1.4f};
    if (IViewGui* gui = Gui.Get()) gui->ShowHomeScreen();
}

void CameraController::DropTool() {
    if (ToolController* tools = ToolController::Instance()) {
        tools->SelectTool(nullptr, true);
        tools->Disable();
    }
}

void CameraController::SwitchToOverviewFromHome() { StartCoroutine(OverviewFromHomeCO()); }

// Counted from the first frame end, the flight starts at 0.42 s, the toolbar appears at 1.24 s,
// when view becomes Overview, and it is enabled at 2.04 s.
Sequence CameraController::OverviewFromHomeCO() {
    co_await EndOfFrame{};
    view = View::FlyingDown;
    if (IViewGui* gui = Gui.Get()) gui->HideHomeScreen();
    if (SimplyTouch* st = SimplyTouch::Instance()) st->ReleaseAll();
    co_await WaitSeconds{0.42f};
    if (OverViewCameraController* over = overviewCamera.Get()) over->GotoOverView();
    co_await WaitSeconds{0.82f};
    if (IViewGui* gui = Gui.Get()) gui->ShowOverViewToolBar();
    view = View::Overview;
    co_await WaitSeconds{0.8f};
    if (IViewGui* gui = Gui.Get()) gui->EnableOverViewToolBar();
}

void CameraController::SwitchToHomeFromOverview() { StartCoroutine(HomeFromOverviewCO()); }

Sequence CameraController::HomeFromOverviewCO() {
    co_await EndOfFrame{};
    view = View::FlyingHome;
    DropTool();
    if (IViewGui* gui = Gui.Get()) gui->HideOverViewToolBar();
    if (SimplyTouch* st = SimplyTouch::Instance()) st->ReleaseAll();
    if (OverViewCameraController* over = overviewCamera.Get()) over->GotoHome();
    co_await WaitSeconds{1.8f};
    if (IViewGui* gui = Gui.Get()) gui->ShowHomeScreen();
    view = View::Home;
}

void CameraController::SwitchToZoomView(const Vector3& mapPos) {
    // A request during a running change is dropped, not queued. The flag is set here, not in the
    // coroutine, so a second call in the same frame is refused too.
    if (currentlySwitching) return;
    currentlySwitching = true;
    StartCoroutine(ZoomViewCO(mapPos));
}

// Takes mapPos by value because the coroutine outlives the call, and a reference could dangle
// after the first wait.
Sequence CameraController::ZoomViewCO(Vector3 mapPos) {
    co_await EndOfFrame{};
    DropTool();
    if (IViewGui* gui = Gui.Get()) gui->HideOverViewToolBar();
    if (OverViewCameraController* over = overviewCamera.Get()) over->StartZoomCutscene(mapPos, 1);
    co_await WaitSeconds{0.5f};
    if (camFade) camFade->StartFadeIn(0.2f);
    co_await WaitSeconds{0.5f};
    // The swap comes 1 s after the first frame end, with the fade begun 0.5 s earlier to cover it.
    // Until then view keeps its old value, and only currentlySwitching tells that a change is
    // under way.
    if (NatureController* nc = NatureController::Instance()) nc->SetViewMode(NatureViewMode::ZoomView, false);
    if (IViewGui* gui = Gui.Get()) gui->ShowZoomViewGUI();
    if (ZoomViewCameraController* zoom = zoomviewCamera.Get()) {
        zoom->ResetAt(mapPos);
        zoom->SetCutsceneFlag(true);
        zoom->ZoomInCutscene(0.68f);
    }
    view = View::Zoom;
    if (camFade) camFade->StartFadeOut(0.5f);
    co_await WaitSeconds{0.5f};
    currentlySwitching = false;
}

void CameraController::SwtichToOverView() {
    if (currentlySwitching) return;
    currentlySwitching = true;
    StartCoroutine(OverViewCO());
}

// The way back swaps views sooner, at 0.7 s after the first frame end. The toolbar is shown then
// but enabled only at 1.2 s, just before new requests are accepted.
Sequence CameraController::OverViewCO() {
    co_await EndOfFrame{};
    DropTool();
    if (IViewGui* gui = Gui.Get()) gui->HideZoomViewGUI();
    if (ZoomViewCameraController* zoom = zoomviewCamera.Get()) {
        zoom->SetCutsceneFlag(true);
        zoom->ZoomCutscene(1);
    }
    co_await WaitSeconds{0.2f};
    if (camFade) camFade->StartFadeIn(0.2f);
    co_await WaitSeconds{0.5f};
    if (NatureController* nc = NatureController::Instance()) nc->SetViewMode(NatureViewMode::OverView, false);
    if (IViewGui* gui = Gui.Get()) gui->ShowOverViewToolBar();
    if (OverViewCameraController* over = overviewCamera.Get()) over->Reset();
    view = View::Overview;
    if (camFade) camFade->StartFadeOut(0.5f);
    co_await WaitSeconds{0.5f};
    if (IViewGui* gui = Gui.Get()) gui->EnableOverViewToolBar();
    currentlySwitching = false;
}

void CameraController::BlockInput() { StartCoroutine(BlockInputCO()); }

Sequence CameraController::BlockInputCO() {
    if (SimplyTouch* st = SimplyTouch::Instance()) st->Deactivate();
    co_await WaitSeconds{1};
    // The instance is fetched again, since the one from before the wait may be gone a second
    // later.
    if (SimplyTouch* st = SimplyTouch::Instance()) st->Reactivate();
}

}  // namespace florimo
