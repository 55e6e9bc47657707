#include "src/gui/GuiController.h"

#include "engine/core/GameObject.h"
#include "src/cameras/CameraRotation.h"
#include "src/gui/ZoomBars.h"

namespace florimo {

namespace {
void Globe(bool on) {
    if (CameraRotation* rotation = CameraRotation::Instance()) on ? rotation->Enable() : rotation->Disable();
}
}  // namespace

void GuiController::ShowOverViewToolBar() { Globe(true); }
void GuiController::HideOverViewToolBar() { Globe(false); }
void GuiController::ShowZoomViewGUI() {
    if (CameraButton* b = cameraButton.Get()) {
        b->gameObject().SetActive(true);
        b->Show();
    }
    if (ZoomInToolBar* bar = zoomInToolBar.Get()) bar->Show();
    Globe(true);
}

void GuiController::HideZoomViewGUI() {
    if (CameraButton* b = cameraButton.Get()) {
        b->Hide();
        b->gameObject().SetActive(false);
    }
    if (ZoomInToolBar* bar = zoomInToolBar.Get()) bar->Hide();
    Globe(false);
    HidePhotoPreview();
}

}  // namespace florimo
