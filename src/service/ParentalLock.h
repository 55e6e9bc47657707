#pragma once
// The parental gate: the screen dims, a panel asks in the device's language for a two-finger swipe in
// one of four directions, and the gate closes once all fingers are lifted, reporting whether the
// grown-up passed. To pass, the asked swipe must be made twice in a row, the second time in another
// direction than the first; any other try fails and closes the gate, after which no gate opens for
// FailurePause seconds. A random two-finger swipe thus passes one time in sixteen, and a child gets at
// most a few tries a minute.
//
// While a gate is up (`visible`) the game's buttons and back key do nothing. One gate at a time; it
// lives on an object of its own with its swipe recogniser, and leaves nothing behind: destroying it any
// way (its closing, its scene ending) clears `visible` and calls OnComplete once.
#include <functional>
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Sequence.h"

namespace florimo {

class TwoFingerSwipe;

enum class ParentalLockSize : int { Small = 0, Medium = 1, Large = 2 };
enum class ResolutionType : int { ldpi = 0, mdpi = 1, hdpi = 2, xhdpi = 3 };

// The density class of a screen of this many dots per inch.
[[nodiscard]] ResolutionType GetResolutionType(float dpi);

using ParentalLockDelegate = std::function<void(bool success)>;

class ParentalLock : public engine::Component {
public:
    static constexpr int Rounds = 2;
    static constexpr float FailurePause = 5;  // unscaled seconds

    // Layout per size: content scale, title and message font sizes.
    struct Scale {
        int content, title, message;
    };
    [[nodiscard]] static Scale ScaleOf(ParentalLockSize size);
    [[nodiscard]] static ParentalLockSize SizeFor(ResolutionType resolution, int screenWidth, int screenHeight);

    // --- Fields ---
    std::string titleFont, messageFont;  // font resource names
    int fontPadding = 0;
    std::string background;              // texture resource name, "parental_lock" plus the size's suffix
    ResolutionType resolution = ResolutionType::mdpi;
    ParentalLockSize size = ParentalLockSize::Small;
    static inline bool visible = false;
    bool guiActive = true;
    ParentalLockDelegate OnComplete;
    int direction = 1;  // 1 right, 2 left, 4 up, 8 down
    bool result = false;
    std::map<std::string, std::string> language;
    float startTime = 0;
    int fingersDown = 0;
    int round = 0;  // rounds passed so far

    // Opens a gate; false (and onComplete never called) while one is up or during the pause after a
    // failure.
    static bool Show(ParentalLockDelegate onComplete);
    // The gate on screen, or null.
    [[nodiscard]] static ParentalLock* Current();
    // Unscaled time before which no gate opens (after a failure).
    static inline float pausedUntil = -1;

    // The instruction as drawn: the direction's text with its colour codes filled in.
    [[nodiscard]] std::string Instruction() const;
    [[nodiscard]] bool Closing() const { return closing; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void FingerDown(int count);
    void FingerUp(int countBefore, float heldSeconds);
    void Swipe(int swipeDirection);
    void StartClosing();
    engine::Sequence Close();

    TwoFingerSwipe* gestures = nullptr;
    engine::Subscription downToken, upToken, swipeToken;
    bool closing = false;
    bool completed = false;
};

}  // namespace florimo

namespace florimo {
// A TrueType font file as a resource ("Fonts/<name>"), for the texts drawn behind the gate.
struct FontAsset {
    std::string path;
};
}  // namespace florimo
