#pragma once
// The home screen: the two-part logo with its bird, the play button, and time scrolling by drag.
//
// LogoController::Show fades the logo in (the maker's mark at once, the title 0.54 s later), brings the
// bird in after 1.04 s and idles it on four clips, never the same one twice running (after 12 equal
// draws the last is taken). While shown it follows one finger without claiming it: dragging sideways
// scrolls the time of day, 0.1 s of the cycle per pixel, with an easing follow-through.
//
// PlayButton::Show fades the button in after 1.42 s over 0.68 s and only then enables it. Hide starts the
// fade-out and disables the button at once, so a back key during the fade-out no longer quits.
// Its back key (when enabled and the parental gate is closed) raises OnDoBack: on the home screen the
// GUI controller quits the application from there.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"
#include "src/gui/Button.h"
#include "src/input/STTouch.h"

namespace engine {
class Animation;
class Material;
class Renderer;
class Transform;
}  // namespace engine

namespace florimo {

class LogoController : public engine::Component {
public:
    static constexpr float ScrollPerPixel = 0.1f;

    // --- Scene values ---
    engine::Ref<engine::Transform> LogoVesk, LogoNature;  // the maker's mark and the game's title
    engine::Ref<engine::Animation> birdAnimator;
    engine::Ref<engine::Renderer> birdRender;
    std::string birdFlyIn = "birdFlyIn", birdFlyOut = "birdFlyOut", birdIdle = "birdIdle",
                birdLookAround = "birdLookAround", birdPick1 = "birdPick1", birdPick2 = "birdPick2";
    engine::AnimationCurve FadeInCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    engine::AnimationCurve FadeOutCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);

    // --- State ---
    engine::Material* veskMat = nullptr;
    engine::Material* natureMat = nullptr;
    float veskOrgScale = 1, natureOrgScale = 1;
    engine::Ref<engine::Renderer> veskRend, natureRend;
    std::shared_ptr<STTouch> touch;
    engine::Vector2 lastTouchPos{0, 0};
    float timeScrollTarget = 0, timeScroll = 0;
    int lastIdle = -1;  // the idle clip chosen last

    void Show();
    void Hide();
    [[nodiscard]] bool Shown() const { return shown; }

    // Draws the next idle clip: 0 idle, 1 look around, 2 pick, 3 pick again; redrawn while it equals
    // `previous`, at most 12 draws in all.
    [[nodiscard]] static int NextIdle(int previous);

    void onTouch(const STTouchList& touches);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void StartOnce();
    engine::Sequence FadeLogo(engine::Transform* part, engine::Material* mat, engine::Renderer* rend, float from,
                              float to, float duration, float delay, bool in);
    engine::Sequence BirdArrival();
    engine::Sequence BirdIdleLoop();
    engine::Sequence BirdDeparture();
    void Listen(bool on);
    [[nodiscard]] float ClipLength(const std::string& clip) const;
    bool started = false;
    bool shown = false;
    bool listening = false;
    engine::SequenceId arrival{}, idleLoop{};
};

class PlayButton : public Button {
public:
    engine::Event<> OnPlayButtonIntroDone;
    engine::Ref<engine::Renderer> rend;  // the first of its renderers; all of them fade together
    float orgScale = 1;
    bool animationDone = false;
    bool started = false;
    engine::Material* mat = nullptr;
    float alpha = 0;

    void Show() override;
    void Hide() override;

    void Start() override;

protected:
    void ButtonUpdate() override;

private:
    void StartOnce();
    engine::Sequence Intro();
    engine::Sequence Outro();
    void Write(float a, float scale);
    void SetShown(bool on);
    std::vector<engine::Ref<engine::Renderer>> rends;
    std::vector<engine::Material*> mats;
};

}  // namespace florimo
