/*
 * Turns the touch service's records into button events for one collider. Start registers OnTouch;
 * while the button is enabled, each list goes to Process, which either follows the finger already
 * held through ProcessHeld or claims the first record that qualifies through Capture. HitTest
 * decides the claim and, unless AllowRollout is set, the outcome at the lift. The held record is
 * shared with the touch source, so its State and Position change without a new capture.
 */
#include "src/input/STColliderButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "src/input/SimplyTouch.h"

namespace florimo {

void STColliderButton::Start() {
    SimplyTouch* st = SimplyTouch::Instance();
    if (!MainCamera && st) MainCamera = st->MainCamera;
    coll = GetComponent<engine::Collider>();
    if (!coll) engine::Log::Warning("STColliderButton '" + gameObject().Name() + "' has no collider");
    if (st) {
        st->AddTouchDelegate<&STColliderButton::OnTouch>(*this, Priority);
        registered = true;
    } else {
        engine::Log::Warning("STColliderButton '" + gameObject().Name() + "' found no touch service");
    }
}

void STColliderButton::OnDestroy() {
    if (!registered) return;
    if (SimplyTouch* st = SimplyTouch::Instance()) st->RemoveTouchDelegate<&STColliderButton::OnTouch>(*this);
    registered = false;
}

bool STColliderButton::HitTest(const STTouch& t) const {
    const engine::Camera* camera = MainCamera.Get();
    engine::Collider* collider = coll.Get();
    if (!camera || !collider) return false;
    const engine::Ray ray = camera->ScreenPointToRay({t.Position.x, t.Position.y, 0});
    engine::RaycastHit hit;
    return collider->Raycast(ray, hit, MaxRayDistance);
}

void STColliderButton::Disable() {
    // Clearing Used lets SimplyTouch::FilterTouch offer the finger to other handlers again while
    // it is still down.
    if (touch) touch->Used = false;
    touch.reset();
    touchEnabled = false;
}

void STColliderButton::ReleaseTouch() {
    if (touch) touch->Used = false;
    // Raised before the record is forgotten, so a subscriber still sees IsDown().
    const std::shared_ptr<STTouch> held = touch;
    OnSTColliderButtonMouseout.Invoke(*this, held);
    if (touch == held) touch.reset();
}

// Works even while the button is disabled, but the record must still qualify in Process: without
// AllowRollover, a Press that is already Used is refused. If a finger is already held, that one is
// processed and t is ignored.
void STColliderButton::CaptureTouch(const std::shared_ptr<STTouch>& t) {
    if (!t) return;
    Process(STTouchList{t});
}

void STColliderButton::OnTouch(const STTouchList& touches) {
    if (touchEnabled) Process(touches);
}

void STColliderButton::OnPriorityTouch(const STTouchList& touches) {
    if (touchEnabled) Process(touches);
}

void STColliderButton::Process(const STTouchList& touches) {
    // The held finger is not looked up in the list, because a lifted one is missing from it; its
    // own record is read instead. Even an empty list therefore lets the button see the release.
    if (touch) {
        ProcessHeld();
        return;
    }
    const int ownLayer = gameObject().Layer();
    for (const auto& t : touches) {
        if (!t) continue;
        if (AllowRollover) {
            if (t->State == STTouchState::Release) continue;
            if (!HitTest(*t)) continue;
            Capture(t, true);
            return;
        }
        if (t->State == STTouchState::Press && !t->Used) {
            if (!HitTest(*t)) continue;
            Capture(t, true);
            return;
        }
        // A finger whose last holder sat on this button's layer (another button that let it go, or a
        // hand-over) may slide on.
        if (t->State == STTouchState::Hold && t->HolderLayer == ownLayer) {
            if (!HitTest(*t)) continue;
            Capture(t, false);
            return;
        }
    }
}

void STColliderButton::Capture(const std::shared_ptr<STTouch>& t, bool setHolder) {
    touch = t;
    t->Used = true;
    if (setHolder) {
        t->HolderLayer = gameObject().Layer();
        Rollover = t->State == STTouchState::Hold;
    }
    isInside = true;
    // Raised last, when the claim is complete: a subscriber already sees IsDown() and may let go
    // of the record at once.
    OnSTColliderButtonPress.Invoke(*this, t);
}

void STColliderButton::ProcessHeld() {
    // Subscribers may let go of the record (ReleaseTouch, Disable) while an event runs.
    const std::shared_ptr<STTouch> held = touch;
    switch (held->State) {
        case STTouchState::Hold: {
            if (!AllowMouseout) return;
            if (HitTest(*held)) {
                // Without a Mousein subscriber, a finger coming back onto the collider is reported
                // as a MouseMove instead.
                if (!isInside && OnSTColliderButtonMousein.Count() > 0)
                    OnSTColliderButtonMousein.Invoke(*this, held);
                else
                    OnSTColliderButtonMouseMove.Invoke(*this, held);
                isInside = true;
            } else {
                if (isInside) OnSTColliderButtonMouseout.Invoke(*this, held);
                isInside = false;
            }
            return;
        }
        case STTouchState::Release: {
            // The record is dropped only after the event, so IsDown() is still true for
            // subscribers although they are passed null.
            if (HitTest(*held) || AllowRollout)
                OnSTColliderButtonRelease.Invoke(*this, nullptr);
            else
                OnSTColliderButtonCancel.Invoke(*this, nullptr);
            // Its Used stays set until the service's next press. A subscriber may already have taken
            // another finger: keep that one.
            if (touch == held) touch.reset();
            return;
        }
        case STTouchState::Press:
            return;
    }
}

}  // namespace florimo
