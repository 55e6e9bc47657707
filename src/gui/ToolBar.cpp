/*
 * Turns button states into a selected button and tool, and animates the bars that carry them.
 * ToolBar::Update handles the pending press first and then calls VisibleUpdate, where a derived
 * bar can record a new one through OnPress; the press ends in OnPressRelease or OnPressOut, which
 * clear it. The views show and hide their buttons with staggered durations and pass the same call
 * to the bottom bar, whose two halves slide on one timer run forwards or backwards.
 */
#include "src/gui/ToolBar.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "src/foundation/Ease.h"
#include "src/gui/Button.h"
#include "src/gui/GuiController.h"
#include "src/tools/NatureTool.h"
#include "src/tools/ToolController.h"

namespace florimo {
using namespace engine;

// --- ToolBar ---

ToolController* ToolBar::Tools() {
    if (!toolController) toolController = ToolController::Instance();
    return toolController.Get();
}

void ToolBar::Start() { (void)Tools(); }

// Passing null unmarks the current button but leaves the tool alone. Passing the button already
// selected sets buttonSelected to false and, without toggleButton, changes nothing else.
void ToolBar::SetSelectedToolButton(Button* b) {
    Button* current = _selectedToolButton.Get();
    buttonSelected = b != current;
    if (buttonSelected) {
        if (current) {
            current->Selected = false;
            current->ToolBarActive = false;
        }
        if (b) {
            b->Selected = true;
            b->ToolBarActive = true;
        }
        _selectedToolButton = b;
        return;
    }
    if (toggleButton && current) {
        current->Selected = false;
        _selectedToolButton = nullptr;
        if (ToolController* tc = Tools()) tc->SelectTool(nullptr, true);
    }
}

void ToolBar::Update() {
    if (hidden) return;
    if (Button* b = pressedToolButton.Get()) {
        if (b->OnPressOut())
            OnPressOut();
        else if (b->OnPressRelease())
            OnPressRelease();
    }
    VisibleUpdate();
}

void ToolBar::OnPress(NatureTool* tool, Button* button) {
    pressedTool = tool;
    pressedToolButton = button;
    if (button) button->ToolBarActive = true;
    draggedOut = false;
}

void ToolBar::OnPressRelease() {
    if (draggedOut) return;
    SetSelectedToolButton(pressedToolButton.Get());
    // With toggleButton, a second release on the selected button has just emptied the selection,
    // so the second branch clears selectedTool; SetSelectedToolButton has already told the tool
    // controller.
    if (selectedToolButton() && pressedTool) {
        selectedTool = pressedTool;
        if (ToolController* tc = Tools()) tc->SelectTool(pressedTool.Get(), true);
    } else if (!selectedToolButton()) {
        selectedTool = nullptr;
    }
    pressedToolButton = nullptr;
    pressedTool = nullptr;
}

void ToolBar::OnPressOut() {
    if (draggedOut) return;
    draggedOut = true;
    Button* b = pressedToolButton.Get();
    // The references and the touch are passed by value, so the coroutine still has them after the
    // button lets go and the pressed pair is cleared.
    if (pressedTool && b) StartCoroutine(HandOver(pressedTool, pressedToolButton, b->touch));
    if (b) b->ReleaseTouch();
    pressedToolButton = nullptr;
    pressedTool = nullptr;
}

Sequence ToolBar::HandOver(Ref<NatureTool> tool, Ref<Button> button, std::shared_ptr<STTouch> touch) {
    co_await NextFrame{};
    if (!tool) co_return;
    // A button pressed during the waiting frame wins, unless the dragged tool is the selected one
    // anyway.
    if (selectedTool.Get() == tool.Get() || !pressedToolButton) {
        if (ToolController* tc = Tools()) {
            // The tool must be current before the drag begins, since BeginDrag is given only the
            // touch.
            tc->SelectTool(tool.Get(), true);
            if (touch) tc->BeginDrag(touch);
        }
        SetSelectedToolButton(button.Get());
        selectedTool = tool;
    }
}

void ToolBar::Show() { hidden = false; }

void ToolBar::Hide() {
    hidden = true;
    SetSelectedToolButton(nullptr);
}

// --- ToolBarView ---

float ToolBarView::BarUnit(float orthographicSize, float aspect) { return 2 * orthographicSize * aspect * 0.6f / 6; }

void ToolBarView::Awake() {
    if (const Camera* cam = PlacementCamera()) {
        const float aspect = static_cast<float>(Screen::width) / static_cast<float>(std::max(1, Screen::height));
        // Orthographic size 5 and aspect 1.5 give a visible width of 15 and a unit of 1.5.
        transform().SetLocalScale(Vector3(BarUnit(cam->orthographicSize, aspect)));
    }
    GuiElement::Awake();
}

void ToolBarView::LateStart() {
    GuiElement::LateStart();
    if (BottomBar* bottom = Bottom.Get()) bottom->transform().SetPosition(bottom->transform().Position() + appliedInsetOffset);
}

void ToolBarView::Show(bool reversed) {
    if (BottomBar* bottom = Bottom.Get()) bottom->Show();
    GuiElement::Show();
    const GuiController* gui = GuiController::Instance();
    const float n = static_cast<float>(buttons.size());
    for (size_t i = 0; i < buttons.size(); ++i) {
        Button* b = buttons[i].Get();
        if (!b) continue;
        b->Enable();
        // Five buttons give 0, 0.2 and so on up to 0.8, or, reversed, 1 down to 0.2. The factor n
        // below lets the spread grow with the number of buttons.
        const float f = static_cast<float>(i) / n;
        const float d = gui ? gui->buttonIntroDuration +
                                  gui->buttonsAppearanceDuration * n * gui->buttonsAppearanceCurve.Evaluate(reversed ? 1 - f : f)
                            : 0.3f;
        if (ButtonView* v = b->view.Get()) v->Show(d);
    }
}

void ToolBarView::Hide() {
    if (BottomBar* bottom = Bottom.Get()) bottom->Hide();
    GuiElement::Hide();
    const GuiController* gui = GuiController::Instance();
    const float n = static_cast<float>(buttons.size());
    for (size_t i = 0; i < buttons.size(); ++i) {
        Button* b = buttons[i].Get();
        if (!b) continue;
        b->Disable();
        // The first button reads the curve at 1 and the last nearest 0, as in a reversed Show.
        const float f = static_cast<float>(i) / n;
        const float d = gui ? gui->buttonOutroDuration +
                                  gui->buttonsDisappearanceDuration * n * gui->buttonsDisappearanceCurve.Evaluate(1 - f)
                            : 0.2f;
        if (ButtonView* v = b->view.Get()) v->Hide(d);
    }
}

// --- BottomBar ---

void BottomBar::Awake() {
    auto tint = [](Transform* half, const Color& c) {
        if (!half) return;
        if (Renderer* r = half->gameObject().GetComponent<Renderer>())
            if (Material* m = r->GetMaterial()) m->SetColor("_TintColor", c);
    };
    tint(LeftBar.Get(), LeftBarColor);
    tint(RightBar.Get(), RightBarColor);
    if (LeftBar) originalLeftPos = LeftBar->LocalPosition();
    if (RightBar) originalRightPos = RightBar->LocalPosition();
    animationTimer = 0;
}

void BottomBar::Start() {
    if (Transform* left = LeftBar.Get())
        if (const Renderer* r = left->gameObject().GetComponent<Renderer>()) length = 1.5f * r->WorldBounds().Size().x;
    // Places the halves at once; with the timer at 0, e is 1 and both stand a full length from
    // their original places.
    Update();
}

void BottomBar::Show() {
    direction = 1;
    duration = ShowDuration;
}

void BottomBar::Hide() {
    direction = -1;
    // After a full show the timer stands at 0.8 by default; the next Update clamps it to 0.5,
    // where the ease is still complete, so nothing jumps.
    duration = HideDuration;
}

void BottomBar::Update() {
    animationTimer = std::clamp(animationTimer + Time::deltaTime * static_cast<float>(direction), 0.0f, duration);
    const float e = duration > 0 ? 1 - Ease::BackEaseIn(animationTimer, 0, 1, duration) : 1.0f;
    if (Transform* left = LeftBar.Get()) left->SetLocalPosition(originalLeftPos + Vector3(length * e, 0, 0));
    if (Transform* right = RightBar.Get()) right->SetLocalPosition(originalRightPos - Vector3(length * e, 0, 0));
}

}  // namespace florimo
