#pragma once
// Where input comes from: the platform (sdl/SdlInputSource.h), a script (ScriptedInputSource.h), or
// nothing. The InputSystem polls its source once per frame.
namespace engine {

class RawInput;

class InputSource {
public:
    virtual ~InputSource() = default;
    // Called once per frame in FramePhase::Input: push every event since the last call, in order.
    virtual void Poll(RawInput& raw) = 0;
    // Whether this source delivers fingers of a touch screen (Input::touchSupported).
    [[nodiscard]] virtual bool DeliversTouches() const { return false; }
};

}  // namespace engine
