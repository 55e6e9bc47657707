/*
 * Plays the intro movie through the service facade and then loads the next scene. Start subscribes
 * to the host's report that the movie is gone and starts Movie, which requests a file chosen by
 * screen height. From that request on, the report, a timeout, a tap or a resume can end the intro.
 * They all go through Done, where the left flag lets the first one load the scene and ignores the
 * rest.
 */
#include "src/gui/IntroController.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "src/service/Controller.h"
#include "src/service/Facade.h"

namespace florimo {

// The limits belong to the larger size: 599 gives the low file, 600 and 799 the medium one, 800
// the high one.
std::string IntroController::MovieFor(int h) {
    if (h < 600) return "Florimo_Low.mp4";
    if (h < 800) return "Florimo_Medium.mp4";
    return "Florimo_High.mp4";
}

void IntroController::DisableEngineAnalytics() {
    // Our engine collects nothing about its use; the switch stays so the start-up reads as on a device.
    engineAnalyticsOff = true;
}

void IntroController::Start() {
    if (!engineAnalyticsOff) DisableEngineAnalytics();
    Facade::OnApplicationStart();
    // Without a controller there is no report to hear, and the intro ends by timeout, tap or
    // resume.
    if (Controller* c = Controller::Existing())
        videoGone = c->OnVideoDidDisappear.Subscribe(*this, [this] {
            if (waitingForVideo) Done("the host reported the movie gone");
        });
    waitingForVideo = false;
    StartCoroutine(Movie());
}

engine::Sequence IntroController::Movie() {
    co_await engine::EndOfFrame{};
    co_await engine::NextFrame{};
    co_await engine::EndOfFrame{};
    // Set before the request, so a report that arrives during the call itself is not dropped.
    // Until here taps and resumes are ignored.
    waitingForVideo = true;
    // Unscaled time keeps the timeout independent of the game's time scale.
    requestedAt = engine::Time::unscaledTime;
    Facade::PlayIntroMovie(MovieFor(engine::Screen::height));
}

void IntroController::Update() {
    if (!waitingForVideo || left) return;
    if (engine::Time::unscaledTime - requestedAt > MovieTimeout) return Done("the movie timed out");
    if (engine::Input::GetMouseButtonDown(0) || engine::Input::touchCount() > 0) return Done("a tap");
}

// Coming back from a pause counts as the end of the movie, even if the host sends no report.
void IntroController::OnApplicationPause(bool paused) {
    if (!paused && waitingForVideo) Done("the game resumed");
}

void IntroController::Done(const char* why) {
    if (left) return;
    left = true;
    engine::Log::Message(std::string("Intro: on to the loader (") + why + ")");
    engine::Runtime::Current().Scenes().LoadScene(NextScene);
}

}  // namespace florimo
