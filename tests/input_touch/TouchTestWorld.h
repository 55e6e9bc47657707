#pragma once
// A runtime with the real touch service fed by the engine's scripted input, and handlers that record
// what they were given.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/platform/Screen.h"
#include "src/input/SimplyTouch.h"

namespace touchtest {

using namespace engine;
using namespace florimo;

// What a handler saw of one record (the record itself may change later).
struct Seen {
    STTouch* record = nullptr;
    int index = 0;
    STTouchState state = STTouchState::Release;
    bool used = false;
    Vector2 position{0, 0};
    int framesDown = 0;
};

struct Call {
    int frame = 0;
    std::vector<Seen> touches;
};

class Recorder : public Component {
public:
    std::vector<Call> calls;
    // Runs after the call is recorded: the place for a test's claiming logic.
    std::function<void(const STTouchList&)> onTouch;
    std::vector<std::string>* order = nullptr;

    void OnTouch(const STTouchList& touches) {
        Call c{Time::frameCount, {}};
        for (const auto& t : touches)
            c.touches.push_back({t.get(), t->Index, t->State, t->Used, t->Position, t->FramesDown});
        calls.push_back(std::move(c));
        if (order) order->push_back(Name());
        if (onTouch) onTouch(touches);
    }
    // Calls made during the given frame.
    [[nodiscard]] std::vector<const Call*> CallsIn(int frame) const {
        std::vector<const Call*> out;
        for (const Call& c : calls)
            if (c.frame == frame) out.push_back(&c);
        return out;
    }
};

// Frames are numbered as the script numbers them: frame N is "@N". The service delivers from frame 3.
class TouchWorld {
public:
    explicit TouchWorld(std::string_view script, DeviceType device = DeviceType::Handheld) {
        Log::SetEcho(false);
        Screen::SetSize(1280, 800);
        Screen::dpi = 96;
        input = std::make_unique<InputSystem>(runtime, ScriptedInputSource::FromString(script, "test"), device);
        service = &runtime.ActiveScene().CreateGameObject("touch").AddComponent<SimplyTouch>();
        logId = Log::Subscribe([this](const LogEntry& e) { log.push_back(e.text); });
    }
    ~TouchWorld() { Log::Unsubscribe(logId); }
    TouchWorld(const TouchWorld&) = delete;
    TouchWorld& operator=(const TouchWorld&) = delete;

    Recorder& AddRecorder(const std::string& name, int priority) {
        auto& r = runtime.ActiveScene().CreateGameObject(name).AddComponent<Recorder>();
        r.SetName(name);
        service->AddTouchDelegate<&Recorder::OnTouch>(r, priority);
        return r;
    }
    // Runs frames until Time::frameCount == frame.
    void RunTo(int frame) {
        while (Time::frameCount < frame) runtime.Step(0.02f);
    }
    [[nodiscard]] int CountLog(std::string_view text) const {
        int n = 0;
        for (const auto& l : log) n += l == text ? 1 : 0;
        return n;
    }

    Runtime runtime;
    std::unique_ptr<InputSystem> input;
    SimplyTouch* service = nullptr;
    std::vector<std::string> log;

private:
    int logId = 0;
};

}  // namespace touchtest
