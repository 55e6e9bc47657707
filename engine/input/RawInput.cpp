/*
 * Queues input events as they arrive and folds them into one InputState per frame. BuildFrame
 * replays the queue through Apply, which updates the held fingers, buttons and keys, then copies
 * that lasting state into the snapshot. A finger, button or key may go down or up only once per
 * frame; later changes return to the queue, so a quick press and release shows up as two frames
 * rather than vanishing.
 */
#include "engine/input/RawInput.h"

#include <algorithm>

namespace engine {

// What already changed this frame; later events of the same thing wait for the next frame.
struct RawInput::FrameMarks {
    std::vector<int> fingers;
    std::bitset<MouseButtonCount> buttons;
    std::bitset<KeyCodeCount> keys;
    [[nodiscard]] bool Finger(int id) const { return std::find(fingers.begin(), fingers.end(), id) != fingers.end(); }
};

void RawInput::FingerDown(int id, Vector2 p) { queue.push_back({Kind::FingerDown, id, p}); }
void RawInput::FingerMove(int id, Vector2 p) { queue.push_back({Kind::FingerMove, id, p}); }
// The flag says whether the lift carries a position; without one, Apply keeps the finger's last
// known place.
void RawInput::FingerUp(int id, Vector2 p) { queue.push_back({Kind::FingerUp, id, p, true}); }
void RawInput::FingerUp(int id) { queue.push_back({Kind::FingerUp, id, {}, false}); }
void RawInput::FingerCancel(int id) { queue.push_back({Kind::FingerCancel, id}); }
void RawInput::MouseMove(Vector2 p) { queue.push_back({Kind::MouseMove, 0, p}); }
void RawInput::MouseButtonChange(int button, bool down) {
    // Range is checked on entry because applyPress indexes its arrays with the id unchecked.
    // KeyChange does the same for keys.
    if (button >= 0 && button < MouseButtonCount) queue.push_back({Kind::MouseButton, button, {}, down});
}
void RawInput::Scroll(Vector2 delta) { queue.push_back({Kind::Scroll, 0, delta}); }
void RawInput::KeyChange(KeyCode key, bool down) {
    if (key > KeyCode::None && key < KeyCode::Count) queue.push_back({Kind::Key, static_cast<int>(key), {}, down});
}
void RawInput::ApplicationPause(bool paused) { queue.push_back({Kind::Pause, 0, {}, paused}); }

RawInput::Finger* RawInput::Find(int id) {
    for (Finger& f : fingers)
        if (f.id == id) return &f;
    return nullptr;
}

float RawInput::TapSlopPixels(const InputState& state) const {
    // An unknown density (0) counts as 96, and the 8-pixel floor keeps the tolerance usable on
    // low-density screens.
    const float dpi = state.dpi > 0 ? state.dpi : 96.0f;
    return std::max(8.0f, dpi * TapSlopInches);
}

void RawInput::Apply(const Event& e, FrameMarks& marks, InputState& state, float now, std::vector<Event>& later,
                     std::vector<bool>& pauseChanges) {
    // A button or key going down or up: a second change in the same frame waits for the next one.
    const auto applyPress = [&](auto& held, auto& marked, auto& pressed, auto& released) {
        const auto i = static_cast<size_t>(e.id);
        // If a key goes down and up within one frame, the down is applied now and the up is
        // replayed next frame, where it sets keysReleased.
        if (marked[i]) {
            later.push_back(e);
            return;
        }
        // A repeated "down" of something already held changes nothing and leaves no mark, so a
        // real release can still follow this frame.
        if (held[i] == e.flag) return;
        held[i] = e.flag;
        (e.flag ? pressed : released)[i] = true;
        marked[i] = true;
    };
    switch (e.kind) {
        case Kind::FingerDown:
        case Kind::FingerMove:
        case Kind::FingerUp:
        case Kind::FingerCancel: {
            // Only going down or ending marks a finger. Moves before a lift all apply in this
            // frame, the last one winning, while a move after the touch-down waits, so Began
            // reports the place first touched.
            if (marks.Finger(e.id)) {
                later.push_back(e);
                return;
            }
            Finger* f = Find(e.id);
            if (e.kind == Kind::FingerDown) {
                if (f) {  // a second "down" of a finger that is down: only a move
                    f->position = e.value;
                    return;
                }
                Finger n;
                n.id = e.id;
                n.position = n.reported = n.startPosition = e.value;
                n.startTime = n.lastReportTime = now;
                n.began = true;
                // The gap runs from the previous tap's lift to this touch-down. If it is short and
                // close enough, a count of 1 becomes 2; otherwise counting restarts at 1.
                const bool series = lastTap.valid && now - lastTap.time <= MultiTapSeconds &&
                                    glm::distance(e.value, lastTap.position) <= TapSlopPixels(state);
                n.tapCount = series ? lastTap.count + 1 : 1;
                fingers.push_back(n);
                marks.fingers.push_back(e.id);
                return;
            }
            if (!f) return;  // never went down (or was cancelled): nothing to move or lift
            if (e.kind == Kind::FingerMove) {
                f->position = e.value;
                return;
            }
            if (e.kind == Kind::FingerUp && e.flag) f->position = e.value;
            // The finger stays in the list, only flagged, so that BuildFrame can report its final
            // phase before removing it.
            f->end = e.kind == Kind::FingerUp ? End::Ended : End::Cancelled;
            marks.fingers.push_back(e.id);
            return;
        }
        case Kind::MouseMove:
            mouse = e.value;
            return;
        case Kind::MouseButton:
            applyPress(buttons, marks.buttons, state.mousePressed, state.mouseReleased);
            return;
        case Kind::Scroll:
            state.mouseScrollDelta += e.value;
            return;
        case Kind::Key:
            applyPress(keys, marks.keys, state.keysPressed, state.keysReleased);
            return;
        case Kind::Pause:
            pauseChanges.push_back(e.flag);
            if (!e.flag) return;
            // The platform no longer reports what is held while the game is in the background.
            for (const Finger& f : std::vector<Finger>(fingers))
                if (f.end == End::None) Apply({Kind::FingerCancel, f.id}, marks, state, now, later, pauseChanges);
            // Releases go through Apply like ordinary events, so a button that went down in this
            // same frame has its release deferred to the next.
            for (int b = 0; b < MouseButtonCount; ++b)
                if (buttons[static_cast<size_t>(b)])
                    Apply({Kind::MouseButton, b, {}, false}, marks, state, now, later, pauseChanges);
            for (int k = 1; k < KeyCodeCount; ++k)
                if (keys[static_cast<size_t>(k)]) Apply({Kind::Key, k, {}, false}, marks, state, now, later, pauseChanges);
            return;
    }
}

void RawInput::BuildFrame(InputState& state, float now, std::vector<bool>& pauseChanges) {
    // The state passed in may hold last frame's values, so per-frame fields are cleared first;
    // otherwise scroll steps would add up and Down flags would stick.
    state.touches.clear();
    state.mousePressed = {};
    state.mouseReleased = {};
    state.keysPressed.reset();
    state.keysReleased.reset();
    state.mouseScrollDelta = {0, 0};

    FrameMarks marks;
    std::vector<Event> later;
    std::vector<Event> events;
    events.swap(queue);
    for (const Event& e : events) Apply(e, marks, state, now, later, pauseChanges);
    // Deferred events keep their order and come before whatever is pushed for the next frame.
    queue = std::move(later);

    for (size_t i = 0; i < MouseButtonCount; ++i) state.mouseDown[i] = buttons[i];
    state.keysDown = keys;
    state.mousePosition = mouse;

    const float slop = TapSlopPixels(state);
    for (Finger& f : fingers) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        t.tapCount = f.tapCount;
        // A finger that began this frame cannot also have ended, because its mark deferred the
        // lift. Its deltas keep their zero defaults.
        if (f.began) {
            t.phase = TouchPhase::Began;
            f.began = false;
        } else {
            // Measured from the last reported position, so several moves add up: reported at x =
            // 10, then moved to 14 and 20, gives 10.
            t.deltaPosition = f.position - f.reported;
            t.deltaTime = now - f.lastReportTime;
            if (f.end == End::Ended)
                t.phase = TouchPhase::Ended;
            else if (f.end == End::Cancelled)
                t.phase = TouchPhase::Cancelled;
            else
                t.phase = t.deltaPosition != Vector2(0, 0) ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        f.reported = f.position;
        f.lastReportTime = now;
        state.touches.push_back(t);
        if (f.end == End::Ended) {
            // A tap must be short and end near where it started. A long press or drag clears
            // lastTap, so the next tap counts as 1; a cancelled finger leaves it untouched.
            const bool tap = now - f.startTime <= TapMaxSeconds && glm::distance(f.position, f.startPosition) <= slop;
            lastTap.valid = tap;
            if (tap) {
                lastTap.position = f.position;
                lastTap.time = now;
                lastTap.count = f.tapCount;
            }
        }
    }
    // Ended and cancelled fingers go only after being listed, so each final phase appears in one
    // frame and the id is free for a new touch in the next.
    std::erase_if(fingers, [](const Finger& f) { return f.end != End::None; });
}

}  // namespace engine
