// The tool controller's finger rules: which presses it claims, and the Begin / Continue / End calls
// a tool hears over a finger's life.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "src/input/STTouch.h"
#include "src/tools/NatureTool.h"
#include "src/tools/ToolController.h"

using namespace engine;
using namespace florimo;

namespace {

// Writes down what the controller tells it, with the finger's index.
class RecordingTool final : public NatureTool {
public:
    // Calls in the order they arrive; tests compare the whole list, so an extra, missing or
    // misplaced call fails too.
    std::vector<std::string> calls;
    bool capture = true;

    void Selected(bool byUser) override { calls.push_back(byUser ? "Selected(user)" : "Selected"); }
    void Unselected() override { calls.push_back("Unselected"); }
    void Begin(const std::shared_ptr<STTouch>& t) override { calls.push_back("Begin " + std::to_string(t->Index)); }
    void BeginDrag(const std::shared_ptr<STTouch>& t) override {
        calls.push_back("BeginDrag " + std::to_string(t->Index));
    }
    void Continue(const std::shared_ptr<STTouch>& t) override {
        calls.push_back("Continue " + std::to_string(t->Index));
    }
    void End() override { calls.push_back("End"); }
    void OnLeftOverRelease(const std::shared_ptr<STTouch>& t) override {
        calls.push_back("LeftOver " + std::to_string(t->Index));
    }
    bool CaptureTouch(const STTouch&) override { return capture; }
};

// The finger is shared: the controller holds the same object, so a test that changes State between
// frames changes what the controller reads at the next step.
std::shared_ptr<STTouch> Finger(int index, STTouchState state = STTouchState::Press) {
    auto t = std::make_shared<STTouch>();
    t->Index = index;
    t->State = state;
    return t;
}

class ToolControllerTest : public ::testing::Test {
protected:
    // The tool sits on its own object and is not selected here; a test that needs it calls
    // SelectTool. The step comes last so that Start has run before the first touch arrives.
    void SetUp() override {
        Log::SetEcho(false);
        GameObject& go = runtime.ActiveScene().CreateGameObject("Tools");
        // Claimed fingers are expected to carry this number in HolderLayer.
        go.SetLayer(5);
        controller = &go.AddComponent<ToolController>();
        tool = &runtime.ActiveScene().CreateGameObject("Tool").AddComponent<RecordingTool>();
        runtime.Step(1.0f / 60);  // first frame: Start
    }
    // One frame: the touch service's handler call (when there is activity), then the frame step.
    void Frame(const STTouchList& touches) {
        // The handler goes first, so a press handed over here gets its Begin in the same frame's
        // step.
        controller->onTouch(touches);
        runtime.Step(1.0f / 60);
    }
    void Frame() { runtime.Step(1.0f / 60); }

    Runtime runtime;
    ToolController* controller = nullptr;
    RecordingTool* tool = nullptr;
};

using Calls = std::vector<std::string>;

TEST_F(ToolControllerTest, WithoutAToolFingersStayFree) {
    auto f = Finger(1);
    Frame({f});
    EXPECT_FALSE(f->Used);
    EXPECT_EQ(controller->HeldTouch(), nullptr);
    EXPECT_TRUE(tool->calls.empty());
}

TEST_F(ToolControllerTest, AFingerBeginsContinuesAndEndsTheFrameAfterItLifts) {
    controller->SelectTool(tool, true);
    auto f = Finger(1);
    Frame({f});
    EXPECT_TRUE(f->Used);
    EXPECT_EQ(f->HolderLayer, 5);
    f->State = STTouchState::Hold;
    Frame({f});
    Frame();  // a finger held still is not reported, yet the tool goes on
    // The lift is read from the finger itself: the list handed over is empty, yet the tool hears
    // End in this step.
    f->State = STTouchState::Release;
    Frame({});
    EXPECT_EQ(controller->HeldTouch(), nullptr);
    EXPECT_EQ(tool->calls, (Calls{"Selected(user)", "Begin 1", "Continue 1", "Continue 1", "End"}));
    Frame();
    EXPECT_EQ(tool->calls.size(), 5u);
}

TEST_F(ToolControllerTest, ClaimsOnlyNewUnclaimedPresses) {
    controller->SelectTool(tool, false);
    // A finger already down is not a new press, and finger 2 is already taken, so neither may be
    // claimed though a tool is selected.
    auto held = Finger(1, STTouchState::Hold);
    auto claimed = Finger(2);
    claimed->Used = true;
    Frame({held, claimed});
    EXPECT_EQ(controller->HeldTouch(), nullptr);
    tool->capture = false;
    auto refused = Finger(3);
    Frame({refused});
    EXPECT_FALSE(refused->Used);
    EXPECT_EQ(tool->calls, (Calls{"Selected"}));
}

TEST_F(ToolControllerTest, TwoPressesInOneFrameAreBothClaimedAndTheLastDrives) {
    controller->SelectTool(tool, true);
    auto a = Finger(1), b = Finger(2);
    Frame({a, b});
    EXPECT_TRUE(a->Used);
    EXPECT_TRUE(b->Used);
    // Finger 1 is marked Used though the tool hears nothing of it; the later claim replaces the
    // earlier one as the held finger.
    EXPECT_EQ(controller->HeldTouch(), b);
    // While a finger is held, new presses are left to others.
    auto c = Finger(3);
    Frame({c});
    EXPECT_FALSE(c->Used);
    // Finger 2 still says Press in the second frame and gets Continue, so it is the Begin already
    // given that counts, not the finger's state.
    EXPECT_EQ(tool->calls, (Calls{"Selected(user)", "Begin 2", "Continue 2"}));
}

TEST_F(ToolControllerTest, BeginDragIsFollowedByContinueWithoutBegin) {
    controller->SelectTool(tool, true);
    auto f = Finger(7, STTouchState::Hold);
    // A finger in Hold can be taken this way, which onTouch would not claim, and the tool counts
    // as active before a step has run.
    controller->BeginDrag(f);
    EXPECT_TRUE(controller->CurrentToolActive());
    EXPECT_EQ(f->HolderLayer, 5);
    Frame();
    Frame();
    EXPECT_EQ(tool->calls, (Calls{"Selected(user)", "BeginDrag 7", "Continue 7", "Continue 7"}));
}

TEST_F(ToolControllerTest, BeginDragWithoutAToolIsIgnored) {
    auto f = Finger(7, STTouchState::Hold);
    controller->BeginDrag(f);
    EXPECT_EQ(controller->HeldTouch(), nullptr);
    EXPECT_FALSE(controller->CurrentToolActive());
}

TEST_F(ToolControllerTest, ReleaseTouchHandsTheFingerBackAsAFreshPress) {
    EXPECT_EQ(controller->ReleaseTouch(), nullptr);  // nothing held: nothing changes
    EXPECT_FALSE(controller->CurrentToolActive());

    controller->SelectTool(tool, true);
    auto f = Finger(1);
    Frame({f});
    f->State = STTouchState::Hold;
    const auto back = controller->ReleaseTouch();
    ASSERT_EQ(back, f);
    // Unclaimed and in Press is the form in which onTouch accepts a finger, so this one can be
    // taken again like a new one.
    EXPECT_FALSE(f->Used);
    EXPECT_EQ(f->State, STTouchState::Press);
    EXPECT_EQ(controller->HeldTouch(), nullptr);
    Frame();  // the tool hears End on the next step
    EXPECT_EQ(tool->calls, (Calls{"Selected(user)", "Begin 1", "End"}));
}

TEST_F(ToolControllerTest, SwitchingToolsMidFingerSkipsEndAndBeginsTheNewTool) {
    auto& other = runtime.ActiveScene().CreateGameObject("Other").AddComponent<RecordingTool>();
    controller->SelectTool(tool, true);
    auto f = Finger(1);
    Frame({f});
    controller->SelectTool(&other, true);
    // The finger stays held through the switch, so the new tool gets Begin even though the finger
    // is in Hold.
    f->State = STTouchState::Hold;
    Frame({f});
    // The old tool hears Unselected in place of End, so work it does only in End is not run for
    // this finger.
    EXPECT_EQ(tool->calls, (Calls{"Selected(user)", "Begin 1", "Unselected"}));
    EXPECT_EQ(other.calls, (Calls{"Selected(user)", "Begin 1"}));
    // Selecting the current tool again selects it again, without Unselected.
    controller->SelectTool(&other, false);
    EXPECT_EQ(other.calls.back(), "Selected");
    EXPECT_EQ(other.calls.size(), 3u);
}

TEST_F(ToolControllerTest, DisableDropsToolAndFinger) {
    controller->SelectTool(tool, true);
    auto f = Finger(1);
    Frame({f});
    controller->Disable();
    EXPECT_EQ(controller->CurrentTool(), nullptr);
    EXPECT_EQ(controller->HeldTouch(), nullptr);
    Frame();
    // Unselected again stands in for End, and the step after Disable brings no more calls.
    EXPECT_EQ(tool->calls, (Calls{"Selected(user)", "Begin 1", "Unselected"}));
}

TEST_F(ToolControllerTest, LeftOverReleasesReachTheCurrentToolOnly) {
    // With no tool selected the release is dropped; it is not kept for the tool selected next,
    // which hears only the second one.
    controller->OnLeftOverRelease(Finger(4, STTouchState::Release));
    controller->SelectTool(tool, true);
    controller->OnLeftOverRelease(Finger(4, STTouchState::Release));
    EXPECT_EQ(tool->calls, (Calls{"Selected(user)", "LeftOver 4"}));
}

TEST_F(ToolControllerTest, ADisabledControllerClaimsNothing) {
    controller->SelectTool(tool, true);
    controller->SetEnabled(false);
    auto f = Finger(1);
    // Called without the frame step, so a claim could only come from the handler itself.
    controller->onTouch({f});
    EXPECT_FALSE(f->Used);
}

}  // namespace
