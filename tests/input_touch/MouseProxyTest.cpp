// The desktop source: mouse buttons as fingers, Left Alt as a second finger.
#include <gtest/gtest.h>

#include "src/input/TouchSources.h"
#include "tests/input_touch/TouchTestWorld.h"

using namespace touchtest;

namespace {
// Drives the touch service with scripted mouse and key input on a desktop device and checks the
// records that reach a handler. The left button, the right button and Left Alt with the left
// button each have a fixed record: MouseTouch1, MouseTouch2 and MouseTouch3. A test runs the
// script to a frame, then compares the recorder's calls, which keep the values seen at the time,
// with the live records of the source. This helper fetches that source and needs a started
// service, as Proxy() is null before that.
STMouseProxy& Mouse(TouchWorld& w) {
    auto* p = dynamic_cast<STMouseProxy*>(w.service->Proxy());
    EXPECT_NE(p, nullptr);
    return *p;
}
}  // namespace

TEST(STMouseProxyTest, PressHoldThenSilenceUntilMoveOrRelease) {
    TouchWorld w("@1 mouse 200 300\n@4 press left\n@9 mouse 210 300\n@11 release left\n", DeviceType::Desktop);
    auto& r = w.AddRecorder("r", 0);
    w.RunTo(12);
    // A button that goes up is still in the list with state Release, so every call here has
    // exactly one record.
    std::vector<std::pair<int, STTouchState>> calls;
    for (const Call& c : r.calls) {
        ASSERT_EQ(c.touches.size(), 1u) << "frame " << c.frame;
        calls.push_back({c.frame, c.touches[0].state});
    }
    // Held still from frame 6 to 8 and at 10: not reported.
    EXPECT_EQ(calls, (std::vector<std::pair<int, STTouchState>>{{4, STTouchState::Press},
                                                                {5, STTouchState::Hold},
                                                                {9, STTouchState::Hold},
                                                                {11, STTouchState::Release}}));
    const Seen& press = r.calls[0].touches[0];
    EXPECT_EQ(press.record, Mouse(w).MouseTouch1().get());
    EXPECT_EQ(press.index, 0);
    EXPECT_EQ(press.position, Vector2(200, 300));
    // The press itself counts as frame 1.
    EXPECT_EQ(press.framesDown, 1);
    EXPECT_EQ(r.calls[2].touches[0].position, Vector2(210, 300));
    // Frames are counted through the silence too: 4 to 9 inclusive makes 6.
    EXPECT_EQ(r.calls[2].touches[0].framesDown, 6);
    // Up: the count restarts, the position stays where the button went up.
    EXPECT_EQ(r.calls[3].touches[0].framesDown, 0);
    EXPECT_EQ(r.calls[3].touches[0].position, Vector2(210, 300));
    // Read from the live record after the release: neither the move nor the lift changed it.
    EXPECT_EQ(press.record->StartPosition, Vector2(200, 300));
}

// Left Alt goes down a frame before the button and presses nothing by itself. Once the left button
// joins it, both records are pressed in the same call and at the same position.
TEST(STMouseProxyTest, LeftAltWithTheLeftButtonIsATwoFingerPress) {
    TouchWorld w("@1 mouse 400 500\n@3 keydown leftalt\n@4 press left\n@6 keyup leftalt\n@8 release left\n",
                 DeviceType::Desktop);
    auto& r = w.AddRecorder("r", 0);
    w.RunTo(8);
    STMouseProxy& m = Mouse(w);
    ASSERT_EQ(r.CallsIn(4).size(), 1u);
    const auto& pressed = r.CallsIn(4)[0]->touches;
    ASSERT_EQ(pressed.size(), 2u);
    EXPECT_EQ(pressed[0].record, m.MouseTouch1().get());
    EXPECT_EQ(pressed[1].record, m.MouseTouch3().get());
    for (const Seen& s : pressed) {
        EXPECT_EQ(s.state, STTouchState::Press);
        EXPECT_EQ(s.position, Vector2(400, 500));
    }
    // Letting go of Left Alt alone releases the second finger only.
    ASSERT_EQ(r.CallsIn(6).size(), 1u);
    const auto& altUp = r.CallsIn(6)[0]->touches;
    // The left button is held still and past its one Hold report, so the list contains the second
    // finger alone.
    ASSERT_EQ(altUp.size(), 1u);
    EXPECT_EQ(altUp[0].record, m.MouseTouch3().get());
    EXPECT_EQ(altUp[0].state, STTouchState::Release);
    EXPECT_EQ(m.MouseTouch1()->State, STTouchState::Release);  // released at frame 8
    ASSERT_EQ(r.CallsIn(8).size(), 1u);
    EXPECT_EQ(r.CallsIn(8)[0]->touches.at(0).record, m.MouseTouch1().get());
}

TEST(STMouseProxyTest, RightButtonIsTheSecondRecord) {
    TouchWorld w("@1 mouse 10 20\n@3 press right\n", DeviceType::Desktop);
    auto& r = w.AddRecorder("r", 0);
    w.RunTo(3);
    ASSERT_EQ(r.calls.size(), 1u);
    ASSERT_EQ(r.calls[0].touches.size(), 1u);
    // The right button fills its own record and leaves the left button's out of the list.
    EXPECT_EQ(r.calls[0].touches[0].record, Mouse(w).MouseTouch2().get());
    EXPECT_EQ(r.calls[0].touches[0].state, STTouchState::Press);
}

TEST(STMouseProxyTest, PositionIsClampedToTheScreen) {
    TouchWorld w("@1 mouse -40 900\n@3 press left\n@4 mouse 1500 -3\n", DeviceType::Desktop);
    auto& r = w.AddRecorder("r", 0);
    w.RunTo(4);
    ASSERT_EQ(r.calls.size(), 2u);
    // The screen is 1280 by 800, and both limits can be reached: x -40 becomes 0 and y 900 becomes
    // 800.
    EXPECT_EQ(r.calls[0].touches.at(0).position, Vector2(0, 800));
    EXPECT_EQ(r.calls[1].touches.at(0).position, Vector2(1280, 0));
    // The start is stored after clamping and stays at the press position when the mouse moves on.
    EXPECT_EQ(Mouse(w).MouseTouch1()->StartPosition, Vector2(0, 800));
}

TEST(STMouseProxyTest, ButtonHeldThroughReleaseAllIsANewPress) {
    TouchWorld w("@1 mouse 50 50\n@3 press left\n", DeviceType::Desktop);
    auto& r = w.AddRecorder("r", 0);
    std::shared_ptr<STTouch> held;
    r.onTouch = [&](const STTouchList& touches) {
        // Claims the first press only. The press on frame 6 is left unclaimed because held is
        // already set.
        if (!held && !touches.empty() && touches[0]->State == STTouchState::Press) {
            held = touches[0];
            held->Used = true;
        }
    };
    w.RunTo(5);
    ASSERT_NE(held, nullptr);
    // Called between frames while the script still has the button down. The record is released and
    // handlers get an empty list.
    w.service->ReleaseAll();
    EXPECT_EQ(held->State, STTouchState::Release);
    EXPECT_TRUE(r.calls.back().touches.empty());  // the release is not submitted
    w.RunTo(6);
    const Seen& again = r.calls.back().touches.at(0);
    EXPECT_EQ(r.calls.back().frame, 6);
    // The button never went up, yet the next frame treats it as newly pressed: the claim is
    // cleared and the count starts again at 1.
    EXPECT_EQ(again.state, STTouchState::Press);
    EXPECT_FALSE(again.used);
    EXPECT_EQ(again.framesDown, 1);
}
