#pragma once
// The interface's facade. The camera controller calls it at every view switch to create (on first use),
// show and hide the tool bars, the home, back and camera buttons, the home screen with its play button
// and logo, and the photo preview; it wires the home and play buttons and the back key to their actions.
//
// Visible set by view: home: play button, logo, service overlay; overview: overview tool bar, home
// button, globe, and the tree bar while it is open (currentToolBar); zoom view: back button, camera
// button, zoom tool bar, globe, and the photo preview while a photograph is shown.
//
// Parts made from templates are children of the controller's object, created on first use and then kept.
// A hide stops every delayed show that is still waiting (the service overlay's, the home button's).
#include <functional>
#include <memory>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/core/Sequence.h"
#include "src/cameras/IViewGui.h"
#include "src/foundation/SingleBehaviour.h"

namespace engine {
class Camera;
class Transform;
}

namespace florimo {

class BackButton;
class Button;
class CameraButton;
class CameraRotation;
class HomeButton;
class LogoController;
class MagnifyingGlass;
class PlayButton;
class ToolBar;
class TreeBar;
class ZoomInToolBar;
class ZoomToolButton;

class GuiController final : public SingleBehaviour<GuiController>, public IViewGui {
public:
    // --- Scene values ---
    std::shared_ptr<const engine::Prefab> OverWorldToolBarPrefab, TreeBarPrefab, CloseButtonPrefab, BackButtonPrefab,
        HomeButtonPrefab;
    engine::Ref<engine::Camera> GuiCamera;
    engine::Ref<MagnifyingGlass> magnifyingGlass;
    engine::Ref<florimo::ZoomToolButton> ZoomToolButton;
    engine::Ref<PlayButton> playButton;
    engine::Ref<LogoController> Logo;

    // The zoom view's bar and camera button (made with the scene, shown by ShowZoomViewGUI).
    engine::Ref<ZoomInToolBar> zoomInToolBar;
    engine::Ref<CameraButton> cameraButton;

    // --- Scene values read by the button and bar views ---
    engine::AnimationCurve buttonIntroCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    engine::AnimationCurve buttonOutroCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    float buttonIntroDuration = 0.35f;
    float buttonOutroDuration = 0.25f;
    engine::AnimationCurve buttonsAppearanceCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::AnimationCurve buttonsDisappearanceCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    float buttonsAppearanceDuration = 0.06f;
    float buttonsDisappearanceDuration = 0.04f;

    // --- Made or found on first use ---
    engine::Ref<ToolBar> overViewToolBar;
    engine::Ref<TreeBar> treeBar;
    engine::Ref<BackButton> backButton;
    engine::Ref<HomeButton> homeButton;
    engine::Ref<CameraRotation> cameraRotation;
    engine::Ref<ToolBar> currentToolBar;  // the secondary bar that is open, or none
    bool started = false;
    bool homeScreen = false;

    // --- The service shell's overlay hears these (any listener, or none) ---
    engine::Event<bool, bool> OnShowServiceOverlay;  // animated, hide the promotion
    engine::Event<bool> OnHideServiceOverlay;        // animated
    // Quits the application (the back key on the home screen); the runtime's quit when empty.
    std::function<void()> QuitApplication;

    // --- Operations (called by the camera controller unless stated) ---
    void ShowOverViewToolBar() override;
    void EnableOverViewToolBar() override;
    void HideOverViewToolBar() override;
    void ShowTreeBar();
    void ToggleTreeBar();  // by the overview tool bar
    void HideTreeBar();    // by the tree tool and the bars
    void CloseCurrentToolBar();
    void ShowZoomViewGUI() override;
    void HideZoomViewGUI() override;
    // The photo preview (defined beside it, PhotoPreview.cpp).
    void EnablePhotoPreview();  // by the photo tool
    // Locks the zoom view camera, then shows the preview (by the photo tool).
    void ShowPhotoPreview();
    // Unlocks the zoom view camera, then hides the preview.
    void HidePhotoPreview();
    void SetPhotoIndicator(engine::Transform* indicator);
    void ShowHomeScreen() override;
    void HideHomeScreen() override;
    void OnPlayButton();
    void OnHomeButton() { DoHomeButton(); }
    void DoHomeButton();

    [[nodiscard]] bool HomeScreen() const { return homeScreen; }

    void Start() override;

private:
    void StartOnce();
    engine::Sequence ShowVeskNewsCO();
    template <class T>
    T* Make(const std::shared_ptr<const engine::Prefab>& prefab, const char* name);
    void Quit();

    engine::SequenceId veskNews{};
    engine::Subscription homeRelease, homeBack, playRelease, playBack;
};

}  // namespace florimo
