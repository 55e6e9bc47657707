// The service shell's controller against a recording host: start, tiles, settings text, host messages
// in every state, the sound under web views and movies, and the pause rules.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "src/service/Native.h"
#include "src/service/Settings.h"
#include "tests/service/ShellWorld.h"

namespace servicetest {
namespace {

// A cross-promotion that completes when told to.
class FakePromotion final : public Component, public CrossPromotion {
public:
    // These count calls and nothing else happens in the load methods, so a test can tell how often
    // the controller asked by comparing a count before and after a step.
    int serviceLoads = 0, serviceClears = 0, promoLoads = 0, promoClears = 0;
    // Tests set this from Time::realtimeSinceStartup, and its distance from now is the age of the
    // data that the controller judges.
    float timestamp = 0;
    bool completed = false;
    // Empty until Complete() fills it. ClearPromo() resets the completed flag but leaves this as
    // it is, so Tile() can still return a tile after a clear.
    std::optional<PromoTile> tile;

    void ClearService() override { ++serviceClears; }
    void LoadService() override { ++serviceLoads; }
    [[nodiscard]] float ServiceTimestamp() const override { return timestamp; }
    void ClearPromo() override {
        ++promoClears;
        completed = false;
    }
    void LoadPromo() override { ++promoLoads; }
    [[nodiscard]] bool PromoCompleted() const override { return completed; }
    // The pointer refers to the optional's own storage, so it belongs to this component and must
    // not be kept beyond it.
    [[nodiscard]] const PromoTile* Tile() const override { return tile ? &*tile : nullptr; }

    // Finishes both loads in one step. The tile and the flag are set before the callbacks run,
    // because a listener may read Tile() and PromoCompleted() from inside them. The callbacks are
    // optional, hence the checks.
    void Complete() {
        tile = PromoTile{"https://example.org/tile.png", "https://example.org/page", {{"campaign_id", "c1"}}};
        completed = true;
        if (OnServiceComplete) OnServiceComplete();
        if (OnPromoComplete) OnPromoComplete();
    }
};

// Sets the static factory that supplies the promotion. The tests call it before the first Shell(),
// so that the controller is built with the fake. The Service object owns the component and the
// controller gets a plain pointer. The hook outlives a test's world, so the tests that set it put
// it back to null at their end.
void InstallFakePromotion() {
    Controller::InstallCrossPromotion = [](GameObject& service, GameObject&) -> CrossPromotion* {
        return &service.AddComponent<FakePromotion>();
    };
}
// Looks the fake up through the tree by the child name "Service". The result is null when no fake
// was added there, so InstallFakePromotion() has to come before the controller is made.
FakePromotion* MadePromotion(Controller& c) {
    return c.gameObject().transform().Find("Service")->gameObject().GetComponent<FakePromotion>();
}

TEST(ControllerTest, TheTreeHasItsSevenChildrenAndOutlivesASceneChange) {
    ShellWorld w;
    Controller& c = w.Shell();
    EXPECT_EQ(c.gameObject().Name(), "VeskTrellis");
    std::vector<std::string> names;
    for (Transform* child : c.gameObject().transform().Children()) names.push_back(child->gameObject().Name());
    // Comparing whole vectors checks the order of the children as well as their names.
    EXPECT_EQ(names, (std::vector<std::string>{"Analytics", "Lock", "Parents", "Promo", "Native", "Service", "Settings"}));
    w.runtime.Scenes().RegisterScene("Other", [](Scene&) {});
    w.runtime.Scenes().LoadScene("Other");
    // Gives the scene change frames in which to take effect before the controller is looked up
    // again.
    w.Frames(2);
    // Compares addresses, so a controller rebuilt after the scene change would not pass as the old
    // one.
    EXPECT_EQ(Controller::Existing(), &c);
}

TEST(ControllerTest, ShowGUIRunsTheStartOnceAndShowsTheGrownUpTiles) {
    ShellWorld w;
    Controller& c = w.Shell();
    // OnApplicationStart() has not been called here, so the start event expected below has to come
    // from ShowGUI itself.
    c.ShowGUI(false);
    EXPECT_EQ(c.State, ControllerState::Visible);
    EXPECT_EQ(w.host.Count("trackEvent App Started"), 1);
    EXPECT_TRUE(w.host.Has("ToggleSettings true"));
    EXPECT_TRUE(w.host.Has("ToggleGrownups true"));
    c.OnApplicationStart();  // a second start does nothing
    EXPECT_EQ(w.host.Count("trackEvent App Started"), 1);
    EXPECT_EQ(c.State, ControllerState::Visible);
    c.HideGUI();
    EXPECT_EQ(c.State, ControllerState::Hidden);
    // Hiding ends with the promotion tile, and the empty brackets stand for the missing tile
    // address. A change in the order of the host calls in HideGUI would show up here.
    EXPECT_EQ(w.host.calls.back(), "TogglePromo false []");
    EXPECT_TRUE(w.host.Has("ToggleSettings false"));
    EXPECT_TRUE(w.host.Has("ToggleGrownups false"));
}

// Product switches and the grown-up's preference must both allow a tile. The last two rows show it
// for the parents' tile: preference 0 hides it although the product has the section, and
// preference 1 does not bring it back when the product has none.
TEST(ControllerTest, SwitchesFollowTheProductInformationAndThePreferences) {
    struct Case {
        const char* name;
        std::function<void(ProductInfo&)> change;
        int parentsPref;  // -1: unset
        bool settingsTile, parentsTile;
    };
    const Case cases[] = {
        {"everything on", [](ProductInfo&) {}, -1, true, true},
        {"no settings registered", [](ProductInfo& p) { p.Settings.clear(); }, -1, false, true},
        {"settings switched off", [](ProductInfo& p) { p.SettingsEnabled = false; }, -1, false, true},
        {"parents switched off by the grown-up", [](ProductInfo&) {}, 0, true, false},
        {"no parents' section", [](ProductInfo& p) { p.ParentsEnabled = false; }, 1, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ProductInfo p = TestProduct();
        k.change(p);
        ShellWorld w("", p);
        // Written after the world exists and before the controller is first asked for, so that
        // both the start and ShowGUI see the value. Minus one skips the write and tests the
        // default.
        if (k.parentsPref >= 0) Prefs::SetInt("parents_enabled", k.parentsPref);
        w.Shell().ShowGUI(false);
        EXPECT_EQ(w.host.Has("ToggleSettings true"), k.settingsTile);
        EXPECT_EQ(w.host.Has("ToggleGrownups true"), k.parentsTile);
    }
}

TEST(ControllerTest, MissingProductInformationTurnsEveryTileOffAndTheGameGoesOn) {
    ShellWorld w("", std::nullopt);
    Controller& c = w.Shell();
    EXPECT_TRUE(w.Logged("ProductInfo for bundleId com.veskloma.florimo is null."));
    EXPECT_EQ(c.Product(), nullptr);
    c.ShowGUI(false);
    // The state still moves on to Visible, since it follows the call to ShowGUI and not the number
    // of tiles that came up.
    EXPECT_EQ(c.State, ControllerState::Visible);
    // The recorder writes a tile switched on as its name followed by " true", so this one search
    // covers the settings, parents' and promotion tiles together.
    for (const auto& call : w.host.calls) EXPECT_EQ(call.find(" true"), std::string::npos) << call;
    c.ShowSettings();  // nothing to send
    EXPECT_FALSE(w.host.Has("ShowSettings"));
    // A few frames run the controller's updates without product information too, not just its
    // direct calls.
    w.Frames(3);
}

// Two descriptions are added and the promotion is switched off. The second "music" takes over the
// first one's place instead of adding an entry, so music, save_to_photo, parents_enabled and
// nickname remain, which makes four.
TEST(ControllerTest, SettingsAreRegisteredByTheirRules) {
    ProductInfo p = TestProduct();
    p.PromoEnabled = false;  // its setting is left out
    p.Settings.push_back({"music", SettingDescriptionType::Toggle, "false"});  // replaces the first
    p.Settings.push_back({"nickname", SettingDescriptionType::String, "Fox"});
    ShellWorld w("", p);
    Controller& c = w.Shell();
    c.OnApplicationStart();
    const Settings& s = c.GetSettings();
    ASSERT_EQ(s.All().size(), 4u);
    // The replacement keeps index 0, the place of the description it replaced, but has the new
    // default of false.
    EXPECT_EQ(s.All()[0].Name, "music");
    EXPECT_FALSE(s.All()[0].DefaultBool);
    EXPECT_TRUE(s.Find("save_to_photo")->DefaultBool);  // " TRUE " trimmed, any case
    EXPECT_EQ(s.Find("nickname")->Type, SettingType::String);
    EXPECT_EQ(s.Find("cross_promotion_enabled"), nullptr);
    // The text is compared character by character, so key order matters as well: DefaultValue,
    // Name, Type. Toggles carry Type 1 and a bare true or false, while a string carries Type 2 and
    // a quoted default.
    EXPECT_EQ(s.SettingsText(),
              R"([{"DefaultValue":false,"Name":"music","Type":1},{"DefaultValue":true,"Name":"save_to_photo","Type":1},)"
              R"({"DefaultValue":true,"Name":"parents_enabled","Type":1},{"DefaultValue":"Fox","Name":"nickname","Type":2}])");
}

// The path is what follows "for-parents/" in the address: the first row gives "florimo", the
// second has no such part and gives an empty path. Release mode is sent as empty brackets, while
// Debug and Local are sent by name.
TEST(ControllerTest, ShowSettingsSendsVersionModeSdkAndParentsPath) {
    struct Case {
        CrossPromoAPIMode mode;
        const char* url;
        const char* expectedMode;
        const char* expectedPath;
    };
    const Case cases[] = {
        {CrossPromoAPIMode::Release, "https://example.org/for-parents/florimo", "", "florimo"},
        {CrossPromoAPIMode::Debug, "https://example.org/about", "Debug", ""},
        {CrossPromoAPIMode::Local, "for-parents/x", "Local", ""},  // only after the first character
    };
    for (const Case& k : cases) {
        ProductInfo p = TestProduct();
        p.CrossPromoAPI = k.mode;
        p.ParentsUrl = k.url;
        ShellWorld w("", p);
        w.Shell().OnApplicationStart();
        w.Shell().ShowSettings();
        ASSERT_FALSE(w.host.calls.empty());
        // ShowSettings has to be the last call recorded, because the version, mode and path are
        // looked for in that entry alone.
        const std::string& last = w.host.calls.back();
        // Searches for a middle part of the entry, so the settings text may change without
        // breaking this test. The brackets make an empty mode or path visible: the second row
        // looks for "[Debug] 21/30 []".
        EXPECT_NE(last.find(std::string(" 2.3.1 [") + k.expectedMode + "] 21/30 [" + k.expectedPath + "]"), std::string::npos)
            << last;
    }
}

// Every host message in every state: nothing throws, unknown names are logged, and a tap opens the
// gate only where its tile is up.
TEST(ControllerTest, HostMessagesInEveryState) {
    // Ten names the controller knows, then two it does not: an invented one and the empty name.
    // With four data strings and five states this makes 240 combinations, each in a fresh world,
    // so nothing carries over from one to the next.
    const char* messages[] = {"InvokeOnWebViewWillAppear",      "InvokeOnWebViewDidDisappear",
                              "InvokeOnPromoWebViewWillAppear", "InvokeOnPromoWebViewDidDisappear",
                              "InvokeOnParentsWebViewWillAppear", "InvokeOnParentsWebViewDidDisappear",
                              "InvokeOnVideoDidDisappear",      Controller::SettingsTileMessage,
                              Controller::ParentsTileMessage,   Controller::PromoTileMessage,
                              "InvokeOnSomethingNew",           ""};
    // No data, the word that marks a failed page, JSON cut off in the middle, and bytes that are
    // not valid UTF-8.
    const char* data[] = {"", "error", "{\"half\": ", "\xff\xfe\x01"};
    const ControllerState states[] = {ControllerState::Unknown, ControllerState::Started, ControllerState::Visible,
                                      ControllerState::SansPromoVisible, ControllerState::Hidden};
    for (ControllerState state : states)
        for (const char* m : messages)
            for (const char* d : data) {
                SCOPED_TRACE(std::string(ControllerStateName(state)) + " " + m + " [" + d + "]");
                ShellWorld w;
                Controller& c = w.Shell();
                // Unknown has no branch of its own: the controller is left as it was built. The
                // other states are reached through the public calls, and Hidden is reached by way
                // of Visible.
                if (state == ControllerState::Started) c.OnApplicationStart();
                if (state == ControllerState::Visible) c.ShowGUI(false);
                if (state == ControllerState::SansPromoVisible) c.ShowGUI(true);
                if (state == ControllerState::Hidden) {
                    c.ShowGUI(false);
                    c.HideGUI();
                }
                w.host.Send(m, d);
                // Messages are handled during a frame and not inside Send, so the checks have to
                // wait.
                w.Frames(2);
                // A tap on the promotion tile is not counted, since no promotion is installed here
                // and that tile is not up in any of the states.
                const bool tap = std::string(m) == Controller::SettingsTileMessage || std::string(m) == Controller::ParentsTileMessage;
                const bool tileUp = state == ControllerState::Visible || state == ControllerState::SansPromoVisible;
                EXPECT_EQ(ParentalLock::visible, tap && tileUp);
                if (std::string(m) == "InvokeOnSomethingNew" || std::string(m).empty()) {
                    EXPECT_TRUE(w.Logged("unknown host message"));
                }
                // Web view, video and tile messages leave the state alone. Only the start, ShowGUI
                // and HideGUI, called above, moved it.
                EXPECT_EQ(c.State, state);
            }
}

// Volume while a web view is up: one frame, then down by 0.05 every 0.05 s to 0; back up the same way.
TEST(ControllerTest, TheSoundDucksInSteps) {
    ShellWorld w;
    Controller& c = w.Shell();
    c.ShowGUI(false);
    // Steps of 0.01 s are finer than the 0.05 s between volume steps, so five frames make one step
    // and each stage can be checked exactly.
    w.Frames(2, 0.01f);
    w.host.Send("InvokeOnParentsWebViewWillAppear");
    w.Frames(1, 0.01f);  // the message arrives
    EXPECT_FLOAT_EQ(AudioListener::volume, 1);
    w.Frames(1, 0.01f);  // one frame later: the first step
    EXPECT_NEAR(AudioListener::volume, 0.95f, 1e-4f);
    // A quarter of the way (five steps after the first) and three quarters.
    w.Frames(25, 0.01f);
    // 25 frames are 0.25 s, or five steps: 0.95 - 5 * 0.05 = 0.70. The tolerance allows for
    // rounding that adds up over repeated subtraction.
    EXPECT_NEAR(AudioListener::volume, 0.70f, 1e-4f);
    w.Frames(50, 0.01f);
    // Fifty frames are ten more steps: 0.70 - 0.50 = 0.20.
    EXPECT_NEAR(AudioListener::volume, 0.20f, 1e-4f);
    w.Frames(30, 0.01f);
    // Thirty frames would allow six steps where four are enough, so this also checks that the
    // volume stops at exactly 0 and does not go below it.
    EXPECT_FLOAT_EQ(AudioListener::volume, 0);
    EXPECT_TRUE(c.GetNative().isParentsWebViewVisible);
    w.host.Send("InvokeOnParentsWebViewDidDisappear");
    // One frame delivers the message and the next makes the first step up, the same delay as on
    // the way down.
    w.Frames(2, 0.01f);
    EXPECT_NEAR(AudioListener::volume, 0.05f, 1e-4f);
    w.Frames(50, 0.01f);
    // Ten steps up from 0.05 give 0.55.
    EXPECT_NEAR(AudioListener::volume, 0.55f, 1e-4f);
    w.Frames(60, 0.01f);
    // Nine steps are still needed and the time allows twelve, so the rise has to stop at 1.
    EXPECT_FLOAT_EQ(AudioListener::volume, 1);
    EXPECT_FALSE(c.GetNative().isParentsWebViewVisible);
}

// Pausing takes the tiles down when the home screen is up, and resuming restores them. An open web
// view changes three things: whether the parents' tile goes off, whether the sound is forced to 0
// on return, and which reload is put off until the page closes.
TEST(ControllerTest, PauseRules) {
    struct Case {
        const char* name;
        bool visible;
        const char* openView;  // a web view up across the pause, or none
        // Expected results for the parents' tile at the pause, the volume right after the resume,
        // and the flag that puts off the parents' reload.
        bool parentsOffOnPause, volumeZeroOnResume, reloadParentsLater;
    };
    const Case cases[] = {
        {"home screen", true, nullptr, true, false, false},
        {"parents' page open", true, "InvokeOnParentsWebViewWillAppear", false, true, true},
        {"promotion page open", true, "InvokeOnPromoWebViewWillAppear", true, true, false},
        {"playing (hidden)", false, nullptr, false, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ShellWorld w;
        Controller& c = w.Shell();
        c.ShowGUI(false);
        if (!k.visible) c.HideGUI();
        if (k.openView) {
            w.host.Send(k.openView);
            w.Frames(1);
        }
        // The ducking takes about a second from 1 to 0. It must be over before the pause, or its
        // own steps would mix with what the resume does to the volume.
        w.Frames(200);  // any ducking has ended
        // Drops the calls made while setting up, so the checks below see what the pause itself
        // sent.
        w.host.calls.clear();
        w.runtime.SetApplicationPaused(true);
        EXPECT_EQ(w.host.Has("ToggleGrownups false"), k.parentsOffOnPause);
        EXPECT_EQ(w.host.Has("TogglePromo false []"), k.visible);
        // A value that is neither silent nor full. If the volume is 0 after the resume, the resume
        // wrote it.
        AudioListener::volume = 0.5f;
        w.host.calls.clear();
        w.runtime.SetApplicationPaused(false);
        EXPECT_EQ(AudioListener::volume == 0, k.volumeZeroOnResume);
        EXPECT_EQ(c.ShouldReloadParentsAfterWebViewClose, k.reloadParentsLater);
        // The name of the opened view decides the expectation: just the promotion row contains
        // "Promo". The null check comes first because two rows open no view.
        EXPECT_EQ(c.ShouldReloadPromoAfterWebViewClose, k.openView && std::string(k.openView).find("Promo") != std::string::npos);
        // The settings tile returns even while a web page is still open, since it follows the
        // visible state alone.
        EXPECT_EQ(w.host.Has("ToggleSettings true"), k.visible);
    }
}

TEST(ControllerTest, VideoTurnsTheTilesOffAndBack) {
    ShellWorld w;
    Controller& c = w.Shell();
    c.ShowGUI(false);
    w.host.calls.clear();
    Facade::PlayMovie("clip.mp4", 0, 0, 0, 1, 0, 0, true);
    // No frame has run since PlayMovie, so the flag is set within the call itself.
    EXPECT_TRUE(Facade::isVideoVisible());
    EXPECT_TRUE(w.host.Has("ToggleSettings false"));
    EXPECT_TRUE(w.host.Has("ToggleGrownups false"));
    EXPECT_TRUE(w.host.Has("PlayMovieAsView clip.mp4"));
    // The tiles were already on before the movie. Clearing the record makes sure that the "true"
    // entries found later come from the movie's end.
    w.host.calls.clear();
    w.host.Send("InvokeOnVideoDidDisappear");
    w.Frames(2);
    EXPECT_FALSE(Facade::isVideoVisible());
    EXPECT_TRUE(w.host.Has("ToggleSettings true"));
    EXPECT_TRUE(w.host.Has("ToggleGrownups true"));
}

TEST(ControllerTest, PromotionTileFollowsItsLoadAndReloadsAfterTwoMinutes) {
    ShellWorld w;
    InstallFakePromotion();
    // The promotion is off by default, so without this preference no load would be counted.
    Prefs::SetInt("cross_promotion_enabled", 1);
    Controller& c = w.Shell();
    FakePromotion* promo = MadePromotion(c);
    ASSERT_NE(promo, nullptr);
    c.ShowGUI(true);  // without the promotion: nothing shows, no impression
    // The data is requested even when the GUI is shown without the promotion, and just the tile is
    // held back.
    EXPECT_EQ(promo->serviceLoads, 1);
    promo->Complete();
    EXPECT_FALSE(w.host.Has("TogglePromo true [https://example.org/tile.png]"));
    c.ShowGUI(false);
    promo->timestamp = Time::realtimeSinceStartup;  // fresh data: shown at once
    c.ShowGUI(false);
    EXPECT_TRUE(w.host.Has("TogglePromo true [https://example.org/tile.png]"));
    // The impression carries the properties of the tile, here the campaign_id that Complete() put
    // there.
    EXPECT_TRUE(w.host.Has(R"(trackEventWithProperties X-Promo - Impression Icon on Home Screen {"campaign_id":"c1"})"));
    // Data older than 120 s: cleared and loaded again.
    const int loads = promo->serviceLoads;
    // One second past the 120 s limit, so the data counts as too old.
    promo->timestamp = Time::realtimeSinceStartup - 121;
    c.ShowGUI(false);
    EXPECT_EQ(promo->serviceLoads, loads + 1);
    // A promotion page closing with "error" reloads even without a pending reload.
    w.host.Send("InvokeOnPromoWebViewWillAppear");
    // Sent before a frame has run, so both messages wait and are handled in the order they were
    // sent.
    w.host.Send("InvokeOnPromoWebViewDidDisappear", "error");
    w.Frames(2);
    EXPECT_EQ(promo->serviceLoads, loads + 2);
    // Switched off by the grown-up: the tile goes, nothing loads.
    Prefs::SetInt("cross_promotion_enabled", 0);
    c.ShowGUI(false);
    EXPECT_EQ(promo->serviceLoads, loads + 2);
    // The factory is static and would otherwise hand the fake to the controllers of later tests.
    Controller::InstallCrossPromotion = nullptr;
}

TEST(ControllerTest, CrossPromotionIsOffUntilAGrownUpSwitchesItOn) {
    ShellWorld w;
    InstallFakePromotion();
    Controller& c = w.Shell();
    c.ShowGUI(false);
    // The fake is installed and present in the tree, so a count of 0 shows that the missing
    // preference held the load back, not a missing promotion.
    EXPECT_EQ(MadePromotion(c)->serviceLoads, 0);
    Controller::InstallCrossPromotion = nullptr;
}

TEST(ControllerTest, EveryLinkOutGoesThroughTheGate) {
    ShellWorld w;
    InstallFakePromotion();
    Prefs::SetInt("cross_promotion_enabled", 1);
    Controller& c = w.Shell();
    c.ShowGUI(false);
    // Set before Complete(), so that the callbacks already find fresh data when they decide about
    // the tile.
    MadePromotion(c)->timestamp = Time::realtimeSinceStartup;
    MadePromotion(c)->Complete();
    // A tap opens the gate just where its tile is up. Without this check the promotion row below
    // could fail for an unrelated reason.
    ASSERT_TRUE(c.GetNative().isPromoTileVisible);
    for (const char* tap : {Controller::PromoTileMessage, Controller::ParentsTileMessage}) {
        SCOPED_TRACE(tap);
        w.host.calls.clear();
        w.host.Send(tap);
        w.Frames(2);
        EXPECT_TRUE(ParentalLock::visible);
        // The host's GUI is disabled while the gate is up and enabled again once it has closed, as
        // the check after the back key shows.
        EXPECT_TRUE(w.host.Has("ToggleGuiEnabled false"));
        // The back key, then the gate closes without passing: nothing opens.
        w.Play("@1 key escape");
        // Closing takes 0.4 s, about 24 frames at 60 a second, so 40 frames leave some room.
        w.Frames(40);
        EXPECT_FALSE(ParentalLock::visible);
        EXPECT_TRUE(w.host.Has("ToggleGuiEnabled true"));
        for (const auto& call : w.host.calls) EXPECT_EQ(call.find("OpenWebView"), std::string::npos) << call;
        // Compared by its beginning, as the rest of the event is not what this test is about.
        EXPECT_TRUE(w.host.HasPrefix("trackEventWithProperties Lock Screen - Impression "));
        // An unpassed gate blocks the next one for a while, and that time is kept in a static. It
        // is reset so that the second tap can open its gate.
        ParentalLock::pausedUntil = -1;
    }
    Controller::InstallCrossPromotion = nullptr;
}

}  // namespace
}  // namespace servicetest
