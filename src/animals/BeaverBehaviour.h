#pragma once
// The beaver: a ground animal that, in the water, floats at the surface for a while and then dives
// toward the bottom, stays there and swims up again. Before a dive it plays the dive clip and splashes
// the surface; under water bubbles rise from its mouth now and then; its body pitches with its motion
// up and down. Water 2 units deep or less is too shallow to dive: it stays at the surface there.
//
// The vertical moves ease out from swimFrom to swimTo over currentSwimDuration; the bottom of a dive
// lies targetSwimDepth of the way from the surface to the ground under the beaver.
#include "engine/core/Math.h"
#include "engine/core/Sequence.h"
#include "src/animals/TerrestrialBehaviour.h"

namespace florimo {

class BeaverBehaviour final : public TerrestrialBehaviour {
public:
    // --- Template values ---
    engine::Vector2 TimeBellowWaterInterval{3, 5};  // seconds at the bottom of a dive
    engine::Vector2 TimeOverWaterInterval{3, 6};    // seconds at the surface between dives
    Clip DiveAnimation;
    Clip IdleSwimAnimation;  // not played
    float DiveAnimationSpeed = 0.5f;    // seconds of descent per unit of water depth
    float SwimUpAnimationSpeed = 0.8f;  // seconds of ascent per unit of water depth

    // --- State ---
    float swimFrom = 0, swimTo = 0;  // swimming heights at the start and the end of the vertical move
    float timeOverWater = 0;         // surface time left; not positive while diving
    float timeBellowWater = -1;      // bottom time left; not positive at the surface
    float swimAnimationTime = 0;     // since the vertical move began
    float currentSwimDuration = 0;
    float targetSwimDepth = 1;  // share of the water depth the dive goes down to
    float preDiveDuration = 0;  // half the dive clip: the clip begins this long before the dive
    float swimAngle = 0;        // smoothed body pitch, degrees (nose down positive)

    // Water deeper than this (from the movement's water level to the ground) is deep enough to dive.
    static constexpr float DiveDepth = 2;
    // The splash comes this long after the dive clip starts.
    static constexpr float SplashDelay = 0.5f;

    void Start() override;
    void OnStartSwiming() override;
    void SwimUpdate() override;

    void Dive();
    void SwimUp();
    // From the dive until it is back at the surface: on the way down, at the bottom and on the way up.
    [[nodiscard]] bool IsDiving() const override;
    // Waits, then splashes the water surface above the beaver.
    engine::Sequence WaitAndShoot(float time);

    // The pitch (degrees, nose down positive, within 45 either way) of a motion in the beaver's own
    // frame: level ahead 0, diving down ahead toward 45, rising toward -45 (315).
    [[nodiscard]] static float MotionPitch(const engine::Vector3& localDirection);
    // The progress of the current vertical move, 0 to 1.
    [[nodiscard]] float VerticalProgress() const;
};

}  // namespace florimo
