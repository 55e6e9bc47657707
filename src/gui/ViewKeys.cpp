#include "src/gui/ViewKeys.h"

#include "engine/input/Input.h"
#include "src/cameras/CameraController.h"
#include "src/gui/Button.h"
#include "src/gui/GuiController.h"
#include "src/input/SimplyTouch.h"
#include "src/light_sound/AudioHub.h"
#include "src/tools/ToolController.h"

namespace florimo {
using namespace engine;

namespace {
using View = CameraController::View;
constexpr float kKeyTapTravel = 40;  // pixels a tap may move and still count
}  // namespace

void ViewKeys::Listen(bool on) {
    if (on == listening) return;
    SimplyTouch* st = SimplyTouch::Instance();
    if (!st) return;
    if (on)
        st->AddTouchDelegate<&ViewKeys::OnTouch>(*this, TouchPriority::GUI);
    else
        st->RemoveTouchDelegate<&ViewKeys::OnTouch>(*this);
    listening = on;
}

void ViewKeys::OnDestroy() { Listen(false); }

void ViewKeys::Update() {
    CameraController* cc = CameraController::Instance();
    if (!cc || GateShown()) return;  // the keys stand for buttons, and those rest while the gate is up
    const View view = cc->CurrentView();
    const GuiController* gui = GuiController::Instance();
    const bool homeShown = view == View::Home && (!gui || gui->HomeScreen());
    // Each key sounds like the button or tool it stands in for.
    if (Input::GetKeyDown(KeyCode::Return) && homeShown) {
        cc->SwitchToOverviewFromHome();
        AudioHub::Play(&AudioHub::PressPlayButton);
    }
    if (Input::GetKeyDown(KeyCode::Z) && view == View::Overview && !cc->CurrentlySwitching()) {
        picking = !picking;
        AudioHub::Play(picking ? &AudioHub::SelectMagnifier : &AudioHub::PutBackMagnifier);
    }
    if (Input::GetKeyDown(KeyCode::Escape)) {
        picking = false;
        if (view == View::Zoom && !cc->CurrentlySwitching()) {
            cc->SwtichToOverView();
            AudioHub::Play(&AudioHub::ZoomBack);
        } else if (view == View::Overview && !cc->CurrentlySwitching()) {
            cc->SwitchToHomeFromOverview();
            AudioHub::Play(&AudioHub::PressHomeButton);
        }
    }
    if (view != View::Overview) picking = false;
    Listen(homeShown || picking);
}

// Claims a press before the tools see it, and acts when it lifts close to where it went down.
void ViewKeys::OnTouch(const STTouchList& touches) {
    CameraController* cc = CameraController::Instance();
    if (!cc) return;
    if (!press) {
        for (const auto& t : touches)
            if (t->State == STTouchState::Press && !t->Used) {
                press = t;
                t->Used = true;
                break;
            }
        return;
    }
    if (press->State != STTouchState::Release) return;
    const auto released = press;
    press.reset();
    if (glm::length(released->Position - released->StartPosition) > kKeyTapTravel) return;
    if (cc->CurrentView() == View::Home) {
        cc->SwitchToOverviewFromHome();
        AudioHub::Play(&AudioHub::PressPlayButton);
    } else if (picking && cc->CurrentView() == View::Overview) {
        const ToolController* tools = ToolController::Instance();
        const Vector3 p = tools ? tools->ScreenToMapPos(released->Position) : Vector3(0);
        if (p == Vector3(0)) return;  // missed the map: keep waiting
        picking = false;
        cc->SwitchToZoomView(p);
        AudioHub::Play(&AudioHub::ZoomIn);
    }
}

}  // namespace florimo
