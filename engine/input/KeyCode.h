#pragma once
// Keys the game and its tools read. Escape doubles as the device's back key.
#include <cstdint>
#include <string_view>

namespace engine {

enum class KeyCode : uint16_t {
    None = 0,
    Backspace, Tab, Return, Escape, Space, Delete, Insert, Home, End, PageUp, PageDown,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    Minus, Equals, Comma, Period, Slash, KeypadPlus, KeypadMinus,
    Count
};

inline constexpr int KeyCodeCount = static_cast<int>(KeyCode::Count);

// Lower-case names as input scripts write them: "a", "7", "escape" (also "back"), "space", "return"
// (also "enter"), "leftalt", "f5", "up" ... KeyCode::None for an unknown name.
[[nodiscard]] KeyCode KeyCodeFromName(std::string_view name);
// The canonical name of a key ("" for None).
[[nodiscard]] std::string_view KeyCodeName(KeyCode key);

}  // namespace engine
