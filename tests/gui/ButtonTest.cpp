// Buttons on the real touch service, fed by scripted fingers: the state each frame, the view's dip and
// spring-back, and the back key.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "src/gui/Button.h"
#include "src/input/STColliderButton.h"
#include "tests/input_touch/TouchTestWorld.h"

using namespace touchtest;

namespace {

// Reads the button's state after the touch service, before the states settle.
class StateRecorder : public Component {
public:
    Button* button = nullptr;
    std::map<int, std::function<void()>> actions;  // run at the start of the frame's Update
    std::string log;
    void Update() override {
        if (auto it = actions.find(Time::frameCount); it != actions.end()) it->second();
        if (!log.empty()) log += ' ';
        log += std::to_string(Time::frameCount) + ":" + ButtonStateName(button->state);
    }
};

// An orthographic camera showing 8 units over 800 pixels; the button is 2 x 2 units around the screen's
// centre: pixels 540..740 by 300..500.
class ButtonWorld : public TouchWorld {
public:
    explicit ButtonWorld(const std::string& script) : TouchWorld(script) {
        auto& camGo = runtime.ActiveScene().CreateGameObject("gui camera");
        auto& cam = camGo.AddComponent<Camera>();
        cam.orthographic = true;
        cam.orthographicSize = 4;
        service->MainCamera = &cam;
        Scene& scene = runtime.ActiveScene();
        scene.BeginBuild();
        auto& go = scene.CreateGameObject("button");
        go.SetLayer(5);
        go.transform().SetPosition({0, 0, 10});
        go.AddComponent<BoxCollider>().SetSize({2, 2, 1});
        collider = &go.AddComponent<STColliderButton>();
        collider->AllowMouseout = true;
        collider->Priority = static_cast<int>(TouchPriority::GUI);
        button = &go.AddComponent<Button>();
        auto& viewGo = scene.CreateGameObject("view", &go.transform());
        view = &viewGo.AddComponent<ButtonView>();
        scene.EndBuild();
        button->Enable();
        recorder = &scene.CreateGameObject("recorder").AddComponent<StateRecorder>();
        recorder->button = button;
    }
    STColliderButton* collider = nullptr;
    Button* button = nullptr;
    ButtonView* view = nullptr;
    StateRecorder* recorder = nullptr;
};

std::string States(const std::string& log, int from, int to) {
    std::string out;
    size_t at = 0;
    while (at < log.size()) {
        const size_t end = std::min(log.find(' ', at), log.size());
        const std::string item = log.substr(at, end - at);
        const int frame = std::stoi(item.substr(0, item.find(':')));
        if (frame >= from && frame <= to) out += (out.empty() ? "" : " ") + item;
        at = end + 1;
    }
    return out;
}

}  // namespace

TEST(ButtonTest, StatesFrameByFrameFromScriptedTouches) {
    struct Case {
        const char* name;
        const char* script;
        int handAwayFrame;  // the button lets its finger go (ReleaseTouch) on this frame; 0: never
        const char* expected;  // frames 4 to 11
    };
    const Case cases[] = {
        {"tap", "@4 down 1 640 400\n@5 up 1\n", 0,
         "4:DOWN 5:RELEASED 6:NORMAL 7:NORMAL 8:NORMAL 9:NORMAL 10:NORMAL 11:NORMAL"},
        {"hold", "@4 down 1 640 400\n@8 up 1\n", 0,
         "4:DOWN 5:PRESSED 6:PRESSED 7:PRESSED 8:RELEASED 9:NORMAL 10:NORMAL 11:NORMAL"},
        // Lifted outside without roll-out: a cancel, never a release.
        {"drag out", "@4 down 1 640 400\n@6 move 1 1000 400\n@8 up 1\n", 0,
         "4:DOWN 5:PRESSED 6:MOUSEOUT 7:PRESSED 8:NORMAL 9:NORMAL 10:NORMAL 11:NORMAL"},
        {"drag back in", "@4 down 1 640 400\n@6 move 1 1000 400\n@8 move 1 700 420\n@10 up 1\n", 0,
         "4:DOWN 5:PRESSED 6:MOUSEOUT 7:PRESSED 8:MOUSEENTER 9:PRESSED 10:RELEASED 11:NORMAL"},
        // Handed away: MOUSEOUT for the rest of that frame, RELEASED on the next; the lift is not seen.
        {"hand-away", "@4 down 1 640 400\n@9 up 1\n", 6,
         "4:DOWN 5:PRESSED 6:MOUSEOUT 7:RELEASED 8:NORMAL 9:NORMAL 10:NORMAL 11:NORMAL"},
        // Pressed outside and slid on: not captured.
        {"slid on", "@4 down 1 1000 400\n@6 move 1 640 400\n@8 up 1\n", 0,
         "4:NORMAL 5:NORMAL 6:NORMAL 7:NORMAL 8:NORMAL 9:NORMAL 10:NORMAL 11:NORMAL"},
    };
    for (const Case& c : cases) {
        ButtonWorld world(c.script);
        // As a bar does: the button lets go and the tool controller takes the finger as its own.
        if (c.handAwayFrame)
            world.recorder->actions[c.handAwayFrame] = [&world] {
                const std::shared_ptr<STTouch> finger = world.collider->HeldTouch();
                world.button->ReleaseTouch();
                finger->Used = true;
                finger->HolderLayer = 0;
            };
        world.RunTo(11);
        EXPECT_EQ(States(world.recorder->log, 4, 11), c.expected) << c.name;
    }
}

TEST(ButtonTest, PresseMoveIsNeverSeen) {
    ButtonWorld world("@4 down 1 640 400\n@5 move 1 650 400\n@6 move 1 660 410\n@7 move 1 670 420\n@8 up 1\n");
    world.RunTo(9);
    EXPECT_EQ(world.recorder->log.find("MOUSEMOVE"), std::string::npos) << world.recorder->log;
}

// The view dips by PressedDisplacement over 0.1 s, and once released springs back over 0.375 s along a
// back ease that overshoots: at 0.3 s (80 %) the ease is 1.0465, so the view stands 0.0046 above its
// place.
TEST(ButtonTest, ViewDipsAndSpringsBack) {
    ButtonWorld world("@4 down 1 640 400\n@12 up 1\n");
    world.runtime.Step(0.02f);
    world.view->Show(0.02f);  // a press during the slide-in is not animated
    world.RunTo(4);
    world.RunTo(11);  // 0.14 s after the press: the dip is done
    EXPECT_NEAR(world.view->transform().LocalPosition().y, -0.1f, 1e-4f);
    world.RunTo(12);  // released: the dip's move is complete, so the spring-back starts next frame
    world.RunTo(13);
    // The spring-back's fifteenth frame of 0.02 s.
    world.RunTo(27);
    EXPECT_GT(world.view->transform().LocalPosition().y, 0.004f);
    world.RunTo(60);
    EXPECT_NEAR(world.view->transform().LocalPosition().y, 0, 1e-4f);
}

TEST(ButtonTest, BackKeyNeedsAnEnabledButtonAndNoGate) {
    struct Case {
        const char* name;
        bool enabled;
        bool gate;
        int expected;
    };
    const Case cases[] = {{"enabled", true, false, 1}, {"disabled", false, false, 0}, {"gate shown", true, true, 0}};
    for (const Case& c : cases) {
        ButtonWorld world("@5 keydown escape\n@7 keyup escape\n");
        int backs = 0;
        Subscription s = world.button->OnDoBack.Subscribe([&backs] { ++backs; });
        if (!c.enabled) world.button->Disable();
        static bool gate = false;
        gate = c.gate;
        ParentalGateVisible = [] { return gate; };
        world.RunTo(10);
        ParentalGateVisible = nullptr;
        EXPECT_EQ(backs, c.expected) << c.name;
    }
}
