#include "app/Game.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "content/core/ContentDir.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace florimo::app {
using namespace engine;

int RunGame(const Options& options) {
    if (!options.contentDir.empty()) content::SetContentDir(options.contentDir);
    Random::InitState(options.seed ? *options.seed : static_cast<uint32_t>(std::time(nullptr)));

    Runtime runtime;
    runtime.Scenes().RegisterScene("Main", [](Scene& scene) { scene.CreateGameObject("World"); });
    runtime.Scenes().LoadScene("Main");

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    const float targetStep = 1.0f / 60.0f;
    for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        float dt;
        if (options.fixedStep) {
            dt = *options.fixedStep;
        } else {
            auto now = Clock::now();
            dt = frame == 0 ? targetStep : std::chrono::duration<float>(now - last).count();
            last = now;
        }
        runtime.Step(dt);
        if (runtime.QuitRequested()) break;
        if (!options.fixedStep && options.headless && options.frames < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    Log::Message("florimo: ran " + std::to_string(Time::frameCount) + " frames");
    return 0;
}

}  // namespace florimo::app
