/*
 * Drives coroutines owned by a component through the runtime's frame steps and checks when each
 * wait resumes and what stops it. The sequences append words to a log, and the tests compare that
 * log after each step, so order and timing are read from one list. Starting a sequence runs it at
 * once up to its first wait; after that it moves only when the runtime steps. Ending the owner's
 * active state, by disabling, destroying or an exception, drops its sequences without running the
 * rest of their bodies.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {
// Adds nothing to Component; it exists to own sequences.
struct Host : Component {};

class SequenceTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetEcho(false); }
    Runtime runtime;
    // Initialized from runtime, so it must stay declared below it: members are initialized in
    // declaration order.
    Host& host = runtime.ActiveScene().CreateGameObject("host").AddComponent<Host>();
    std::vector<std::string> log;
    int renderFrame = -1;
};

// Stamps each resume with the frame number, so one comparison shows both the order and the frame
// of every wait.
Sequence Waits(std::vector<std::string>& log) {
    log.push_back("start@" + std::to_string(Time::frameCount));
    co_await NextFrame{};
    log.push_back("next@" + std::to_string(Time::frameCount));
    co_await WaitSeconds{0.1f};
    log.push_back("seconds@" + std::to_string(Time::frameCount));
    co_await EndOfFrame{};
    log.push_back("eof@" + std::to_string(Time::frameCount));
}

Sequence Child(std::vector<std::string>& log) {
    log.push_back("child");
    co_await NextFrame{};
    log.push_back("child done");
}
Sequence Parent(std::vector<std::string>& log) {
    log.push_back("parent");
    // The child starts within this same call and the parent stays suspended until it ends, then
    // goes on in that same frame without a wait of its own.
    co_await Child(log);
    log.push_back("parent done");
}
}  // namespace

TEST_F(SequenceTest, EachWaitKindResumesAtItsPoint) {
    runtime.Step(0.02f);  // frame 1
    host.StartCoroutine(Waits(log));
    EXPECT_EQ(log, (std::vector<std::string>{"start@1"}));  // ran synchronously up to its first wait
    runtime.Step(0.02f);                                     // frame 2
    EXPECT_EQ(log.back(), "next@2");
    runtime.RunFrames(4, 0.02f);  // 0.08 s: not yet
    EXPECT_EQ(log.back(), "next@2");
    // The wait began in frame 2, and that frame's own time does not count towards it. Frames 3 to
    // 7 add 5 × 0.02 = 0.1 s.
    runtime.Step(0.02f);  // frame 7: 0.1 s passed; the end of the same frame follows
    EXPECT_EQ(log, (std::vector<std::string>{"start@1", "next@2", "seconds@7", "eof@7"}));
}

TEST_F(SequenceTest, EndOfFrameComesAfterDrawing) {
    runtime.AddHook(FramePhase::Render, [&] { log.push_back("draw"); });
    // The log is passed as a parameter and not captured. Captures live in the lambda object, a
    // temporary that dies at the end of this statement, while parameters are kept in the coroutine
    // frame across waits.
    host.StartCoroutine([](std::vector<std::string>& l) -> Sequence {
        co_await EndOfFrame{};
        l.push_back("eof");
        co_await EndOfFrame{};  // waiting again inside the phase means the next frame's end
        l.push_back("eof2");
    }(log));
    runtime.Step(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"draw", "eof"}));
    runtime.Step(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"draw", "eof", "draw", "eof2"}));
}

TEST_F(SequenceTest, WaitingForAnotherSequence) {
    host.StartCoroutine(Parent(log));
    EXPECT_EQ(log, (std::vector<std::string>{"parent", "child"}));
    runtime.Step(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"parent", "child", "child done", "parent done"}));
    // Finished sequences, the nested one included, are no longer counted.
    EXPECT_EQ(runtime.Sequences().Count(), 0u);
}

TEST_F(SequenceTest, DisablingOrDestroyingTheOwnerStopsSilently) {
    for (bool destroy : {false, true}) {
        log.clear();
        auto& h = runtime.ActiveScene().CreateGameObject("h").AddComponent<Host>();
        // Suspended two levels deep: the parent waits for a child that waits for the next frame.
        // Stopping must drop both, or "child done" would appear in the first of the frames run
        // below.
        h.StartCoroutine(Parent(log));
        if (destroy)
            runtime.ActiveScene().DestroyImmediate(&h.gameObject());
        else
            h.SetEnabled(false);
        runtime.RunFrames(3);
        EXPECT_EQ(log, (std::vector<std::string>{"parent", "child"})) << (destroy ? "destroy" : "disable");
        EXPECT_EQ(runtime.Sequences().Count(), 0u);
    }
}

TEST_F(SequenceTest, ASequenceMayDisableItsOwnOwner) {
    host.StartCoroutine([](Host& h, std::vector<std::string>& l) -> Sequence {
        co_await NextFrame{};
        h.SetEnabled(false);
        l.push_back("after disable");  // the current step still finishes
        co_await NextFrame{};
        l.push_back("never");
    }(host, log));
    // One frame reaches the disabling step, and the others give the dropped sequence the chance to
    // log "never" if it were still alive.
    runtime.RunFrames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"after disable"}));
    EXPECT_EQ(runtime.Sequences().Count(), 0u);
}

TEST_F(SequenceTest, InactiveOwnerCannotStartAndExceptionsDisableOnlyTheirOwner) {
    host.SetEnabled(false);
    // The result is false and the log stays empty, so a refused sequence does not even run up to
    // its first wait.
    EXPECT_FALSE(host.StartCoroutine(Parent(log)));
    EXPECT_TRUE(log.empty());
    host.SetEnabled(true);
    std::vector<LogEntry> errors;
    int id = Log::Subscribe([&](const LogEntry& e) {
        if (e.type == LogType::Exception) errors.push_back(e);
    });
    auto& other = runtime.ActiveScene().CreateGameObject("other").AddComponent<Host>();
    std::vector<std::string> hostLog;
    // The failing step is inside a child: the parent does not go on past it.
    host.StartCoroutine([](std::vector<std::string>& l) -> Sequence {
        co_await [](std::vector<std::string>&) -> Sequence {
            co_await NextFrame{};
            throw std::runtime_error("boom");
        }(l);
        l.push_back("after the child");
    }(hostLog));
    // Logs "child" at once, then waits for the same frame as the failing sequence. That one was
    // started first, so host is already disabled when this one's turn comes.
    host.StartCoroutine(Child(hostLog));
    other.StartCoroutine(Parent(log));
    runtime.Step(0.02f);
    // The handler refers to the local list of errors, so it has to go before the test returns.
    Log::Unsubscribe(id);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text.find("'host'"), std::string::npos) << errors[0].text;
    EXPECT_EQ(errors[0].exceptionText, "boom");
    EXPECT_FALSE(host.Enabled());
    EXPECT_EQ(hostLog, (std::vector<std::string>{"child"}));  // its other sequence stopped with it
    EXPECT_EQ(log.back(), "parent done");
}

TEST_F(SequenceTest, WaitUntilChecksEachFrame) {
    bool flag = false;
    host.StartCoroutine([](bool& f, std::vector<std::string>& l) -> Sequence {
        co_await WaitUntil{[&f] { return f; }};
        l.push_back("went");
    }(flag, log));
    runtime.RunFrames(3);
    EXPECT_TRUE(log.empty());
    flag = true;
    // The condition is tested again during the step, and the sequence continues in the very frame
    // in which it first holds.
    runtime.Step(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"went"}));
}
