/*
 * Converts between key codes and their text names, using one table indexed by code plus a short
 * list of extra spellings that are accepted but never returned.
 */
#include "engine/input/KeyCode.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace engine {
namespace {
// The order must match the KeyCode enum, since the index is the code: "0" is entry 16, as is
// Alpha0. A missing entry would shift the later names and leave an empty one at the end.
constexpr std::array<std::string_view, KeyCodeCount> names = {
    "", "backspace", "tab", "return", "escape", "space", "delete", "insert", "home", "end", "pageup",
    "pagedown", "up", "down", "left", "right",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u",
    "v", "w", "x", "y", "z",
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12",
    "leftshift", "rightshift", "leftcontrol", "rightcontrol", "leftalt", "rightalt",
    "minus", "equals", "comma", "period", "slash", "keypadplus", "keypadminus"};

struct Alias {
    std::string_view name;
    KeyCode key;
};
constexpr Alias aliases[] = {{"back", KeyCode::Escape}, {"enter", KeyCode::Return},
                             {"esc", KeyCode::Escape},  {"alt", KeyCode::LeftAlt},
                             {"shift", KeyCode::LeftShift}, {"ctrl", KeyCode::LeftControl}};
}  // namespace

KeyCode KeyCodeFromName(std::string_view name) {
    std::string lower(name);
    // Taking unsigned char matters because tolower is undefined for negative char values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower.empty()) return KeyCode::None;
    for (int i = 1; i < KeyCodeCount; ++i)
        if (names[i] == lower) return static_cast<KeyCode>(i);
    // Tried only after the main names: "ESC" becomes "esc", misses the table and resolves here to
    // Escape.
    for (const Alias& a : aliases)
        if (a.name == lower) return a.key;
    return KeyCode::None;
}

std::string_view KeyCodeName(KeyCode key) {
    const int i = static_cast<int>(key);
    return i > 0 && i < KeyCodeCount ? names[i] : std::string_view{};
}

}  // namespace engine
