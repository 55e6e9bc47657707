#pragma once
// Owns the input source and builds the frame's snapshot behind the Input facade.
//
//   engine::InputSystem input(runtime, std::make_unique<engine::SdlInputSource>(), DeviceType::Desktop);
//
// Once per frame, in FramePhase::Input (after hooks added before it, such as the window's), it polls
// the source, builds the InputState, copies the screen density from Screen::dpi and hands the
// application's pause and resume to Runtime::SetApplicationPaused. Without a source every frame is
// empty (headless runs). One InputSystem at a time; it removes its hook when destroyed.
#include <memory>

#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/input/RawInput.h"

namespace engine {

class Runtime;

class InputSystem {
public:
    explicit InputSystem(Runtime& runtime, std::unique_ptr<InputSource> source = nullptr,
                         DeviceType deviceType = DeviceType::Desktop);
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // The live one, or null.
    [[nodiscard]] static InputSystem* Current();

    // Takes effect from the next frame; the old source's queued events are dropped.
    void SetSource(std::unique_ptr<InputSource> source);
    [[nodiscard]] InputSource* Source() const { return source.get(); }
    void SetDeviceType(DeviceType type) { deviceType = type; }
    [[nodiscard]] DeviceType GetDeviceType() const { return deviceType; }

    // The frame step (run by the hook).
    void Update();

private:
    Runtime& runtime;
    std::unique_ptr<InputSource> source;
    RawInput raw;
    DeviceType deviceType;
    int hookId = 0;
    std::vector<bool> pauseChanges;
};

}  // namespace engine
