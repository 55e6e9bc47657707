#pragma once
// What the view switches ask of the interface: each switch hides the screen of the view it leaves and
// shows the one of the view it enters. The interface's conductor implements it; the camera controller
// holds it by checked reference, so a scene without an interface switches views all the same.
namespace florimo {

class IViewGui {
public:
    virtual ~IViewGui() = default;
    virtual void ShowHomeScreen() = 0;
    virtual void HideHomeScreen() = 0;
    // Shows the overview bar and enables the globe.
    virtual void ShowOverViewToolBar() = 0;
    virtual void EnableOverViewToolBar() = 0;
    // Hides the overview bar and disables the globe.
    virtual void HideOverViewToolBar() = 0;
    virtual void ShowZoomViewGUI() = 0;
    virtual void HideZoomViewGUI() = 0;
};

}  // namespace florimo
