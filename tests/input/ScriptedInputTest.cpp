// The scripted source through the InputSystem: what a script says arrives in the frame snapshot.
#include <gtest/gtest.h>
#include <unistd.h>
#include <fstream>
#include <filesystem>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"

using namespace engine;

namespace {
// Frame n runs at script time (n - 1) x 0.1, so a command at 0.2 arrives in frame 3.
constexpr float Step = 0.1f;  // frames at script times 0, 0.1, 0.2, ...

// Each test loads a script with Play, steps one frame at a time, and reads the snapshot through
// Input's static functions. Log echo is off while a test runs.
class ScriptedInput : public ::testing::Test {
protected:
    ScriptedInput() { Log::SetEcho(false); }
    ~ScriptedInput() override { Log::SetEcho(true); }

    void Play(std::string_view script) {
        auto source = ScriptedInputSource::FromString(script);
        // The raw pointer has to be taken before the move, which leaves the local pointer empty.
        // The input system owns the source from then on.
        scripted = source.get();
        input.SetSource(std::move(source));
    }
    // The finger's phase in the next frame, or none when it is not listed.
    std::optional<TouchPhase> Frame(int finger = 1) {
        // Each call uses up a frame, whichever finger is asked for. To look at several fingers in
        // one frame, step once and use Finger.
        runtime.Step(Step);
        for (const Touch& t : Input::touches())
            if (t.fingerId == finger) return t.phase;
        return std::nullopt;
    }
    // Reads the current frame without stepping. The pointer leads into the touch list, so use it
    // before the next Step; it is null when the finger is not listed.
    static const Touch* Finger(int id) {
        for (const Touch& t : Input::touches())
            if (t.fingerId == id) return &t;
        return nullptr;
    }

    Runtime runtime;
    // Declared after the runtime it refers to, so it is built later and destroyed earlier.
    InputSystem input{runtime};
    // Not owned, and null until Play has run.
    ScriptedInputSource* scripted = nullptr;
};

// The frames without a command, at 0.1 and 0.3, must still report the resting finger as
// Stationary. Ended lasts for one frame, at 0.4, and in the sixth the finger is no longer listed.
TEST_F(ScriptedInput, OneFingerGoesThroughItsPhasesInOrder) {
    Play("0   down 1 100 200\n"
         "0.2 move 1 110 220\n"
         "0.4 up 1\n");
    const std::optional<TouchPhase> expected[] = {TouchPhase::Began, TouchPhase::Stationary, TouchPhase::Moved,
                                                  TouchPhase::Stationary, TouchPhase::Ended, std::nullopt};
    for (size_t frame = 0; frame < std::size(expected); ++frame) {
        EXPECT_EQ(Frame(), expected[frame]) << "frame " << frame + 1;
        if (frame == 2) {
            EXPECT_EQ(Input::GetTouch(0).position, Vector2(110, 220));
            // The step from (100, 200) to (110, 220). The time that goes with it is one frame, not
            // the 0.2 s since the press.
            EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, 20));
            EXPECT_NEAR(Input::GetTouch(0).deltaTime, Step, 1e-5f);
        }
        if (frame == 4) {
            EXPECT_EQ(Input::GetTouch(0).position, Vector2(110, 220)) << "lifts where it last was";
        }
    }
    EXPECT_TRUE(scripted->Finished());
    EXPECT_EQ(Input::touchCount(), 0);
}

// Both fingers go down in the same frame, and the higher id is pressed first, so a list sorted by
// id would fail here.
TEST_F(ScriptedInput, TwoFingersAtOnceKeepTheirIdsAndPressOrder) {
    Play("0   down 7 100 100\n"
         "0   down 3 300 100\n"
         "0.1 move 3 320 100\n"
         "0.2 up 7\n"
         "0.3 up 3 330 90\n");
    runtime.Step(Step);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 3);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);

    runtime.Step(Step);
    EXPECT_EQ(Finger(7)->phase, TouchPhase::Stationary);
    EXPECT_EQ(Finger(3)->phase, TouchPhase::Moved);

    // Script time 0.2: finger 7 lifts while finger 3, which moved one frame earlier, has no
    // command and rests.
    runtime.Step(Step);
    EXPECT_EQ(Finger(7)->phase, TouchPhase::Ended);
    EXPECT_EQ(Finger(3)->phase, TouchPhase::Stationary);

    runtime.Step(Step);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Finger(3)->phase, TouchPhase::Ended);
    // An up command with coordinates moves the finger as it lifts: from (320, 100) to (330, 90), a
    // delta of (10, -10).
    EXPECT_EQ(Finger(3)->position, Vector2(330, 90));
    EXPECT_EQ(Finger(3)->deltaPosition, Vector2(10, -10));
}

// All five commands fall due in frame 1. The releases of the tap, key and click have to wait until
// frame 2, or a press and release within one frame would never be seen as held.
TEST_F(ScriptedInput, PressAndReleaseBetweenTwoFramesShowOnConsecutiveFrames) {
    Play("0 tap 1 50 60\n"
         "0 key escape\n"
         "0 click left\n"
         "0 mouse 10 20\n"
         "0 scroll 0 2\n");
    EXPECT_EQ(Frame(), TouchPhase::Began);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(MouseButton::Left));
    // Button 1 is the right one, which the script leaves alone.
    EXPECT_FALSE(Input::GetMouseButton(1));
    EXPECT_EQ(Input::mousePosition(), Vector2(10, 20));
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 2));

    EXPECT_EQ(Frame(), TouchPhase::Ended);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // Scroll belongs to a single frame: with no new scroll command it falls back to zero.
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));

    // The release edges last one frame too, so by the third nothing is left of the tap, key or
    // click.
    EXPECT_EQ(Frame(), std::nullopt);
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

// Unlike key and click, keydown and press bring no release of their own. The hold covers frames 1
// and 2, and the release at 0.2 arrives in frame 3.
TEST_F(ScriptedInput, HeldKeysAndButtonsStayDownUntilReleased) {
    Play("0   keydown leftalt\n"
         "0   press right\n"
         "0.2 keyup leftalt\n"
         "0.2 release right\n");
    for (int frame = 1; frame <= 2; ++frame) {
        runtime.Step(Step);
        EXPECT_TRUE(Input::GetKey(KeyCode::LeftAlt)) << frame;
        EXPECT_TRUE(Input::GetMouseButton(1)) << frame;
        // The down edge shows in the first frame only, although the key stays held in the second.
        EXPECT_EQ(Input::GetKeyDown(KeyCode::LeftAlt), frame == 1);
    }
    runtime.Step(Step);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftAlt));
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    // A key released in this frame already counts as up.
    EXPECT_FALSE(Input::anyKey());
}

// The second tap lands about 3 pixels from the first and counts as 2. The press at 1.7 also counts
// as 2, since the count is set when the finger goes down, before anyone can know that it will be
// held for 0.8 s.
TEST_F(ScriptedInput, QuickTapsAtOnePlaceCountUp) {
    Play("0   tap 1 100 100\n"
         "0.2 tap 1 103 101\n"
         "0.4 tap 1 400 100\n"  // far away: a new series
         "1.5 tap 1 400 100\n"  // too late: a new series
         "1.7 down 1 400 100\n"  // soon after a tap: counts on...
         "2.5 up 1\n"           // ...but held too long it is no tap, so the next press starts again
         "2.6 tap 1 400 100\n");
    std::vector<int> counts;
    // Thirty frames reach script time 2.9, past the last tap at 2.6. Reading the count at Began
    // gives one entry per press.
    for (int frame = 0; frame < 30; ++frame) {
        runtime.Step(Step);
        for (const Touch& t : Input::touches())
            if (t.phase == TouchPhase::Began) counts.push_back(t.tapCount);
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 1, 1, 2, 1}));
}

// A camera at the origin looking along +z at 1280 x 800; the screen's centre is (640, 400).
TEST_F(ScriptedInput, TapOnFindsTheNearestObjectOfThatNameOnScreenOrSkips) {
    Screen::SetSize(1280, 800);
    Scene& scene = runtime.ActiveScene();
    GameObject& eye = scene.CreateGameObject("Eye");
    eye.AddComponent<Camera>();
    // The tap's place on screen depends on the camera, so one has to be set before the script
    // plays.
    Camera::SetMain(eye.GetComponent<Camera>());
    GameObject& herd = scene.CreateGameObject("Herd");
    // The named target hangs two levels down, as Herd/Bear/TapTarget, so the script's
    // Bear/TapTarget has to match below the root. Activity is set on the bear, not the target, so
    // a target must also be skipped when only its parent is inactive.
    auto bear = [&](Vector3 at, bool active) {
        GameObject& b = scene.CreateGameObject("Bear", &herd.transform());
        GameObject& target = scene.CreateGameObject("TapTarget", &b.transform());
        target.transform().SetPosition(at);
        b.SetActive(active);
    };
    bear({0, 0, 20}, true);    // in the middle of the screen
    bear({0, 0, 8}, false);    // nearer, but inactive
    bear({0, 0, -5}, true);    // behind the camera
    bear({300, 0, 9}, true);   // nearer still, but beside the screen
    bear({2, 0, 10}, true);    // nearer and on screen, right of the centre: this one
    // With three bears ruled out, depths 20 and 10 remain, and the nearer wins. No object is
    // called Wolf, which tries the case without a match.
    Play("0   tapon 1 Bear/TapTarget\n"
         "0.2 tapon 2 Wolf\n");
    runtime.Step(Step);
    const Touch* tap = Finger(1);
    ASSERT_NE(tap, nullptr);
    const Vector3 expected = Camera::main()->WorldToScreenPoint({2, 0, 10});
    EXPECT_GT(expected.x, 640);
    EXPECT_NEAR(tap->position.x, expected.x, 1e-3f);
    EXPECT_NEAR(tap->position.y, 400, 1e-3f);
    // Like a plain tap, it lifts in the next frame. This is frame 2, so the Frame(2) call below
    // steps to frame 3, at 0.2, when the Wolf command is due.
    EXPECT_EQ(Frame(), TouchPhase::Ended);
    EXPECT_FALSE(Frame(2).has_value()) << "no wolf: nothing is tapped";
    // The camera belongs to this test's runtime, so the global pointer to it is cleared before the
    // runtime goes.
    Camera::SetMain(nullptr);
}

// Over 0.4 s the drag covers five frames, 0 to 0.4, moving (25, 12.5) in each. The last one both
// reaches (100, 50) and reports Ended, so no extra frame is spent on the lift.
TEST_F(ScriptedInput, DragMovesEveryFrameAndLiftsAtItsEnd) {
    Play("0 drag 2 0 0 100 50 0.4\n");
    std::vector<Vector2> positions;
    std::vector<TouchPhase> phases;
    // The sixth frame is there to show that the finger is gone; it must add no entry.
    for (int frame = 0; frame < 6; ++frame) {
        runtime.Step(Step);
        if (const Touch* t = Finger(2)) {
            positions.push_back(t->position);
            phases.push_back(t->phase);
        }
    }
    ASSERT_EQ(positions.size(), 5u);
    for (size_t i = 0; i < positions.size(); ++i) {
        EXPECT_NEAR(positions[i].x, 25.0f * static_cast<float>(i), 1e-3f);
        EXPECT_NEAR(positions[i].y, 12.5f * static_cast<float>(i), 1e-3f);
    }
    EXPECT_EQ(phases.front(), TouchPhase::Began);
    EXPECT_EQ(phases[1], TouchPhase::Moved);
    EXPECT_EQ(phases.back(), TouchPhase::Ended);
}

// A frame number counts from 1, and a plus time is measured from the command before it. Collecting
// frame numbers instead of flags also shows that each key goes down just once.
TEST_F(ScriptedInput, FrameNumbersAndRelativeTimes) {
    Play("@3   key a\n"
         "+0.2 key b\n"
         "+0   key c\n");
    std::vector<int> aFrames, bFrames, cFrames;
    for (int frame = 1; frame <= 8; ++frame) {
        runtime.Step(Step);
        if (Input::GetKeyDown(KeyCode::A)) aFrames.push_back(frame);
        if (Input::GetKeyDown(KeyCode::B)) bFrames.push_back(frame);
        if (Input::GetKeyDown(KeyCode::C)) cFrames.push_back(frame);
    }
    EXPECT_EQ(aFrames, std::vector<int>{3});  // script time 0.2
    EXPECT_EQ(bFrames, std::vector<int>{5});  // 0.2 later
    EXPECT_EQ(cFrames, std::vector<int>{5});
}

// Keeps every pause callback in order, so a repeated or missing call shows up as well as a wrong
// value.
class PauseRecorder : public Component {
public:
    std::vector<bool> calls;
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};

// The pause arrives in frame 2 and the resume in frame 4. The script must still be read while the
// application is paused, or the resume would never be reached.
TEST_F(ScriptedInput, PauseAndResumeReachComponentsAndCancelHeldFingers) {
    auto& recorder = runtime.ActiveScene().CreateGameObject("Recorder").AddComponent<PauseRecorder>();
    Play("0   down 1 10 10\n"
         "0   keydown space\n"
         "0.1 pause\n"
         "0.3 resume\n");
    EXPECT_EQ(Frame(), TouchPhase::Began);
    EXPECT_FALSE(runtime.ApplicationPaused());

    EXPECT_EQ(Frame(), TouchPhase::Cancelled);
    EXPECT_TRUE(runtime.ApplicationPaused());
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space)) << "keys held when the game leaves the foreground are released";
    EXPECT_EQ(recorder.calls, std::vector<bool>{true});

    // The cancelled finger stays away, even after the resume, though the script never lifts it.
    EXPECT_EQ(Frame(), std::nullopt);
    EXPECT_EQ(Frame(), std::nullopt);
    EXPECT_FALSE(runtime.ApplicationPaused());
    EXPECT_EQ(recorder.calls, (std::vector<bool>{true, false}));
}

// Quit only raises a request that the owner of the loop has to read. It is due at 0.1, so the
// first frame must not show it yet.
TEST_F(ScriptedInput, QuitAsksTheRuntimeToStop) {
    Play("0.1 quit\n");
    runtime.Step(Step);
    EXPECT_FALSE(runtime.QuitRequested());
    runtime.Step(Step);
    EXPECT_TRUE(runtime.QuitRequested());
}

TEST(ScriptParsing, BadLinesAreLoggedWithTheirLineNumberAndSkipped) {
    struct Case {
        const char* line;
        // Only this fragment is compared, so the rest of a message can be reworded freely.
        const char* reason;  // part of the message
    };
    const Case cases[] = {
        {"soon down 1 1 1", "not a time"},
        {"-1 down 1 1 1", "not a time"},
        {"@0 key a", "not a frame"},
        {"+x key a", "after the previous"},
        {"0", "no command"},
        {"0 jump 1", "unknown command"},
        {"0 down 1 2", "expected 'down ID X Y'"},
        {"0 up 1 2", "expected 'up ID [X Y]'"},
        {"0 down one 2 3", "not a finger id"},
        {"0 move 1 2 three", "bad number"},
        {"0 key nosuchkey", "unknown key"},
        {"0 press thumb", "not a mouse button"},
        {"0 drag 1 0 0 1 1 -1", "negative time"},
        {"0 tapon 1", "expected 'tapon ID NAME'"},
        {"0 tapon one Bear", "not a finger id"},
    };
    Log::SetEcho(false);
    std::vector<std::string> errors;
    const int id = Log::Subscribe([&](const LogEntry& e) {
        if (e.type == LogType::Error) errors.push_back(e.text);
    });
    std::string script = "# a comment line\n0 key a  # a comment after a command\n\n";
    for (const Case& c : cases) script += std::string(c.line) + "\n";
    script += "1 key b\n";
    auto source = ScriptedInputSource::FromString(script, "demo.txt");
    // The subscriber writes into a local vector, and a failing ASSERT leaves the function early,
    // so it is removed before the checks.
    Log::Unsubscribe(id);
    Log::SetEcho(true);

    ASSERT_EQ(errors.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string where = "demo.txt:" + std::to_string(i + 4) + ": ";
        // A match at position 0 means that the message starts with the file name and line; case 0
        // expects demo.txt:4.
        EXPECT_EQ(errors[i].rfind(where, 0), 0u) << errors[i];
        EXPECT_NE(errors[i].find(cases[i].reason), std::string::npos) << errors[i];
    }
    EXPECT_EQ(source->BadLineCount(), static_cast<int>(std::size(cases)));
    ASSERT_EQ(source->CommandCount(), 2u);
    EXPECT_EQ(source->Commands()[0].key, KeyCode::A);
    EXPECT_EQ(source->Commands()[1].key, KeyCode::B);
    EXPECT_EQ(source->Commands()[1].line, static_cast<int>(std::size(cases)) + 4);
}

// A binary file fed as a script: the first bad lines are logged with their bytes escaped, the rest
// counted in one line; an endless or huge input is refused instead of read whole.
TEST(ScriptParsing, BinaryAndEndlessInputIsReportedBriefly) {
    std::string garbage;
    // Every line mixes readable text with a control byte, 0x7f and bytes above 0x7f, so the
    // escaping is tried on each kind.
    for (int i = 0; i < 5000; ++i) garbage += std::string("\x01\xff\x7f junk ") + char(0x80 + i % 64) + "\n";
    Log::SetEcho(false);
    std::vector<std::string> errors;
    const int id = Log::Subscribe([&](const LogEntry& e) {
        if (e.type == LogType::Error) errors.push_back(e.text);
    });
    auto source = ScriptedInputSource::FromString(garbage, "bin");
    EXPECT_EQ(ScriptedInputSource::FromFile("/dev/zero"), nullptr);
    // The process id keeps test runs going on at the same time from sharing one file.
    const auto big = std::filesystem::temp_directory_path() / ("florimo_big_script_" + std::to_string(::getpid()));
    {
        // The inner block closes the stream, so the whole file is written out before it is read
        // back.
        std::ofstream out(big);
        const std::string line = "0 key a\n";
        // The loop ends once the bytes written exceed the limit. Each line is a valid command, so
        // size is the only ground for refusal.
        for (size_t n = 0; n <= ScriptedInputSource::MaxScriptBytes; n += line.size()) out << line;
    }
    EXPECT_EQ(ScriptedInputSource::FromFile(big.string()), nullptr);
    std::filesystem::remove(big);
    Log::Unsubscribe(id);
    Log::SetEcho(true);

    EXPECT_EQ(source->BadLineCount(), 5000);
    // The three extra errors are the summary line, the refused endless device and the refused big
    // file, in that order.
    ASSERT_EQ(errors.size(), static_cast<size_t>(ScriptedInputSource::ShownBadLines) + 3);
    for (const std::string& e : errors)
        for (const char c : e) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "a raw byte in: " << e;
    // The summary counts what was not shown: 4980 of 5000, which ties this text to a limit of 20
    // shown lines.
    EXPECT_NE(errors[ScriptedInputSource::ShownBadLines].find("4980 more bad lines"), std::string::npos)
        << errors[ScriptedInputSource::ShownBadLines];
    EXPECT_NE(errors.back().find("larger than"), std::string::npos) << errors.back();
}

TEST(ScriptParsing, AMissingFileIsLoggedAndGivesNoSource) {
    Log::SetEcho(false);
    int errors = 0;
    const int id = Log::Subscribe([&](const LogEntry& e) { errors += e.type == LogType::Error; });
    // A null source together with exactly one logged error: the caller can test the pointer, and
    // the user is told once.
    EXPECT_EQ(ScriptedInputSource::FromFile("no/such/script.txt"), nullptr);
    Log::Unsubscribe(id);
    Log::SetEcho(true);
    EXPECT_EQ(errors, 1);
}

TEST(KeyNames, RoundTripAndAliases) {
    // Codes run from 1 to KeyCodeCount - 1. Each needs a name of its own, since two codes sharing
    // one could not both come back from it.
    for (int k = 1; k < KeyCodeCount; ++k) {
        const auto key = static_cast<KeyCode>(k);
        EXPECT_EQ(KeyCodeFromName(KeyCodeName(key)), key) << KeyCodeName(key);
    }
    EXPECT_EQ(KeyCodeFromName("Back"), KeyCode::Escape);
    EXPECT_EQ(KeyCodeFromName("ENTER"), KeyCode::Return);
    // An empty name gives None, which is also how a caller can tell that no key was found.
    EXPECT_EQ(KeyCodeFromName(""), KeyCode::None);
}

TEST(InputFacade, OutOfRangeQueriesAreSafe) {
    Log::SetEcho(false);
    // Clears what earlier tests left in the static state, so the queries below meet an empty
    // snapshot. A touch index past the end then gives a touch with finger id 0, and unknown
    // buttons and keys read as not held.
    Input::Reset();
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_FALSE(Input::GetMouseButton(7));
    EXPECT_FALSE(Input::GetKey(KeyCode::Count));
    EXPECT_EQ(Input::deviceType(), DeviceType::Desktop);
    Log::SetEcho(true);
}

}  // namespace
