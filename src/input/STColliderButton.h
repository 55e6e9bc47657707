#pragma once
// A collider in the scene as a touch target: claims a finger whose ray from the button's camera hits
// the collider, follows it while held and decides at the lift between release and cancel.
//
// The button registers its OnTouch with the touch service on its first frame, at Priority, and
// removes it when destroyed. It processes lists only between Enable and Disable (off at creation).
// Hit test: a ray from MainCamera through the record's Position, against this object's collider
// alone, up to 100 units.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "src/input/STTouch.h"

namespace engine {
class Camera;
class Collider;
}  // namespace engine

namespace florimo {

class STColliderButton : public engine::Component {
public:
    // Subscribers get the button and the record involved (null for release and cancel).
    using STColliderButtonEvent = engine::Event<STColliderButton&, const std::shared_ptr<STTouch>&>;
    static constexpr float MaxRayDistance = 100;

    // --- Scene values ---
    bool AllowRollover = false;  // a finger already down may be captured when it slides on, claimed or not
    bool AllowRollout = false;   // a lift outside the collider still counts as a release
    bool AllowMouseout = false;  // while held, track in/out and raise Mousein, Mouseout and MouseMove
    engine::Ref<engine::Camera> MainCamera;  // null: the touch service's camera, taken on the first frame
    int Priority = 0;
    int HolderLayer = 0;  // not read by the button

    // True when the captured record was already held (slid on) rather than pressed on the button.
    bool Rollover = false;

    STColliderButtonEvent OnSTColliderButtonRelease;
    STColliderButtonEvent OnSTColliderButtonCancel;
    STColliderButtonEvent OnSTColliderButtonPress;
    STColliderButtonEvent OnSTColliderButtonMouseout;
    STColliderButtonEvent OnSTColliderButtonMousein;
    STColliderButtonEvent OnSTColliderButtonMouseMove;

    // --- Queries and control ---
    [[nodiscard]] bool IsDown() const { return touch != nullptr; }
    [[nodiscard]] const std::shared_ptr<STTouch>& HeldTouch() const { return touch; }
    [[nodiscard]] bool IsInside() const { return isInside; }
    [[nodiscard]] bool IsTouchEnabled() const { return touchEnabled; }
    [[nodiscard]] engine::Collider* Collider() const { return coll.Get(); }

    void Enable() { touchEnabled = true; }
    // Lets go of a held record (clearing its Used) without an event, and stops processing.
    void Disable();
    // Lets go of a held record (clearing its Used) and raises Mouseout with it (or with none).
    void ReleaseTouch();
    // Processes a list holding only this record: a finger handed over by its owner.
    void CaptureTouch(const std::shared_ptr<STTouch>& touch);

    // The touch service's handler.
    void OnTouch(const STTouchList& touches);
    // The same, for owners that call the button themselves.
    void OnPriorityTouch(const STTouchList& touches);

    // True if the ray through the record hits the collider.
    [[nodiscard]] bool HitTest(const STTouch& touch) const;

    void Start() override;
    void OnDestroy() override;

private:
    void Process(const STTouchList& touches);
    void ProcessHeld();
    void Capture(const std::shared_ptr<STTouch>& touch, bool setHolder);

    engine::Ref<engine::Collider> coll;
    std::shared_ptr<STTouch> touch;
    bool isInside = false;
    bool touchEnabled = false;
    bool registered = false;
};

}  // namespace florimo
