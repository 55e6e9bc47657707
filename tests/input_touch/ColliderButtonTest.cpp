// Collider buttons on the real touch service: capture, roll-over, mouse-out tracking, release or cancel.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "src/input/STColliderButton.h"
#include "tests/input_touch/TouchTestWorld.h"

using namespace touchtest;

namespace {

// Screen points of the orthographic camera below: 100 pixels per unit, (640, 400) at world (0, 0).
constexpr const char* kInside = "640 400";
// World (0.6, 0.2), within the button's reach of 1 unit from its centre.
constexpr const char* kInside2 = "700 420";
// World (3.6, 0), well past the button's right edge at pixel 740.
constexpr const char* kOutside = "1000 400";

// What a button raised, in order. Watch adds to events and withTouch together, so the same index
// in both describes one event.
struct ButtonLog {
    std::vector<std::string> events;  // "frame:name"
    std::vector<bool> withTouch;      // whether the event carried a record
    std::vector<engine::Subscription> tokens;
};

class ButtonWorld : public TouchWorld {
public:
    explicit ButtonWorld(const std::string& script) : TouchWorld(script) {
        auto& go = runtime.ActiveScene().CreateGameObject("gui camera");
        auto& cam = go.AddComponent<Camera>();
        cam.orthographic = true;
        // This is half the visible height, hence 8 units over 800 pixels, or 100 pixels per unit.
        cam.orthographicSize = 4;  // 800 pixels show 8 units
        // Buttons without a camera of their own cast their rays through this one.
        service->MainCamera = &cam;
    }

    // A 2 x 2 button around world (x, y) at depth 10: pixels 540..740 by 300..500 for x = y = 0.
    STColliderButton& AddButton(const std::string& name, int priority, ButtonLog* log = nullptr, float x = 0,
                                int layer = 5, float depth = 10) {
        auto& go = runtime.ActiveScene().CreateGameObject(name);
        // The button writes this layer into a finger's HolderLayer when it takes it, and later
        // compares against it to recognise its own finger.
        go.SetLayer(layer);
        go.transform().SetPosition({x, 0, depth});
        go.AddComponent<BoxCollider>().SetSize({2, 2, 1});
        auto& b = go.AddComponent<STColliderButton>();
        b.Priority = priority;
        b.Enable();
        if (log) Watch(b, *log);
        return b;
    }

    // Subscribes to all six events with one shared recorder. The handlers keep a reference to log,
    // so it must stay alive while the button can raise events; name is a string literal and may be
    // kept as a pointer.
    static void Watch(STColliderButton& b, ButtonLog& log) {
        auto on = [&log](STColliderButton::STColliderButtonEvent& e, const char* name) {
            log.tokens.push_back(e.Subscribe([&log, name](STColliderButton&, const std::shared_ptr<STTouch>& t) {
                // The frame is read when the event fires, giving entries such as "3:press".
                log.events.push_back(std::to_string(Time::frameCount) + ":" + name);
                log.withTouch.push_back(t != nullptr);
            }));
        };
        on(b.OnSTColliderButtonPress, "press");
        on(b.OnSTColliderButtonRelease, "release");
        on(b.OnSTColliderButtonCancel, "cancel");
        on(b.OnSTColliderButtonMouseout, "out");
        on(b.OnSTColliderButtonMousein, "in");
        on(b.OnSTColliderButtonMouseMove, "move");
    }
};

std::string Script(std::initializer_list<std::string> lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

}  // namespace

// The finger always presses inside on frame 3 and reaches its lift point on frame 4. Only the
// place of the lift and AllowRollout differ, so they alone decide the last event.
TEST(STColliderButtonTest, LiftDecidesBetweenReleaseAndCancel) {
    struct Case {
        const char* name;
        const char* liftAt;
        bool allowRollout;
        const char* expected;
    };
    const Case cases[] = {
        {"lift inside", kInside2, false, "5:release"},
        {"lift outside", kOutside, false, "5:cancel"},
        {"lift outside with roll-out", kOutside, true, "5:release"},
    };
    for (const Case& c : cases) {
        ButtonWorld w(Script({std::string("@3 down 1 ") + kInside, std::string("@4 move 1 ") + c.liftAt,
                              std::string("@5 up 1 ") + c.liftAt}));
        ButtonLog log;
        auto& b = w.AddButton("b", 3, &log);
        b.AllowRollout = c.allowRollout;
        w.RunTo(4);
        ASSERT_TRUE(b.IsDown()) << c.name;
        // A shared copy, so the record can still be examined after the button has dropped it.
        const std::shared_ptr<STTouch> held = b.HeldTouch();
        EXPECT_TRUE(held->Used);
        EXPECT_EQ(held->HolderLayer, 5);
        // The press began on the button, so this is no roll-over.
        EXPECT_FALSE(b.Rollover);
        w.RunTo(6);
        EXPECT_EQ(log.events, (std::vector<std::string>{"3:press", c.expected})) << c.name;
        // The press carries the record; release and cancel come with null.
        EXPECT_EQ(log.withTouch, (std::vector<bool>{true, false})) << c.name;
        EXPECT_FALSE(b.IsDown()) << c.name;
        EXPECT_TRUE(held->Used) << "left set until the next press";
    }
}

TEST(STColliderButtonTest, TheRayReachesButtonsUpTo100UnitsAway) {
    // The box's front face lies half a unit before its centre; the camera looks along +z from z = 0.
    const struct {
        // A centre at 99.4 puts the front face at 98.9, within reach; 101.5 puts it at 101.0, just
        // beyond 100.
        float depth;
        bool pressed;
    } cases[] = {{99.4f, true}, {101.5f, false}};
    for (const auto& c : cases) {
        ButtonWorld w(Script({std::string("@3 down 1 ") + kInside}));
        ButtonLog log;
        auto& b = w.AddButton("b", 3, &log, 0, 5, c.depth);
        w.RunTo(4);
        EXPECT_EQ(b.IsDown(), c.pressed) << "at depth " << c.depth;
        EXPECT_EQ(log.events.size(), c.pressed ? 1u : 0u) << "at depth " << c.depth;
    }
}

// The finger lands outside on frame 3 and slides on at frame 4, when it is no longer a new press.
// A button takes such a finger if AllowRollover is set, claimed or not, or if HolderLayer already
// names the button's layer.
TEST(STColliderButtonTest, SlidingOnIsCapturedOnlyWithRolloverOrFromTheOwnLayer) {
    struct Case {
        const char* name;
        bool allowRollover;
        bool claimedBefore;  // a higher handler claimed the finger at its press
        int holderLayer;     // written by that handler
        bool captured;
        bool rollover;
    };
    const Case cases[] = {
        {"free finger", false, false, 0, false, false},
        {"claimed finger", false, true, 0, false, false},
        {"roll-over, free finger", true, false, 0, true, true},
        {"roll-over, claimed finger", true, true, 0, true, true},
        {"last held on the button's layer", false, true, 5, true, false},
    };
    for (const Case& c : cases) {
        ButtonWorld w(Script({std::string("@3 down 1 ") + kOutside, std::string("@4 move 1 ") + kInside}));
        // Priority 10 is served before the button's 3, so the claim is in place when the button
        // looks at the finger.
        auto& claimer = w.AddRecorder("claimer", 10);
        claimer.onTouch = [&](const STTouchList& touches) {
            // Writes only at the press. On frame 4 the button sees what was left on the record by
            // frame 3.
            if (c.claimedBefore && !touches.empty() && touches[0]->State == STTouchState::Press) {
                touches[0]->Used = true;
                touches[0]->HolderLayer = c.holderLayer;
            }
        };
        ButtonLog log;
        auto& b = w.AddButton("b", 3, &log);
        b.AllowRollover = c.allowRollover;
        w.RunTo(4);
        EXPECT_EQ(b.IsDown(), c.captured) << c.name;
        // Nothing is held in these cases, so HeldTouch has no record to examine below.
        if (!c.captured) continue;
        EXPECT_EQ(log.events, (std::vector<std::string>{"4:press"})) << c.name;
        // A finger last held on the button's own layer counts as coming back, not as rolling over,
        // so the flag stays false.
        EXPECT_EQ(b.Rollover, c.rollover) << c.name;
        EXPECT_TRUE(b.HeldTouch()->Used) << c.name;
        // Taking the finger overwrites whatever layer the earlier handler had written.
        EXPECT_EQ(b.HeldTouch()->HolderLayer, 5) << c.name;
    }
}

// Frame by frame: press inside, slide out, move further outside, return, move inside, lift
// outside.
TEST(STColliderButtonTest, MouseoutTracksTheHeldFinger) {
    const std::string script = Script({std::string("@3 down 1 ") + kInside, std::string("@4 move 1 ") + kOutside,
                                       "@5 move 1 1010 400", std::string("@6 move 1 ") + kInside2,
                                       std::string("@7 move 1 ") + kInside, std::string("@8 up 1 ") + kOutside});
    {
        ButtonWorld w(script);
        ButtonLog log;
        auto& b = w.AddButton("b", 3, &log);
        b.AllowMouseout = true;
        w.RunTo(8);
        // Frame 5 is silent because the finger was already outside. The lift on frame 8 raises
        // just the cancel, with no "out" before it.
        EXPECT_EQ(log.events, (std::vector<std::string>{"3:press", "4:out", "6:in", "7:move", "8:cancel"}));
        EXPECT_EQ(log.withTouch, (std::vector<bool>{true, true, true, true, false}));
    }
    {
        // Without a Mousein subscriber, coming back in is a move.
        ButtonWorld w(script);
        ButtonLog log;
        // No log is passed, so Watch does not run and Mousein stays without a subscriber.
        auto& b = w.AddButton("b", 3);
        b.AllowMouseout = true;
        // The returned subscription is kept in a local so that it lasts for the whole run.
        auto press = b.OnSTColliderButtonPress.Subscribe([&](STColliderButton&, const std::shared_ptr<STTouch>&) {
            log.events.push_back("press");
        });
        auto out = b.OnSTColliderButtonMouseout.Subscribe([&](STColliderButton&, const std::shared_ptr<STTouch>&) {
            log.events.push_back("out");
        });
        auto move = b.OnSTColliderButtonMouseMove.Subscribe([&](STColliderButton&, const std::shared_ptr<STTouch>&) {
            log.events.push_back("move");
        });
        // Stops before the lift on frame 8, so no release or cancel has to be expected.
        w.RunTo(7);
        // The two moves are frame 6, the return that would otherwise be an "in", and frame 7.
        EXPECT_EQ(log.events, (std::vector<std::string>{"press", "out", "move", "move"}));
    }
    {
        // Without AllowMouseout the held finger raises nothing until the lift.
        ButtonWorld w(script);
        ButtonLog log;
        w.AddButton("b", 3, &log);
        w.RunTo(8);
        EXPECT_EQ(log.events, (std::vector<std::string>{"3:press", "8:cancel"}));
    }
}

// Finger 2 presses while finger 1 is held. When finger 1 lifts on frame 5, finger 2 is over the
// button but no longer a new press, so the button stays free until finger 3 presses.
TEST(STColliderButtonTest, HeldButtonIgnoresOtherFingers) {
    ButtonWorld w(Script({std::string("@3 down 1 ") + kInside, std::string("@4 down 2 ") + kInside2,
                          "@5 up 1", "@6 down 3 640 400"}));
    ButtonLog log;
    auto& b = w.AddButton("b", 3, &log);
    w.RunTo(6);
    // Finger 2 pressed on the button while finger 1 held it, and stays free for others.
    EXPECT_EQ(log.events, (std::vector<std::string>{"3:press", "5:release", "6:press"}));
    EXPECT_EQ(b.HeldTouch()->Index, 3);
}

// The three boxes cover the same pixels and are served by priority 4, 1, 0, whatever the order of
// creation. The first claims the press and the second skips it as claimed. The third takes it as
// well, so two buttons hold the same finger.
TEST(STColliderButtonTest, OverlappingButtonsHigherPriorityClaims) {
    ButtonWorld w(Script({std::string("@3 down 1 ") + kInside}));
    ButtonLog low, high, rolling;
    auto& lowButton = w.AddButton("low", 1, &low);
    auto& highButton = w.AddButton("high", 4, &high);
    auto& rollingButton = w.AddButton("rolling", 0, &rolling);
    rollingButton.AllowRollover = true;
    w.RunTo(3);
    EXPECT_TRUE(highButton.IsDown());
    EXPECT_FALSE(lowButton.IsDown());
    EXPECT_TRUE(rollingButton.IsDown());  // roll-over takes claimed fingers too
    EXPECT_TRUE(low.events.empty());
}

TEST(STColliderButtonTest, DisableAndReleaseTouchLetTheFingerGo) {
    ButtonWorld w(Script({std::string("@3 down 1 ") + kInside, std::string("@5 move 1 ") + kInside2,
                          std::string("@7 move 1 ") + kInside}));
    ButtonLog log;
    auto& b = w.AddButton("b", 3, &log);
    w.RunTo(3);
    std::shared_ptr<STTouch> t = b.HeldTouch();
    ASSERT_NE(t, nullptr);

    // Clears the claim and raises Mouseout with the record, but leaves HolderLayer at 5. That mark
    // is what lets the button take the finger again without AllowRollover.
    b.ReleaseTouch();
    EXPECT_FALSE(b.IsDown());
    EXPECT_FALSE(t->Used);
    EXPECT_EQ(log.events, (std::vector<std::string>{"3:press", "3:out"}));
    EXPECT_EQ(log.withTouch.back(), true);

    // Held and last held on this layer: it can be taken again by the same button.
    w.RunTo(5);
    ASSERT_TRUE(b.IsDown());
    b.Disable();
    EXPECT_FALSE(b.IsDown());
    EXPECT_FALSE(t->Used);
    // Press, out and the second press; Disable dropped the finger silently.
    EXPECT_EQ(log.events.size(), 3u);  // no event for Disable
    // Disabled: still registered, ignoring every list.
    w.RunTo(7);
    EXPECT_FALSE(b.IsDown());
    EXPECT_EQ(w.service->TouchDelegates().size(), 1u);
    // ReleaseTouch with nothing held still says so.
    b.ReleaseTouch();
    // The last entry so far was a press with a record, so false here shows that a further event
    // was raised, this time with null.
    EXPECT_EQ(log.withTouch.back(), false);
}

// CaptureTouch lets other code pass a finger to a button between frames. A claimed finger is
// accepted only if its HolderLayer equals the button's layer, so the giver must write that layer
// first.
TEST(STColliderButtonTest, CaptureTouchTakesAHandedOverFinger) {
    ButtonWorld w(Script({std::string("@3 down 1 ") + kOutside, std::string("@4 move 1 ") + kInside}));
    auto& owner = w.AddRecorder("food bar", 10);
    std::shared_ptr<STTouch> owned;
    owner.onTouch = [&](const STTouchList& touches) {
        // Claims just the first finger it sees, on frame 3, outside the button.
        if (!owned && !touches.empty()) {
            owned = touches[0];
            owned->Used = true;
        }
    };
    ButtonLog log;
    auto& b = w.AddButton("b", 3, &log);
    w.RunTo(4);
    // The finger is over the button on frame 4 but claimed and not marked with layer 5, so the
    // button left it alone.
    EXPECT_FALSE(b.IsDown());
    owned->HolderLayer = 42;  // the food bar's hand-over mark
    b.CaptureTouch(owned);
    EXPECT_FALSE(b.IsDown()) << "a held finger from another layer is not taken";
    owned->HolderLayer = 5;
    b.CaptureTouch(owned);
    EXPECT_TRUE(b.IsDown());
    // The capture happens after frame 4 has run, so it carries that frame's number. The refused
    // attempt raised nothing.
    EXPECT_EQ(log.events, (std::vector<std::string>{"4:press"}));
}

TEST(STColliderButtonTest, DestroyedButtonLeavesTheService) {
    ButtonWorld w(Script({std::string("@4 down 1 ") + kInside}));
    ButtonLog log;
    auto& b = w.AddButton("b", 3, &log);
    w.RunTo(2);
    EXPECT_EQ(w.service->TouchDelegates().size(), 1u);
    // The object goes before the press on frame 4, which lands where the button used to be and
    // must reach nothing.
    Destroy(&b.gameObject());
    w.RunTo(4);
    EXPECT_TRUE(w.service->TouchDelegates().empty());
    EXPECT_TRUE(log.events.empty());
}

TEST(STColliderButtonTest, ButtonWithOwnCameraAndWithoutCollider) {
    ButtonWorld w(Script({"@3 down 1 640 400"}));
    // Its own camera looks elsewhere: the ray through the same pixel misses.
    auto& camGo = w.runtime.ActiveScene().CreateGameObject("other camera");
    // Pixel (640, 400) is the middle of the screen, so this camera's ray runs along x = 50, far
    // from the button at x = 0.
    camGo.transform().SetPosition({50, 0, 0});
    auto& other = camGo.AddComponent<Camera>();
    other.orthographic = true;
    auto& b = w.AddButton("b", 3);
    // Set before the first frame, so the button never looks through the service's camera in this
    // test.
    b.MainCamera = &other;
    auto& go = w.runtime.ActiveScene().CreateGameObject("no collider");
    auto& bare = go.AddComponent<STColliderButton>();
    bare.Enable();
    w.RunTo(3);
    EXPECT_FALSE(b.IsDown());
    EXPECT_FALSE(bare.IsDown());
    // Enabled without a camera of its own, it has been given the service's.
    EXPECT_EQ(bare.MainCamera.Get(), w.service->MainCamera.Get());
}
