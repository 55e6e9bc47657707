#pragma once
// Frame time, written by the frame loop once per frame and read by everyone.
namespace engine {

struct Time {
    static inline float deltaTime = 0;           // scaled, capped at maximumDeltaTime
    static inline float unscaledDeltaTime = 0;   // as measured (or the fixed step)
    static inline float time = 0;                // scaled seconds since start
    static inline float unscaledTime = 0;
    static inline float timeScale = 1;
    static inline float fixedDeltaTime = 0.02f;  // physics step
    static inline float fixedTime = 0;
    static inline float maximumDeltaTime = 1.0f / 3.0f;
    static inline float realtimeSinceStartup = 0;  // wall clock, independent of the fixed step
    static inline int frameCount = 0;             // frames started so far; 1 during the first frame
    static inline bool inFixedTimeStep = false;

    // Back to the state at start-up (for a new run or a test).
    static void Reset() {
        deltaTime = unscaledDeltaTime = time = unscaledTime = fixedTime = realtimeSinceStartup = 0;
        timeScale = 1;
        fixedDeltaTime = 0.02f;
        maximumDeltaTime = 1.0f / 3.0f;
        frameCount = 0;
        inFixedTimeStep = false;
    }
};

}  // namespace engine
