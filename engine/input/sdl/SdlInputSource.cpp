/*
 * Collects SDL events and turns them into RawInput calls once per frame. Events arrive through
 * HandleEvent, called by the window's loop or by Poll itself when it pumps SDL's queue, and wait
 * in a list. Poll translates that list in arrival order and empties it. Fingers get small ids from
 * a slot table that lasts from touch down to lift, while window and application events only set
 * flags. After the whole list is translated, Poll compares those flags with the last state it
 * reported and passes on a pause or resume if they differ.
 */
#include "engine/input/sdl/SdlInputSource.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/RawInput.h"
#include "engine/platform/Screen.h"

namespace engine {
namespace {
// Must list every type Translate handles: a type missing here is dropped by HandleEvent and never
// gets that far.
bool IsInputEvent(uint32_t type) {
    switch (type) {
        case SDL_FINGERDOWN: case SDL_FINGERUP: case SDL_FINGERMOTION:
        case SDL_MOUSEMOTION: case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: case SDL_MOUSEWHEEL:
        case SDL_KEYDOWN: case SDL_KEYUP: case SDL_WINDOWEVENT:
        case SDL_APP_WILLENTERBACKGROUND: case SDL_APP_DIDENTERBACKGROUND:
        case SDL_APP_WILLENTERFOREGROUND: case SDL_APP_DIDENTERFOREGROUND:
            return true;
        default:
            return false;
    }
}

// Window coordinates (origin top-left) to drawable pixels with the origin at the bottom-left.
Vector2 MousePixels(uint32_t windowId, int x, int y) {
    // The scale stays 1 when the event names no window, the window is gone or its size is zero,
    // which also avoids a division by zero.
    float sx = 1, sy = 1;
    if (SDL_Window* w = windowId ? SDL_GetWindowFromID(windowId) : nullptr) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        if (ww > 0 && wh > 0) {
            sx = static_cast<float>(Screen::width) / static_cast<float>(ww);
            sy = static_cast<float>(Screen::height) / static_cast<float>(wh);
        }
    }
    // For an 800x600 window drawn at 1600x1200, the point (50, 100) becomes (100, 1000): both axes
    // double, then y is counted from the bottom.
    return {static_cast<float>(x) * sx, static_cast<float>(Screen::height) - static_cast<float>(y) * sy};
}

// SDL numbers the middle button before the right one, the engine the other way round, so the value
// cannot just be shifted. Other buttons give -1.
int ButtonIndex(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}
}  // namespace

SdlInputSource::SdlInputSource(SdlInputSettings s) : settings(s) {
    // The hint makes SDL send finger events for the mouse under the touch id SDL_MOUSE_TOUCHID,
    // which Translate looks for.
    if (settings.mouseAsFinger) SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
    if (settings.pumpEvents) {
        // SDL counts subsystem starts, so the destructor must give back exactly one, and only if
        // this one succeeded. After a failure Poll skips the pumping but still translates what
        // HandleEvent was given.
        eventsInitialised = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
        if (!eventsInitialised) Log::Error(std::string("input: SDL events unavailable: ") + SDL_GetError());
    }
}

SdlInputSource::~SdlInputSource() {
    if (settings.mouseAsFinger) SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (eventsInitialised) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// Asks SDL at each call, so the answer can change when a touch device appears.
bool SdlInputSource::DeliversTouches() const { return settings.mouseAsFinger || SDL_GetNumTouchDevices() > 0; }

// Only stores a copy; fingers, keys and pause flags change in the next Poll.
bool SdlInputSource::HandleEvent(const SDL_Event& e) {
    if (!IsInputEvent(e.type)) return false;
    pending.push_back(e);
    return true;
}

void SdlInputSource::Poll(RawInput& raw) {
    if (settings.pumpEvents && eventsInitialised) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // SDL_QUIT is not an input event, so HandleEvent would drop it; it has to be caught
            // here.
            if (e.type == SDL_QUIT && Runtime::Exists()) Runtime::Current().Quit();
            HandleEvent(e);
        }
    }
    for (const SDL_Event& e : pending) Translate(e, raw);
    pending.clear();
    // Compared once after all events, so focus lost and regained within one Poll reports nothing.
    // With pauseOnFocusLoss off the flags are still tracked, but no pause is reported, not even
    // for the background.
    if (settings.pauseOnFocusLoss && Paused() != reportedPaused) {
        reportedPaused = Paused();
        raw.ApplicationPause(reportedPaused);
    }
}

// SDL identifies a finger by device and finger id together, so both must match. Without create, an
// unknown finger gives -1.
int SdlInputSource::FingerIndex(int64_t touchId, int64_t fingerId, bool create) {
    for (const FingerSlot& f : fingers)
        if (f.touchId == touchId && f.fingerId == fingerId) return f.id;
    if (!create) return -1;
    // The smallest id not in use, as touch screens number their fingers.
    int id = 0;
    while (std::any_of(fingers.begin(), fingers.end(), [id](const FingerSlot& f) { return f.id == id; })) ++id;
    // With ids 0 and 2 held, a new finger gets 1.
    fingers.push_back({touchId, fingerId, id});
    return id;
}

void SdlInputSource::Translate(const SDL_Event& e, RawInput& raw) {
    switch (e.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const auto& f = e.tfinger;
            // Fingers made from the mouse are dropped unless asked for; otherwise a click would
            // count as both mouse and touch.
            if (f.touchId == SDL_MOUSE_TOUCHID && !settings.mouseAsFinger) return;
            // SDL gives 0 to 1 from the top-left corner: y = 0.25 on a screen 1000 pixels high
            // becomes 750.
            const Vector2 p(f.x * static_cast<float>(Screen::width), (1.0f - f.y) * static_cast<float>(Screen::height));
            // Only a touch down may open a slot. A move or lift of a finger never seen going down
            // is ignored below.
            const int id = FingerIndex(f.touchId, f.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) return;
            if (e.type == SDL_FINGERDOWN) {
                raw.FingerDown(id, p);
            } else if (e.type == SDL_FINGERMOTION) {
                raw.FingerMove(id, p);
            } else {
                raw.FingerUp(id, p);
                // Frees the id only after the lift was passed on. A finger landing next may reuse
                // it, and RawInput keeps the events of one id in order.
                std::erase_if(fingers, [&](const FingerSlot& s) { return s.touchId == f.touchId && s.fingerId == f.fingerId; });
            }
            return;
        }
        case SDL_MOUSEMOTION:
            // SDL also makes mouse events from touches; these are skipped here and for buttons and
            // wheel, as the finger events already cover them.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            raw.MouseMove(MousePixels(e.motion.windowID, e.motion.x, e.motion.y));
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            // Moves the pointer first, so the press happens at its own position even if no motion
            // event came before.
            raw.MouseMove(MousePixels(e.button.windowID, e.button.x, e.button.y));
            const int b = ButtonIndex(e.button.button);
            if (b >= 0) raw.MouseButtonChange(b, e.type == SDL_MOUSEBUTTONDOWN);
            return;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
            // With a flipped wheel direction SDL reports the amounts with opposite sign;
            // multiplying by -1 makes them uniform.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            raw.Scroll(Vector2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)) * flip);
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat of a held key is no change of state, so only the first press and the
            // release go on.
            if (e.key.repeat) return;
            const KeyCode k = TranslateKey(e.key.keysym.sym);
            if (k != KeyCode::None) raw.KeyChange(k, e.type == SDL_KEYDOWN);
            return;
        }
        // These events only set flags; Poll decides whether the combined state has changed.
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST: focusLost = true; break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: focusLost = false; break;
                case SDL_WINDOWEVENT_MINIMIZED: minimised = true; break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED: minimised = false; break;
                default: break;
            }
            return;
        // Both background events set the same flag, so getting one or both makes no difference.
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND: background = true; return;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND: background = false; return;
        default: return;
    }
}

// Works on key symbols, which follow the keyboard layout, not on physical positions. The three
// ranges need KeyCode to number its letters, digits and function keys without gaps and in SDL's
// order: SDLK_c becomes A + 2.
KeyCode SdlInputSource::TranslateKey(int32_t sym) {
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sym - SDLK_0));
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sym - SDLK_F1));
    switch (sym) {
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_RETURN: case SDLK_KP_ENTER: return KeyCode::Return;
        // The Android back button arrives as SDLK_AC_BACK and acts as Escape.
        case SDLK_ESCAPE: case SDLK_AC_BACK: return KeyCode::Escape;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_INSERT: return KeyCode::Insert;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        case SDLK_MINUS: return KeyCode::Minus;
        case SDLK_EQUALS: return KeyCode::Equals;
        case SDLK_COMMA: return KeyCode::Comma;
        case SDLK_PERIOD: return KeyCode::Period;
        case SDLK_SLASH: return KeyCode::Slash;
        case SDLK_KP_PLUS: return KeyCode::KeypadPlus;
        case SDLK_KP_MINUS: return KeyCode::KeypadMinus;
        // Translate drops keys that end up here, so to support a new key, add a case above.
        default: return KeyCode::None;
    }
}

}  // namespace engine
