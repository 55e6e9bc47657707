/*
 * Drives the program by calling frame() on the calling thread until it returns false, sleeping out
 * what remains of each frame.
 */
#include "engine/platform/MainLoop.h"

#include <chrono>
#include <thread>

namespace engine::MainLoop {

int Run(std::function<bool()> frame, std::function<double()> frameSeconds, std::function<int()> finish) {
    using Clock = std::chrono::steady_clock;
    for (;;) {
        const auto start = Clock::now();
        if (!frame()) break;
        // Measured from before frame(), so work counts: at 0.016 s, a frame that worked 10 ms
        // sleeps about 6 ms.
        if (const double least = frameSeconds ? frameSeconds() : 0; least > 0)
            std::this_thread::sleep_until(start + std::chrono::duration<double>(least));
    }
    return finish();
}

}  // namespace engine::MainLoop
