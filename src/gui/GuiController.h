#pragma once
// The interface's conductor, as far as the views need it today: it knows whether the home screen is up
// and turns the globe on with the tool bars. The tool bars, buttons, home screen and photo preview
// themselves are not built yet; their calls are here so the view switches already make them.
#include "engine/core/AnimationCurve.h"
#include "engine/core/Object.h"
#include "src/cameras/IViewGui.h"
#include "src/foundation/SingleBehaviour.h"

namespace engine {
class Camera;
class Transform;
}

namespace florimo {

class CameraButton;
class ZoomInToolBar;

class GuiController final : public SingleBehaviour<GuiController>, public IViewGui {
public:
    engine::Ref<engine::Camera> GuiCamera;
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

    // --- IViewGui (asked by the view switches) ---
    void ShowHomeScreen() override { homeScreen = true; }
    void HideHomeScreen() override { homeScreen = false; }
    void ShowOverViewToolBar() override;
    void EnableOverViewToolBar() override {}
    void HideOverViewToolBar() override;
    void ShowZoomViewGUI() override;
    void HideZoomViewGUI() override;

    [[nodiscard]] bool HomeScreen() const { return homeScreen; }

    // --- The photo preview (defined beside it, PhotoPreview.cpp) ---
    void EnablePhotoPreview();
    // Locks the zoom view camera, then shows the preview.
    void ShowPhotoPreview();
    // Unlocks the zoom view camera, then hides the preview.
    void HidePhotoPreview();
    void SetPhotoIndicator(engine::Transform* indicator);

private:
    bool homeScreen = false;
};

}  // namespace florimo
