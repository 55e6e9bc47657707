/*
 * Turns collider events into a polled button state and animates the button's look from it. The
 * event handlers write state and touch, Update runs the back key and the wobble, and LateUpdate
 * moves one-frame states on through Settle. ButtonView links itself to the Button on its parent
 * object and reads that state each frame to choose its next move. Show and Hide slides take
 * priority over reactions to presses.
 */
#include "src/gui/Button.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/AnimationCurve.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "src/foundation/Ease.h"
#include "src/gui/GuiController.h"
#include "src/input/STColliderButton.h"

namespace florimo {
using namespace engine;

void SetInterfaceAlpha(Material* m, float alpha) {
    if (!m) return;
    m->SetFloat("_Alpha", alpha);
    // The whole colour is replaced, so any tint set on such a material becomes white.
    if (m->GetShader() && m->GetShader()->Name() == "Unlit/Transparent") m->SetColor("_Color", Color(1, 1, 1, alpha));
}

const char* ButtonStateName(ButtonState s) {
    switch (s) {
        case ButtonState::PRESSED: return "PRESSED";
        case ButtonState::NORMAL: return "NORMAL";
        case ButtonState::RELEASED: return "RELEASED";
        case ButtonState::DOWN: return "DOWN";
        case ButtonState::MOUSEOUT: return "MOUSEOUT";
        case ButtonState::MOUSEENTER: return "MOUSEENTER";
        case ButtonState::MOUSEMOVE: return "MOUSEMOVE";
    }
    return "?";
}

// --- Button ---

void Button::Awake() {
    trans = &transform();
    if (!TouchButton) TouchButton = GetComponent<STColliderButton>();
    if (Transform* t = SelectedTarget.Get()) {
        originalRotation = t->LocalRotation();
        originalPosition = t->LocalPosition();
        // Scales the height rather than adding to it: y = 2 gives 2.2, while y = 0 gives no lift
        // at all.
        pressedPosition = {originalPosition.x, originalPosition.y * 1.1f, originalPosition.z};
    }
}

void Button::Start() { Subscribe(); }

void Button::Subscribe() {
    STColliderButton* b = TouchButton.Get();
    // Without a collider button the flag stays false, so a later Enable or Start tries again. Once
    // set, it keeps the handlers from being attached twice.
    if (subscribed || !b) return;
    subscribed = true;
    if (const GuiController* gui = GuiController::Instance(); gui && gui->GuiCamera) b->MainCamera = gui->GuiCamera;
    onPress = b->OnSTColliderButtonPress.Subscribe(*this, [this](STColliderButton&, const std::shared_ptr<STTouch>& t) {
        state = ButtonState::DOWN;
        touch = t;
    });
    onRelease = b->OnSTColliderButtonRelease.Subscribe(*this, [this](STColliderButton&, const std::shared_ptr<STTouch>&) {
        state = ButtonState::RELEASED;
    });
    onCancel = b->OnSTColliderButtonCancel.Subscribe(*this, [this](STColliderButton&, const std::shared_ptr<STTouch>&) {
        // A cancel skips RELEASED, so code polling OnPressRelease doesn't take it for a completed
        // tap.
        state = ButtonState::NORMAL;
    });
    onOut = b->OnSTColliderButtonMouseout.Subscribe(*this, [this](STColliderButton&, const std::shared_ptr<STTouch>& t) {
        state = ButtonState::MOUSEOUT;
        touch = t;
    });
    if (!HearsMouseMoves()) return;
    onIn = b->OnSTColliderButtonMousein.Subscribe(*this, [this](STColliderButton&, const std::shared_ptr<STTouch>& t) {
        state = ButtonState::MOUSEENTER;
        touch = t;
    });
    // A move refreshes only the touch record. The state stays as it is, so a held button still
    // reads PRESSED.
    onMove = b->OnSTColliderButtonMouseMove.Subscribe(*this, [this](STColliderButton&, const std::shared_ptr<STTouch>& t) {
        touch = t;
    });
}

void Button::Enable() {
    Subscribe();  // a button shown before its first frame still hears its first press
    if (STColliderButton* b = TouchButton.Get()) b->Enable();
}

void Button::Disable() {
    if (STColliderButton* b = TouchButton.Get()) b->Disable();
}

bool Button::IsEnabled() const {
    const STColliderButton* b = TouchButton.Get();
    return b && b->IsTouchEnabled();
}

void Button::ReleaseTouch() {
    releaseTouch = true;
    if (STColliderButton* b = TouchButton.Get()) b->ReleaseTouch();
}

void Button::CaptureTouch(const std::shared_ptr<STTouch>& t) {
    if (STColliderButton* b = TouchButton.Get()) b->CaptureTouch(t);
}

void Button::Settle() {
    switch (state) {
        case ButtonState::RELEASED: state = ButtonState::NORMAL; break;
        case ButtonState::MOUSEOUT:
            // Leaving the button normally counts as still held. After ReleaseTouch it reads
            // RELEASED for the next frame instead, then NORMAL, and the flag is used up.
            state = releaseTouch ? ButtonState::RELEASED : ButtonState::PRESSED;
            releaseTouch = false;
            break;
        case ButtonState::DOWN:
        case ButtonState::MOUSEENTER:
        case ButtonState::MOUSEMOVE: state = ButtonState::PRESSED; break;
        default: break;
    }
}

void Button::Update() { ButtonUpdate(); }
void Button::LateUpdate() { Settle(); }

void Button::BaseStep() {
    BackKey();
    Wobble();
}

void Button::BackKey() {
    if (!GateShown() && IsEnabled() && OnDoBack.Count() > 0 && Input::GetKeyUp(KeyCode::Escape)) OnDoBack.Invoke();
}

void Button::Wobble() {
    Transform* t = SelectedTarget.Get();
    if (!animateSelectedTarget || !t) return;
    constexpr float pi = std::numbers::pi_v<float>;
    const ButtonView* v = view.Get();
    const bool finished = !v || v->FinishedAnimating();
    float target;
    if (Selected && IsEnabled() && finished) {
        // The target stays one deltaTime ahead, well within the step limit, so the phase advances
        // by one radian per second.
        target = rotationTime + Time::deltaTime;
    } else {
        // The nearest level phase: a multiple of pi.
        const int n = static_cast<int>(rotationTime / (pi / 2));
        // Multiples of pi have a sine of 0, which is the original rotation. A phase of 2.0 gives n
        // = 1 and target pi; 1.0 gives n = 0 and target 0; 5.0 gives n = 3 and target 2 pi.
        target = static_cast<float>((n + 1) / 2) * pi;
    }
    const float step = 15 * Time::deltaTime;
    rotationTime += std::clamp(target - rotationTime, -step, step);
    rotationTime = std::fmod(rotationTime, 2 * pi);
    t->SetLocalRotation(originalRotation * Quat::AngleAxis(10 * std::sin(rotationTime), Vec::Up));
    const Vector3 goal = Selected ? pressedPosition : originalPosition;
    const Vector3 d = goal - t->LocalPosition();
    const float len = glm::length(d);
    const float maxMove = Time::deltaTime;
    // Moves at most one unit per second. The snap to the goal also keeps a zero length out of the
    // division.
    t->SetLocalPosition(len <= maxMove ? goal : t->LocalPosition() + d * (maxMove / len));
}

// --- ButtonView ---

void ButtonView::Start() { StartView(); }

// Runs once, from Start or from an earlier Show or Hide. A second run would multiply PressedScale
// again and take the resting places from an already moved position.
void ButtonView::StartView() {
    if (started) return;
    started = true;
    trans = &transform();
    if (Transform* parent = trans->Parent())
        if (Button* b = parent->gameObject().GetComponent<Button>()) {
            button = b;
            b->view = this;
        }
    const Vector3 u = Vec::Up;
    const float s = trans->LocalScale().y;
    const Vector3 p = trans->LocalPosition();
    normalPosition = p + u * ShowPosition * s;
    // The show and hide distances are scaled by the local y scale: at scale 2, a HidePosition of 1
    // hides the view 2 units lower. The pressed and selected displacements are added unscaled.
    hidePosition = p - u * HidePosition * s;
    pressedPosition = normalPosition + u * PressedDisplacement;
    selectedPosition = normalPosition + u * SelectedDisplacement;
    normalScale = trans->LocalScale().x;
    PressedScale = normalScale * PressedScale;
    pressedLerp = 0;
    targetPosition = p;
    originalPosition = p;
}

// A null result makes the slide linear.
const AnimationCurve* ButtonView::Curve(bool showing) const {
    const GuiController* gui = GuiController::Instance();
    if (!gui) return nullptr;
    return showing ? &gui->buttonIntroCurve : &gui->buttonOutroCurve;
}

void ButtonView::MoveTo(const Vector3& target, float duration) {
    // Starting from the current place lets a new move interrupt a running one without a jump.
    originalPosition = trans->LocalPosition();
    targetPosition = target;
    animationDuration = duration;
    animationTime = 0;
}

void ButtonView::Show(float duration) {
    StartView();
    // An intro begins from the hidden place wherever the view was; Hide starts from where it
    // stands.
    trans->SetLocalPosition(hidePosition);
    const Button* b = button.Get();
    MoveTo(b && b->Selected ? selectedPosition : normalPosition, duration);
    introOutroFlag = true;
    intro = true;
}

void ButtonView::Hide(float duration) {
    StartView();
    MoveTo(hidePosition, duration);
    introOutroFlag = true;
    intro = false;
}

bool ButtonView::FinishedAnimating() const {
    if (!trans) return true;
    // A pending press or release counts as unfinished even when the view is on its target, which
    // holds back the start of the wobble in Button.
    return glm::length(trans->LocalPosition() - targetPosition) < 0.00001f && !pressed && !released;
}

void ButtonView::Update() {
    if (IgnoreAnimations || !started) return;
    const float dt = Time::deltaTime;
    if (introOutroFlag) {
        animationTime += dt;
        const AnimationCurve* curve = Curve(intro);
        // A duration of zero or less goes straight to full progress, avoiding the division.
        const float f = animationDuration > 0 ? std::min(animationTime / animationDuration, 1.0f) : 1.0f;
        const float k = curve ? curve->Evaluate(f) : f;
        trans->SetLocalPosition(originalPosition + (targetPosition - originalPosition) * k);
        if (animationTime >= animationDuration) {
            introOutroFlag = false;
            pressed = false;
        }
        // Button states aren't looked at during a slide.
        return;
    }
    // A hidden view rests here and ignores presses until Show gives it another target.
    if (targetPosition == hidePosition) return;
    const Button* b = button.Get();
    const ButtonState st = b ? b->state : ButtonState::NORMAL;
    const bool selected = b && b->Selected;
    // RELEASED lasts one frame, often less than the dip, so it is remembered here until the dip
    // has ended.
    if (st == ButtonState::RELEASED) released = true;
    if (st == ButtonState::DOWN && !pressed) {
        MoveTo(pressedPosition, 0.1f);
        pressed = true;
        released = false;
    } else if (!pressed) {
        if (released) {
            // With the default 0.5 the spring back takes 0.375 seconds.
            MoveTo(selected ? selectedPosition : normalPosition, PressedAnimationDuration * 0.75f);
            // These two branches follow a change of Selected while the button isn't held.
            // Comparing the target first keeps MoveTo from restarting the move every frame.
            released = false;
        } else if (st != ButtonState::PRESSED && !selected && targetPosition != normalPosition) {
            MoveTo(normalPosition, 0.3f);
        } else if (selected && st != ButtonState::PRESSED && targetPosition != selectedPosition) {
            MoveTo(selectedPosition, 0.1f);
        }
    }
    animationTime += dt;
    const float p = Ease::BackEaseOut(std::min(animationTime, animationDuration), 0, 1, std::max(0.01f, animationDuration));
    // Even a quick tap plays the full 0.1 second dip. Clearing pressed here lets the next frame
    // take the released branch and spring back.
    if (pressed && released && animationTime >= animationDuration) pressed = false;
    trans->SetLocalPosition(originalPosition + (targetPosition - originalPosition) * p);
    const float towards = st == ButtonState::PRESSED ? 1.0f : 0.0f;
    // The swell takes 1/20 of a second each way: at a deltaTime of 0.01 it changes by 0.2 a frame,
    // so five frames complete it.
    pressedLerp += std::clamp(towards - pressedLerp, -20 * dt, 20 * dt);
    // The size taken from the x scale is applied to all three axes.
    trans->SetLocalScale(Vector3(normalScale + (PressedScale - normalScale) * Ease::BackEaseOut(pressedLerp, 0, 1, 1)));
}

}  // namespace florimo
