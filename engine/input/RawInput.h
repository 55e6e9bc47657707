#pragma once
// The events an input source reports between two frames, and how they become the next snapshot.
//
// Sources push platform events in the order they happened; BuildFrame turns them into an InputState.
// Each finger, mouse button and key changes at most once per frame: when a finger goes down and up
// (or a key is tapped) between two frames, the frame shows the press and the next frame the release,
// so that every press can be seen by code that polls once per frame. Later events of the same finger,
// button or key wait for the next frame in order.
// Losing the foreground (ApplicationPause(true)) cancels every finger and releases buttons and keys.
#include <bitset>
#include <vector>

#include "engine/input/Input.h"

namespace engine {

class RawInput {
public:
    // Positions in pixels, origin bottom-left.
    void FingerDown(int fingerId, Vector2 position);
    void FingerMove(int fingerId, Vector2 position);
    void FingerUp(int fingerId, Vector2 position);
    void FingerUp(int fingerId);  // where it last was
    void FingerCancel(int fingerId);
    void MouseMove(Vector2 position);
    void MouseButtonChange(int button, bool down);
    void Scroll(Vector2 delta);
    void KeyChange(KeyCode key, bool down);
    // The application lost (true) or regained (false) the foreground.
    void ApplicationPause(bool paused);

    // Builds the next snapshot into state (its deviceType, touchSupported, mousePresent and dpi are
    // kept) from the events queued since the last call; `now` is the unscaled time in seconds.
    // pauseChanges receives the pause events met, in order.
    void BuildFrame(InputState& state, float now, std::vector<bool>& pauseChanges);

    [[nodiscard]] bool HasQueuedEvents() const { return !queue.empty(); }
    [[nodiscard]] int FingersDown() const { return static_cast<int>(fingers.size()); }

    // Taps count as one series while each begins within this time after the previous one ended, near it.
    static constexpr float MultiTapSeconds = 0.4f;
    static constexpr float TapMaxSeconds = 0.5f;   // longer presses are no taps
    static constexpr float TapSlopInches = 0.25f;  // nor are presses that travel farther

private:
    enum class Kind { FingerDown, FingerMove, FingerUp, FingerCancel, MouseMove, MouseButton, Scroll, Key, Pause };
    struct Event {
        Kind kind;
        int id = 0;  // finger id, button or key code
        Vector2 value{0, 0};
        bool flag = false;  // down / paused
    };
    enum class End { None, Ended, Cancelled };
    struct Finger {
        int id = 0;
        Vector2 position{0, 0};
        Vector2 reported{0, 0};  // position of the last snapshot
        Vector2 startPosition{0, 0};
        float startTime = 0;
        float lastReportTime = 0;
        int tapCount = 1;
        bool began = false;  // went down since the last snapshot
        End end = End::None;
    };
    struct FrameMarks;

    void Apply(const Event& e, FrameMarks& marks, InputState& state, float now, std::vector<Event>& later,
               std::vector<bool>& pauseChanges);
    [[nodiscard]] Finger* Find(int id);
    [[nodiscard]] float TapSlopPixels(const InputState& state) const;

    std::vector<Event> queue;
    std::vector<Finger> fingers;  // in the order they went down
    std::bitset<MouseButtonCount> buttons;
    std::bitset<KeyCodeCount> keys;
    Vector2 mouse{0, 0};
    struct {
        bool valid = false;
        Vector2 position{0, 0};
        float time = 0;
        int count = 0;
    } lastTap;
};

}  // namespace engine
