#pragma once
// Holds the three cameras (overview, zoom view, interface) and runs the switches between the home pose,
// the overview and the zoom view: each hides and shows the interface, drops the current tool, plays the
// cameras' cut-scenes, covers the change of view mode with a screen fade and sets the world's view mode.
// The world asks it for the view's camera (it owns the world's view-camera interface).
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"
#include "src/cameras/IMainCameraController.h"
#include "src/cameras/IViewGui.h"
#include "src/foundation/SingleBehaviour.h"
#include "src/world/NatureController.h"

namespace engine {
class Camera;
}

namespace florimo {

class CameraFade;
class OverViewCameraController;
class ZoomViewCameraController;

class CameraController final : public SingleBehaviour<CameraController>, public IViewCameras {
public:
    // --- Scene values ---
    engine::Ref<OverViewCameraController> overviewCamera;
    engine::Ref<ZoomViewCameraController> zoomviewCamera;
    engine::Ref<engine::Camera> guiCamera;
    // The interface the switches show and hide; none in a scene without one.
    engine::Ref<IViewGui> Gui;
    // Where the game opens: the home pose (with its fade), or straight in the overview or in the zoom
    // view over the map's centre (scripted runs, screenshots).
    enum class View { Home, FlyingDown, Overview, Zoom, FlyingHome };
    View StartView = View::Home;

    // The camera of the current view (screen rays, culling, listener), or null before the first view.
    [[nodiscard]] engine::Camera* MainCamera() const;
    [[nodiscard]] CullableCamera* MainCullableCamera() const;
    [[nodiscard]] IMainCameraController* CurrentMainCamera() const { return mainCamera; }
    void SetMainCamera(IMainCameraController* camera);

    void SwitchToOverviewFromHome();
    void SwitchToHomeFromOverview();
    void SwitchToZoomView(const engine::Vector3& mapPos);
    void SwtichToOverView();
    void BlockInput();

    [[nodiscard]] bool CurrentlySwitching() const { return currentlySwitching; }
    // Home, overview or zoom view as the player sees it: which switch ran last.
    [[nodiscard]] View CurrentView() const { return view; }

    // --- IViewCameras (asked by the world when its view mode changes) ---
    CullableCamera* ViewCullingCamera(NatureViewMode mode) override;
    void MakeMainCamera(NatureViewMode mode) override;

    void Start() override;

private:
    engine::Sequence StartUp();
    engine::Sequence OverviewFromHomeCO();
    engine::Sequence HomeFromOverviewCO();
    engine::Sequence ZoomViewCO(engine::Vector3 mapPos);
    engine::Sequence OverViewCO();
    engine::Sequence BlockInputCO();
    void DropTool();
    [[nodiscard]] IMainCameraController* ViewCamera(NatureViewMode mode) const;

    IMainCameraController* mainCamera = nullptr;
    bool currentlySwitching = false;
    CameraFade* camFade = nullptr;
    View view = View::Home;
};

}  // namespace florimo
