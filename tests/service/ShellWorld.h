/*
 * Gives each test a fresh shell by resetting static state, then wiring a runtime, scripted input,
 * a product record and a temporary preferences file together. A test builds a ShellWorld, advances
 * it with Frames, and reads the outcome from host and log. Because host, screen, preferences and
 * resources are reached through statics, only one world should be alive at a time.
 */
#pragma once
// A runtime with the service shell talking to a recording host, a product record of our own, private
// preferences and a touch service fed by a script (fingers, as on a tablet).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/platform/Screen.h"
#include "src/input/SimplyTouch.h"
#include "src/service/Controller.h"
#include "src/service/Facade.h"
#include "src/service/Localization.h"
#include "src/service/ParentalLock.h"
#include "src/service/TwoFingerSwipe.h"
#include "tests/service/RecordingHost.h"

namespace servicetest {

using namespace engine;
using namespace florimo;

inline ProductInfo TestProduct() {
    ProductInfo p;
    p.BundleId = "com.veskloma.florimo";
    p.TrackingEnabled = true;
    p.MixpanelMode = AnalyticsMode::Release;
    p.ParentsEnabled = true;
    p.ParentsUrl = "https://example.org/for-parents/florimo";
    p.PromoEnabled = true;
    p.CrossPromoAPI = CrossPromoAPIMode::Release;
    p.MinSdkVersion = 21;
    p.SettingsEnabled = true;
    // The second value carries spaces and capitals, so an exact comparison with "true" does not
    // match it.
    p.Settings = {{"music", SettingDescriptionType::Toggle, "true"},
                  {"save_to_photo", SettingDescriptionType::Toggle, " TRUE "},
                  {"parents_enabled", SettingDescriptionType::Toggle, "true"},
                  {"cross_promotion_enabled", SettingDescriptionType::ToggleAlert, "false"}};
    return p;
}

// A two-finger swipe of 150 pixels over ten frames, starting at frame `at` of the script.
inline std::string SwipeScript(int direction, int at) {
    // A direction that matches none of the four leaves both steps at 0, so the fingers press and
    // lift without travelling.
    int dx = 0, dy = 0;
    if (direction == TwoFingerSwipe::Right) dx = 15;
    if (direction == TwoFingerSwipe::Left) dx = -15;
    if (direction == TwoFingerSwipe::Up) dy = 15;
    if (direction == TwoFingerSwipe::Down) dy = -15;
    std::ostringstream s;
    s << "@" << at << " down 1 560 400\n@" << at << " down 2 720 400\n";
    // Both fingers shift equally, keeping their 160 pixel gap. With Right and `at` 1, finger 1
    // goes from 560 to 710 over frames 2 to 11 and lifts in frame 12.
    for (int i = 1; i <= 10; ++i) {
        s << "@" << at + i << " move 1 " << 560 + dx * i << " " << 400 + dy * i << "\n";
        s << "@" << at + i << " move 2 " << 720 + dx * i << " " << 400 + dy * i << "\n";
    }
    s << "@" << at + 11 << " up 1\n@" << at + 11 << " up 2\n";
    return s.str();
}

// Everything the shell keeps between runs is put back, so tests run in any order.
inline void ResetShellStatics() {
    Controller::IsQuitting = false;
    Controller::InstallCrossPromotion = nullptr;
    ParentalLock::visible = false;
    ParentalLock::pausedUntil = -1;
    AudioListener::volume = 1;
    Facade::SetHost(nullptr);
}

class ShellWorld {
public:
    // Passing std::nullopt as the product gives a world with no "ProductInfo" resource.
    explicit ShellWorld(const std::string& script = "", std::optional<ProductInfo> product = TestProduct()) {
        Log::SetEcho(false);
        ResetShellStatics();
        Random::InitState(7);
        Screen::SetSize(1280, 800);
        Screen::dpi = 160;
        // Needs a running test, since current_test_info() is null outside one. The process id
        // keeps parallel runs of the same test on separate files.
        prefsFile = (std::filesystem::temp_directory_path() /
                     ("florimo-shell-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                      "-" + std::to_string(::getpid()) + ".json"))
                        .string();
        std::filesystem::remove(prefsFile);
        Prefs::SetPath(prefsFile);
        // The destructor leaves this resource registered, so without the removal a world built
        // with no product would inherit the previous one's.
        Resources::Remove("ProductInfo");
        if (product) {
            auto catalogue = std::make_shared<ProductCatalogue>();
            catalogue->Products.push_back(*product);
            Resources::Register<ProductCatalogue>("ProductInfo", catalogue);
        }
        Resources::Remove("localization");
        input = std::make_unique<InputSystem>(runtime, ScriptedInputSource::FromString(script, "test"), DeviceType::Handheld);
        touch = &runtime.ActiveScene().CreateGameObject("touch").AddComponent<SimplyTouch>();
        // The callback holds `this`, so the world must stay at one address and unsubscribe before
        // `log` goes.
        logId = Log::Subscribe([this](const LogEntry& e) { log.push_back(e.text); });
        Facade::SetHost(&host);
    }
    // This body runs before the members are destroyed, so the runtime is torn down with the host
    // already detached.
    ~ShellWorld() {
        Log::Unsubscribe(logId);
        Facade::SetHost(nullptr);
        std::filesystem::remove(prefsFile);
        ResetShellStatics();
    }
    ShellWorld(const ShellWorld&) = delete;
    ShellWorld& operator=(const ShellWorld&) = delete;

    void Frames(int n, float step = 1.0f / 60.0f) { runtime.RunFrames(n, step); }
    // Plays a new script from the next frame on (its "@1").
    void Play(const std::string& script) {
        // Destroys the old input system first; assignment alone would construct the new one on the
        // same runtime while the old still existed.
        input.reset();
        input = std::make_unique<InputSystem>(runtime, ScriptedInputSource::FromString(script, "test"), DeviceType::Handheld);
    }
    // Searches for a substring in everything logged since construction; Play does not clear it.
    [[nodiscard]] bool Logged(const std::string& part) const {
        for (const auto& l : log)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    Controller& Shell() { return *Controller::Instance(); }

    RecordingHost host;
    // Declared after host and before input, so destruction runs input, runtime, host.
    Runtime runtime;
    std::unique_ptr<InputSystem> input;
    // Not owned: the component belongs to an object in the runtime's scene.
    SimplyTouch* touch = nullptr;
    std::vector<std::string> log;
    std::string prefsFile;

private:
    int logId = 0;
};

}  // namespace servicetest
