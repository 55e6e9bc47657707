/*
 * Runs timed sequences as chains of coroutines, where a sequence may await a child sequence. The
 * root's promise holds the state of the whole chain: the innermost coroutine to resume, what it
 * waits for, and any error. Awaiters write the wait there, and the two resume phases test it and
 * call Run, which also handles completion and faults. Finished entries stay listed without a root
 * until no sequence is running, since callers may still be walking the list.
 */
#include "engine/core/Sequence.h"

#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
// Frame times summed in single precision drift by a few ulps; a wait of 0.1 s is due after five 0.02 s frames.
constexpr double kTimeSlack = 1e-5;
}  // namespace

coro::coroutine_handle<> Sequence::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    // A finished child hands control straight back to its parent within the same resume. After an
    // error the parent is not resumed, so it cannot catch a child's exception; the whole sequence
    // counts as finished.
    if (p.parent && !p.root->error) {
        p.root->leaf = p.parent;
        return p.parent;
    }
    p.root->finished = true;
    return coro::noop_coroutine();
}

void Sequence::WaitAwaiter::await_suspend(Handle h) noexcept {
    auto* root = h.promise().root;
    root->wait = kind;
    // Lets ResumeAfterUpdate skip a wait that began in the current frame.
    root->waitFrame = Time::frameCount;
    root->condition = std::move(condition);
    if (kind == WaitKind::Seconds) root->waitUntil = static_cast<double>(Time::time) + value;
    if (kind == WaitKind::RealSeconds) root->waitUntil = static_cast<double>(Time::unscaledTime) + value;
}

coro::coroutine_handle<> Sequence::ChildAwaiter::await_suspend(Handle parent) noexcept {
    auto& cp = child.promise();
    // The child shares its parent's root and becomes the leaf, then starts at once without waiting
    // for a frame.
    cp.root = parent.promise().root;
    cp.parent = parent;
    cp.root->leaf = child;
    return child;
}

// Kept in the root, so the exception does not escape through resume; Run reports it afterwards.
void Sequence::promise_type::unhandled_exception() { root->error = std::current_exception(); }

namespace {
std::string TextOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception of unknown type";
    }
}
}  // namespace

SequenceRunner::~SequenceRunner() { Clear(); }

SequenceId SequenceRunner::Start(Sequence seq, Component* owner) {
    if (!seq.Valid()) return {};
    if (owner && !owner->IsActiveAndEnabled()) {
        Log::Warning("A timed sequence could not be started because its component '" + owner->Name() +
                     "' is not active");
        return {};
    }
    auto e = std::make_unique<Entry>();
    e->id = nextId++;
    e->root = seq.Release();
    e->root.promise().leaf = e->root;
    // The raw pointer tells a sequence that never had an owner from one whose owner is gone: in
    // the second case it is set while the Ref reads empty.
    e->owner = owner;
    e->ownerRef = Ref<Component>(owner);
    if (owner) ++owner->sequenceCount;
    Entry& ref = *e;
    entries.push_back(std::move(e));
    // Copied because the sequence may finish inside Run, and Compact then frees the entry.
    int id = ref.id;
    // Runs up to the first wait before Start returns.
    Run(ref);
    if (depth == 0) Compact();
    return {id};
}

void SequenceRunner::Run(Entry& e) {
    e.running = true;
    Scene::GameCode inside;
    ++depth;
    auto& p = e.root.promise();
    p.wait = Sequence::WaitKind::None;
    p.leaf.resume();
    --depth;
    e.running = false;
    // Copied before Finish destroys the promise. Finishing comes before Fault, so the stops that
    // follow from disabling the owner find this entry already empty.
    std::exception_ptr error = p.error;
    if (p.finished || e.stopRequested) Finish(e);
    if (error) {
        ++depth;  // disabling the owner stops its other sequences; the caller still walks the list
        if (Component* owner = e.ownerRef.Get())
            owner->gameObject().scene().Fault(owner, "a timed sequence", TextOf(error));
        else
            Log::Exception("A timed sequence ended with an exception", TextOf(error));
        --depth;
    }
}

void SequenceRunner::Finish(Entry& e) {
    if (e.root) {
        if (Component* owner = e.ownerRef.Get()) --owner->sequenceCount;
        auto h = e.root;
        // Emptied before the destroy, so a Stop reached from a destructor in the frame does not
        // destroy it twice.
        e.root = {};
        h.destroy();  // destroys the whole chain: child frames are owned by their parents
    }
}

void SequenceRunner::Stop(SequenceId id) {
    for (auto& e : entries) {
        if (e->id != id.value || !e->root) continue;
        // A coroutine cannot be destroyed while it executes, so the request is noted and Run
        // finishes it once it suspends.
        if (e->running)
            e->stopRequested = true;
        else
            Finish(*e);
    }
    if (depth == 0) Compact();
}

void SequenceRunner::StopAll(const Component* owner) {
    // The match is on the raw pointer, so a null owner stops the sequences started without one.
    for (auto& e : entries) {
        if (e->owner != owner || !e->root) continue;
        if (e->running)
            e->stopRequested = true;
        else
            Finish(*e);
    }
    if (depth == 0) Compact();
}

bool SequenceRunner::IsRunning(SequenceId id) const {
    for (auto& e : entries)
        if (e->id == id.value) return e->root && !e->stopRequested;
    return false;
}

size_t SequenceRunner::Count() const {
    size_t n = 0;
    for (auto& e : entries) n += (e->root && !e->stopRequested) ? 1 : 0;
    return n;
}

void SequenceRunner::ResumeAfterUpdate() {
    // Sequences started during the loop are appended beyond n; they have already run to their
    // first wait.
    size_t n = entries.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = *entries[i];
        if (!e.root || e.running) continue;
        if (e.owner && !e.ownerRef) {  // owner vanished without stopping us
            Finish(e);
            continue;
        }
        auto& p = e.root.promise();
        if (p.waitFrame >= Time::frameCount) continue;
        bool ready = false;
        switch (p.wait) {
            case Sequence::WaitKind::NextFrame: ready = true; break;
            // For a wait due at 0.1 the bound is 0.09999, so a clock that has summed to 0.099999
            // counts as due.
            case Sequence::WaitKind::Seconds: ready = Time::time >= p.waitUntil - kTimeSlack; break;
            case Sequence::WaitKind::RealSeconds: ready = Time::unscaledTime >= p.waitUntil - kTimeSlack; break;
            // A missing condition counts as met.
            case Sequence::WaitKind::Until: ready = !p.condition || p.condition(); break;
            default: break;
        }
        if (ready) Run(e);
    }
    Compact();
}

void SequenceRunner::ResumeEndOfFrame() {
    // Only sequences already waiting when the phase starts: one that waits again resumes next frame.
    std::vector<int> ids;
    for (auto& e : entries)
        if (e->root && !e->running && e->root.promise().wait == Sequence::WaitKind::EndOfFrame) ids.push_back(e->id);
    for (int id : ids) {
        for (size_t i = 0; i < entries.size(); ++i) {
            Entry& e = *entries[i];
            if (e.id != id || !e.root) continue;
            if (e.owner && !e.ownerRef) {
                Finish(e);
                break;
            }
            Run(e);
            break;
        }
    }
    Compact();
}

void SequenceRunner::Clear() {
    for (auto& e : entries) Finish(*e);
    entries.clear();
}

void SequenceRunner::Compact() {
    if (depth != 0) return;
    std::erase_if(entries, [](const std::unique_ptr<Entry>& e) { return !e->root; });
}

}  // namespace engine
