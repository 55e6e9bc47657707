// The desktop host: the settings panel changes what the game reads, web pages open through the gate
// and answer with their messages, the local log stays bounded, and nothing about the device is handed
// out for sending.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/null/NullAudioOutput.h"
#include "engine/core/GameObject.h"
#include "src/light_sound/Ambience.h"
#include "src/light_sound/SimplyAudio.h"
#include "src/service/DesktopHost.h"
#include "src/service/Native.h"
#include "src/service/Settings.h"
#include "src/service/SettingsPanel.h"
#include "tests/service/ShellWorld.h"

namespace servicetest {
namespace {

// One second of a mono sine at half amplitude. It is a real signal long enough to be still playing
// when the test looks at the source a few frames later.
std::shared_ptr<AudioClip> HostTone(const std::string& name) {
    std::vector<float> s(48000);
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(0.04f * static_cast<float>(i));
    return AudioClip::FromSamples(name, s, 1, 48000);
}

// The shell on the desktop host (no window: the panel's logic without its drawing).
class DesktopWorld : public ShellWorld {
public:
    // Replaces the host that the base class set up, before a test asks for the controller. The
    // callback holds a pointer to this object and reads its fields when called, so a test may
    // still change browserWorks after construction.
    DesktopWorld() {
        Facade::SetHost(nullptr);
        DesktopHost::Settings s;
        s.openUrl = [this](const std::string& url) {
            // The address is noted before the result is returned, so a browser that fails still
            // leaves a record of what was tried.
            opened.push_back(url);
            return browserWorks;
        };
        // Derived from the preferences file of this world, so the log lies beside it and can be
        // removed with it.
        s.logPath = prefsFile + ".log";
        s.language = "de_DE.UTF-8";
        desktop = std::make_unique<DesktopHost>(std::move(s));
        Facade::SetHost(desktop.get());
    }
    // The facade holds a plain pointer to the host. It is cleared here because the members, the
    // host among them, are destroyed right after this body.
    ~DesktopWorld() {
        Facade::SetHost(nullptr);
        std::filesystem::remove(prefsFile + ".log");
    }
    std::unique_ptr<DesktopHost> desktop;
    std::vector<std::string> opened;
    bool browserWorks = true;
};

TEST(DesktopHostTest, TheSettingsPanelSwitchesTheMusicOffAndTheAmbienceFollows) {
    DesktopWorld w;
    AudioSystem audio(w.runtime, std::make_unique<NullAudioOutput>(NullAudioOutput::Clock::FrameTime));
    GameObject& go = w.runtime.ActiveScene().CreateGameObject("Audio");
    go.AddComponent<SimplyAudio>().FollowMainCamera = false;
    Ambience& ambience = go.AddComponent<Ambience>();
    // All four beds get a clip, so the test does not depend on which one the ambience picks for
    // the time of day and the zoom.
    for (auto* bed : {&ambience.dayOverview, &ambience.nightOverview, &ambience.dayZoomview, &ambience.nightZoomview})
        *bed = HostTone("bed");
    ambience.TreeCount = [] { return 10; };
    ambience.IsWater = [](float, float) { return false; };
    w.Frames(3);
    ASSERT_TRUE(ambience.PlayMusic());
    // The music must be playing beforehand, or the checks at the end would pass without the panel
    // having done anything.
    ASSERT_TRUE(ambience.CurrentSource()->isPlaying());

    Controller& c = w.Shell();
    c.ShowGUI(false);
    c.ShowSettings();  // what a passed gate leads to
    SettingsPanel& panel = *w.desktop->Panel();
    ASSERT_TRUE(panel.IsOpen());
    std::vector<std::string> names;
    for (const auto& t : panel.Toggles()) names.push_back(t.name);
    // The panel shows the settings in the order in which they were registered.
    EXPECT_EQ(names, (std::vector<std::string>{"music", "save_to_photo", "parents_enabled", "cross_promotion_enabled"}));
    EXPECT_TRUE(w.runtime.ApplicationPaused());  // the game waits behind the grown-ups' screen
    panel.Press("music");
    panel.Close();
    // The ambience reacts during frames, so the new preference needs a few before its source is
    // checked.
    w.Frames(3);
    EXPECT_FALSE(w.runtime.ApplicationPaused());
    // The default asked for is 1, so a result of 0 proves that the panel stored the value.
    EXPECT_EQ(Prefs::GetInt("music", 1), 0);
    EXPECT_FALSE(ambience.PlayMusic());
    EXPECT_FALSE(ambience.CurrentSource()->isPlaying());
}

TEST(DesktopHostTest, CrossPromotionAsksBeforeItGoesOn) {
    DesktopWorld w;
    Controller& c = w.Shell();
    c.OnApplicationStart();
    c.ShowSettings();
    SettingsPanel& panel = *w.desktop->Panel();
    EXPECT_FALSE(panel.Value("cross_promotion_enabled"));  // off until a grown-up says so
    // Switching this one on is a request at first: the name waits as the pending alert and the
    // value stays off until ConfirmAlert(true). Refusing drops the request, and the next press
    // asks again.
    panel.Press("cross_promotion_enabled");
    EXPECT_EQ(panel.PendingAlert(), "cross_promotion_enabled");
    panel.ConfirmAlert(false);
    EXPECT_FALSE(panel.Value("cross_promotion_enabled"));
    panel.Press("cross_promotion_enabled");
    panel.ConfirmAlert(true);
    EXPECT_TRUE(panel.Value("cross_promotion_enabled"));
    // The controller sees the new value while the panel is still open, so it is stored on
    // confirmation and not on closing.
    EXPECT_TRUE(c.PromoPreference());
    panel.Press("cross_promotion_enabled");  // off needs no question
    EXPECT_FALSE(panel.Value("cross_promotion_enabled"));
}

TEST(DesktopHostTest, AWebPageOpensInTheBrowserAndAnswersWhenTheGameIsBack) {
    struct Case {
        const char* name;
        bool browserWorks, focusLost;
        // The second row waits for the grace time, in seconds, turned into frames at 60 a second,
        // plus ten to spare. A browser that cannot start is answered almost at once, hence five.
        int framesToClose;  // the did-disappear message arrives within
    };
    const Case cases[] = {
        {"browser takes the focus", true, true, 10},
        {"browser never takes it", true, false, static_cast<int>(DesktopHost::WebViewGrace * 60) + 10},
        {"no browser", false, false, 5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DesktopWorld w;
        w.browserWorks = k.browserWorks;
        Controller& c = w.Shell();
        c.ShowGUI(false);
        Facade::OpenParentalLockedWebView("https://example.org/for-parents/florimo");
        w.Frames(2);
        // Compares the whole list, so opening the page twice would fail too. In the last row the
        // attempt is recorded although no browser started.
        EXPECT_EQ(w.opened, std::vector<std::string>{"https://example.org/for-parents/florimo"});
        if (k.focusLost) {
            EXPECT_TRUE(c.GetNative().isParentsWebViewVisible);
            // Pausing and resuming stands for the browser taking the focus and the player coming
            // back, which is what makes the host report the page as closed.
            w.runtime.SetApplicationPaused(true);
            w.Frames(3);
            w.runtime.SetApplicationPaused(false);
        }
        int frames = 0;
        // The limit of 400 frames ends the loop if the closing message does not arrive, and the
        // check after it then reports the failure. A view that is already closed gives a count of
        // 0.
        while (c.GetNative().isParentsWebViewVisible && frames < 400) {
            w.Frames(1);
            ++frames;
        }
        EXPECT_FALSE(c.GetNative().isParentsWebViewVisible);
        EXPECT_LE(frames, k.framesToClose);
    }
}

TEST(DesktopHostTest, ItsLogIsLocalAndBoundedAndItKeepsTheDeviceToItself) {
    DesktopWorld w;
    // Enough entries to run past the limit, so that the log has to be cut while it is being
    // written.
    for (int i = 0; i < 3000; ++i) w.desktop->TrackEventWithProperties("event", R"({"n": )" + std::to_string(i) + "}");
    const auto size = std::filesystem::file_size(w.desktop->LogPath());
    EXPECT_LE(size, DesktopHost::LogLimit);
    // The lower bound shows that cutting keeps a good part of the recent log and does not simply
    // empty it.
    EXPECT_GT(size, DesktopHost::LogLimit / 4);
    std::ifstream in(w.desktop->LogPath());
    std::string first;
    std::getline(in, first);
    // The first line is where a cut would leave half an entry, so it is the one to look at.
    EXPECT_NE(first.find("event event"), std::string::npos) << "whole lines only: " << first;
    EXPECT_EQ(w.desktop->VendorId(), "");
    EXPECT_FALSE(w.desktop->MaySendDeviceDetails());
    // The answer says false even though the question came in with true, so it tells nothing about
    // the apps on the device.
    EXPECT_EQ(w.desktop->InstalledApps(R"([{"bundle_id":"a","installed":true}])"), R"([{"bundle_id":"a","installed":false}])");
    EXPECT_EQ(w.desktop->Language(), "de");
}

// The language is the part before the country, as in "fr_FR" to "fr", and a bare "es" is kept as
// it is. Names that are not a language, such as "C", "POSIX", "1x" or an empty one, give "en".
TEST(DesktopHostTest, LanguageOfALocale) {
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "de"}, {"fr_FR", "fr"}, {"es", "es"}, {"it_IT@euro", "it"}, {"C", "en"}, {"POSIX", "en"},
        {"", "en"},           {"1x", "en"},    {"en-GB", "en"}};
    for (const auto& [locale, lang] : cases) EXPECT_EQ(DesktopHost::LanguageOf(locale), lang) << locale;
}

}  // namespace
}  // namespace servicetest
