/*
 * Drives input once per frame from a runtime hook: poll the source, let RawInput turn the queued
 * events into a snapshot, publish it, then report pause changes.
 */
#include "engine/input/InputSystem.h"

#include <cassert>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"

namespace engine {
namespace {
InputSystem* theInputSystem = nullptr;
}

InputSystem::InputSystem(Runtime& rt, std::unique_ptr<InputSource> src, DeviceType type)
    : runtime(rt), source(std::move(src)), deviceType(type) {
    assert(!theInputSystem && "only one InputSystem at a time");
    theInputSystem = this;
    Input::Reset();
    hookId = runtime.AddHook(FramePhase::Input, [this] { Update(); });
}

InputSystem::~InputSystem() {
    // The runtime may already be gone or replaced, so the hook is removed only if ours is still
    // current.
    if (Runtime::Exists() && &Runtime::Current() == &runtime) runtime.RemoveHook(hookId);
    Input::Reset();
    theInputSystem = nullptr;
}

InputSystem* InputSystem::Current() { return theInputSystem; }

void InputSystem::SetSource(std::unique_ptr<InputSource> s) {
    source = std::move(s);
    raw = RawInput{};
}

void InputSystem::Update() {
    InputState state = Input::State();
    state.deviceType = deviceType;
    state.touchSupported = source && source->DeliversTouches();
    state.mousePresent = deviceType == DeviceType::Desktop;
    // Must be set before BuildFrame, which derives its tap distance from the density.
    state.dpi = Screen::dpi;
    if (source) source->Poll(raw);
    pauseChanges.clear();
    raw.BuildFrame(state, Time::unscaledTime, pauseChanges);
    Input::SetState(std::move(state));
    // Runs after SetState, so pause handlers already see the new snapshot.
    for (bool paused : pauseChanges) runtime.SetApplicationPaused(paused);
}

}  // namespace engine
