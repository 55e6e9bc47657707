/*
 * Builds, shows and hides the interface parts of each view, and wires the home and play buttons to
 * the tool, camera and sound controllers. A Show call builds a templated part while its ref is
 * empty and reuses it later; a Hide call acts on parts that exist and builds none. Subscriptions
 * to the home and play buttons are taken in Show and reset in the matching Hide, so a hidden
 * button no longer triggers an action here. ShowTreeBar records the tree bar in currentToolBar,
 * which the toggle reads to choose between opening and closing.
 */
#include "src/gui/GuiController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "src/cameras/CameraController.h"
#include "src/cameras/CameraRotation.h"
#include "src/gui/Buttons.h"
#include "src/gui/HomeScreen.h"
#include "src/gui/OverViewToolBar.h"
#include "src/gui/ToolBar.h"
#include "src/gui/ZoomBars.h"
#include "src/input/STColliderButton.h"
#include "src/light_sound/AudioHub.h"
#include "src/tools/ToolController.h"

namespace florimo {
using namespace engine;

void GuiController::Start() { StartOnce(); }

// Runs from Start and from the view Show methods, because a view switch can come before the first
// frame. The flag keeps the globe lookup to one run.
void GuiController::StartOnce() {
    if (started) return;
    started = true;
    cameraRotation = CameraRotation::Instance();
}

// Returns null after a warning when the template is missing, invalid or has no T, so callers test
// the stored ref before using it.
template <class T>
T* GuiController::Make(const std::shared_ptr<const Prefab>& prefab, const char* name) {
    if (!prefab || !prefab->Valid()) {
        Log::Warning(std::string("GuiController: no template for ") + name);
        return nullptr;
    }
    // Built in place rather than instantiated at a position: a part's scene z is its depth layer.
    Scene& scene = gameObject().scene();
    scene.BeginBuild();
    GameObject& go = prefab->Build(scene);
    go.SetName(name);
    go.transform().SetParent(&transform(), true);
    scene.EndBuild();
    T* part = go.GetComponentInChildren<T>(true);
    if (!part) Log::Warning(std::string("GuiController: the template of ") + name + " lacks its component");
    return part;
}

// QuitApplication takes precedence over the runtime's own quit. With neither a handler nor a
// runtime the call does nothing.
void GuiController::Quit() {
    if (QuitApplication) {
        QuitApplication();
    } else if (Runtime::Exists()) {
        Runtime::Current().Quit();
    }
}

// --- Overview ---

void GuiController::ShowOverViewToolBar() {
    StartOnce();
    if (!overViewToolBar) overViewToolBar = Make<ToolBar>(OverWorldToolBarPrefab, "OverWorldToolBar");
    if (ToolBar* bar = overViewToolBar.Get()) bar->Show();
    if (!homeButton) homeButton = Make<HomeButton>(HomeButtonPrefab, "HomeButton");
    if (HomeButton* home = homeButton.Get()) {
        home->Show();
        // Dropping the old handler first means a home button without a TouchButton ends up with
        // none, not with one left from an earlier show.
        homeRelease.Reset();
        if (STColliderButton* b = home->TouchButton.Get())
            homeRelease = b->OnSTColliderButtonRelease.Subscribe(*this, [this](STColliderButton&, const std::shared_ptr<STTouch>&) {
                OnHomeButton();
            });
        // OnHomeButton forwards to DoHomeButton, so the touch and the back event end in the same
        // action.
        homeBack = home->OnDoBack.Subscribe(*this, [this] { DoHomeButton(); });
    }
    if (CameraRotation* globe = cameraRotation.Get()) globe->Enable();
}

void GuiController::EnableOverViewToolBar() {
    if (HomeButton* home = homeButton.Get()) home->Enable();
}

void GuiController::HideOverViewToolBar() {
    if (ToolBar* bar = overViewToolBar.Get()) bar->Hide();
    if (HomeButton* home = homeButton.Get()) home->Hide();
    homeRelease.Reset();
    homeBack.Reset();
    // The overview and the zoom view share the globe. In a switch between them the old view must
    // be hidden before the new one is shown, or this Disable would undo the new view's Enable.
    if (CameraRotation* globe = cameraRotation.Get()) globe->Disable();
    // Runs whenever a tree bar has been made, open or not. It also clears currentToolBar, so the
    // next toggle opens the bar.
    if (treeBar) HideTreeBar();
}

void GuiController::ShowTreeBar() {
    if (!treeBar) treeBar = Make<TreeBar>(TreeBarPrefab, "TreeBar");
    currentToolBar = treeBar.Get();
    if (TreeBar* bar = treeBar.Get()) bar->Show();
}

void GuiController::ToggleTreeBar() {
    // If the tree bar could not be built, both refs are null. The first test sends that case to
    // ShowTreeBar for another try; comparing alone would take null equal to null as an open bar.
    if (!currentToolBar || currentToolBar.Get() != treeBar.Get())
        ShowTreeBar();
    else
        HideTreeBar();
}

void GuiController::HideTreeBar() {
    if (TreeBar* bar = treeBar.Get()) bar->Hide();
    currentToolBar = nullptr;
}

// Hides whichever bar is current, while HideTreeBar hides the tree bar even when it is not the
// current one.
void GuiController::CloseCurrentToolBar() {
    if (ToolBar* bar = currentToolBar.Get()) bar->Hide();
    currentToolBar = nullptr;
}

// --- Zoom view ---

void GuiController::ShowZoomViewGUI() {
    StartOnce();
    if (!backButton) backButton = Make<BackButton>(BackButtonPrefab, "BackButton");
    if (BackButton* back = backButton.Get()) back->Show();
    // The camera button and the food bar are made with the scene, hidden until the zoom view.
    if (CameraButton* camera = cameraButton.Get()) {
        // The object is switched on before Show, and HideZoomViewGUI switches it off after Hide,
        // so both calls run while the object itself is active.
        camera->gameObject().SetActive(true);
        camera->Show();
    }
    if (ZoomInToolBar* bar = zoomInToolBar.Get()) bar->Show();
    if (CameraRotation* globe = cameraRotation.Get()) globe->Enable();
}

void GuiController::HideZoomViewGUI() {
    if (BackButton* back = backButton.Get()) back->Hide();
    if (CameraButton* camera = cameraButton.Get()) {
        camera->Hide();
        camera->gameObject().SetActive(false);
    }
    if (ZoomInToolBar* bar = zoomInToolBar.Get()) bar->Hide();
    if (CameraRotation* globe = cameraRotation.Get()) globe->Disable();
    // Leaving the zoom view also ends an open photo preview, which releases the camera lock that
    // the preview holds.
    HidePhotoPreview();
}

// --- Home screen ---

void GuiController::ShowHomeScreen() {
    homeScreen = true;
    if (PlayButton* play = playButton.Get()) {
        play->Show();
        playRelease.Reset();
        if (STColliderButton* b = play->TouchButton.Get())
            playRelease = b->OnSTColliderButtonRelease.Subscribe(*this, [this](STColliderButton&, const std::shared_ptr<STTouch>&) {
                OnPlayButton();
            });
        playBack = play->OnDoBack.Subscribe(*this, [this] { Quit(); });
    }
    if (LogoController* logo = Logo.Get()) logo->Show();
    // Stops a news delay left from an earlier call, so two shows within 1.4 s still raise the
    // overlay once.
    StopCoroutine(veskNews);
    veskNews = StartCoroutine(ShowVeskNewsCO());
}

void GuiController::HideHomeScreen() {
    homeScreen = false;
    // The overlay's delayed show would otherwise bring it back over the overview.
    StopCoroutine(veskNews);
    veskNews = {};
    if (PlayButton* play = playButton.Get()) play->Hide();
    playRelease.Reset();
    playBack.Reset();
    if (LogoController* logo = Logo.Get()) logo->Hide();
    // Raised even when the 1.4 s delay was cut short, so listeners must accept a hide with no show
    // before it.
    OnHideServiceOverlay.Invoke(true);
}

Sequence GuiController::ShowVeskNewsCO() {
    // The overlay is asked for just before the play button starts its own fade at 1.42 s.
    co_await WaitSeconds{1.4f};
    OnShowServiceOverlay.Invoke(true, false);
}

void GuiController::OnPlayButton() {
    // A press is ignored while the gate is up, so the view can't change behind it.
    if (GateShown()) return;
    if (CameraController* cc = CameraController::Instance()) cc->SwitchToOverviewFromHome();
    AudioHub::Play(&AudioHub::PressPlayButton);
}

void GuiController::DoHomeButton() {
    // The tool selection is cleared before the camera is told to leave the overview.
    if (ToolController* tc = ToolController::Instance()) tc->SelectTool(nullptr, true);
    if (CameraController* cc = CameraController::Instance()) cc->SwitchToHomeFromOverview();
    AudioHub::Play(&AudioHub::PressHomeButton);
}

}  // namespace florimo
