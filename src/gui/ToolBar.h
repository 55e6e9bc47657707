#pragma once
// The base of every tool bar, its view and the decorative bottom bar.
//
// A bar turns its buttons' one-frame states into tool selections on the tool controller and hands
// fingers over: a press remembers the button and its tool; the release selects that tool (or, with
// toggleButton, a second release on the selected button deselects it); a finger dragged off the button
// is handed, one frame later, to the tool controller (BeginDrag), so the tool works on under the same
// finger at once.
//
// Derived bars find their presses in VisibleUpdate (the base does nothing there). A bar polls its buttons
// in Update; it must be created after the touch service so that it runs after the touch handlers.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"
#include "src/gui/GuiAlignment.h"
#include "src/input/STTouch.h"

namespace engine {
class Transform;
}

namespace florimo {

class BottomBar;
class Button;
class NatureTool;
class ToolController;

class ToolBar : public engine::Component {
public:
    // --- State ---
    engine::Ref<NatureTool> selectedTool;
    engine::Ref<NatureTool> pressedTool;
    engine::Ref<Button> pressedToolButton;
    engine::Ref<ToolController> toolController;
    bool toggleButton = false;  // pressing the selected button again deselects it
    bool buttonSelected = false;  // the last assignment of the selected button changed it
    bool draggedOut = false;
    bool hidden = false;

    [[nodiscard]] Button* selectedToolButton() const { return _selectedToolButton.Get(); }
    // Marks the button (and unmarks the old one); with toggleButton, the same button again deselects.
    void SetSelectedToolButton(Button* b);

    virtual void VisibleUpdate() {}
    virtual void Hide();
    virtual void Show();
    virtual void OnPress(NatureTool* tool, Button* button);
    virtual void OnPressRelease();
    virtual void OnPressOut();

    [[nodiscard]] bool Hidden() const { return hidden; }

    void Start() override;
    void Update() override;

protected:
    // The tool controller (taken at the start, else the live one).
    ToolController* Tools();
    // The one-frame hand-over of a finger dragged off a button to the tool controller.
    engine::Sequence HandOver(engine::Ref<NatureTool> tool, engine::Ref<Button> button, std::shared_ptr<STTouch> touch);

private:
    engine::Ref<Button> _selectedToolButton;
};

class ToolBarView : public GuiElement {
public:
    engine::Ref<BottomBar> Bottom;  // optional
    std::vector<engine::Ref<Button>> buttons;  // filled by each derived view in its fixed order

    // Shows the bar and its buttons, staggered (the last first when reversed).
    virtual void Show(bool reversed);
    void Show() override { Show(false); }
    void Hide() override;

    // A tenth of the visible interface width: the size the bar's buttons are made in.
    [[nodiscard]] static float BarUnit(float orthographicSize, float aspect);

    void Awake() override;

protected:
    void LateStart() override;
};

class BottomBar : public engine::Component {
public:
    // --- Scene values ---
    engine::Ref<engine::Transform> LeftBar, RightBar;
    engine::Color LeftBarColor{1, 1, 1, 1}, RightBarColor{1, 1, 1, 1};
    float ShowDuration = 0.8f;
    float HideDuration = 0.5f;

    // --- State ---
    int direction = 0;
    float animationTimer = 0;
    engine::Vector3 originalLeftPos{0}, originalRightPos{0};
    float length = 0;
    float duration = 0;

    void Show();
    void Hide();

    void Awake() override;
    void Start() override;
    void Update() override;
};

}  // namespace florimo
