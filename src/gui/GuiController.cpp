/*
 * Switches the globe's rotation component on and off along with the overview and zoom interfaces;
 * when there is no CameraRotation instance, the calls do nothing.
 */
#include "src/gui/GuiController.h"

#include "src/cameras/CameraRotation.h"

namespace florimo {

namespace {
void Globe(bool on) {
    if (CameraRotation* rotation = CameraRotation::Instance()) on ? rotation->Enable() : rotation->Disable();
}
}  // namespace

void GuiController::ShowOverViewToolBar() { Globe(true); }
void GuiController::HideOverViewToolBar() { Globe(false); }
void GuiController::ShowZoomViewGUI() { Globe(true); }
void GuiController::HideZoomViewGUI() { Globe(false); }

}  // namespace florimo
