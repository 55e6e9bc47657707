// The parental gate driven by scripted fingers through the touch service: directions, rounds, fingers
// already down, the back key, its texts, the odds of passing by chance, and what it leaves behind.
#include <gtest/gtest.h>

#include <random>

#include "engine/core/GameObject.h"
#include "src/service/TwoFingerSwipe.h"
#include "tests/service/ShellWorld.h"

namespace servicetest {
namespace {

// Also used as a table for random choices, where an index from 0 to 3 picks the direction.
const int allDirections[] = {TwoFingerSwipe::Right, TwoFingerSwipe::Left, TwoFingerSwipe::Up, TwoFingerSwipe::Down};

// The number of calls is kept beside the result, so that a callback that comes twice, or not at
// all, is noticed. Success holds the answer of the latest call.
struct Outcome {
    int calls = 0;
    bool success = false;
};

// Opens a gate (after the touch service's idle frames) and fixes the asked direction.
ParentalLock* OpenGate(ShellWorld& w, Outcome& out, int asked = 0) {
    w.Frames(3);
    // The callback refers to the caller's Outcome, so that object has to live until the gate has
    // answered.
    EXPECT_TRUE(ParentalLock::Show([&out](bool ok) {
        ++out.calls;
        out.success = ok;
    }));
    // The gate gets one frame to set itself up before its direction is overwritten below.
    w.Frames(1);
    ParentalLock* lock = ParentalLock::Current();
    // An asked value of 0 is no direction and leaves the gate's own choice in place.
    if (lock && asked) lock->direction = asked;
    return lock;
}

// Tries all sixteen pairs, each in its own world, so the pause after a failed gate cannot block
// the next pair.
TEST(ParentalLockTest, SwipedAgainstAskedDirections) {
    for (int asked : allDirections)
        for (int swiped : allDirections) {
            SCOPED_TRACE("asked " + std::to_string(asked) + ", swiped " + std::to_string(swiped));
            ShellWorld w;
            Outcome out;
            ParentalLock* lock = OpenGate(w, out, asked);
            ASSERT_NE(lock, nullptr);
            w.Play(SwipeScript(swiped, 2));
            w.Frames(16);
            if (swiped == asked) {
                // The first round passed: the gate stays and asks another way.
                ASSERT_EQ(ParentalLock::Current(), lock);
                EXPECT_FALSE(lock->Closing());
                EXPECT_EQ(lock->round, 1);
                // The next round asks for a different direction, so repeating the same swipe does
                // not pass the gate.
                EXPECT_NE(lock->direction, asked);
                // One correct round is not an answer yet: the callback waits for the end of the
                // gate.
                EXPECT_EQ(out.calls, 0);
            } else {
                // A wrong swipe starts the closing, and these frames cover its 0.4 s, after which
                // the callback has come.
                w.Frames(30);
                EXPECT_FALSE(ParentalLock::visible);
                EXPECT_EQ(out.calls, 1);
                EXPECT_FALSE(out.success);
            }
        }
}

TEST(ParentalLockTest, TwoRightRoundsPassAndTheCallbackComesOnce) {
    ShellWorld w;
    Outcome out;
    ParentalLock* lock = OpenGate(w, out, TwoFingerSwipe::Up);
    ASSERT_NE(lock, nullptr);
    w.Play(SwipeScript(TwoFingerSwipe::Up, 2));
    w.Frames(16);
    ASSERT_EQ(lock->round, 1);
    // The second direction is the gate's own choice, so it is read from the gate rather than
    // assumed.
    w.Play(SwipeScript(lock->direction, 2));
    w.Frames(16);
    // The lock pointer can still be used here because the gate is closing but not gone. It must
    // not be touched after the frames below.
    EXPECT_TRUE(lock->Closing());
    EXPECT_TRUE(ParentalLock::visible);  // closing takes 0.4 s
    w.Frames(30);
    EXPECT_FALSE(ParentalLock::visible);
    EXPECT_EQ(out.calls, 1);
    EXPECT_TRUE(out.success);
}

TEST(ParentalLockTest, AFingerAlreadyDownDoesNotCloseIt) {
    // The finger goes down on frame 1, while OpenGate() is still running its idle frames, so the
    // gate has not seen it land.
    ShellWorld w("@1 down 9 100 100");
    Outcome out;
    ParentalLock* lock = OpenGate(w, out);
    ASSERT_NE(lock, nullptr);
    w.Play("@3 up 9 100 100");
    w.Frames(10);
    EXPECT_TRUE(ParentalLock::visible);
    EXPECT_FALSE(lock->Closing());
    // Lifting a finger whose landing was not counted leaves the count at 0 instead of taking it
    // below.
    EXPECT_EQ(lock->fingersDown, 0);
}

TEST(ParentalLockTest, TheBackKeyClosesItUnpassedAndTheGameIgnoresIt) {
    ShellWorld w;
    Outcome out;
    ParentalLock* lock = OpenGate(w, out, TwoFingerSwipe::Left);
    ASSERT_NE(lock, nullptr);
    // The first round is passed and the key follows on frame 20 in the same script, so the gate
    // closes between its two rounds.
    w.Play(SwipeScript(TwoFingerSwipe::Left, 2) + "@20 key escape\n");
    w.Frames(60);
    EXPECT_FALSE(ParentalLock::visible);
    EXPECT_EQ(out.calls, 1);
    EXPECT_FALSE(out.success);  // one round of two is not a pass
}

TEST(ParentalLockTest, ASecondShowWhileUpIsIgnoredAndAFailurePausesTheNext) {
    ShellWorld w;
    Outcome out, second;
    OpenGate(w, out);
    // Show() answers false and drops the second callback, while the gate that is up keeps its own.
    // This is why second.calls stays 0.
    EXPECT_FALSE(ParentalLock::Show([&second](bool) { ++second.calls; }));
    w.Play("@1 key escape");
    w.Frames(40);
    EXPECT_EQ(out.calls, 1);
    EXPECT_EQ(second.calls, 0);
    // Right after a failure no gate opens; after the pause one does.
    EXPECT_FALSE(ParentalLock::Show([](bool) {}));
    // The pause is in seconds, so it is multiplied by 60 frames, with five more to be clearly past
    // it.
    w.Frames(static_cast<int>(ParentalLock::FailurePause * 60) + 5);
    // This gate is still open when the test ends. Its callback captures nothing, so it can run
    // during the teardown without reaching a local that is gone.
    EXPECT_TRUE(ParentalLock::Show([](bool) {}));
}

TEST(ParentalLockTest, NothingIsLeftBehindAndDestructionClearsVisible) {
    ShellWorld w;
    w.Frames(3);
    // Taken before a gate exists and compared after each round, so an object left behind by the
    // gate would raise the count.
    const size_t before = w.runtime.ActiveScene().ObjectCount();
    for (int i = 0; i < 3; ++i) {
        Outcome out;
        ASSERT_TRUE(ParentalLock::Show([&out](bool ok) {
            ++out.calls;
            out.success = ok;
        }));
        w.Frames(2);
        // Closed another way than its sequence: its object destroyed.
        engine::Destroy(&ParentalLock::Current()->gameObject());
        w.Frames(1);
        EXPECT_FALSE(ParentalLock::visible);
        EXPECT_EQ(out.calls, 1);
        EXPECT_FALSE(out.success);
        EXPECT_EQ(w.runtime.ActiveScene().ObjectCount(), before);
        // The destroyed gate counts as unpassed, so the pause is lifted for the next round.
        ParentalLock::pausedUntil = -1;
    }
    // The scene ending takes an open gate with it.
    Outcome out;
    ASSERT_TRUE(ParentalLock::Show([&out](bool) { ++out.calls; }));
    w.runtime.Scenes().RegisterScene("Next", [](Scene&) {});
    w.runtime.Scenes().LoadScene("Next");
    w.Frames(2);
    EXPECT_FALSE(ParentalLock::visible);
    // Loading another scene destroys the gate with its objects, and the callback comes exactly
    // once in this case too.
    EXPECT_EQ(out.calls, 1);
}

// Random two-finger swipes, as a child might make them, again and again: a gate passes one time in
// sixteen (the first round one in four, the second one in four), where one swipe in four passed before.
TEST(ParentalLockTest, ChanceOfPassingByRandomSwipes) {
    ShellWorld w;
    // The fixed seed gives the same sequence of swipes on each run.
    std::mt19937 child(12345);
    const int tries = 1200;
    int passed = 0;
    w.Frames(3);
    for (int i = 0; i < tries; ++i) {
        Outcome out;
        // Most tries fail, and the pause that follows would keep the next gate from opening.
        ParentalLock::pausedUntil = -1;
        ASSERT_TRUE(ParentalLock::Show([&out](bool ok) {
            ++out.calls;
            out.success = ok;
        }));
        w.Frames(1);
        std::string script;
        // The two swipes start on frames 2 and 16, which leaves the gate time to move on to its
        // second round. After a wrong first swipe the second one meets a closing gate.
        for (int k = 0; k < 2; ++k) script += SwipeScript(allDirections[child() % 4], 2 + 14 * k);
        w.Play(script);
        w.Frames(60);
        // Exactly one answer per try, so a swipe that lands while the gate is closing must not
        // bring a second one.
        ASSERT_EQ(out.calls, 1) << "try " << i;
        passed += out.success ? 1 : 0;
    }
    const double rate = static_cast<double>(passed) / tries;
    RecordProperty("passRate", std::to_string(rate));
    // One in sixteen of 1200 tries is 75 passes. The bounds allow about 42 to 114, roughly four
    // standard deviations on either side, while the old one in four would give about 300.
    EXPECT_GT(rate, 0.035);
    EXPECT_LT(rate, 0.095);
}

// The rows sit on the edges: at xhdpi 801 by 801 is Large and 801 by 800 is Medium, so one long
// side is not enough. At mdpi a width of 601 is Medium and 600 is Small.
TEST(ParentalLockTest, SizeByDensityAndScreen) {
    struct Case {
        ResolutionType r;
        int w, h;
        ParentalLockSize size;
    };
    const Case cases[] = {
        {ResolutionType::xhdpi, 801, 801, ParentalLockSize::Large},  {ResolutionType::xhdpi, 801, 800, ParentalLockSize::Medium},
        {ResolutionType::hdpi, 480, 320, ParentalLockSize::Medium},  {ResolutionType::mdpi, 601, 400, ParentalLockSize::Medium},
        {ResolutionType::mdpi, 600, 400, ParentalLockSize::Small},   {ResolutionType::ldpi, 320, 240, ParentalLockSize::Small},
    };
    for (const Case& k : cases) EXPECT_EQ(ParentalLock::SizeFor(k.r, k.w, k.h), k.size) << k.w << "x" << k.h;
    EXPECT_EQ(ParentalLock::ScaleOf(ParentalLockSize::Large).message, 52);
    EXPECT_EQ(ParentalLock::ScaleOf(ParentalLockSize::Medium).title, 40);
    EXPECT_EQ(ParentalLock::ScaleOf(ParentalLockSize::Small).content, 1);
}

TEST(ParentalLockTest, TextsFallBackKeyByKey) {
    bool found = false;
    // German has its own title; its right-hand text has a stray brace and its padding is no number.
    const std::string table = R"({
      "default": {"parental-lock-title": "Grown-ups", "parental-lock-direction-right": "<color={0}>go</color> <color={1}>right</color>",
                  "parental-lock-font-padding": "6", "parental-lock-font": "GateFont"},
      "de": {"parental-lock-title": "Erwachsene", "parental-lock-direction-right": "nach {rechts", "parental-lock-font-padding": "x"}
    })";
    // Each key is looked up by itself: the asked language first, then "default", then the built-in
    // texts. An entry that cannot be used counts as missing, so one bad translation does not
    // affect the others.
    auto de = Localization::Table(table, "de", found);
    EXPECT_TRUE(found);
    EXPECT_EQ(de["parental-lock-title"], "Erwachsene");
    // The German text has an opening brace that is not closed, so it cannot be formatted and the
    // default text takes its place.
    EXPECT_EQ(de["parental-lock-direction-right"], "<color={0}>go</color> <color={1}>right</color>");
    EXPECT_EQ(de["parental-lock-font-padding"], "6");
    EXPECT_EQ(de["parental-lock-direction-up"], Localization::BuiltIn().at("parental-lock-direction-up"));  // in neither
    auto sv = Localization::Table(table, "sv", found);
    // The flag tells whether the language has a section of its own. It is false here although the
    // table still supplies the default title.
    EXPECT_FALSE(found);
    EXPECT_EQ(sv["parental-lock-title"], "Grown-ups");
    // An empty text, JSON cut off, an array where an object belongs, and sections of the wrong
    // type: each has to give the complete built-in table.
    for (const char* bad : {"", "{\"default\": ", "[1, 2]", R"({"default": 7, "de": "text"})"}) {
        auto t = Localization::Table(bad, "de", found);
        EXPECT_EQ(t, Localization::BuiltIn()) << bad;
    }
    std::string out;
    // Doubled braces become single ones, and numbers pick the arguments in any order, so {1}{0}
    // with x and y gives "yx".
    EXPECT_TRUE(Localization::Format("{{a}} {1}{0}", {"x", "y"}, out));
    EXPECT_EQ(out, "{a} yx");
    // Refused are single braces, an index of 2 with two arguments, a name or nothing in place of
    // the number, and a placeholder that is not closed.
    for (const char* bad : {"{", "}", "{2}", "{a}", "{}", "{0"}) EXPECT_FALSE(Localization::Format(bad, {"x", "y"}, out)) << bad;
}

TEST(ParentalLockTest, TheGateSpeaksTheDeviceLanguage) {
    const std::string table = R"({"default": {"parental-lock-title": "Grown-ups"}, "fr": {"parental-lock-title": "Pour les adultes"}})";
    for (const auto& [lang, title, logged] : std::vector<std::tuple<std::string, std::string, bool>>{
             {"fr", "Pour les adultes", false}, {"sv", "Grown-ups", true}}) {
        ShellWorld w;
        Resources::Register<LocalizationAsset>("localization", std::make_shared<LocalizationAsset>(LocalizationAsset{table}));
        w.host.language = lang;
        // The device information is cached, so it has to be dropped for the new language of the
        // host to be read.
        Facade::ForgetDeviceInfo();
        Outcome out;
        ParentalLock* lock = OpenGate(w, out);
        ASSERT_NE(lock, nullptr);
        EXPECT_EQ(lock->language["parental-lock-title"], title);
        EXPECT_EQ(w.Logged("No language found for sv"), logged);
        // The resource is registered globally and would otherwise supply its texts to the gates of
        // later tests.
        Resources::Remove("localization");
    }
}

}  // namespace
}  // namespace servicetest
