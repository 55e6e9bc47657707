#pragma once
// The overview's bars: the tool bar (zoom, raise, dig, plant-tree, remove-tree) and the tree bar, a fan of
// the five tree kinds that unfolds above the plant-tree button.
//
// OverViewToolBar: a press on a button remembers it (OnPress); its release selects the tool; a drag out
// of the button hands the finger to that tool one frame later. The plant-tree button is selected when
// the bar shows; releasing it while selected toggles the tree bar one frame later. Dragging the lens out
// of the selected zoom button starts the zoom tool's drag at once (ForceZoomSelection).
//
// TreeBar: while unfolded (Idle), pressing or sliding onto a kind selects it; lifting, or sliding the
// finger off the bar, closes the bar one frame later, and a finger slid off keeps planting the chosen
// kind. While it folds or unfolds it refuses every press.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Sequence.h"
#include "src/gui/ToolBar.h"

namespace engine {
class Renderer;
class Transform;
}  // namespace engine

namespace florimo {

class Button;
class NatureTool;
class RaiseTool;
class RemoveTreeTool;
class TreeButton;
class TreeTool;
class TreeToolButton;
class ZoomTool;
class ZoomToolButton;

class OverViewToolBarView : public ToolBarView {
public:
    engine::Ref<Button> RaiseToolButton;
    engine::Ref<florimo::TreeToolButton> TreeToolButton;
    engine::Ref<Button> RemoveTreeToolButton;
    engine::Ref<Button> DigToolButton;
    engine::Ref<florimo::ZoomToolButton> ZoomToolButton;

    // Fills `buttons`: zoom, raise, dig, plant-tree, remove-tree.
    void Awake() override;
};

class OverViewToolBar : public ToolBar {
public:
    // --- Scene values: the tools the buttons select ---
    engine::Ref<ZoomTool> zoomTool;
    engine::Ref<NatureTool> raiseTool;
    engine::Ref<NatureTool> digTool;
    engine::Ref<TreeTool> treeTool;
    engine::Ref<NatureTool> removeTreeTool;
    engine::Ref<OverViewToolBarView> view;

    bool Started = false;

    void Show() override;
    void Hide() override;
    void VisibleUpdate() override;
    void OnPressOut() override;
    void ForceZoomSelection();

    void Start() override;

private:
    engine::Sequence ToggleTreeBarCO();
    [[nodiscard]] Button* TreeButton() const;
};

class TreeBarView : public ToolBarView {
public:
    enum class State { Intro = 0, Idle = 1, Outro = 2 };

    engine::Ref<TreeButton> SpruceButton, BirchButton, PineButton, AspenButton, OakButton;
    State state = State::Outro;
    float rotationBlend = 0;  // not read
    // Turns: the bar unfolds over UnfoldTime and folds over FoldTime.
    static constexpr float UnfoldTime = 0.75f;
    static constexpr float FoldTime = 0.5f;

    [[nodiscard]] bool IsAnimating() const { return state != State::Idle; }

    using ToolBarView::Show;
    void Show(bool reversed) override;
    void Hide() override;
    void Awake() override;

protected:
    void LateStart() override;
    void Slide() override {}

private:
    // Each button turns about its pivot around its up axis; the bar about (0, -2, 0) around its right.
    void Fold(float sign, float time);
    engine::Sequence Turn(engine::Transform* object, engine::Vector3 localPivot, engine::Vector3 localAxis, float amount,
                          float time);
    engine::Sequence HideWhileTurning(engine::Ref<engine::Renderer> renderer, float time);
    void TurnNow(engine::Transform& object, const engine::Vector3& localPivot, const engine::Vector3& localAxis, float degrees);
    // Folded, the fan stands edge-on to the camera: its pieces are switched off until it unfolds.
    void ShowPieces(bool on);
    engine::Sequence HideWhenFolded(float time);
    engine::SequenceId folding{};
};

class TreeBar : public ToolBar {
public:
    engine::Ref<TreeTool> treeTool;
    engine::Ref<TreeBarView> view;
    engine::Ref<engine::Transform> SelectedIndicator;  // the marker on the selected kind

    void Show() override;
    void Hide() override;
    void VisibleUpdate() override;

    void Start() override;
    void Update() override;

private:
    void Select(TreeButton& button);
    engine::Sequence CloseCO(engine::Ref<Button> button, std::shared_ptr<STTouch> touch);
    [[nodiscard]] std::vector<TreeButton*> Buttons() const;
};

}  // namespace florimo
