/*
 * Checks the easing equations against a table of known values, and the tween component that plays
 * such curves over time. The easing tests are pure calls taking time, start, change and duration.
 * The tween tests hand StartTween a recording callback, step the Runtime by fixed amounts and then
 * read the recorded progress values: how many there are, their order and the last one. A finished
 * tween must also leave no sequence behind in the Runtime.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "src/foundation/Ease.h"
#include "src/foundation/SimplyTween.h"

using namespace engine;
using namespace florimo;

namespace {
// One row of the table: a curve and its value at five moments. The values are for start 0 and
// change 1, so the test scales them itself. They are not confined to 0..1: the Back and Elastic
// curves overshoot, and ElasticIn does not even start at 0.
struct EaseCase {
    // Appended to the failure message, since the loop runs all curves through the same few checks.
    const char* name;
    EaseDelegate fn;
    float start, quarter, middle, threeQuarters, end;  // normalised value at t = 0, d/4, d/2, 3d/4, d
};

// Values worked out from the equations by hand (b = 0, c = 1, d = 1). Every InOut and OutIn curve
// passes b + c/2 at d/2 whatever its shape: the quarters tell them apart.
const EaseCase kCases[] = {
    {"Linear", Ease::Linear, 0, 0.25f, 0.5f, 0.75f, 1},
    {"QuadIn", Ease::QuadEaseIn, 0, 0.0625f, 0.25f, 0.5625f, 1},
    {"QuadOut", Ease::QuadEaseOut, 0, 0.4375f, 0.75f, 0.9375f, 1},
    {"QuadInOut", Ease::QuadEaseInOut, 0, 0.125f, 0.5f, 0.875f, 1},
    {"QuadOutIn", Ease::QuadEaseOutIn, 0, 0.375f, 0.5f, 0.625f, 1},
    {"CubicIn", Ease::CubicEaseIn, 0, 0.015625f, 0.125f, 0.421875f, 1},
    {"CubicOut", Ease::CubicEaseOut, 0, 0.578125f, 0.875f, 0.984375f, 1},
    {"CubicInOut", Ease::CubicEaseInOut, 0, 0.0625f, 0.5f, 0.9375f, 1},
    {"CubicOutIn", Ease::CubicEaseOutIn, 0, 0.4375f, 0.5f, 0.5625f, 1},
    {"QuartIn", Ease::QuartEaseIn, 0, 0.00390625f, 0.0625f, 0.3164062f, 1},
    {"QuartOut", Ease::QuartEaseOut, 0, 0.6835938f, 0.9375f, 0.9960938f, 1},
    {"QuartInOut", Ease::QuartEaseInOut, 0, 0.03125f, 0.5f, 0.96875f, 1},
    {"QuartOutIn", Ease::QuartEaseOutIn, 0, 0.46875f, 0.5f, 0.53125f, 1},
    {"QuintIn", Ease::QuintEaseIn, 0, 0.0009765625f, 0.03125f, 0.2373047f, 1},
    {"QuintOut", Ease::QuintEaseOut, 0, 0.7626953f, 0.96875f, 0.9990234f, 1},
    {"QuintInOut", Ease::QuintEaseInOut, 0, 0.015625f, 0.5f, 0.984375f, 1},
    {"QuintOutIn", Ease::QuintEaseOutIn, 0, 0.484375f, 0.5f, 0.515625f, 1},
    {"SineIn", Ease::SineEaseIn, 0, 0.07612047f, 0.29289322f, 0.6173166f, 1},
    {"SineOut", Ease::SineEaseOut, 0, 0.3826834f, 0.70710678f, 0.9238795f, 1},
    {"SineInOut", Ease::SineEaseInOut, 0, 0.3535534f, 0.5f, 0.6464466f, 1},
    {"SineOutIn", Ease::SineEaseOutIn, 0, 0.3535534f, 0.5f, 0.6464466f, 1},
    {"ExpoIn", Ease::ExpoEaseIn, 0, 0.005524272f, 0.03125f, 0.1767767f, 1},
    {"ExpoOut", Ease::ExpoEaseOut, 0, 0.8232233f, 0.96875f, 0.9944757f, 1},
    {"ExpoInOut", Ease::ExpoEaseInOut, 0, 0.015625f, 0.5f, 0.984375f, 1},
    {"ExpoOutIn", Ease::ExpoEaseOutIn, 0, 0.484375f, 0.5f, 0.515625f, 1},
    {"CircIn", Ease::CircEaseIn, 0, 0.03175416f, 0.13397460f, 0.3385622f, 1},
    {"CircOut", Ease::CircEaseOut, 0, 0.6614378f, 0.86602540f, 0.9682458f, 1},
    {"CircInOut", Ease::CircEaseInOut, 0, 0.0669873f, 0.5f, 0.9330127f, 1},
    {"CircOutIn", Ease::CircEaseOutIn, 0, 0.4330127f, 0.5f, 0.5669873f, 1},
    {"ElasticIn", Ease::ElasticEaseIn, -1.0f / 2048, -0.005524272f, -0.015625f, 0.08838835f, 1},
    {"ElasticOut", Ease::ElasticEaseOut, 0, 0.9116117f, 1.015625f, 1.005524f, 1},
    {"ElasticInOut", Ease::ElasticEaseInOut, 0.0000848f, 0.01196944f, 0.5f, 0.9880306f, 1},
    {"ElasticOutIn", Ease::ElasticEaseOutIn, 0, 0.5078125f, 0.5f - 1.0f / 4096, 0.4921875f, 1},
    {"BounceIn", Ease::BounceEaseIn, 0, 0.02734375f, 0.234375f, 0.5273438f, 1},
    {"BounceOut", Ease::BounceEaseOut, 0, 0.4726562f, 0.765625f, 0.9726562f, 1},
    {"BounceInOut", Ease::BounceEaseInOut, 0, 0.1171875f, 0.5f, 0.8828125f, 1},
    {"BounceOutIn", Ease::BounceEaseOutIn, 0, 0.3828125f, 0.5f, 0.6171875f, 1},
    {"BackIn", Ease::BackEaseIn, 0, -0.06413656f, -0.0876975f, 0.1825903f, 1},
    {"BackOut", Ease::BackEaseOut, 0, 0.8174097f, 1.0876975f, 1.064137f, 1},
    {"BackInOut", Ease::BackEaseInOut, 0, -0.09968184f, 0.5f, 1.099682f, 1},
    {"BackOutIn", Ease::BackEaseOutIn, 0, 0.5438487f, 0.5f, 0.4561513f, 1},
};
}  // namespace

TEST(EaseTest, EveryFamilyAtTheEndsTheMiddleAndTheQuarters) {
    // Start 2, change 3, duration 4: a mix-up of the arguments shows.
    const float b = 2, c = 3, d = 4;
    // QuadIn at a quarter of the time is 0.0625, so the expected result is 2 + 3 * 0.0625 =
    // 2.1875. BackOut at the middle is 1.0876975, which gives about 5.263, beyond the end value 5:
    // results must not be clamped. The tolerances cover the rounded table constants and float
    // arithmetic.
    for (const auto& k : kCases) {
        EXPECT_NEAR(k.fn(0, b, c, d), b + c * k.start, 2e-5f) << k.name;
        EXPECT_NEAR(k.fn(d / 4, b, c, d), b + c * k.quarter, 3e-5f) << k.name << " at d/4";
        EXPECT_NEAR(k.fn(d / 2, b, c, d), b + c * k.middle, 2e-5f) << k.name;
        EXPECT_NEAR(k.fn(3 * d / 4, b, c, d), b + c * k.threeQuarters, 3e-5f) << k.name << " at 3d/4";
        EXPECT_NEAR(k.fn(d, b, c, d), b + c * k.end, 2e-5f) << k.name;
    }
}

TEST(EaseTest, BounceOutTakesEachOfItsFourArcs) {
    // One point in each arc: before 1/2.75, before 2/2.75, before 2.5/2.75 and after.
    const struct {
        // The arcs meet at about 0.364, 0.727 and 0.909. The samples of the big table at 0.25, 0.5
        // and 0.75 fall into the first three and touch the last one just at its end, so 0.95 adds
        // a point inside it.
        float u, value;
    } arcs[] = {{0.2f, 0.3025f}, {0.5f, 0.765625f}, {0.8f, 0.94f}, {0.95f, 0.9845312f}};
    // The fraction is multiplied by the duration 4: 0.2 becomes time 0.8, with 2 + 3 * 0.3025 =
    // 2.9075 expected.
    for (const auto& a : arcs) EXPECT_NEAR(Ease::BounceEaseOut(a.u * 4, 2, 3, 4), 2 + 3 * a.value, 3e-5f) << a.u;
}

TEST(EaseTest, ExactEndsWhereTheEquationsPromiseThem) {
    // Compared without tolerance. The bare power of two is still 1/1024 at time 0, which would
    // start the curve near 2.003 instead of 2, and ExpoOut would likewise stop just short of 5.
    EXPECT_EQ(Ease::ExpoEaseIn(0, 2, 3, 4), 2.0f);
    EXPECT_EQ(Ease::ExpoEaseOut(4, 2, 3, 4), 5.0f);
    EXPECT_EQ(Ease::ElasticEaseIn(4, 2, 3, 4), 5.0f);
    // ElasticIn begins at -1/2048 of the change, so about 1.9985 here. Code that uses it cannot
    // count on starting exactly at the start value.
    EXPECT_NE(Ease::ElasticEaseIn(0, 2, 3, 4), 2.0f);
    // The short form takes a fraction of the time and returns a fraction of the change. 0.125 and
    // 0.875 are exact in binary, so plain equality works.
    EXPECT_EQ(Ease::CubicEaseIn(0.5f), 0.125f);
    EXPECT_EQ(Ease::CubicEaseOut(0.5f), 0.875f);
    // SineEaseInOut rises like a sine ease-out first: above the straight line in its first half.
    EXPECT_GT(Ease::SineEaseInOut(1, 0, 1, 4), 0.25f);
}

namespace {
// Gives each test a fresh Runtime with one tween component and a log of the progress values its
// callbacks received. Members are initialised in the order they are declared, so runtime has to
// stay above tween, whose initialiser uses it.
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetEcho(false); }
    Runtime runtime;
    SimplyTween& tween = runtime.ActiveScene().CreateGameObject("tween").AddComponent<SimplyTween>();
    std::vector<float> calls;
    // Builds a callback that logs its progress value and then returns the given result to the
    // tween, which uses it to decide how soon to call again. The callback holds a pointer to the
    // fixture, so it must not be run after the test has ended.
    SimplyTween::TweenUpdate Record(bool result = true) {
        return [this, result](float p) {
            calls.push_back(p);
            return result;
        };
    }
};
}  // namespace

TEST_F(TweenTest, NoDelayCallsBeforeStartReturnsAndEndsWithExactlyOne) {
    // A curve that ends at 0.5: the last call is 1 all the same.
    tween.StartTween(Record(), 0.1f, AnimationCurve::Linear(0, 0, 1, 0.5f), 0);
    // The first call happens inside StartTween, before any frame has run.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], 0.0f);
    runtime.RunFrames(10, 0.02f);
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.back(), 1.0f);
    // The curve never rises above 0.5, so the closing 1 cannot have come from it: the tween sends
    // that value itself.
    for (size_t i = 0; i + 1 < calls.size(); ++i) EXPECT_LE(calls[i], 0.5f);
    EXPECT_EQ(runtime.Sequences().Count(), 0u);
}

TEST_F(TweenTest, DelayWaitsScaledSeconds) {
    const float step = 1.0f / 32;  // exact in binary, so 16 frames are exactly 0.5 s
    tween.StartTween(Record(), 0.2f, AnimationCurve::Linear(0, 0, 1, 1), 0.5f);
    EXPECT_TRUE(calls.empty());
    // 15 frames of 1/32 s make 0.46875 s, still short of the delay. The next step reaches exactly
    // 0.5 s.
    runtime.RunFrames(15, step);
    EXPECT_TRUE(calls.empty());
    runtime.Step(step);
    ASSERT_FALSE(calls.empty());
    // Progress starts from 0 once the delay is over, so waiting time does not count towards the
    // duration.
    EXPECT_EQ(calls.front(), 0.0f);
}

TEST_F(TweenTest, EachFrameEndAdvancesByOneFrameAndTheFinalOneFollowsTheLastStep) {
    // Steps of 1/32 s over 0.25 s: calls at 0, 1/8, ..., 7/8 (the first one at the start), then 1 at
    // the end of the eighth frame, and nothing after it.
    const float step = 1.0f / 32;
    // Without a curve or easing function, progress is linear and there is no delay.
    tween.StartTween(Record(), 0.25f);
    for (int frame = 1; frame <= 7; ++frame) {
        runtime.Step(step);
        // The count is one ahead of the frame number because of the call made by StartTween. Each
        // frame adds 1/32 s of 0.25 s, which is 1/8.
        ASSERT_EQ(calls.size(), static_cast<size_t>(frame + 1));
        EXPECT_FLOAT_EQ(calls.back(), static_cast<float>(frame) / 8);
    }
    runtime.Step(step);
    // The eighth frame adds a single call. A curve sample at 8/8 followed by a separate closing
    // call would make ten.
    EXPECT_EQ(calls.size(), 9u);
    EXPECT_EQ(calls.back(), 1.0f);
    runtime.RunFrames(4, step);
    EXPECT_EQ(calls.size(), 9u);
    EXPECT_EQ(runtime.Sequences().Count(), 0u);
}

TEST_F(TweenTest, ZeroDurationMakesOneCallWithOne) {
    // No frame runs in this test, so StartTween itself must make the call. A duration of zero or
    // less leaves no fraction of time to work out and goes straight to the end value. The log is
    // not cleared in between, hence two entries after the second tween.
    tween.StartTween(Record(), 0.0f);
    EXPECT_EQ(calls, (std::vector<float>{1.0f}));
    tween.StartTween(Record(), -1.0f, Ease::QuadEaseIn);
    EXPECT_EQ(calls, (std::vector<float>{1.0f, 1.0f}));
}

TEST_F(TweenTest, FalseWaitsAFrameLongerButStillEndsAfterTheDuration) {
    tween.StartTween(Record(false), 0.1f);
    EXPECT_EQ(calls.size(), 1u);
    runtime.Step(0.02f);  // false: no second call in the frame of the first one
    EXPECT_EQ(calls.size(), 2u);
    runtime.RunFrames(20, 0.02f);
    EXPECT_EQ(calls.back(), 1.0f);
    // Five steps of 0.02 s fill the 0.1 s. With the call at the start and the closing one that
    // makes about seven, and the bound leaves room for one more frame from rounding.
    EXPECT_LE(calls.size(), 8u);
    EXPECT_EQ(runtime.Sequences().Count(), 0u);
}

TEST_F(TweenTest, EaseFormUsesTheEasingFunction) {
    tween.StartTween(Record(), 1.0f, Ease::QuadEaseIn);
    runtime.RunFrames(25, 0.02f);  // t = 0.5 at the end of frame 25
    // Half the time squared is 0.25. The tolerance admits one frame either way (0.48 squared is
    // 0.2304, 0.52 squared is 0.2704) but not the 0.5 of a linear tween.
    EXPECT_NEAR(calls.back(), 0.25f, 0.03f);
}

TEST_F(TweenTest, DisabledComponentStopsTweensWithoutAFinalCall) {
    tween.StartTween(Record(), 1.0f);
    tween.StartTween(Record(), 1.0f);
    runtime.RunFrames(3, 0.02f);
    tween.SetEnabled(false);
    // The count is taken after disabling, so this comparison alone would miss a call made during
    // SetEnabled. The loop at the end covers that case, as a closing call would have logged a 1.
    size_t n = calls.size();
    // 60 frames are 1.2 s, longer than either tween would have lasted.
    runtime.RunFrames(60, 0.02f);
    EXPECT_EQ(calls.size(), n);
    for (float p : calls) EXPECT_LT(p, 1.0f);
}
