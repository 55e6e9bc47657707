#pragma once
// Finger events and two-finger swipes, recognised from the touch service's records. On the desktop
// the mouse source's records stand in for fingers: the left button is one finger, the right button
// (or Left Alt with the left button) a second one at the same place, so holding both buttons and
// dragging is a two-finger swipe.
//
// While enabled it serves the touch service above every other handler and claims each new press, so
// nothing under it (buttons, tools, cameras) sees a finger that went down meanwhile. Records already
// held when it was enabled are left to their holders and are not counted.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "src/input/STTouch.h"

namespace florimo {

class TwoFingerSwipe : public engine::Component {
public:
    // Swipe directions, as flags.
    static constexpr int Right = 1, Left = 2, Up = 4, Down = 8;
    static constexpr int HandlerPriority = 1000;
    // How far both fingers must move, in density-independent units (160 per inch).
    static constexpr float MinDistance = 60;

    engine::Event<int> OnFingerDown;                                  // finger count after it
    engine::Event<int, engine::Vector2, float> OnFingerUp;            // count before, position, seconds held
    engine::Event<engine::Vector2, int, engine::Vector2> OnSwipe;     // start position, direction, velocity

    // Fingers down that this recogniser saw go down.
    [[nodiscard]] int TouchCount() const { return static_cast<int>(fingers.size()); }

    void onTouch(const STTouchList& touches);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Finger {
        std::shared_ptr<STTouch> touch;
        float downAt = 0;
        engine::Vector2 start{0, 0};  // where it was when the gesture's second finger went down
    };
    void Track();
    std::vector<Finger> fingers;
    bool swiped = false;  // this gesture has reported its swipe
    bool registered = false;
};

}  // namespace florimo
