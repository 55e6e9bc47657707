#pragma once
// The game's touch service: one record per finger, handed each frame to the registered handlers in
// priority order (highest first).
//
// Registering a handler (a member function taking the frame's list):
//     void ToolController::onTouch(const STTouchList& touches);
//     SimplyTouch::Instance()->AddTouchDelegate<&ToolController::onTouch>(*this, TouchPriority::TOOL);
//     ...
//     SimplyTouch::Instance()->RemoveTouchDelegate<&ToolController::onTouch>(*this);
// A handler claims a record by setting Used = true and keeping its std::shared_ptr; it reads Position
// while the record is Hold and drops it in the first call that shows Release. A lifted finger is not in
// that frame's list: the holder sees the change on the record it keeps.
//
// Frames: idle for the first two frames, then each Update polls the source and, when it reports
// activity, calls every handler. ReleaseAll (also on application pause and resume) releases every
// record and calls every handler once with an empty list.
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Sequence.h"
#include "src/foundation/SingleBehaviour.h"
#include "src/input/STTouch.h"

namespace engine {
class Camera;
}

namespace florimo {

class SimplyTouch : public SingleBehaviour<SimplyTouch> {
public:
    // --- Nested types ---

    // A handler: a target object and one of its methods. Two delegates made for the same object and
    // method are the same handler. When the target is an engine::Object, a destroyed target is never called.
    class OnTouchDelegate {
    public:
        template <auto Method, class T>
        [[nodiscard]] static OnTouchDelegate Bind(T& target) {
            OnTouchDelegate d;
            d.target = &target;
            d.method = &MethodTag<Method>;
            d.thunk = [](void* t, const STTouchList& touches) { (static_cast<T*>(t)->*Method)(touches); };
            if constexpr (std::is_base_of_v<engine::Object, T>) d.life = target.LifeToken();
            return d;
        }
        // A free function as a handler.
        template <auto Function>
        [[nodiscard]] static OnTouchDelegate Bind() {
            OnTouchDelegate d;
            d.method = &MethodTag<Function>;
            d.thunk = [](void*, const STTouchList& touches) { Function(touches); };
            return d;
        }

        void operator()(const STTouchList& touches) const {
            if (thunk && Alive()) thunk(target, touches);
        }
        [[nodiscard]] bool Alive() const { return !life || *life; }
        [[nodiscard]] bool operator==(const OnTouchDelegate& o) const {
            return target == o.target && method == o.method;
        }

    private:
        template <auto>
        static inline char MethodTag = 0;  // one address per method (never merged): its identity

        void* target = nullptr;
        const void* method = nullptr;
        void (*thunk)(void*, const STTouchList&) = nullptr;
        std::shared_ptr<const bool> life;
    };

    struct TouchDelegate {
        OnTouchDelegate Delegate;
        int Priority = 0;
    };

    using TouchCondition = std::function<bool(const STTouch&)>;

    // A source of records. Update polls once per frame and submits records through SubmitTouch; it
    // returns true if at least one record was handled this frame.
    class TouchProxy {
    public:
        virtual ~TouchProxy() = default;
        virtual bool Update() = 0;
        virtual void ReleaseAllTouches() = 0;
    };

    // Camera of the records' ray functions and of buttons without a camera of their own (scene value).
    engine::Ref<engine::Camera> MainCamera;

    // --- Handlers ---
    // Ignored when the handler is already registered, whatever the priority.
    void AddTouchDelegate(const OnTouchDelegate& dg, int priority);
    void AddTouchDelegate(const OnTouchDelegate& dg, TouchPriority priority) {
        AddTouchDelegate(dg, static_cast<int>(priority));
    }
    template <auto Method, class T, class P>
    void AddTouchDelegate(T& target, P priority) {
        AddTouchDelegate(OnTouchDelegate::Bind<Method>(target), priority);
    }
    // False when the handler was not registered.
    bool RemoveTouchDelegate(const OnTouchDelegate& dg);
    template <auto Method, class T>
    bool RemoveTouchDelegate(T& target) {
        return RemoveTouchDelegate(OnTouchDelegate::Bind<Method>(target));
    }
    // Position in the handler list, or -1.
    [[nodiscard]] int GetIndexOfTouchDelegate(const OnTouchDelegate& dg) const;
    [[nodiscard]] const std::vector<TouchDelegate>& TouchDelegates() const { return touchDelegates; }

    // --- Records ---
    // Called by the sources: appends the record to this frame's list.
    void SubmitTouch(std::shared_ptr<STTouch> touch);
    // The records submitted during the current frame; replaced every frame.
    [[nodiscard]] const STTouchList& ActiveTouch() const { return activeTouch; }

    // First record in list order with this state, not Used (unless useUsedTouches) and meeting the
    // condition; null when there is none.
    [[nodiscard]] static std::shared_ptr<STTouch> FilterTouch(const STTouchList& touches, STTouchState state,
                                                              const TouchCondition& condition,
                                                              bool useUsedTouches);
    [[nodiscard]] static std::shared_ptr<STTouch> FilterTouch(const STTouchList& touches, STTouchState state,
                                                              bool useUsedTouches);

    // --- Running state ---
    // ReleaseAll, then stop delivering until Reactivate. Handlers stay registered.
    void Deactivate();
    void Reactivate() { running = true; }
    [[nodiscard]] bool IsRunning() const { return running; }
    [[nodiscard]] bool IsStarted() const { return started; }
    // Releases every record of the source and calls every handler with an empty list, whatever the
    // running state.
    void ReleaseAll();

    // The source chosen at start-up; null before, and on devices with neither touch screen nor mouse.
    [[nodiscard]] TouchProxy* Proxy() const { return proxy.get(); }

    // --- Lifecycle ---
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    engine::Sequence StartUp();
    void ChooseProxy();
    void CallHandlers(const STTouchList& touches, bool onlyWhileRunning);

    std::unique_ptr<TouchProxy> proxy;
    STTouchList activeTouch;
    std::vector<TouchDelegate> touchDelegates;
    bool started = false;
    bool running = false;
    bool startUpBegun = false;  // Start ran; a disable before the start-up ended restarts it at OnEnable
};

}  // namespace florimo
