// The ambience: beds cross-faded by view and time of day, atmosphere and water effects, the "music"
// preference.
#include <filesystem>
#include <string>
#include <unistd.h>

#include "ServiceFixture.h"
#include "engine/core/Prefs.h"
#include "engine/render/Camera.h"
#include "src/light_sound/Ambience.h"

namespace florimo::testing {
namespace {
using namespace engine;

// Drives one Ambience component over a stepped runtime and checks which bed plays, how loud it is
// and how many effects sound. Make() wires the component to short test clips and to two callbacks
// that read the fixture's own trees and water. The tests then change the view, the light or the
// preference and advance time with Run() or CountEffects(). Bed changes show at once in
// CurrentAmbience(), while volumes, playback and the water flag follow on the next step. The
// preference store is redirected to a private file before an Ambience exists, because its music
// setting is already in force after Make().
class AmbienceScene : public ServiceScene {
protected:
    AmbienceScene() {
        // The test's name and the process id make the path unique, so tests running in parallel
        // processes do not overwrite each other's preferences.
        prefsFile = (std::filesystem::temp_directory_path() /
                     ("florimo-ambience-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                      std::to_string(::getpid()) + ".json"))
                        .string();
        // A file left under the same name would carry an old "music" value into this test, so it
        // goes before the store is pointed there.
        std::filesystem::remove(prefsFile);
        Prefs::SetPath(prefsFile);
        GameObject& cam = runtime.ActiveScene().CreateGameObject("Camera");
        cam.SetTag("MainCamera");
        cam.AddComponent<Camera>();
    }
    ~AmbienceScene() override { std::filesystem::remove(prefsFile); }

    // Beds of different lengths, so that a bed's place in its loop can be told from the other's.
    Ambience& Make() {
        Ambience& a = runtime.ActiveScene().CreateGameObject("Ambience").AddComponent<Ambience>();
        // Fade speeds are volume per second: a view change takes 1 / 2 = 0.5 s to fade fully, a
        // change of light 1 / 0.5 = 2 s.
        a.zoomFadeSpeed = 2;
        a.timeFadeSpeed = 0.5f;
        a.dayOverview = Tone("dayOverview", 2);
        a.nightOverview = Tone("nightOverview", 2.5f);
        a.dayZoomview = Tone("dayZoomview", 1.5f);
        a.nightZoomview = Tone("nightZoomview", 3);
        a.overviewEffects = Sound<SAEffect>("birds", 0.2f);
        a.zoomviewForestDayEffects = Sound<SAEffect>("forestDay", 0.2f);
        a.zoomviewForestNightEffects = Sound<SAEffect>("forestNight", 0.2f);
        a.zoomviewWaterEffects = Sound<SAEffect>("water", 0.2f);
        // Both callbacks capture the fixture and read its members at the moment of the call, so a
        // test can change trees or water after Make() and the component sees it.
        a.TreeCount = [this] { return trees; };
        a.IsWater = [this](float, float) { return water; };
        // This step counts towards the elapsed time, which is why tests run 0.24 or 2.99 s to
        // reach 0.25 or 3 s.
        runtime.Step(Step);  // Start
        return a;
    }
    // Effects played over `seconds`, and the name of the last one's clip.
    int CountEffects(float seconds, std::string* lastClip = nullptr) {
        // A play is noticed as a change of the service's last effect source, checked once a step,
        // so two effects within one step count as one. The starting value is read first, which
        // leaves out whatever played before the call.
        int plays = 0;
        int last = service->LastEffectSource();
        // Rounding keeps the step count right when the float division lands just below a whole
        // number.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / Step)); ++i) {
            runtime.Step(Step);
            if (service->LastEffectSource() != last) {
                ++plays;
                last = service->LastEffectSource();
                if (lastClip) *lastClip = EffectSource(last).clip->name;
            }
        }
        return plays;
    }

    std::string prefsFile;
    int trees = 10;
    bool water = false;
};

TEST_F(AmbienceScene, StartsWithTheDayOverviewBedFadingInAtTheTimeOfDaySpeed) {
    Ambience& a = Make();
    EXPECT_EQ(a.CurrentAmbience(), AmbienceType::DAY_OVERVIEW);
    EXPECT_EQ(a.CurrentSource()->clip, a.dayOverview);
    EXPECT_TRUE(a.CurrentSource()->isPlaying());
    EXPECT_EQ(a.CurrentSource()->bus, AudioBus::Ambience);
    Run(0.24f);  // 0.25 s in all at 0.5 per second
    EXPECT_NEAR(a.CurrentSource()->volume, 0.125f, 1e-3f);
    Run(0.5f);
    EXPECT_NEAR(a.CurrentSource()->volume, 0.375f, 1e-3f);
    // By now 2.25 s have passed, which at 0.5 per second would give 1.125; the volume has to stop
    // at exactly 1.
    Run(1.5f);
    EXPECT_EQ(a.CurrentSource()->volume, 1.0f);
    EXPECT_FALSE(a.FadingSource()->Enabled());
}

TEST_F(AmbienceScene, BedsFollowTheViewAndTheTimeOfDayByCrossFade) {
    Ambience& a = Make();
    // The first fade needs 2 s, so the first row starts from a bed at full volume, as the 1 - 0.1
    // * speed check expects.
    Run(3);
    // This local type hides the fixture's frame length of the same name, so time in this test
    // advances through Run().
    struct Step {
        const char* what;
        bool view, toOverview;
        DayTime time;
        AmbienceType bed;
        float speed;  // 2 after a view change, 0.5 after a time change
    };
    // The rows build on each other: each starts from the view and light the previous one left. A
    // row with view set does not send its time, so the return to the overview still has the day
    // that dawn brought.
    const Step steps[] = {
        {"zoom in", true, false, DayTime::Day, AmbienceType::DAY_ZOOMVIEW, 2},
        {"night", false, false, DayTime::Night, AmbienceType::NIGHT_ZOOMVIEW, 0.5f},
        {"dawn sounds like day", false, false, DayTime::Dawn, AmbienceType::DAY_ZOOMVIEW, 0.5f},
        {"back to the overview", true, true, DayTime::Day, AmbienceType::DAY_OVERVIEW, 2},
        {"night again", false, false, DayTime::Night, AmbienceType::NIGHT_OVERVIEW, 0.5f},
    };
    for (const Step& s : steps) {
        AudioSource* before = a.CurrentSource();
        const auto previousClip = before->clip;
        if (s.view) a.ViewChanged(s.toOverview);
        else a.OnLightChanged(s.time);
        EXPECT_EQ(a.CurrentAmbience(), s.bed) << s.what;
        EXPECT_NE(a.CurrentSource(), before) << s.what << ": the playing source becomes the fading one";
        EXPECT_EQ(a.FadingSource()->clip, previousClip) << s.what;
        Run(0.1f);
        // After 0.1 s a view change has the new bed at 0.2 and the old one at 0.8; a change of
        // light has them at 0.05 and 0.95.
        EXPECT_NEAR(a.CurrentSource()->volume, 0.1f * s.speed, 1e-3f) << s.what;
        EXPECT_NEAR(a.FadingSource()->volume, 1 - 0.1f * s.speed, 1e-3f) << s.what;
        // Longer than the slowest fade of 2 s, so the old source is switched off and the new one
        // is at full volume for the next row.
        Run(3);
        EXPECT_FALSE(a.FadingSource()->Enabled()) << s.what;
        EXPECT_FALSE(a.FadingSource()->isPlaying()) << s.what;
    }
    // Dusk is day too: no change, no fade.
    AudioSource* before = a.CurrentSource();
    // The night overview is already playing, so a repeated Night must not swap the two sources.
    a.OnLightChanged(DayTime::Night);
    EXPECT_EQ(a.CurrentSource(), before);
}

TEST_F(AmbienceScene, ANewBedStartsWhereTheOldOneWasInItsLoop) {
    Ambience& a = Make();
    Run(2.99f);  // 3 s into the 2 s day bed: 1 s into its loop
    a.ViewChanged(false);
    EXPECT_NEAR(a.CurrentSource()->time(), 1.0f, 0.02f);
    Run(2);  // 2 s later in the 1.5 s zoom bed: 3 mod 1.5 = 0
    a.OnLightChanged(DayTime::Night);  // the 3 s night zoom bed takes that place
    // The place in the 1.5 s loop may fall just after 0 or just before 1.5. Taking the shorter way
    // round accepts both: 1.49 is 0.01 away, not 1.49.
    const float place = std::fmod(a.CurrentSource()->time(), 1.5f);
    EXPECT_LT(std::min(place, 1.5f - place), 0.03f) << place;
}

TEST_F(AmbienceScene, AtmosphereEffectsByBed) {
    struct Case {
        const char* what;
        bool zoom, night;
        int trees;
        int fewest, most;  // plays in 60 s
        const char* clip;
    };
    // The limits follow from the spacing: 60 / 5 = 12 plays and one at the start make 13, and 60 /
    // 15 = 4 is the fewest for the night zoom. Rows with 4 and 3 trees sit on either side of the
    // forest threshold.
    const Case cases[] = {
        {"day overview: birds every 5..9 s", false, false, 10, 7, 13, "birds"},
        {"night overview: none", false, true, 10, 0, 0, nullptr},
        {"day zoom with trees: every 5..25 s", true, false, 4, 3, 13, "forestDay"},
        {"night zoom with trees: every 5..15 s", true, true, 4, 4, 13, "forestNight"},
        {"zoom with 3 trees: no forest sounds", true, false, 3, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        // Set before Make(), whose first step may already ask for the number of trees.
        trees = c.trees;
        Ambience& a = Make();
        if (c.zoom) a.ViewChanged(false);
        if (c.night) a.OnLightChanged(DayTime::Night);
        std::string clip;
        const int plays = CountEffects(60, &clip);
        EXPECT_GE(plays, c.fewest) << c.what;
        EXPECT_LE(plays, c.most) << c.what;
        if (c.clip) {
            EXPECT_EQ(clip, c.clip) << c.what;
        }
        // Without this the previous case's component would go on playing through the same service
        // and be counted in the next case.
        runtime.ActiveScene().DestroyImmediate(&a.gameObject());
    }
}

TEST_F(AmbienceScene, WaterSoundsOnlyInTheZoomViewOverWater) {
    // With no trees the forest stays quiet, so the effects heard in the zoom view can only be
    // water.
    trees = 0;
    water = true;
    Ambience& a = Make();
    std::string overview;
    const int birds = CountEffects(20, &overview);
    EXPECT_GE(birds, 2) << "the overview's birds every 5..9 s after the first at the start";
    EXPECT_LE(birds, 3);
    EXPECT_EQ(overview, "birds") << "no water sounds over the overview";
    EXPECT_FALSE(a.PlayWaterSounds());
    a.ViewChanged(false);
    std::string clip;
    const int plays = CountEffects(30, &clip);
    EXPECT_TRUE(a.PlayWaterSounds());
    EXPECT_GE(plays, 6);  // every 2..5 s
    EXPECT_LE(plays, 16);
    EXPECT_EQ(clip, "water");
    water = false;
    // The water flag is refreshed by a step, not by the callback's new answer alone.
    runtime.Step(Step);
    EXPECT_FALSE(a.PlayWaterSounds());
    EXPECT_EQ(CountEffects(30), 0);
}

TEST_F(AmbienceScene, TheMusicPreferenceSilencesBedsAndEffectsAndIsReadOnResume) {
    // Stored before Make(), so the component starts silenced.
    Prefs::SetInt("music", 0);
    Ambience& a = Make();
    EXPECT_FALSE(a.PlayMusic());
    a.OnLightChanged(DayTime::Night);
    a.ViewChanged(false);
    EXPECT_EQ(a.CurrentAmbience(), AmbienceType::NONE);
    EXPECT_EQ(CountEffects(30), 0);
    EXPECT_FALSE(a.CurrentSource()->isPlaying());
    EXPECT_FALSE(a.FadingSource()->isPlaying());

    Prefs::DeleteKey("music");
    a.OnApplicationPause(false);
    EXPECT_TRUE(a.PlayMusic());
    // The zoom view chosen during the silence is kept, but the bed that comes back is the day one,
    // although Night was the last light sent.
    EXPECT_EQ(a.CurrentAmbience(), AmbienceType::DAY_ZOOMVIEW);
    runtime.Step(Step);
    EXPECT_TRUE(a.CurrentSource()->isPlaying());

    Prefs::SetInt("music", 0);
    a.OnApplicationPause(true);
    EXPECT_TRUE(a.PlayMusic()) << "read when the game comes back, not when it goes";
    a.OnApplicationPause(false);
    EXPECT_FALSE(a.PlayMusic());
    EXPECT_EQ(a.CurrentAmbience(), AmbienceType::NONE);
    // The bed is NONE as soon as the game resumes; the source stops and lets go of its clip on the
    // following step.
    runtime.Step(Step);
    EXPECT_FALSE(a.CurrentSource()->isPlaying());
    EXPECT_EQ(a.CurrentSource()->clip, nullptr);

    Prefs::SetInt("music", 1);
    a.OnApplicationPause(false);
    EXPECT_TRUE(a.PlayMusic());
}

}  // namespace
}  // namespace florimo::testing
