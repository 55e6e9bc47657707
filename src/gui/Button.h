#pragma once
// The polled on-screen button and its look.
//
// Button listens to its collider button (STColliderButton) and turns the events into a one-frame state
// that other components poll in their Update: a tap reads DOWN for one frame, PRESSED while held,
// RELEASED for one frame, then NORMAL. The states settle in LateUpdate, after every Update, so the
// bars (created after the touch service, so updated after it) see each state exactly once.
//
// ButtonView, on a child of the button's object, slides the button in and out, dips it when pressed,
// springs it back when released, raises it while selected and swells it while held.
//
// Lifecycle: a button starts disabled (its collider button ignores touches) and is enabled by whoever
// shows it. Its collider button gets the interface camera and its events are subscribed on the first
// frame.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "src/input/STTouch.h"

namespace engine {
class AnimationCurve;
class Material;
class Transform;
}  // namespace engine

namespace florimo {

class ButtonView;
class STColliderButton;

// Whether the parental gate is on screen; the service shell sets the query. Buttons ignore the back key
// while it is.
inline bool (*ParentalGateVisible)() = nullptr;
[[nodiscard]] inline bool GateShown() { return ParentalGateVisible && ParentalGateVisible(); }

// Interface materials fade by "_Alpha"; the built-in transparent shader (placeholder looks) reads the
// alpha of "_Color" instead.
void SetInterfaceAlpha(engine::Material* m, float alpha);

enum class ButtonState { PRESSED = 0, NORMAL = 1, RELEASED = 2, DOWN = 3, MOUSEOUT = 4, MOUSEENTER = 5, MOUSEMOVE = 6 };
[[nodiscard]] const char* ButtonStateName(ButtonState s);

class Button : public engine::Component {
public:
    using BackCheck = engine::Event<>;

    // --- Scene values ---
    engine::Ref<STColliderButton> TouchButton;
    bool animateSelectedTarget = true;
    engine::Ref<engine::Transform> SelectedTarget;  // the part that wobbles while selected

    // --- State ---
    engine::Ref<ButtonView> view;  // set by the view at its start
    engine::Transform* trans = nullptr;
    ButtonState state = ButtonState::NORMAL;
    bool Selected = false;
    std::shared_ptr<STTouch> touch;  // the record of the last press, in, out or move event
    bool ToolBarActive = false;
    engine::Quaternion originalRotation{1, 0, 0, 0};
    float rotationTime = 0;
    engine::Vector3 originalPosition{0};
    engine::Vector3 pressedPosition{0};
    BackCheck OnDoBack;  // raised by the back key
    bool releaseTouch = false;

    // --- Control ---
    virtual void Enable();
    virtual void Disable();
    [[nodiscard]] bool IsEnabled() const;
    // Shown and hidden by whoever owns the button; the base only enables and disables it.
    virtual void Show() { Enable(); }
    virtual void Hide() { Disable(); }
    // Lets the finger go so that this frame's drag-out ends as a release.
    void ReleaseTouch();
    void CaptureTouch(const std::shared_ptr<STTouch>& t);

    // --- Queries ---
    [[nodiscard]] bool OnPress() const { return state == ButtonState::DOWN; }
    [[nodiscard]] bool OnPressRelease() const { return state == ButtonState::RELEASED; }
    [[nodiscard]] bool OnPressOut() const { return state == ButtonState::MOUSEOUT; }
    [[nodiscard]] bool OnPressIn() const { return state == ButtonState::MOUSEENTER; }
    [[nodiscard]] bool OnPresseMove() const { return state == ButtonState::MOUSEMOVE; }
    [[nodiscard]] bool Pressed() const { return state == ButtonState::PRESSED; }

    // The one-frame states settle (also called by tests).
    void Settle();

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

protected:
    // Which collider events the button hears: all six, or press, release, cancel and mouse-out only.
    virtual bool HearsMouseMoves() const { return true; }
    // The per-frame step: the back key and the selection wobble. Buttons with their own step replace it.
    virtual void ButtonUpdate() { BaseStep(); }
    void BaseStep();
    void BackKey();
    void Wobble();

private:
    void Subscribe();
    engine::Subscription onPress, onRelease, onCancel, onOut, onIn, onMove;
    bool subscribed = false;
};

class ButtonView : public engine::Component {
public:
    // --- Scene values ---
    float PressedAnimationDuration = 0.5f;
    float SelectedAnimationDuration = 0.5f;  // not read
    float HidePosition = 1;
    float ShowPosition = 0;
    bool IgnoreAnimations = false;
    float PressedDisplacement = -0.1f;
    float SelectedDisplacement = 0.1f;
    float PressedScale = 1;  // relative before the start, absolute after it

    // --- State ---
    float animationDuration = 1;
    float animationTime = 0;
    engine::Vector3 normalPosition{0}, hidePosition{0}, pressedPosition{0}, selectedPosition{0}, targetPosition{0},
        originalPosition{0};
    engine::Ref<Button> button;
    engine::Transform* trans = nullptr;
    float pressedLerp = 0;
    float normalScale = 1;
    bool pressed = false, released = false, introOutroFlag = false;

    void Show(float duration);
    void Hide(float duration);
    [[nodiscard]] bool FinishedAnimating() const;
    [[nodiscard]] bool Hidden() const { return started && targetPosition == hidePosition; }

    void Start() override;
    void Update() override;

private:
    void StartView();
    void MoveTo(const engine::Vector3& target, float duration);
    [[nodiscard]] const engine::AnimationCurve* Curve(bool intro) const;
    bool started = false;
    bool intro = false;  // the show/hide move under way is a show
};

}  // namespace florimo
