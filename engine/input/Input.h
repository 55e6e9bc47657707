#pragma once
// The frame's input, as one snapshot: fingers, mouse, keys, the kind of device and the screen density.
//
// The snapshot is built once per frame in FramePhase::Input by the InputSystem (InputSystem.h) from
// whatever source feeds it (SDL, a script, nothing), and stays the same for the whole frame. Read it
// through the static facade Input; a "Down" or "Up" flag is true during exactly one frame.
// Positions are screen pixels with the origin at the bottom-left corner.
#include <array>
#include <bitset>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

namespace engine {

// --- Snapshot types ---

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger as the platform reports it this frame. A finger is listed from the frame it touches
// (Began) to the frame it lifts (Ended) or the platform gives it up (Cancelled), in the order the
// fingers went down.
struct Touch {
    int fingerId = 0;          // the platform's id; stays the same while the finger is down
    Vector2 position{0, 0};     // pixels, origin bottom-left
    Vector2 deltaPosition{0, 0};  // since the previous frame; zero on Began
    float deltaTime = 0;        // seconds since the previous frame's report of this finger
    int tapCount = 1;           // 2 for the second of two quick taps at one place, and so on
    TouchPhase phase = TouchPhase::Began;
};

enum class DeviceType { Unknown, Handheld, Console, Desktop };

enum class MouseButton { Left = 0, Right = 1, Middle = 2 };
inline constexpr int MouseButtonCount = 3;

struct InputState {
    std::vector<Touch> touches;

    Vector2 mousePosition{0, 0};     // pixels, origin bottom-left
    Vector2 mouseScrollDelta{0, 0};  // wheel steps this frame; y > 0 away from the user
    std::array<bool, MouseButtonCount> mouseDown{};
    std::array<bool, MouseButtonCount> mousePressed{};   // went down this frame
    std::array<bool, MouseButtonCount> mouseReleased{};  // went up this frame

    std::bitset<KeyCodeCount> keysDown;
    std::bitset<KeyCodeCount> keysPressed;
    std::bitset<KeyCodeCount> keysReleased;

    DeviceType deviceType = DeviceType::Desktop;
    bool touchSupported = false;  // the device has a touch screen
    bool mousePresent = true;
    float dpi = 96;               // the screen's dots per inch; 0 when the platform does not say
};

// --- Facade ---

class Input {
public:
    // Fingers on the screen this frame (see Touch).
    [[nodiscard]] static int touchCount() { return static_cast<int>(state.touches.size()); }
    // The index-th finger; an index out of range is logged and answers a default Touch.
    [[nodiscard]] static Touch GetTouch(int index);
    [[nodiscard]] static const std::vector<Touch>& touches() { return state.touches; }
    [[nodiscard]] static bool touchSupported() { return state.touchSupported; }

    [[nodiscard]] static Vector2 mousePosition() { return state.mousePosition; }
    [[nodiscard]] static Vector2 mouseScrollDelta() { return state.mouseScrollDelta; }
    [[nodiscard]] static bool mousePresent() { return state.mousePresent; }
    // Buttons 0 left, 1 right, 2 middle; others are never down.
    [[nodiscard]] static bool GetMouseButton(int button);
    [[nodiscard]] static bool GetMouseButtonDown(int button);
    [[nodiscard]] static bool GetMouseButtonUp(int button);
    [[nodiscard]] static bool GetMouseButton(MouseButton b) { return GetMouseButton(static_cast<int>(b)); }
    [[nodiscard]] static bool GetMouseButtonDown(MouseButton b) { return GetMouseButtonDown(static_cast<int>(b)); }
    [[nodiscard]] static bool GetMouseButtonUp(MouseButton b) { return GetMouseButtonUp(static_cast<int>(b)); }

    [[nodiscard]] static bool GetKey(KeyCode key);
    [[nodiscard]] static bool GetKeyDown(KeyCode key);
    [[nodiscard]] static bool GetKeyUp(KeyCode key);
    [[nodiscard]] static bool anyKey() { return state.keysDown.any(); }
    [[nodiscard]] static bool anyKeyDown() { return state.keysPressed.any(); }

    [[nodiscard]] static DeviceType deviceType() { return state.deviceType; }
    [[nodiscard]] static float dpi() { return state.dpi; }

    // The whole snapshot; valid until the next frame's Input phase.
    [[nodiscard]] static const InputState& State() { return state; }
    // Replaces the snapshot: the InputSystem does it once per frame; tests of consumers may set one.
    static void SetState(InputState s) { state = std::move(s); }
    // Back to "nothing pressed, desktop".
    static void Reset() { state = InputState{}; }

private:
    static inline InputState state;
};

}  // namespace engine
