/*
 * Answers touch, mouse and key queries from the shared snapshot, checking each index or code first
 * so that a bad one yields false or a default Touch instead of reading outside an array.
 */
#include "engine/input/Input.h"

#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {
bool ValidButton(int b) { return b >= 0 && b < MouseButtonCount; }
// None and Count are both excluded: the first means no key, the second is one past the last bit.
bool ValidKey(KeyCode k) { return k > KeyCode::None && k < KeyCode::Count; }
}  // namespace

Touch Input::GetTouch(int index) {
    if (index < 0 || index >= touchCount()) {
        Log::Error("Input::GetTouch: index " + std::to_string(index) + " is out of range (" +
                   std::to_string(touchCount()) + " touches)");
        return {};
    }
    return state.touches[static_cast<size_t>(index)];
}

// The check must come first: && stops there, so button 3 never indexes the array.
bool Input::GetMouseButton(int b) { return ValidButton(b) && state.mouseDown[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonDown(int b) { return ValidButton(b) && state.mousePressed[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonUp(int b) { return ValidButton(b) && state.mouseReleased[static_cast<size_t>(b)]; }

bool Input::GetKey(KeyCode k) { return ValidKey(k) && state.keysDown[static_cast<size_t>(k)]; }
bool Input::GetKeyDown(KeyCode k) { return ValidKey(k) && state.keysPressed[static_cast<size_t>(k)]; }
bool Input::GetKeyUp(KeyCode k) { return ValidKey(k) && state.keysReleased[static_cast<size_t>(k)]; }

}  // namespace engine
