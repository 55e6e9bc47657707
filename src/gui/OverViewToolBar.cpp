/*
 * Turns presses on two button bars into tool and brush choices, and animates the fan of tree
 * kinds. Each bar polls its buttons in VisibleUpdate and leaves the pressed and selected state in
 * its ToolBar base; the tool controller gets the chosen tool and any finger that is dragged out.
 * The bars reach each other through GuiController, which shows and hides the tree bar. Closing and
 * toggling wait one frame and then check the selection again, so that a newer press wins. The
 * fan's turns are relative, so folds and unfolds must alternate.
 */
#include "src/gui/OverViewToolBar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "src/gui/Button.h"
#include "src/gui/Buttons.h"
#include "src/gui/GuiController.h"
#include "src/gui/MagnifyingGlass.h"
#include "src/light_sound/AudioHub.h"
#include "src/tools/ToolController.h"
#include "src/tools/TreeTool.h"

namespace florimo {
using namespace engine;

// --- OverViewToolBarView ---

void OverViewToolBarView::Awake() {
    // Filled before the base Awake, so that call already finds the list complete.
    buttons = {ZoomToolButton.Get(), RaiseToolButton.Get(), DigToolButton.Get(), TreeToolButton.Get(),
               RemoveTreeToolButton.Get()};
    ToolBarView::Awake();
}

// --- OverViewToolBar ---

Button* OverViewToolBar::TreeButton() const {
    // Null without a view or a button; callers that compare it with the selection have to rule out
    // null on both sides.
    const OverViewToolBarView* v = view.Get();
    return v ? v->TreeToolButton.Get() : nullptr;
}

void OverViewToolBar::Start() {
    ToolBar::Start();
    if (GuiController* gui = GuiController::Instance()) transform().SetParent(&gui->transform(), true);
    if (ToolController* tc = Tools()) tc->SelectTool(treeTool.Get(), false);
    SetSelectedToolButton(TreeButton());
    // Shown once more on its first frame, unless it was hidden since it was made (a game that opens
    // in the zoom view shows and hides the bar in its first frame).
    if (!hidden) Show();
    // Set last, so that the Show above does not select the plant-tree tool a second time.
    Started = true;
}

// Once started, each showing goes back to the plant-tree tool, whichever tool was in use when the
// bar was hidden.
void OverViewToolBar::Show() {
    if (Started) {
        if (ToolController* tc = Tools()) tc->SelectTool(treeTool.Get(), false);
        selectedTool = nullptr;
        SetSelectedToolButton(TreeButton());
    }
    ToolBar::Show();
    if (OverViewToolBarView* v = view.Get()) v->Show(false);
}

void OverViewToolBar::Hide() {
    SetSelectedToolButton(nullptr);
    ToolBar::Hide();
    if (OverViewToolBarView* v = view.Get()) v->Hide();
}

void OverViewToolBar::VisibleUpdate() {
    const OverViewToolBarView* v = view.Get();
    if (!v) return;
    const std::pair<Button*, NatureTool*> order[] = {
        {v->DigToolButton.Get(), digTool.Get()},          {v->RaiseToolButton.Get(), raiseTool.Get()},
        {v->TreeToolButton.Get(), treeTool.Get()},        {v->RemoveTreeToolButton.Get(), removeTreeTool.Get()},
        {v->ZoomToolButton.Get(), zoomTool.Get()},
    };
    // The first pressed button in the order above wins the frame; further presses in the same
    // frame are dropped.
    for (const auto& [button, tool] : order)
        if (button && button->OnPress()) {
            OnPress(tool, button);
            break;
        }
    Button* tree = TreeButton();
    if (tree && selectedToolButton() == tree && !draggedOut && tree->OnPressRelease()) StartCoroutine(ToggleTreeBarCO());
}

// The frame's wait lets the release be dealt with first. A new press or another selected button by
// then cancels the toggle.
Sequence OverViewToolBar::ToggleTreeBarCO() {
    co_await NextFrame{};
    if (!pressedToolButton && selectedToolButton() == TreeButton())
        if (GuiController* gui = GuiController::Instance()) gui->ToggleTreeBar();
}

// Dragging out with the plant-tree button selected folds the tree bar first, whichever button the
// finger left. The zoom button takes its own path only when it is both the pressed and the
// selected one.
void OverViewToolBar::OnPressOut() {
    if (selectedToolButton() && selectedToolButton() == TreeButton())
        if (GuiController* gui = GuiController::Instance()) gui->HideTreeBar();
    const OverViewToolBarView* v = view.Get();
    Button* zoom = v ? v->ZoomToolButton.Get() : nullptr;
    if (zoom && pressedToolButton.Get() == zoom && selectedToolButton() == zoom) {
        ForceZoomSelection();
        return;
    }
    ToolBar::OnPressOut();
}

// Selects the tool before starting the drag, so that the finger goes to the zoom tool. The button
// is kept in b because pressedToolButton is cleared below.
void OverViewToolBar::ForceZoomSelection() {
    Button* b = pressedToolButton.Get();
    if (ToolController* tc = Tools()) {
        tc->SelectTool(zoomTool.Get(), true);
        // The touch is handed on before ReleaseTouch makes the button let go of it.
        if (b && b->touch) tc->BeginDrag(b->touch);
    }
    if (b) b->ReleaseTouch();
    pressedToolButton = nullptr;
    pressedTool = nullptr;
    // Keeps VisibleUpdate from taking a later release for a tap on the plant-tree button.
    draggedOut = true;
    const OverViewToolBarView* v = view.Get();
    SetSelectedToolButton(v ? v->ZoomToolButton.Get() : nullptr);
    selectedTool = zoomTool.Get();
}

// --- TreeBarView ---

void TreeBarView::Awake() {
    buttons = {SpruceButton.Get(), BirchButton.Get(), PineButton.Get(), AspenButton.Get(), OakButton.Get()};
    ToolBarView::Awake();
}

void TreeBarView::LateStart() {
    ToolBarView::LateStart();
    // The bar starts folded. This is its scene pose, not a turn: an unfolding already under way (the
    // bar is shown as soon as it is made) still has to end before the kinds answer.
    const State keep = state;
    // With no time to take, Fold turns at once and would also move Intro to Idle, which is why the
    // state is put back after it.
    Fold(+1, 0);
    state = keep;
    ShowPieces(state != State::Outro);
}

// Switches the children and leaves the bar's own object alone, as the folding sequences run on it.
void TreeBarView::ShowPieces(bool on) {
    for (Transform* child : transform().Children()) child->gameObject().SetActive(on);
}

Sequence TreeBarView::HideWhenFolded(float time) {
    co_await WaitSeconds{time};
    if (state == State::Outro) ShowPieces(false);
}

void TreeBarView::Show(bool reversed) {
    // Without this, hiding at 0 s, showing at 0.1 s and hiding at 0.3 s would let the first wait
    // end at 0.5 s and switch the pieces off before the second fold ends at 0.8 s.
    StopCoroutine(folding);
    ShowPieces(true);
    ToolBarView::Show(reversed);
    // Unfolds only from Outro: a second Show would otherwise turn the fan another 90 degrees.
    if (state == State::Outro) {
        state = State::Intro;
        Fold(-1, UnfoldTime);
    }
}

// A fold may start while the unfolding still runs. Both turns are relative and add up to zero, so
// the fan still ends folded.
void TreeBarView::Hide() {
    ToolBarView::Hide();
    if (state != State::Outro) {
        Fold(+1, FoldTime);
        folding = StartCoroutine(HideWhenFolded(FoldTime));
    }
    state = State::Outro;
}

// Pivot and axis are converted to world space at each step, because the bar turns while its
// buttons do.
void TreeBarView::TurnNow(Transform& object, const Vector3& localPivot, const Vector3& localAxis, float degrees) {
    object.RotateAround(object.TransformPoint(localPivot), object.TransformDirection(localAxis), degrees);
}

// Eases by smoothstep and applies just the difference from the last step. For 90 degrees, a
// quarter of the time gives 14.1 degrees and half gives 45, so that step adds 30.9. The time must
// be above zero, which Fold sees to.
Sequence TreeBarView::Turn(Transform* object, Vector3 localPivot, Vector3 localAxis, float amount, float time) {
    Ref<Transform> target = object;
    float step = 0, done = 0;
    const float rate = 1 / time;
    while (step < 1) {
        co_await NextFrame{};
        if (!target) co_return;
        step += Time::deltaTime * rate;
        const float s = std::clamp(step, 0.0f, 1.0f);
        const float a = s * s * (3 - 2 * s);
        TurnNow(*target, localPivot, localAxis, amount * a - done);
        done = amount * a;
    }
    if (target && done != amount) TurnNow(*target, localPivot, localAxis, amount - done);
    // The first turn to end while unfolding makes the bar Idle. After a Hide the state is Outro,
    // and a late turn leaves it so.
    if (state == State::Intro) state = State::Idle;
}

// Unfolding takes 0.75 s, so the renderer stays off for 0.45 s. It is looked up again after the
// wait, as it may be gone by then.
Sequence TreeBarView::HideWhileTurning(Ref<Renderer> renderer, float time) {
    if (Renderer* r = renderer.Get()) r->SetEnabled(false);
    co_await WaitSeconds{0.6f * time};
    if (Renderer* r = renderer.Get()) r->SetEnabled(true);
}

// A sign of +1 folds and -1 unfolds. The spruce button does not turn by itself and moves just with
// the bar.
void TreeBarView::Fold(float sign, float time) {
    struct Part {
        TreeButton* button;
        float degrees;
    };
    const Part parts[] = {{SpruceButton.Get(), 0},
                          {BirchButton.Get(), sign * 90},
                          {PineButton.Get(), sign * 90},
                          {AspenButton.Get(), sign * -90},
                          {OakButton.Get(), sign * -90}};
    auto turn = [&](Transform& t, const Vector3& pivot, const Vector3& axis, float degrees, float duration) {
        if (duration <= 0) {
            TurnNow(t, pivot, axis, degrees);
            if (state == State::Intro) state = State::Idle;
        } else {
            StartCoroutine(Turn(&t, pivot, axis, degrees, duration));
        }
    };
    for (const Part& p : parts) {
        if (!p.button) continue;
        if (p.degrees != 0) turn(p.button->transform(), p.button->pivot, Vec::Up, p.degrees, time);
        const bool hides = sign < 0 && (p.button == PineButton.Get() || p.button == OakButton.Get());
        if (hides && p.button->SelectedTarget && time > 0)
            StartCoroutine(HideWhileTurning(p.button->SelectedTarget->gameObject().GetComponentInChildren<Renderer>(true), time));
    }
    // The bar's own turn is shorter than the buttons': about 0.56 s of 0.75 s when unfolding,
    // 0.375 s of 0.5 s when folding.
    turn(transform(), {0, -2, 0}, Vec::Right, sign * 90, 0.75f * time);
}

// --- TreeBar ---

std::vector<TreeButton*> TreeBar::Buttons() const {
    // Entries may be null where the scene sets no button, so callers test each one.
    const TreeBarView* v = view.Get();
    if (!v) return {};
    return {v->SpruceButton.Get(), v->BirchButton.Get(), v->PineButton.Get(), v->AspenButton.Get(), v->OakButton.Get()};
}

void TreeBar::Start() {
    ToolBar::Start();
    if (GuiController* gui = GuiController::Instance()) transform().SetParent(&gui->transform(), true);
}

void TreeBar::Show() {
    hidden = false;
    if (TreeBarView* v = view.Get()) v->Show(false);
    ToolController* tc = Tools();
    // Stays null when the current tool is not a tree tool; then no kind is marked.
    treeTool = tc ? dynamic_cast<TreeTool*>(tc->CurrentTool()) : nullptr;
    if (const TreeTool* tool = treeTool.Get())
        for (TreeButton* b : Buttons())
            if (b && b->TreeBrush == tool->SelectedBrush()) {
                SetSelectedToolButton(b);
                if (Transform* marker = SelectedIndicator.Get(); marker && b->SelectedIndicator) {
                    marker->SetParent(b->SelectedIndicator.Get(), false);
                    marker->SetLocalRotation(Quat::Identity);
                    marker->SetLocalScale(Vector3(1));
                }
            }
}

// Clearing the selection also makes a CloseCO still waiting give up.
void TreeBar::Hide() {
    hidden = true;
    SetSelectedToolButton(nullptr);
    if (TreeBarView* v = view.Get()) v->Hide();
}

// Draws the marker to just in front of its parent's origin, half of the remaining way in a frame
// of 1/60 s.
void TreeBar::Update() {
    ToolBar::Update();
    if (Transform* marker = SelectedIndicator.Get()) {
        const Vector3 p = marker->LocalPosition();
        marker->SetLocalPosition(p + (Vector3(0, 0, 0.01f) - p) * std::clamp(30 * Time::deltaTime, 0.0f, 1.0f));
    }
}

void TreeBar::VisibleUpdate() {
    const TreeBarView* v = view.Get();
    if (!v || v->IsAnimating()) return;
    for (TreeButton* b : Buttons()) {
        if (!b) continue;
        // Pressing and sliding in come first, so a button handles one event a frame. Sliding off
        // passes the touch on to keep planting; lifting passes none.
        if (b->OnPress() || b->OnPressIn()) {
            Select(*b);
        } else if (b->OnPressOut()) {
            StartCoroutine(CloseCO(b, b->touch));
        } else if (b->OnPressRelease()) {
            StartCoroutine(CloseCO(b, nullptr));
        }
    }
}

// The marker's old parent gets its renderer back before the marker moves, and the new parent's is
// switched off after. Choosing the same kind again therefore ends with it off, as before.
void TreeBar::Select(TreeButton& b) {
    Transform* marker = SelectedIndicator.Get();
    if (marker && marker->Parent())
        if (Renderer* r = marker->Parent()->gameObject().GetComponent<Renderer>()) r->SetEnabled(true);
    SetSelectedToolButton(&b);
    TreeTool* tool = treeTool.Get();
    if (!tool)
        if (ToolController* tc = Tools()) tool = dynamic_cast<TreeTool*>(tc->CurrentTool());
    if (tool) tool->SelectBrush(b.TreeBrush);
    AudioHub::Play(&AudioHub::SelectTreeType);
    // No tool goes with the press, since a kind changes the brush and not the tool.
    OnPress(nullptr, &b);
    if (marker && b.SelectedIndicator) {
        marker->SetParent(b.SelectedIndicator.Get(), true);
        if (Renderer* r = b.SelectedIndicator->gameObject().GetComponent<Renderer>()) r->SetEnabled(false);
        marker->SetLocalRotation(Quat::Identity);
        marker->SetLocalScale(Vector3(1));
    }
}

// Sliding from one kind to the next selects the new one within the frame waited here, so the old
// kind's close finds another selection and stops. The arguments are held by value because they
// must outlive the call.
Sequence TreeBar::CloseCO(Ref<Button> button, std::shared_ptr<STTouch> touch) {
    co_await NextFrame{};
    if (!button || selectedToolButton() != button.Get()) co_return;
    if (GuiController* gui = GuiController::Instance()) gui->HideTreeBar();
    if (touch)
        if (ToolController* tc = Tools()) tc->BeginDrag(touch);
}

}  // namespace florimo
