#include "src/input/SimplyTouch.h"

#include <algorithm>

#include "src/input/EngineInputSources.h"

namespace florimo {

// --- Handlers ---

void SimplyTouch::AddTouchDelegate(const OnTouchDelegate& dg, int priority) {
    if (GetIndexOfTouchDelegate(dg) >= 0) return;
    touchDelegates.push_back({dg, priority});
    // Stable, so equal priorities keep their registration order (no caller may rely on it).
    std::stable_sort(touchDelegates.begin(), touchDelegates.end(),
                     [](const TouchDelegate& a, const TouchDelegate& b) { return a.Priority > b.Priority; });
}

bool SimplyTouch::RemoveTouchDelegate(const OnTouchDelegate& dg) {
    const int index = GetIndexOfTouchDelegate(dg);
    if (index < 0) return false;
    touchDelegates.erase(touchDelegates.begin() + index);
    return true;
}

int SimplyTouch::GetIndexOfTouchDelegate(const OnTouchDelegate& dg) const {
    for (size_t i = 0; i < touchDelegates.size(); ++i)
        if (touchDelegates[i].Delegate == dg) return static_cast<int>(i);
    return -1;
}

void SimplyTouch::CallHandlers(const STTouchList& touches, bool onlyWhileRunning) {
    // Handlers may add or remove handlers (or deactivate the service) while they are called: walk a
    // copy, and call only those still registered.
    const std::vector<TouchDelegate> snapshot = touchDelegates;
    for (const TouchDelegate& d : snapshot) {
        if (onlyWhileRunning && !running) break;
        if (GetIndexOfTouchDelegate(d.Delegate) < 0) continue;
        if (!d.Delegate.Alive()) {
            // Its target was destroyed without unregistering.
            RemoveTouchDelegate(d.Delegate);
            continue;
        }
        d.Delegate(touches);
    }
}

// --- Records ---

void SimplyTouch::SubmitTouch(std::shared_ptr<STTouch> touch) { activeTouch.push_back(std::move(touch)); }

std::shared_ptr<STTouch> SimplyTouch::FilterTouch(const STTouchList& touches, STTouchState state,
                                                  const TouchCondition& condition, bool useUsedTouches) {
    for (const auto& t : touches) {
        if (!t || t->State != state) continue;
        if (t->Used && !useUsedTouches) continue;
        if (condition && !condition(*t)) continue;
        return t;
    }
    return nullptr;
}

std::shared_ptr<STTouch> SimplyTouch::FilterTouch(const STTouchList& touches, STTouchState state,
                                                  bool useUsedTouches) {
    return FilterTouch(touches, state, TouchCondition{}, useUsedTouches);
}

// --- Running state ---

void SimplyTouch::Deactivate() {
    ReleaseAll();
    running = false;
}

void SimplyTouch::ReleaseAll() {
    if (proxy) proxy->ReleaseAllTouches();
    activeTouch = STTouchList{};
    const STTouchList empty;
    CallHandlers(empty, false);
}

// --- Lifecycle ---

void SimplyTouch::OnEnable() {
    SingleBehaviour::OnEnable();
    if (startUpBegun && !started) StartCoroutine(StartUp());
}

void SimplyTouch::Start() {
    startUpBegun = true;
    StartCoroutine(StartUp());
}

engine::Sequence SimplyTouch::StartUp() {
    // Idle for two frames, so that the scene's handlers have registered and the platform has settled.
    co_await engine::EndOfFrame{};
    co_await engine::EndOfFrame{};
    started = true;
    running = true;
    ChooseProxy();
}

void SimplyTouch::ChooseProxy() { proxy = MakeTouchProxyForDevice(*this); }

void SimplyTouch::Update() {
    if (!started || !running) return;
    activeTouch = STTouchList{};
    if (!proxy || !proxy->Update()) return;
    // The handlers get this frame's list even if one of them replaces activeTouch (ReleaseAll).
    const STTouchList frame = activeTouch;
    CallHandlers(frame, true);
}

void SimplyTouch::OnApplicationPause(bool /*paused*/) { ReleaseAll(); }

}  // namespace florimo
