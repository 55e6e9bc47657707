/*
 * Follows fingers from press to release and reports a swipe once two of them have travelled the
 * same way. The touch service's callback only adds fingers; Update removes the released ones first
 * and then measures the first two that remain. The swiped flag holds back further reports until
 * fewer than two fingers are left.
 */
#include "src/service/TwoFingerSwipe.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "src/input/SimplyTouch.h"

namespace florimo {

void TwoFingerSwipe::OnEnable() {
    if (SimplyTouch* st = SimplyTouch::Instance()) {
        st->AddTouchDelegate<&TwoFingerSwipe::onTouch>(*this, HandlerPriority);
        registered = true;
    }
}

void TwoFingerSwipe::OnDisable() {
    if (SimplyTouch* st = SimplyTouch::Instance(); st && registered) st->RemoveTouchDelegate<&TwoFingerSwipe::onTouch>(*this);
    registered = false;
    fingers.clear();
    swiped = false;
}

void TwoFingerSwipe::onTouch(const STTouchList& touches) {
    for (const auto& t : touches) {
        if (!t || t->State != STTouchState::Press) continue;
        bool known = false;
        for (const Finger& f : fingers) known = known || f.touch == t;
        // A record still in its press state on a later call is already followed and must not be
        // counted twice.
        if (known) continue;
        t->Used = true;
        // A new finger starts the gesture's measure again for every finger.
        for (Finger& f : fingers) f.start = f.touch->Position;
        fingers.push_back({t, engine::Time::time, t->Position});
        OnFingerDown.Invoke(TouchCount());
    }
}

void TwoFingerSwipe::Update() {
    if (!registered) OnEnable();  // the touch service came after this recogniser
    for (size_t i = 0; i < fingers.size();) {
        const std::shared_ptr<STTouch> t = fingers[i].touch;
        if (t->State != STTouchState::Release) {
            ++i;
            continue;
        }
        const int before = TouchCount();
        const float held = engine::Time::time - fingers[i].downAt;
        // The finger is erased before the event, so a handler calling TouchCount sees the
        // remaining ones. The index stays put because the next finger moves into this slot.
        fingers.erase(fingers.begin() + static_cast<long>(i));
        if (fingers.size() < 2) swiped = false;
        OnFingerUp.Invoke(before, t->Position, held);
        // A handler may have disabled this component, which empties the list.
        if (!IsActiveAndEnabled()) return;
    }
    if (swiped || fingers.size() < 2) return;
    // Both of the first two fingers moved far enough, the same way.
    const float dpi = engine::Input::dpi() > 0 ? engine::Input::dpi() : 160;
    // At 320 dpi the 60 units become 120 in screen positions.
    const float need = MinDistance * dpi / 160;
    int direction = 0;
    engine::Vector2 sum(0);
    for (int k = 0; k < 2; ++k) {
        const engine::Vector2 d = fingers[k].touch->Position - fingers[k].start;
        if (std::hypot(d.x, d.y) < need) return;
        // The larger axis wins and a tie counts as horizontal: (30, -80) is Down, (50, -50) is
        // Right.
        const int dir = std::abs(d.x) >= std::abs(d.y) ? (d.x > 0 ? Right : Left) : (d.y > 0 ? Up : Down);
        if (k == 1 && dir != direction) return;
        direction = dir;
        sum += d;
    }
    swiped = true;
    const float since = engine::Time::time - std::max(fingers[0].downAt, fingers[1].downAt);
    // Half the sum is the average path: 100 and 140 to the right in 0.5 seconds give 240 per
    // second.
    const engine::Vector2 velocity = since > 0 ? sum * (0.5f / since) : engine::Vector2(0);
    OnSwipe.Invoke(fingers[0].start, direction, velocity);
}

}  // namespace florimo
