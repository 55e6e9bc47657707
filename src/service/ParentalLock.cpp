/*
 * Runs one gate from opening to verdict. Show builds an object carrying the lock and its swipe
 * recogniser, Awake picks the direction, the size and the texts, and OnEnable listens to the
 * fingers. Swipe merely notes whether the latest swipe was the asked one; FingerUp turns that note
 * into a next round or into closing once the last finger is lifted. Close then destroys the object
 * after a short delay, and OnDestroy works out the result, starts the pause after a failure and
 * tells the caller. `visible` and `pausedUntil` are static, so they outlast the lock object and
 * decide whether Show may open another.
 */
#include "src/service/ParentalLock.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "src/service/Facade.h"
#include "src/service/Localization.h"
#include "src/service/TwoFingerSwipe.h"

namespace florimo {
using engine::Log;

namespace {
ParentalLock* currentLock = nullptr;

// Right is the default case, so an unexpected value still gives a usable key.
const char* LockDirectionKey(int direction) {
    switch (direction) {
        case TwoFingerSwipe::Left: return "parental-lock-direction-left";
        case TwoFingerSwipe::Up: return "parental-lock-direction-up";
        case TwoFingerSwipe::Down: return "parental-lock-direction-down";
        default: return "parental-lock-direction-right";
    }
}
}  // namespace

// The tests run from dense to coarse and the first hit wins: 240 dpi misses 280 but reaches 200,
// so it is hdpi.
ResolutionType GetResolutionType(float dpi) {
    if (dpi >= 280) return ResolutionType::xhdpi;
    if (dpi >= 200) return ResolutionType::hdpi;
    if (dpi >= 140) return ResolutionType::mdpi;
    // Desktop screens report about 96 dpi but are seen from further away: count them as medium.
    return dpi >= 90 ? ResolutionType::mdpi : ResolutionType::ldpi;
}

ParentalLock::Scale ParentalLock::ScaleOf(ParentalLockSize s) {
    switch (s) {
        case ParentalLockSize::Large: return {4, 80, 52};
        case ParentalLockSize::Medium: return {2, 40, 26};
        default: return {1, 20, 13};
    }
}

// Large needs both sides above 800, so an xhdpi screen of 720 by 1280 drops to Medium. The second
// test relies on the enum's rising order; below hdpi the width alone decides, 1024 giving Medium
// and 480 Small.
ParentalLockSize ParentalLock::SizeFor(ResolutionType r, int w, int h) {
    if (r == ResolutionType::xhdpi && w > 800 && h > 800) return ParentalLockSize::Large;
    if (r >= ResolutionType::hdpi || w > 600) return ParentalLockSize::Medium;
    return ParentalLockSize::Small;
}

ParentalLock* ParentalLock::Current() { return currentLock; }

bool ParentalLock::Show(ParentalLockDelegate onComplete) {
    if (visible || !engine::Runtime::Exists()) return false;
    // A clock that went back (a new run) forgets the pause.
    if (pausedUntil > engine::Time::unscaledTime + FailurePause) pausedUntil = -1;
    // A failure at 100 s sets the limit to 105: a call at 103 is refused, one at 105 opens.
    if (engine::Time::unscaledTime < pausedUntil) {
        Log::Message("ParentalLock: paused after a failed try");
        return false;
    }
    visible = true;
    engine::Scene& scene = engine::Runtime::Current().ActiveScene();
    scene.BeginBuild();
    engine::GameObject& go = scene.CreateGameObject("ParentalLock");
    ParentalLock& lock = go.AddComponent<ParentalLock>();
    lock.gestures = &go.AddComponent<TwoFingerSwipe>();
    lock.OnComplete = std::move(onComplete);
    lock.guiActive = true;
    scene.EndBuild();
    return true;
}

void ParentalLock::Awake() {
    currentLock = this;
    resolution = GetResolutionType(engine::Screen::dpi);
    gameObject().transform().SetLocalScale(engine::Vector3(0));
    gameObject().transform().SetLocalPosition(engine::Vector3(0.5f, 0.5f, 0));
    // Directions are single bits, so a shift of 2 gives 4, which is up. FingerUp relies on exactly
    // one bit being set.
    direction = 1 << engine::Random::Range(0, 4);
    size = SizeFor(resolution, engine::Screen::width, engine::Screen::height);
    background = std::string("parental_lock") + (size == ParentalLockSize::Large    ? "-hd2"
                                                 : size == ParentalLockSize::Medium ? "-hd"
                                                                                    : "");
    const auto asset = engine::Resources::TryLoad<LocalizationAsset>("localization");
    const auto& info = Facade::DeviceInfo();
    const std::string lang = info.contains("Language") && info["Language"].is_string() ? info["Language"].get<std::string>() : "";
    bool found = false;
    language = Localization::Table(asset ? asset->json : std::string(), lang, found);
    if (!found) Log::Message("No language found for " + lang);
    titleFont = messageFont = language["parental-lock-font"];
    // std::stoi throws on text that is not a number, so the table must supply a numeric padding
    // even when the language was not found.
    fontPadding = std::stoi(language["parental-lock-font-padding"]);  // checked by the table
}

void ParentalLock::OnEnable() {
    // FingerUp compares hold times with this moment to tell touches that began before the gate
    // from those made for it.
    startTime = engine::Time::time;
    if (!gestures) gestures = GetComponent<TwoFingerSwipe>();
    if (!gestures) return;
    downToken = gestures->OnFingerDown.Subscribe(*this, [this](int n) { FingerDown(n); });
    upToken = gestures->OnFingerUp.Subscribe(*this, [this](int n, engine::Vector2, float held) { FingerUp(n, held); });
    swipeToken = gestures->OnSwipe.Subscribe(*this, [this](engine::Vector2, int d, engine::Vector2) { Swipe(d); });
}

void ParentalLock::OnDisable() {
    downToken.Reset();
    upToken.Reset();
    swipeToken.Reset();
}

void ParentalLock::FingerDown(int) {
    fingersDown += 1;
    Log::Message("OnFingerDown -> Fingers down: " + std::to_string(fingersDown));
}

// The latest swipe wins: a right one followed by a wrong one before the fingers lift counts as
// wrong.
void ParentalLock::Swipe(int swipeDirection) {
    // Once closing, the outcome stands: a swipe in the last 0.4 s neither passes nor fails it.
    if (!closing) result = swipeDirection == direction;
}

void ParentalLock::FingerUp(int, float heldSeconds) {
    // A finger already resting on the screen when the gate opened was never counted; without this
    // test its lifting would make the count negative.
    if (fingersDown == 0) {
        Log::Message("Finger up without being down");
        return;
    }
    Log::Message("OnFingerUp -> Fingers down: " + std::to_string(fingersDown));
    fingersDown -= 1;
    if (!visible || closing) return;
    // No verdict while a finger is still down, or for a touch older than the gate: opened at 10.0
    // and lifted at 10.5, a finger held 0.8 s is ignored, one held 0.4 s counts. The small margin
    // absorbs rounding.
    if (heldSeconds > engine::Time::time - startTime + 1e-4f || fingersDown > 0 || (gestures && gestures->TouchCount() > 0))
        return;
    // With no matching swipe noted, even a plain tap skips this branch and closes the gate as
    // failed.
    if (result && round + 1 < Rounds) {
        // The next round asks another way.
        ++round;
        // Without this, a mere tap in the next round would inherit the pass.
        result = false;
        // The bit's position plus 1 to 3, modulo 4, can never return to itself: from 4 (position
        // 2) come positions 3, 0 or 1, that is 8, 1 or 2.
        const int shift = __builtin_ctz(static_cast<unsigned>(direction));
        direction = 1 << ((shift + engine::Random::Range(1, 4)) % 4);
        return;
    }
    // Brings the count to Rounds, which OnDestroy requires for a pass.
    if (result) ++round;
    StartClosing();
}

void ParentalLock::Update() {
    if (guiActive && visible && !closing && engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        // Backing out counts as a failed try, so the pause follows here too.
        result = false;
        StartClosing();
    }
}

// Falls back to the built-in text when the table lacks the direction or its text cannot be
// formatted. The two codes, black and green, have the form ParseRichText reads.
std::string ParentalLock::Instruction() const {
    const auto it = language.find(LockDirectionKey(direction));
    std::string out;
    if (it != language.end() && Localization::Format(it->second, {"#000000ff", "#05c805ff"}, out)) return out;
    (void)Localization::Format(Localization::BuiltIn().at(LockDirectionKey(direction)), {"#000000ff", "#05c805ff"}, out);
    return out;
}

// `closing` freezes the outcome: from here on Swipe, FingerUp and Update leave the result alone.
void ParentalLock::StartClosing() {
    if (closing) return;
    closing = true;
    StartCoroutine(Close());
}

// The panel stays for 0.1 s, so a second filled dot can be seen, then the dimmed screen alone
// remains for 0.3 s. `visible` holds until the object is destroyed.
engine::Sequence ParentalLock::Close() {
    co_await engine::WaitSeconds{0.1f};
    guiActive = false;
    co_await engine::WaitSeconds{0.3f};
    engine::Destroy(&gameObject());
}

void ParentalLock::OnDestroy() {
    if (currentLock == this) currentLock = nullptr;
    visible = false;
    if (completed) return;
    completed = true;
    // A gate destroyed before both rounds are made counts as failed, whatever ended it.
    const bool passed = result && round >= Rounds;
    if (!passed) pausedUntil = engine::Time::unscaledTime + FailurePause;
    if (OnComplete) {
        // The callback runs last, with `visible` cleared and the pause set, so after a pass it may
        // itself open a new gate, while after a failure Show refuses.
        auto done = std::move(OnComplete);
        done(passed);
    }
}

}  // namespace florimo
