/*
 * Drives the game frame by frame. Step advances the clocks, then takes the active and the
 * persistent scene through start, fixed update, update and late update, with sequences resumed and
 * hooks run between stages, and processes destroyed objects near the end. The constructor makes
 * the Runtime reachable through Current and resets the time values.
 */
#include "engine/core/Runtime.h"

#include <cassert>
#include <chrono>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
Runtime* theRuntime = nullptr;
using Clock = std::chrono::steady_clock;
Clock::time_point startedAt;
}  // namespace

Runtime::Runtime() : scenes(std::make_unique<SceneManager>()) {
    assert(!theRuntime && "only one Runtime at a time");
    theRuntime = this;
    Time::Reset();
    startedAt = Clock::now();
}

Runtime::~Runtime() {
    // Scenes go first: their components stop sequences on the way out.
    scenes.reset();
    sequences.Clear();
    // Cleared last, so code run while the scenes go down can still call Current.
    theRuntime = nullptr;
}

Runtime& Runtime::Current() {
    assert(theRuntime && "no Runtime exists");
    return *theRuntime;
}
bool Runtime::Exists() { return theRuntime != nullptr; }

int Runtime::AddHook(FramePhase phase, std::function<void()> fn) {
    int id = nextHookId++;
    hooks.push_back({id, phase, std::move(fn)});
    return id;
}
void Runtime::RemoveHook(int id) {
    std::erase_if(hooks, [id](const Hook& h) { return h.id == id; });
}

void Runtime::RunHooks(FramePhase phase) {
    // The matching functions are copied first, so a hook may add or remove hooks; one removed
    // meanwhile still runs this time.
    std::vector<std::function<void()>> list;
    for (auto& h : hooks)
        if (h.phase == phase) list.push_back(h.fn);
    Scene::GameCode inside;
    for (auto& fn : list) fn();
}

// Clocks add up in double precision and are published as floats: a float sum stops advancing after
// days of small steps (at 2^18 s a 1/60 s step is below half a float's spacing). A published value
// that someone set by hand (a test) is taken over.
void Runtime::Advance(float& published, double& clock, float delta) {
    if (static_cast<float>(clock) != published) clock = published;
    clock += delta;
    published = static_cast<float>(clock);
}

void Runtime::Step(float unscaledDelta) {
    // The negated test also turns NaN into 0, which a plain test for below zero would let through.
    if (!(unscaledDelta >= 0)) unscaledDelta = 0;
    ++Time::frameCount;
    Time::unscaledDeltaTime = unscaledDelta;
    // The cap applies before the scale, so a time scale above 1 can exceed it.
    Time::deltaTime = std::min(unscaledDelta, Time::maximumDeltaTime) * Time::timeScale;
    Advance(Time::unscaledTime, unscaledClock, unscaledDelta);
    Advance(Time::time, scaledClock, Time::deltaTime);
    Time::realtimeSinceStartup = std::chrono::duration<float>(Clock::now() - startedAt).count();

    Scene& scene = scenes->ActiveScene();
    Scene& lasting = scenes->PersistentScene();
    RunHooks(FramePhase::Input);
    scene.StartPending();
    lasting.StartPending();

    fixedAccumulator += Time::deltaTime;
    int steps = 0;
    // From an empty accumulator, a delta of 0.05 with a fixed step of 0.02 runs two steps and
    // carries about 0.01 into the next frame.
    while (fixedAccumulator >= Time::fixedDeltaTime && Time::fixedDeltaTime > 0 && steps < 10) {
        fixedAccumulator -= Time::fixedDeltaTime;
        Advance(Time::fixedTime, fixedClock, Time::fixedDeltaTime);
        Time::inFixedTimeStep = true;
        float dt = Time::deltaTime;
        // Fixed updates see the fixed step as deltaTime; the frame's own value is put back
        // afterwards.
        Time::deltaTime = Time::fixedDeltaTime;
        scene.FixedUpdate();
        lasting.FixedUpdate();
        Time::deltaTime = dt;
        Time::inFixedTimeStep = false;
        ++steps;
    }
    // At the cap of ten steps the backlog is dropped, so one slow frame does not burden the
    // following ones.
    if (steps == 10) fixedAccumulator = 0;

    scene.Update();
    lasting.Update();
    sequences.ResumeAfterUpdate();
    RunHooks(FramePhase::AfterUpdate);
    scene.LateUpdate();
    lasting.LateUpdate();
    RunHooks(FramePhase::Render);
    sequences.ResumeEndOfFrame();
    scene.ProcessDestroyed();
    lasting.ProcessDestroyed();
    scenes->EndOfFrame();
    RunHooks(FramePhase::EndOfFrame);
}

void Runtime::RunFrames(int count, float step) {
    // A quit request ends the run between frames; the frame under way is completed.
    for (int i = 0; i < count && !quitRequested; ++i) Step(step);
}

void Runtime::SetApplicationPaused(bool value) {
    if (paused == value) return;
    paused = value;
    scenes->ActiveScene().ApplicationPause(value);
    scenes->PersistentScene().ApplicationPause(value);
}

}  // namespace engine
