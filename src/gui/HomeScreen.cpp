/*
 * Runs the home screen's logo, bird and play button as timed sequences. Show and Hide make sure
 * StartOnce has recorded the resting scales and materials, then stop the component's running
 * sequences before starting new ones, so a fade-in and a fade-out don't write the same material in
 * turn. For the time scroll, onTouch picks the finger, and Update turns its movement into a
 * target, eases towards it and passes each step to the LightController. In PlayButton,
 * animationDone keeps the press scaling of ButtonUpdate away while Intro or Outro writes the
 * scale.
 */
#include "src/gui/HomeScreen.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "src/foundation/Ease.h"
#include "src/input/SimplyTouch.h"
#include "src/light_sound/LightController.h"

namespace florimo {
using namespace engine;

namespace {
void HomeSetAlpha(Material* m, float a) { SetInterfaceAlpha(m, a); }
void HomeSetOn(Renderer* r, bool on) {
    if (r) r->SetEnabled(on);
}
}  // namespace

// --- LogoController ---

void LogoController::Start() { StartOnce(); }

// Show may run before Start. Without the flag, the later Start would switch the renderers off
// again and could record a scale in mid-fade as the resting one.
void LogoController::StartOnce() {
    if (started) return;
    started = true;
    // A missing part keeps the field defaults: no material and scale 1. Just x is read, as
    // FadeLogo writes one value to all axes, so the parts are expected to be scaled uniformly.
    auto take = [](Transform* part, Ref<Renderer>& rend, Material*& mat, float& scale) {
        if (!part) return;
        rend = part->gameObject().GetComponentInChildren<Renderer>(true);
        if (Renderer* r = rend.Get()) {
            mat = r->GetMaterial();
            r->SetEnabled(false);
        }
        scale = part->LocalScale().x;
    };
    take(LogoVesk.Get(), veskRend, veskMat, veskOrgScale);
    take(LogoNature.Get(), natureRend, natureMat, natureOrgScale);
    HomeSetOn(birdRender.Get(), false);
}

// The listening flag keeps adds and removes paired, however often Show or Hide is called. With no
// SimplyTouch the flag stays as it was, so a later call tries again.
void LogoController::Listen(bool on) {
    if (on == listening) return;
    SimplyTouch* st = SimplyTouch::Instance();
    if (!st) return;
    if (on)
        st->AddTouchDelegate<&LogoController::onTouch>(*this, 0);
    else
        st->RemoveTouchDelegate<&LogoController::onTouch>(*this);
    listening = on;
}

// Takes the touch delegate back when the logo is destroyed while shown; after a Hide it does
// nothing.
void LogoController::OnDestroy() { Listen(false); }

Sequence LogoController::FadeLogo(Transform* part, Material* mat, Renderer* rend, float from, float to, float duration,
                                  float delay, bool in) {
    if (delay > 0) co_await WaitSeconds{delay};
    const AnimationCurve& curve = in ? FadeInCurve : FadeOutCurve;
    float t = 0;
    for (;;) {
        // The clamp and the late exit test make the last pass write the exact end values. With a
        // duration of 0.42 and t at 0.43, the curve is read at 1, the scale and alpha are written,
        // and then the loop ends.
        const float p = curve.Evaluate(std::min(t / duration, 1.0f));
        if (part) part->SetLocalScale(Vector3(from + (to - from) * p));
        HomeSetAlpha(mat, in ? p : 1 - p);
        if (t >= duration) break;
        co_await NextFrame{};
        t += Time::deltaTime;
    }
    if (!in) HomeSetOn(rend, false);
}

void LogoController::Show() {
    StartOnce();
    StopAllCoroutines();
    shown = true;
    HomeSetOn(veskRend.Get(), true);
    HomeSetOn(natureRend.Get(), true);
    // Both renderers are already on, but the title's fade waits 0.54 s. Alpha 0 keeps it unseen
    // until then.
    HomeSetAlpha(veskMat, 0);
    HomeSetAlpha(natureMat, 0);
    StartCoroutine(FadeLogo(LogoVesk.Get(), veskMat, veskRend.Get(), veskOrgScale - 0.06f, veskOrgScale, 0.68f, 0, true));
    StartCoroutine(FadeLogo(LogoNature.Get(), natureMat, natureRend.Get(), natureOrgScale + 0.01f, natureOrgScale, 0.68f, 0.54f, true));
    arrival = StartCoroutine(BirdArrival());
    Listen(true);
}

void LogoController::Hide() {
    StartOnce();
    Listen(false);
    // Forgetting the finger stops new scrolling at once; Update still eases out what was already
    // added to the target.
    touch.reset();
    // The bird loop and any part of the show still waiting stop here.
    StopAllCoroutines();
    shown = false;
    HomeSetOn(veskRend.Get(), true);
    HomeSetOn(natureRend.Get(), true);
    StartCoroutine(FadeLogo(LogoVesk.Get(), veskMat, veskRend.Get(), veskOrgScale, veskOrgScale + 0.06f, 0.42f, 0, false));
    StartCoroutine(FadeLogo(LogoNature.Get(), natureMat, natureRend.Get(), natureOrgScale, natureOrgScale + 0.01f, 0.42f, 0, false));
    StartCoroutine(BirdDeparture());
}

// Gives 0 when the animator or the clip is missing, so callers put a lower limit on any wait from
// which they subtract.
float LogoController::ClipLength(const std::string& clip) const {
    const Animation* a = birdAnimator.Get();
    const AnimationState* s = a ? a->GetState(clip) : nullptr;
    return s ? s->Length() : 0.0f;
}

Sequence LogoController::BirdArrival() {
    co_await WaitSeconds{1.04f};
    HomeSetOn(birdRender.Get(), true);
    if (Animation* a = birdAnimator.Get()) a->Play(birdFlyIn);
    // Hands over 0.12 s before the fly-in ends, the length of the idle loop's cross-fade. A 2 s
    // clip waits 1.88 s; a missing one waits 0.
    co_await WaitSeconds{std::max(0.0f, ClipLength(birdFlyIn) - 0.12f)};
    idleLoop = StartCoroutine(BirdIdleLoop());
}

// A previous value of -1 matches no draw, so the first one is taken. With even draws, twelve equal
// results in a row come about once in 16.8 million calls, and the limit means the loop is sure to
// end.
int LogoController::NextIdle(int previous) {
    int r = Random::Range(0, 4);
    for (int draws = 1; r == previous && draws < 12; ++draws) r = Random::Range(0, 4);
    return r;
}

// Has no end of its own; the StopAllCoroutines in Show and Hide ends it.
Sequence LogoController::BirdIdleLoop() {
    for (;;) {
        lastIdle = NextIdle(lastIdle);
        const std::string* clips[] = {&birdIdle, &birdLookAround, &birdPick1, &birdPick2};
        const std::string& clip = *clips[lastIdle];
        if (Animation* a = birdAnimator.Get()) a->CrossFade(clip, 0.12f);
        const float held = lastIdle == 0 ? Random::Range(0.2f, 1.5f) : ClipLength(clip);
        // The next cross-fade starts 0.12 s before this clip's time is up. An idle held for 0.2 s
        // waits 0.08 s, and a missing clip waits 0.02 s instead of a negative time.
        co_await WaitSeconds{std::max(0.02f, held - 0.12f)};
    }
}

// Also runs when the bird has not arrived yet; its renderer is then still off and the flight is
// not seen.
Sequence LogoController::BirdDeparture() {
    if (Animation* a = birdAnimator.Get()) a->CrossFade(birdFlyOut, 0.12f);
    co_await WaitSeconds{ClipLength(birdFlyOut)};
    HomeSetOn(birdRender.Get(), false);
}

// Follows one finger until its release and ignores other presses meanwhile. Recording the position
// at the press makes the first movement start from zero, not from where the last drag ended.
void LogoController::onTouch(const STTouchList& touches) {
    if (!touch) {
        if (auto t = SimplyTouch::FilterTouch(touches, STTouchState::Press, false)) {
            touch = t;
            lastTouchPos = t->Position;
        }
    } else if (touch->State == STTouchState::Release) {
        touch.reset();
    }
}

void LogoController::Update() {
    if (touch && touch->State != STTouchState::Release) {
        // Dragging left raises the target: 20 pixels to the left add 2.
        timeScrollTarget += (lastTouchPos.x - touch->Position.x) * ScrollPerPixel;
        lastTouchPos = touch->Position;
    }
    const float old = timeScroll;
    // Closes a share of the gap that grows with the frame time: at 0.05 s a tenth, so a gap of 2
    // moves by 0.2. The clamp keeps frames longer than 0.5 s from overshooting the target.
    timeScroll = old + (timeScrollTarget - old) * std::clamp(2 * Time::deltaTime, 0.0f, 1.0f);
    if (old != timeScroll)
        if (LightController* light = LightController::Instance()) light->ScrollTime(old - timeScroll);
}

// --- PlayButton ---

void PlayButton::Start() {
    Button::Start();
    StartOnce();
}

// A second run would add each renderer and material again and could take a scale in mid-animation
// for orgScale, so Start, Show and Hide all go through the flag.
void PlayButton::StartOnce() {
    if (started) return;
    started = true;
    orgScale = transform().LocalScale().x;
    for (Renderer* r : gameObject().GetComponentsInChildren<Renderer>(true)) {
        rends.push_back(r);
        mats.push_back(r->GetMaterial());
    }
    if (!rends.empty()) rend = rends.front();
    if (!mats.empty()) mat = mats.front();
    SetShown(false);
    alpha = 0;
    animationDone = false;
}

void PlayButton::Write(float a, float scale) {
    alpha = a;
    for (Material* m : mats) HomeSetAlpha(m, a);
    transform().SetLocalScale(Vector3(scale));
}

void PlayButton::SetShown(bool on) {
    for (auto& r : rends) HomeSetOn(r.Get(), on);
}

// The scale left by an earlier Outro is not reset here. The button stays hidden until Intro, which
// writes a new scale as soon as it turns the renderers on.
void PlayButton::Show() {
    StartOnce();
    StopAllCoroutines();
    alpha = 0;
    for (Material* m : mats) HomeSetAlpha(m, 0);
    SetShown(false);
    animationDone = false;
    StartCoroutine(Intro());
}

Sequence PlayButton::Intro() {
    co_await WaitSeconds{1.42f};
    SetShown(true);
    constexpr float d = 0.68f;
    float t = 0;
    while (t < d) {
        t += Time::deltaTime;
        const float a = Ease::SineEaseIn(std::min(t, d), 0, 1, d);
        // Grows from 0.1 below the resting scale up to it: at a = 0.5 the scale is orgScale -
        // 0.05.
        Write(a, orgScale - 0.1f + 0.1f * a);
        co_await EndOfFrame{};
    }
    Write(1, orgScale);
    // The flag and Enable come before the event, so its listeners find a button that is finished
    // and usable.
    animationDone = true;
    Enable();
    OnPlayButtonIntroDone.Invoke();
}

void PlayButton::Hide() {
    StartOnce();
    StopAllCoroutines();
    alpha = 1;
    SetShown(true);
    animationDone = false;
    // Off from the first frame of the fade-out: a back key now must not quit the game on its way down.
    Disable();
    StartCoroutine(Outro());
}

Sequence PlayButton::Outro() {
    // Starts from the present scale, so a button shrunk by a press grows from there without a
    // jump.
    const float s0 = transform().LocalScale().x;
    const float s1 = orgScale + 0.2f;
    constexpr float d = 0.68f;
    float t = 0;
    while (t < d) {
        t += Time::deltaTime;
        const float b = Ease::SineEaseOut(std::min(t, d), 0, 1, d);
        Write(1 - b, s0 + (s1 - s0) * b);
        co_await EndOfFrame{};
    }
    Write(0, s1);
    animationDone = true;
    SetShown(false);
}

void PlayButton::ButtonUpdate() {
    if (!GateShown() && IsEnabled() && Input::GetKeyUp(KeyCode::Escape)) {
        Log::Message("PlayButton: parental gate closed, button enabled, back key released. Will Quit App!");
        OnDoBack.Invoke();
    }
    if (!animationDone) return;
    // Each call closes 30 percent of the gap. With orgScale 1, a held button aims at 0.6 and goes
    // from 1 to 0.88, then to 0.796; on release it eases back the same way.
    const float goal = Pressed() ? orgScale - 0.4f : orgScale;
    const float s = transform().LocalScale().x;
    transform().SetLocalScale(Vector3(s + (goal - s) * 0.3f));
}

}  // namespace florimo
