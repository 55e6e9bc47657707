#pragma once
// Input from SDL2: fingers (SDL_FINGER* events, not the mouse events SDL makes from them), mouse,
// keyboard, and the application's pause and resume (focus lost, minimised, sent to the background).
//
// Two ways to feed it:
//  - The window's event loop hands it every SDL event with HandleEvent (it copies what is input and
//    ignores the rest), and the InputSystem calls Poll once per frame to turn them into the snapshot.
//  - With pumpEvents set, Poll empties SDL's queue itself (SDL_PollEvent) and also asks the runtime
//    to quit on SDL_QUIT; for a window that only watches the queue (SdlWindow with
//    SetEventQueueReadElsewhere(true)) or for runs without a window.
// Coordinates become screen pixels with the origin at the bottom-left: finger positions are
// normalised by SDL and scaled by Screen::width/height; mouse positions are scaled from window
// coordinates to drawable pixels.
#include <cstdint>
#include <vector>

#include "engine/input/InputSource.h"
#include "engine/input/KeyCode.h"

union SDL_Event;

namespace engine {

struct SdlInputSettings {
    bool pumpEvents = false;
    // Touch mode on a computer without a touch screen: SDL reports the left mouse button as a finger.
    bool mouseAsFinger = false;
    // Focus loss and minimising pause the application (Runtime::SetApplicationPaused).
    bool pauseOnFocusLoss = true;
};

class SdlInputSource final : public InputSource {
public:
    explicit SdlInputSource(SdlInputSettings settings = {});
    ~SdlInputSource() override;
    SdlInputSource(const SdlInputSource&) = delete;
    SdlInputSource& operator=(const SdlInputSource&) = delete;

    // Takes one event from the window's loop; true when it is one this source reads.
    bool HandleEvent(const SDL_Event& event);
    void Poll(RawInput& raw) override;
    [[nodiscard]] bool DeliversTouches() const override;

    [[nodiscard]] bool Paused() const { return focusLost || minimised || background; }

    // SDL's key symbol to ours (KeyCode::None for keys the game does not read).
    [[nodiscard]] static KeyCode TranslateKey(int32_t sdlKey);

private:
    void Translate(const SDL_Event& e, RawInput& raw);
    [[nodiscard]] int FingerIndex(int64_t touchId, int64_t fingerId, bool create);

    SdlInputSettings settings;
    std::vector<SDL_Event> pending;
    struct FingerSlot {
        int64_t touchId, fingerId;
        int id;
    };
    std::vector<FingerSlot> fingers;
    bool focusLost = false;
    bool minimised = false;
    bool background = false;
    bool reportedPaused = false;
    bool eventsInitialised = false;
};

}  // namespace engine
