#pragma once
// The frame loop. One Runtime exists at a time (the game's, or a test's); Runtime::Current() reaches it.
//
// One frame (Step):
//   1. Input hooks (input poll)
//   2. Start for components waiting to start
//   3. FixedUpdate, once per fixed step (0.02 s) of accumulated time
//   4. Update
//   5. Sequences waiting for a frame, for seconds or for a condition
//   6. AfterUpdate hooks (animation is applied here)
//   7. LateUpdate
//   8. Render hooks (drawing)
//   9. Sequences waiting for the end of the frame
//  10. Deferred destruction, then a scene change if one was asked for; EndOfFrame hooks
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Sequence.h"

namespace engine {

enum class FramePhase { Input, AfterUpdate, Render, EndOfFrame };

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The live runtime; asserts that there is one.
    [[nodiscard]] static Runtime& Current();
    [[nodiscard]] static bool Exists();

    [[nodiscard]] SceneManager& Scenes() { return *scenes; }
    [[nodiscard]] Scene& ActiveScene() { return scenes->ActiveScene(); }
    [[nodiscard]] SequenceRunner& Sequences() { return sequences; }

    // Runs one frame that advances the clock by the given unscaled seconds.
    void Step(float unscaledDeltaSeconds);
    // Runs frames at a fixed step; for tests and scripted demos.
    void RunFrames(int count, float step = 1.0f / 60.0f);

    int AddHook(FramePhase phase, std::function<void()> fn);
    void RemoveHook(int id);

    // Foreground lost (true) or regained (false): every active component hears OnApplicationPause.
    void SetApplicationPaused(bool paused);
    [[nodiscard]] bool ApplicationPaused() const { return paused; }

    void Quit() { quitRequested = true; }
    [[nodiscard]] bool QuitRequested() const { return quitRequested; }

private:
    void RunHooks(FramePhase phase);
    static void Advance(float& published, double& clock, float delta);

    std::unique_ptr<SceneManager> scenes;
    SequenceRunner sequences;
    struct Hook {
        int id;
        FramePhase phase;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks;
    int nextHookId = 1;
    float fixedAccumulator = 0;
    double scaledClock = 0, unscaledClock = 0, fixedClock = 0;  // Time's clocks, summed exactly
    bool paused = false;
    bool quitRequested = false;
};

}  // namespace engine
