#pragma once
// The button family: each adds one behaviour to Button.
//   HomeButton      shows 0.4 s after it is asked to (a hide before then stops the show)
//   BackButton      back from the zoom view to the overview, by release or back key
//   FadeButton      fades its material in (after 2.8 s) and out
//   TreeButton      one tree kind of the tree bar
//   TreeToolButton  the plant-tree button: its icon follows the tree tool's kind
//   ZoomToolButton  the magnifier's button: its icon lifts while pressed; the lens parks in it
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"
#include "src/gui/Button.h"
#include "src/vegetation/TreeBrush.h"

namespace engine {
class GameObject;
class Material;
class Transform;
}  // namespace engine

namespace florimo {

class GuiElement;
class MagnifyingGlass;
class ToolController;

class HomeButton : public Button {
public:
    engine::Ref<GuiElement> guiElem;

    // Shows after 0.4 s; then the view's renderers come on. Does not enable the button.
    void Show() override;
    // Hides and disables; stops a show still waiting.
    void Hide() override;

protected:
    bool HearsMouseMoves() const override { return false; }

private:
    engine::Sequence ShowCO();
    engine::SequenceId showing{};
};

class BackButton : public Button {
public:
    engine::Ref<GuiElement> guiElem;

    void Show() override;
    void Hide() override;
    // Back to the overview, while the touch service runs.
    void OnBack();

    void Start() override;

protected:
    bool HearsMouseMoves() const override { return false; }

private:
    engine::Subscription back, release;
};

class FadeButton : public Button {
public:
    engine::Material* mat = nullptr;
    float alpha = 0;
    bool Showing = false;

    void Show() override;
    void Hide() override;

    void Start() override;

private:
    engine::Sequence Fade(float delay, float from, float to, bool easeIn);
    void Write();
};

class TreeButton : public Button {
public:
    TreeButton() { animateSelectedTarget = false; }
    TreeCategory TreeBrush = TreeCategory::Spruce;
    engine::Vector3 pivot{0};  // local point the fold turns about
    engine::Ref<engine::Transform> SelectedIndicator;  // where the selection marker sits
};

class TreeToolButton : public Button {
public:
    engine::Ref<engine::GameObject> spruceIcon, birchIcon, pineIcon, aspenIcon, oakIcon;
    engine::Ref<engine::GameObject> currentIcon;  // starts as spruceIcon
    engine::Ref<ToolController> toolController;

    void Start() override;

protected:
    void ButtonUpdate() override;
};

class ZoomToolButton : public Button {
public:
    engine::Quaternion pressedRotation{1, 0, 0, 0};
    engine::Vector3 originalToolPosition{0};
    engine::Vector3 targetToolScale{1};
    engine::Quaternion originalToolRotation{1, 0, 0, 0};
    engine::Quaternion targetToolRotation{1, 0, 0, 0};
    engine::Vector3 pressedToolPosition{0};
    float pressedLerp = 0;
    engine::Ref<MagnifyingGlass> magnifier;

    void ShowIcon();
    void HideIcon();

    void Start() override;

protected:
    void ButtonUpdate() override;
};

}  // namespace florimo
