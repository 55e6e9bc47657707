#pragma once
// The zoom view's interface: the food boxes and their bar, the zoom tool bar that holds the food and
// photo tools, and the camera and close buttons.
//
// Food bar, each frame: (1) while an item is dragged and a box is selected, an item brought back over
// the selected box is handed back (the finger returns to that box); (2) the first box the finger left
// this frame starts a drag out of it, else the first box pressed this frame selects its kind; (3) a
// selected box that ran empty, or is tapped again, is deselected. Presses and drag-outs wait until the
// food tool has finished with its previous item.
#include <array>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"
#include "src/gui/Button.h"
#include "src/gui/GuiAlignment.h"
#include "src/gui/ToolBar.h"
#include "src/vegetation/SubFoilageFood.h"

namespace engine {
class Transform;
}

namespace florimo {

class CameraTool;
class CloseButton;
class RotationButton;
class FoodBar;
class FoodInventoryController;
class FoodTool;
class ToolController;

// A food box: its count shown as items standing in it (no digits), the top one lifted while the box
// is held; it rumbles when its count changes and, empty, puffs dust when pressed.
class FoodButton : public Button {
public:
    // --- Scene values ---
    florimo::FoodCategory FoodCategory = florimo::FoodCategory::Mushroom;
    std::vector<engine::Ref<engine::Transform>> FoodIndicators;  // the items shown, in order
    engine::Ref<engine::Transform> FoodBox, MovableBox;
    float rotateMaxTime = 0.3f;

    // --- State ---
    engine::Ref<FoodInventoryController> foodController;
    int prevValue = 0;
    std::vector<engine::Vector3> originalIndicatorPositions;
    engine::Ref<engine::Transform> currentFood;
    engine::Vector3 originalFoodPosition{0}, targetFoodPosition{0}, targetBoxScale{1}, boxOriginalPosition{0};
    engine::Quaternion boxOriginalRotation{1, 0, 0, 0};
    float rotateTimer = 0;
    int rotateDirec = 1;

    [[nodiscard]] bool HasFood() const { return prevValue > 0; }
    // Items shown (active indicators).
    [[nodiscard]] int ShownItems() const;
    [[nodiscard]] bool Rumbling() const { return rotateTimer > 0; }
    [[nodiscard]] int DustPuffs() const { return dustPuffs; }

    void Enable() override;
    void Start() override;

protected:
    void ButtonUpdate() override;

private:
    void FirstStart();
    void ShowCount(int n);
    void StartRumble();
    void RumbleStep();
    [[nodiscard]] int CurrentCount() const;
    engine::Sequence RumbleLater();
    bool started = false;
    int dustPuffs = 0;
};

// The five boxes, sliding in and out together.
class FoodBarView : public GuiElement {
public:
    engine::Ref<FoodButton> RedBerryToolButton, BlueBerryToolButton, MushroomToolButton, AcornToolButton, FishToolButton;
    void Show() override;
    void Hide() override;

protected:
    // Its size is its boxes', made after it: measured when it first places itself.
    void LateStart() override;
};

class FoodBar : public ToolBar {
public:
    engine::Ref<FoodTool> foodTool;
    engine::Ref<FoodBarView> view;
    engine::Ref<Button> lastToolSelected;
    bool Started = false;
    bool Hidden = false;

    void Show() override;
    void Hide() override;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void PutBack();
    void PressRule(FoodButton& b);
    void DragOutRule(FoodButton& b);
    [[nodiscard]] bool ToolFinished() const;
};

class ZoomInToolBar : public ToolBar {
public:
    engine::Ref<CameraTool> cameraTool;
    engine::Ref<FoodTool> foodTool;
    engine::Ref<FoodBar> foodBar;
    engine::Ref<Button> cameraButton;  // pressing it toggles the photo tool
    engine::Ref<CloseButton> closeButton;  // beside the food boxes: puts the food bar away
    engine::Ref<RotationButton> sideTab;   // at the screen's edge while the food bar is away
    engine::Ref<Button> sideTabButton;     // the tab's button: a tap or a pull brings the bar back
    bool foodBarClosed = false;
    bool Started = false;

    void Show() override;
    void Hide() override;
    void VisibleUpdate() override;

    void Awake() override;
    void Start() override;

private:
    void FirstStart();
    void ShowTab();
    void HideTab();
    void TabUpdate();
};

// Turns half round while the photo tool is the current tool (its back shows the close mark).
class CameraButton : public Button {
public:
    engine::Ref<GuiElement> guiElem;
    engine::Quaternion open{1, 0, 0, 0}, close{1, 0, 0, 0};
    float closeBlend = 0;

    void Show();
    void Hide();
    void Start() override;

protected:
    void ButtonUpdate() override;

private:
    bool turned = false;
};

// Closes the tool bar that is open.
class CloseButton : public Button {
public:
    engine::Ref<GuiElement> guiElem;
    engine::Ref<ToolBar> closes;  // the bar its release hides
    void Show();
    void Hide();

protected:
    void ButtonUpdate() override;
    [[nodiscard]] bool HearsMouseMoves() const override { return false; }
};

}  // namespace florimo
