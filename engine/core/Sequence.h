#pragma once
// Timed sequences: C++20 coroutines that wait for seconds, frames or the end of a frame.
//
//   Sequence Blink() { co_await WaitSeconds{0.2f}; ...; co_await NextFrame{}; co_await Other(); }
//   StartCoroutine(Blink());
//
// A sequence runs synchronously from StartCoroutine up to its first wait. Resumption points in a frame:
//   NextFrame, WaitSeconds, WaitRealSeconds, WaitUntil  -> after Update (never in the frame they were awaited)
//   EndOfFrame                                          -> after drawing, in the same frame
//   co_await another Sequence                           -> runs it at once, continues when it ends
// Sequences are owned by the component that started them and are stopped silently (their frames
// destroyed, no code after the wait runs) when it is disabled or destroyed.
// An exception ends the whole chain (callers of the failing step do not go on); it is logged with the
// owner's object name and the owner is disabled, as for an exception from any component callback.
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace engine {

class Component;

struct WaitSeconds {
    float seconds;  // scaled time
};
struct WaitRealSeconds {
    float seconds;  // unscaled time
};
struct NextFrame {};
struct EndOfFrame {};
struct WaitUntil {
    std::function<bool()> condition;  // checked once per frame after Update
};

class Sequence {
public:
    enum class WaitKind { None, NextFrame, Seconds, RealSeconds, Until, EndOfFrame };

    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        coro::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };
    struct WaitAwaiter {
        WaitKind kind;
        double value;
        std::function<bool()> condition;
        bool await_ready() noexcept { return false; }
        void await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };
    struct ChildAwaiter {
        Handle child;
        bool await_ready() noexcept { return !child || child.done(); }
        coro::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() noexcept {}
        ~ChildAwaiter() {
            if (child) child.destroy();
        }
    };

    struct promise_type {
        // The outermost sequence of a chain holds the wait state and the innermost running frame.
        promise_type* root = this;
        Handle leaf;
        Handle parent;
        WaitKind wait = WaitKind::None;
        double waitUntil = 0;
        int waitFrame = 0;
        std::function<bool()> condition;
        bool finished = false;
        std::exception_ptr error;  // on the root: what ended the chain

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        WaitAwaiter await_transform(WaitSeconds w) { return {WaitKind::Seconds, w.seconds, {}}; }
        WaitAwaiter await_transform(WaitRealSeconds w) { return {WaitKind::RealSeconds, w.seconds, {}}; }
        WaitAwaiter await_transform(NextFrame) { return {WaitKind::NextFrame, 0, {}}; }
        WaitAwaiter await_transform(EndOfFrame) { return {WaitKind::EndOfFrame, 0, {}}; }
        WaitAwaiter await_transform(WaitUntil w) { return {WaitKind::Until, 0, std::move(w.condition)}; }
        ChildAwaiter await_transform(Sequence&& s) { return {s.Release()}; }
        ChildAwaiter await_transform(Sequence& s) { return {s.Release()}; }
    };

    Sequence() = default;
    explicit Sequence(Handle h) : handle(h) {}
    Sequence(Sequence&& o) noexcept : handle(std::exchange(o.handle, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (handle) handle.destroy();
            handle = std::exchange(o.handle, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (handle) handle.destroy();
    }

    [[nodiscard]] bool Valid() const { return static_cast<bool>(handle); }
    Handle Release() { return std::exchange(handle, {}); }

private:
    Handle handle;
};

// Identifies a started sequence; stays valid (and harmless) after the sequence ends.
struct SequenceId {
    int value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const SequenceId&) const = default;
};

// Runs started sequences; the frame loop drives its phases.
class SequenceRunner {
public:
    SequenceRunner() = default;
    ~SequenceRunner();
    SequenceRunner(const SequenceRunner&) = delete;
    SequenceRunner& operator=(const SequenceRunner&) = delete;

    // Starts seq for owner (may be null for engine-owned sequences) and runs it up to its first wait.
    SequenceId Start(Sequence seq, Component* owner);
    void Stop(SequenceId id);
    void StopAll(const Component* owner);
    [[nodiscard]] bool IsRunning(SequenceId id) const;
    [[nodiscard]] size_t Count() const;

    // Frame phases.
    void ResumeAfterUpdate();
    void ResumeEndOfFrame();
    void Clear();

private:
    struct Entry {
        int id;
        Sequence::Handle root;
        Component* owner;
        Ref<Component> ownerRef;
        bool running = false;
        bool stopRequested = false;
    };
    void Run(Entry& e);
    void Finish(Entry& e);
    void Compact();
    std::vector<std::unique_ptr<Entry>> entries;
    int nextId = 1;
    int depth = 0;
};

}  // namespace engine
