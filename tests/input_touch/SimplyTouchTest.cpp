// The touch service and its touch-screen source, driven by scripted fingers.
#include <gtest/gtest.h>

#include <sstream>

#include "src/input/TouchSources.h"
#include "tests/input_touch/TouchTestWorld.h"

using namespace touchtest;

namespace {
constexpr const char* kMissing = STTouchProxy::MissingTouchMessage;

// A handler that claims the first free press and keeps it until it sees Release, as real holders do.
struct Holder {
    std::shared_ptr<STTouch> held;
    std::vector<STTouchState> seen;  // the held record's state at each call
    void Attach(Recorder& r) {
        r.onTouch = [this](const STTouchList& touches) {
            if (held) {
                seen.push_back(held->State);
                if (held->State == STTouchState::Release) held.reset();
                return;
            }
            if (auto t = SimplyTouch::FilterTouch(touches, STTouchState::Press, false)) {
                t->Used = true;
                held = t;
            }
        };
    }
};
}  // namespace

TEST(SimplyTouchStartUp, IdleForTwoFramesThenTouchSourceOnHandheld) {
    TouchWorld w("@2 down 1 100 100\n@3 down 2 200 200\n");
    auto& r = w.AddRecorder("r", 0);
    w.RunTo(1);
    EXPECT_FALSE(w.service->IsStarted());
    EXPECT_EQ(w.service->Proxy(), nullptr);
    // Started at the end of the second frame, too late to deliver in it.
    w.RunTo(2);
    EXPECT_TRUE(w.service->IsStarted());
    EXPECT_TRUE(w.service->IsRunning());
    EXPECT_NE(dynamic_cast<STTouchProxy*>(w.service->Proxy()), nullptr);
    EXPECT_TRUE(r.calls.empty());
    w.RunTo(3);
    // Finger 1 went down while the service was idle: it has no record and is never reported.
    ASSERT_EQ(r.CallsIn(3).size(), 1u);
    ASSERT_EQ(r.CallsIn(3)[0]->touches.size(), 1u);
    EXPECT_EQ(r.CallsIn(3)[0]->touches[0].index, 2);
    EXPECT_EQ(w.CountLog(kMissing), 1);
}

TEST(SimplyTouchStartUp, SourceFollowsTheDeviceKind) {
    {
        TouchWorld w("", DeviceType::Desktop);
        w.RunTo(3);
        EXPECT_NE(dynamic_cast<STMouseProxy*>(w.service->Proxy()), nullptr);
    }
    {
        TouchWorld w("@3 down 1 10 10\n", DeviceType::Console);
        auto& r = w.AddRecorder("r", 0);
        w.RunTo(5);
        EXPECT_TRUE(w.service->IsRunning());
        EXPECT_EQ(w.service->Proxy(), nullptr);
        EXPECT_TRUE(r.calls.empty());
    }
}

TEST(SimplyTouchFrames, HandlersAreNotCalledOnFramesWithoutActivity) {
    TouchWorld w("@5 down 1 100 100\n@7 up 1\n");
    auto& r = w.AddRecorder("r", 0);
    w.RunTo(10);
    std::vector<int> frames;
    for (const Call& c : r.calls) frames.push_back(c.frame);
    // Press, hold, lift; nothing before or after.
    EXPECT_EQ(frames, (std::vector<int>{5, 6, 7}));
}

TEST(SimplyTouchFrames, RecordLifeFromPressToRelease) {
    TouchWorld w("@3 down 7 100 100\n@4 move 7 150 120\n@5 move 7 160 130\n@6 up 7 170 140\n");
    auto& r = w.AddRecorder("r", 0);
    Holder h;
    h.Attach(r);
    w.RunTo(6);
    ASSERT_EQ(r.calls.size(), 4u);
    const Seen& press = r.calls[0].touches.at(0);
    EXPECT_EQ(press.index, 7);
    EXPECT_EQ(press.state, STTouchState::Press);
    EXPECT_FALSE(press.used);
    EXPECT_EQ(press.framesDown, 0);
    EXPECT_EQ(press.position, Vector2(100, 100));
    const Seen& hold = r.calls[2].touches.at(0);
    EXPECT_EQ(hold.record, press.record);
    EXPECT_EQ(hold.state, STTouchState::Hold);
    EXPECT_TRUE(hold.used);
    EXPECT_EQ(hold.framesDown, 2);
    EXPECT_EQ(hold.position, Vector2(160, 130));
    EXPECT_EQ(press.record->StartPosition, Vector2(100, 100));

    // The lift: the handler is called, the record is not in the list, and its holder sees Release.
    EXPECT_TRUE(r.calls[3].touches.empty());
    EXPECT_EQ(h.seen, (std::vector<STTouchState>{STTouchState::Hold, STTouchState::Hold, STTouchState::Release}));
    EXPECT_EQ(h.held, nullptr);
    EXPECT_EQ(press.record->State, STTouchState::Release);
    EXPECT_EQ(press.record->Position, Vector2(170, 140));
}

TEST(SimplyTouchFrames, ReleasedRecordIsHandedToTheNextFinger) {
    TouchWorld w("@3 down 1 100 100\n@4 up 1\n@6 down 2 300 300\n");
    auto& r = w.AddRecorder("r", 0);
    std::shared_ptr<STTouch> kept;  // a holder that wrongly keeps the record past its release
    r.onTouch = [&](const STTouchList& touches) {
        if (!kept && !touches.empty()) {
            kept = touches[0];
            kept->Used = true;
            kept->HolderLayer = 5;
        }
    };
    w.RunTo(6);
    ASSERT_EQ(r.CallsIn(6).size(), 1u);
    const Seen& second = r.CallsIn(6)[0]->touches.at(0);
    EXPECT_EQ(second.record, kept.get());
    EXPECT_EQ(kept->Index, 2);
    EXPECT_EQ(kept->State, STTouchState::Press);
    EXPECT_FALSE(second.used);
    EXPECT_EQ(kept->StartPosition, Vector2(300, 300));
    // Never reset by the service.
    EXPECT_EQ(kept->HolderLayer, 5);
}

TEST(SimplyTouchFrames, FingersAreListedInPlatformOrder) {
    TouchWorld w("@3 down 4 10 10\n@3 down 9 20 20\n@4 down 1 30 30\n@5 up 9\n");
    auto& r = w.AddRecorder("r", 0);
    w.RunTo(5);
    auto ids = [&](int frame) {
        std::vector<int> out;
        for (const Seen& s : r.CallsIn(frame).at(0)->touches) out.push_back(s.index);
        return out;
    };
    EXPECT_EQ(ids(3), (std::vector<int>{4, 9}));
    EXPECT_EQ(ids(4), (std::vector<int>{4, 9, 1}));
    EXPECT_EQ(ids(5), (std::vector<int>{4, 1}));
}

TEST(SimplyTouchFrames, PoolOfOneHundredRecords) {
    std::ostringstream script;
    for (int id = 1; id <= 101; ++id) script << "@3 down " << id << " " << id << " 10\n";
    script << "@4 move 101 50 50\n";
    TouchWorld w(script.str());
    auto& r = w.AddRecorder("r", 0);
    w.RunTo(4);
    ASSERT_EQ(r.CallsIn(3).size(), 1u);
    EXPECT_EQ(r.CallsIn(3)[0]->touches.size(), 100u);
    EXPECT_EQ(r.CallsIn(3)[0]->touches.back().index, 100);
    auto* proxy = dynamic_cast<STTouchProxy*>(w.service->Proxy());
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->FreeRecords(), 0);
    // The 101st finger found the pool empty: it is never reported and its later events are logged.
    EXPECT_EQ(r.CallsIn(4).at(0)->touches.size(), 100u);
    EXPECT_EQ(w.CountLog(kMissing), 1);
}

// --- Handlers ---

TEST(SimplyTouchHandlers, CalledHighestPriorityFirst) {
    TouchWorld w("@3 down 1 100 100\n");
    std::vector<std::string> order;
    auto& tool = w.AddRecorder("tool", static_cast<int>(TouchPriority::TOOL));
    auto& gui = w.AddRecorder("gui", static_cast<int>(TouchPriority::GUI));
    auto& camera = w.AddRecorder("camera", static_cast<int>(TouchPriority::CAMERA));
    auto& rotation = w.AddRecorder("rotation", static_cast<int>(TouchPriority::CAMERA_ROTATION));
    for (Recorder* r : {&tool, &gui, &camera, &rotation}) r->order = &order;
    // The first served claims the press; everyone later sees it claimed.
    gui.onTouch = [](const STTouchList& touches) { touches.at(0)->Used = true; };
    w.RunTo(3);
    EXPECT_EQ(order, (std::vector<std::string>{"gui", "rotation", "camera", "tool"}));
    EXPECT_FALSE(gui.calls.at(0).touches.at(0).used);
    EXPECT_TRUE(tool.calls.at(0).touches.at(0).used);
    EXPECT_EQ(SimplyTouch::FilterTouch(w.service->ActiveTouch(), STTouchState::Press, false), nullptr);
}

TEST(SimplyTouchHandlers, RegisteringTwiceKeepsTheFirstPriority) {
    TouchWorld w("@3 down 1 100 100\n");
    std::vector<std::string> order;
    auto& a = w.AddRecorder("a", 2);
    auto& b = w.AddRecorder("b", 1);
    a.order = b.order = &order;
    // A newly made delegate for the same object and method is the same handler.
    w.service->AddTouchDelegate(SimplyTouch::OnTouchDelegate::Bind<&Recorder::OnTouch>(a), 0);
    ASSERT_EQ(w.service->TouchDelegates().size(), 2u);
    EXPECT_EQ(w.service->GetIndexOfTouchDelegate(SimplyTouch::OnTouchDelegate::Bind<&Recorder::OnTouch>(a)), 0);
    EXPECT_EQ(w.service->TouchDelegates()[0].Priority, 2);
    w.RunTo(3);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
}

TEST(SimplyTouchHandlers, RemoveReportsWhetherTheHandlerWasRegistered) {
    TouchWorld w("@3 down 1 100 100\n");
    auto& a = w.AddRecorder("a", 0);
    EXPECT_TRUE(w.service->RemoveTouchDelegate<&Recorder::OnTouch>(a));
    EXPECT_FALSE(w.service->RemoveTouchDelegate<&Recorder::OnTouch>(a));
    EXPECT_EQ(w.service->GetIndexOfTouchDelegate(SimplyTouch::OnTouchDelegate::Bind<&Recorder::OnTouch>(a)), -1);
    w.RunTo(3);
    EXPECT_TRUE(a.calls.empty());
}

TEST(SimplyTouchHandlers, HandlerRemovedOrDestroyedDuringAFrameIsNotCalled) {
    TouchWorld w("@3 down 1 100 100\n@4 move 1 110 100\n");
    auto& first = w.AddRecorder("first", 3);
    auto& removed = w.AddRecorder("removed", 2);
    auto& destroyed = w.AddRecorder("destroyed", 1);
    first.onTouch = [&](const STTouchList&) {
        if (Time::frameCount == 3) w.service->RemoveTouchDelegate<&Recorder::OnTouch>(removed);
    };
    w.RunTo(3);
    EXPECT_EQ(first.calls.size(), 1u);
    EXPECT_TRUE(removed.calls.empty());
    EXPECT_EQ(destroyed.calls.size(), 1u);
    // Destroyed without unregistering: never reached again.
    w.runtime.ActiveScene().DestroyImmediate(&destroyed.gameObject());
    w.RunTo(4);
    EXPECT_EQ(first.calls.size(), 2u);
    EXPECT_EQ(w.service->TouchDelegates().size(), 1u);
}

// --- Release of everything ---

TEST(SimplyTouchReleaseAll, PauseAndResumeCallEveryHandlerWithAnEmptyList) {
    TouchWorld w("@3 down 1 100 100\n@5 pause\n@7 resume\n");
    auto& a = w.AddRecorder("a", 1);
    auto& b = w.AddRecorder("b", 0);
    Holder h;
    h.Attach(a);
    w.RunTo(4);
    ASSERT_NE(h.held, nullptr);
    STTouch* record = h.held.get();
    w.RunTo(9);
    for (Recorder* r : {&a, &b}) {
        std::vector<std::pair<int, size_t>> calls;
        for (const Call& c : r->calls) calls.push_back({c.frame, c.touches.size()});
        // Press and hold, then one empty call at the pause and one at the resume.
        EXPECT_EQ(calls, (std::vector<std::pair<int, size_t>>{{3, 1}, {4, 1}, {5, 0}, {7, 0}})) << r->Name();
    }
    // The holder let go when it saw the released record in the empty call.
    EXPECT_EQ(h.held, nullptr);
    EXPECT_EQ(record->State, STTouchState::Release);
    auto* proxy = dynamic_cast<STTouchProxy*>(w.service->Proxy());
    EXPECT_EQ(proxy->FreeRecords(), STTouchProxy::PoolSize);
}

TEST(SimplyTouchReleaseAll, FingerStillDownAfterReleaseIsLoggedUntilANewPress) {
    TouchWorld w("@3 down 1 100 100\n@7 up 1\n@8 down 2 50 50\n");
    auto& r = w.AddRecorder("r", 0);
    w.RunTo(3);
    w.service->Deactivate();
    EXPECT_FALSE(w.service->IsRunning());
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_TRUE(r.calls[1].touches.empty());
    w.RunTo(4);
    EXPECT_EQ(r.calls.size(), 2u);  // deactivated: nothing delivered
    EXPECT_EQ(w.CountLog(kMissing), 0);
    w.service->Reactivate();
    w.RunTo(8);
    // Frames 5 and 6 (held) and 7 (lifted) are logged and skipped; the new finger is delivered.
    EXPECT_EQ(w.CountLog(kMissing), 3);
    EXPECT_EQ(r.calls.size(), 3u);
    EXPECT_EQ(r.calls[2].frame, 8);
    EXPECT_EQ(r.calls[2].touches.at(0).index, 2);
    // Handlers stay registered across deactivation.
    EXPECT_EQ(w.service->TouchDelegates().size(), 1u);
}

TEST(SimplyTouchReleaseAll, DeactivatingInsideAHandlerStopsTheFrame) {
    TouchWorld w("@3 down 1 100 100\n");
    auto& first = w.AddRecorder("first", 1);
    auto& second = w.AddRecorder("second", 0);
    first.onTouch = [&](const STTouchList& touches) {
        if (!touches.empty()) w.service->Deactivate();
    };
    w.RunTo(3);
    // Each saw the empty call of the release; the frame's list stopped at the deactivation.
    ASSERT_EQ(first.calls.size(), 2u);
    EXPECT_EQ(first.calls[0].touches.size(), 1u);
    EXPECT_TRUE(first.calls[1].touches.empty());
    ASSERT_EQ(second.calls.size(), 1u);
    EXPECT_TRUE(second.calls[0].touches.empty());
}

// --- FilterTouch ---

TEST(SimplyTouchFilter, FirstMatchingRecord) {
    STTouchList list;
    auto add = [&](int index, STTouchState state, bool used) {
        auto t = std::make_shared<STTouch>();
        t->Index = index;
        t->State = state;
        t->Used = used;
        list.push_back(t);
    };
    add(0, STTouchState::Press, true);
    add(1, STTouchState::Hold, false);
    add(2, STTouchState::Press, false);
    add(3, STTouchState::Press, false);
    add(4, STTouchState::Hold, true);

    const SimplyTouch::TouchCondition odd = [](const STTouch& t) { return t.Index % 2 == 1; };
    struct Case {
        STTouchState state;
        bool useUsed;
        SimplyTouch::TouchCondition condition;
        int expected;  // -1: none
    };
    const Case cases[] = {
        {STTouchState::Press, false, {}, 2},   // the claimed first press is skipped
        {STTouchState::Press, true, {}, 0},    // ...unless claimed records are wanted
        {STTouchState::Hold, false, {}, 1},
        {STTouchState::Press, false, odd, 3},  // condition and claim both apply
        {STTouchState::Hold, true, [](const STTouch& t) { return t.Index == 4; }, 4},
        {STTouchState::Release, true, {}, -1},
        {STTouchState::Hold, false, [](const STTouch& t) { return t.Index == 4; }, -1},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const auto found = c.condition ? SimplyTouch::FilterTouch(list, c.state, c.condition, c.useUsed)
                                       : SimplyTouch::FilterTouch(list, c.state, c.useUsed);
        EXPECT_EQ(found ? found->Index : -1, c.expected) << "case " << i;
    }
    EXPECT_EQ(SimplyTouch::FilterTouch({}, STTouchState::Press, true), nullptr);
}
