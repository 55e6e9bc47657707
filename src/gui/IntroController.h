#pragma once
// The first scene: tells the shell the game started, asks the host to play the intro movie chosen by
// the screen's height, and goes on to the "Loader" scene once the movie is over. A movie is over when
// the game is resumed after it, when the host reports it gone (also as a failure), when it runs past
// MovieTimeout, or when the player taps: a host that never answers cannot leave a black screen.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Sequence.h"

namespace florimo {

class IntroController : public engine::Component {
public:
    static constexpr float MovieTimeout = 12;  // seconds after the request
    bool waitingForVideo = false;
    std::string NextScene = "Loader";  // scene value

    // "Florimo_Low.mp4" below 600 pixels, "Florimo_Medium.mp4" up to 799, "Florimo_High.mp4" above.
    [[nodiscard]] static std::string MovieFor(int screenHeight);
    // Switches the engine's own usage collection off; runs once, at the first intro.
    static void DisableEngineAnalytics();
    static inline bool engineAnalyticsOff = false;

    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    engine::Sequence Movie();
    void Done(const char* why);
    float requestedAt = 0;
    bool left = false;
    engine::Subscription videoGone;
};

}  // namespace florimo
