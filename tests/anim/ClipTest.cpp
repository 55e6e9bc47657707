#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/anim/AnimationClip.h"

using namespace engine;

namespace {

// Three keys on one bone: x goes 0 -> 2 -> 1 at t = 0, 1, 2.
AnimationClip ThreeKeys(KeyInterpolation mode) {
    AnimationClip c("c");
    c.AddPositionKey("Root/Arm", 0, {0, 0, 0});
    c.AddPositionKey("Root/Arm", 2, {1, 0, 0});  // out of order on purpose
    c.AddPositionKey("Root/Arm", 1, {2, 0, 0});
    c.SetInterpolation("Root/Arm", mode);
    return c;
}

}  // namespace

TEST(AnimationClipTest, PositionsAtAndBetweenKeys) {
    struct Case {
        KeyInterpolation mode;
        float time;
        float x;
    };
    const Case cases[] = {
        {KeyInterpolation::Linear, 0, 0},
        {KeyInterpolation::Linear, 1, 2},
        {KeyInterpolation::Linear, 2, 1},
        {KeyInterpolation::Linear, 0.25f, 0.5f},
        {KeyInterpolation::Linear, 1.5f, 1.5f},
        {KeyInterpolation::Linear, -1, 0},  // clamped before the start
        {KeyInterpolation::Linear, 9, 1},   // and after the end
        {KeyInterpolation::Constant, 0.9f, 0},
        {KeyInterpolation::Constant, 1.0f, 2},
        {KeyInterpolation::Smooth, 0, 0},
        {KeyInterpolation::Smooth, 1, 2},
        {KeyInterpolation::Smooth, 2, 1},
    };
    for (const Case& c : cases) {
        const AnimationClip clip = ThreeKeys(c.mode);
        const BonePose p = clip.Sample("Root/Arm", c.time);
        EXPECT_TRUE(p.hasPosition);
        EXPECT_FALSE(p.hasRotation);
        EXPECT_NEAR(p.position.x, c.x, 1e-5f) << "mode " << static_cast<int>(c.mode) << " t " << c.time;
    }
}

TEST(AnimationClipTest, SmoothKeysCurveAboveTheLineAndPassKeysWithoutAKink) {
    // Just before the peak key the smooth curve is already near it; halfway it is above the straight line
    // because the tangent at the peak is flat-ish and the one at the start points up steeply.
    const AnimationClip smooth = ThreeKeys(KeyInterpolation::Smooth);
    const float mid = smooth.Sample("Root/Arm", 0.5f).position.x;
    EXPECT_GT(mid, 1.0f);
    EXPECT_LT(mid, 2.0f);
    // Continuous through a key: the slope from both sides about matches.
    const float e = 1e-3f;
    const float before =
        (smooth.Sample("Root/Arm", 1).position.x - smooth.Sample("Root/Arm", 1 - e).position.x) / e;
    const float after =
        (smooth.Sample("Root/Arm", 1 + e).position.x - smooth.Sample("Root/Arm", 1).position.x) / e;
    EXPECT_NEAR(before, after, 0.05f);
}

TEST(AnimationClipTest, RotationsInterpolateOnTheShortWay) {
    AnimationClip c("turn");
    c.AddEulerKey("Head", 0, {0, 0, 0});
    c.AddEulerKey("Head", 1, {0, 90, 0});
    c.SetInterpolation("Head", KeyInterpolation::Linear);
    const Quaternion half = c.Sample("Head", 0.5f).rotation;
    EXPECT_NEAR(Quat::Angle(half, Quat::Euler(0, 45, 0)), 0, 0.01f);

    // Keys stored on opposite hemispheres still blend the short way.
    AnimationClip flip("flip");
    flip.AddRotationKey("Head", 0, Quat::Euler(0, 10, 0));
    flip.AddRotationKey("Head", 1, -Quat::Euler(0, 30, 0));
    flip.AddRotationKey("Head", 2, Quat::Euler(0, 50, 0));
    const Quaternion q = flip.Sample("Head", 0.5f).rotation;
    EXPECT_NEAR(Quat::Angle(q, Quat::Euler(0, 20, 0)), 0, 1.0f);
}

TEST(AnimationClipTest, LoopedSmoothSamplingHasNoKinkAtTheSeam) {
    AnimationClip c("swing");
    c.SetWrapMode(WrapMode::Loop);
    c.AddPositionKey("Leg", 0, {0, 0, 0});
    c.AddPositionKey("Leg", 0.3f, {1, 0, 0});
    c.AddPositionKey("Leg", 0.6f, {-0.5f, 0, 0});
    c.AddPositionKey("Leg", 1, {0, 0, 0});
    const float e = 1e-3f;
    const float endSlope = (c.Sample(0, 1, true).position.x - c.Sample(0, 1 - e, true).position.x) / e;
    const float startSlope = (c.Sample(0, e, true).position.x - c.Sample(0, 0, true).position.x) / e;
    EXPECT_NEAR(endSlope, startSlope, 0.05f);
    EXPECT_GT(startSlope, 0.5f);  // the loop keeps moving through the seam instead of stopping
    // Played once, the ends are not joined: the slopes differ.
    const float onceEnd = (c.Sample(0, 1, false).position.x - c.Sample(0, 1 - e, false).position.x) / e;
    const float onceStart = (c.Sample(0, e, false).position.x - c.Sample(0, 0, false).position.x) / e;
    EXPECT_GT(std::fabs(onceEnd - onceStart), 0.5f);
}

TEST(AnimationClipTest, LengthEventsAndMissingPaths) {
    AnimationClip c("c");
    EXPECT_EQ(c.Length(), 0);
    c.AddScaleKey("A", 1.5f, {2, 2, 2});
    c.AddEvent(1.0f, "Late");
    c.AddEvent(0.2f, "Early", 3);
    EXPECT_FLOAT_EQ(c.Length(), 1.5f);
    ASSERT_EQ(c.Events().size(), 2u);
    EXPECT_EQ(c.Events()[0].functionName, "Early");
    EXPECT_EQ(c.Events()[0].floatParameter, 3);
    c.SetLength(3);
    EXPECT_FLOAT_EQ(c.Length(), 3);
    const BonePose none = c.Sample("Nope", 1);
    EXPECT_FALSE(none.hasPosition || none.hasRotation || none.hasScale);
    EXPECT_FLOAT_EQ(c.Sample("A", std::numeric_limits<float>::quiet_NaN()).scale.x, 2);
}
