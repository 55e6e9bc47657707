/*
 * Runs the beaver's swimming as a cycle of surface spells and dives. A positive timeOverWater or
 * timeBellowWater tells which phase is on, and SwimUpdate counts it down. Dive and SwimUp change
 * the phase by setting the other timer and a new move from swimFrom to swimTo, whose progress
 * VerticalProgress eases. A timer stands still until that move has ended, so travel time is added
 * to the spell. OnStartSwiming puts the cycle back at the surface.
 */
#include "src/animals/BeaverBehaviour.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "src/animals/AnimalEffects.h"
#include "src/animals/AnimalGameObject.h"
#include "src/animals/Bones.h"
#include "src/animals/Movement.h"
#include "src/animals/effects/SwimEffects.h"
#include "src/foundation/Ease.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"

namespace florimo {
using engine::Random;
using engine::Time;
using engine::Vector3;
namespace Mathf = engine::Mathf;

namespace {
[[nodiscard]] float Uniform(const engine::Vector2& range) { return Random::Range(range.x, range.y); }
// The pitch reaches the motion's full angle this far under the water level.
constexpr float FullPitchDepth = 0.8f;
// Share of the remaining pitch gap closed per second: a frame of 0.02 s closes a tenth of it.
constexpr float DivePitchRate = 5;
constexpr float MaxClimbRate = 10;  // units per second the swimming height may change
constexpr float MaxPitch = 45;
// Bubbles may rise on one frame in this many, with this probability.
constexpr int BubbleFrames = 20, BubbleFrame = 10;
// At 60 frames per second there are 3 eligible frames a second, so about 0.9 bubbles a second on
// average.
constexpr float BubbleProbability = 0.3f;
}  // namespace

void BeaverBehaviour::Start() {
    TerrestrialBehaviour::Start();
    if (!animalBehaviour) return;
    timeBellowWater = -1;
    timeOverWater = Uniform(TimeBellowWaterInterval);  // the first surface spell is as long as a dive
    swimFrom = swimTo = movement->SwimingAltitude;
    targetSwimDepth = Random::Range(0.7f, 1.0f);
    const engine::Animation* player = activeAnimation.Get();
    const engine::AnimationState* dive = player && DiveAnimation ? player->GetState(DiveAnimation->name) : nullptr;
    // Zero without a clip: the pre-dive step in SwimUpdate then falls on the frame the surface
    // time runs out.
    preDiveDuration = 0.5f * (dive ? dive->Length() : DiveAnimation ? DiveAnimation->Length() : 0);
}

void BeaverBehaviour::OnStartSwiming() {
    TerrestrialBehaviour::OnStartSwiming();
    // Into the water (first, or again after leaving it mid-dive): it starts at the surface. The
    // movement's surface height is known by now even where it started after this behaviour.
    Movement& m = *movement;
    m.swimingAltitude = m.SwimingAltitude;
    swimFrom = swimTo = m.SwimingAltitude;
    // A duration of 0 makes VerticalProgress return 1, so the surface time starts to count at
    // once.
    swimAnimationTime = currentSwimDuration = 0;
    // Only an interrupted dive gets a fresh surface spell; otherwise the time left from before
    // goes on.
    if (timeBellowWater > 0) {
        timeBellowWater = -1;
        timeOverWater = Uniform(TimeOverWaterInterval);
    }
}

float BeaverBehaviour::VerticalProgress() const {
    // No duration means no move is under way, which counts as arrived and avoids a division by
    // zero.
    if (!(currentSwimDuration > 0)) return 1;
    return Ease::ExpoEaseOut(std::min(swimAnimationTime / currentSwimDuration, 1.0f), 0, 1, 1);
}

// Subtracting the climb angle from 360 makes nose down positive. A motion of (0, -1, 1) has angle
// -45 and gives 405, wrapped to 45; (0, 1, 1) gives 315. Straight down gives 90 and is cut to 45.
float BeaverBehaviour::MotionPitch(const Vector3& d) {
    float c = 360 - Mathf::Rad2Deg * std::atan2(d.y, d.z);
    c = std::fmod(c, 360.0f);
    if (c < 0) c += 360;
    if (c > MaxPitch && c < 360 - MaxPitch) c = c <= 180 ? MaxPitch : 360 - MaxPitch;
    return c;
}

void BeaverBehaviour::SwimUpdate() {
    Movement& m = *movement;
    const float dt = Time::deltaTime;

    // 1. Swimming pace.
    if (m.MaxSpeed != m.SwimSpeed) {
        // Saved only while the pace still differs, so later frames do not overwrite it with the
        // swimming speed.
        previousSpeed = m.MaxSpeed;
        m.MaxSpeed = m.SwimSpeed;
    }

    // 2. The vertical move.
    swimAnimationTime += dt;
    const float a = VerticalProgress();
    // The eased curve sets the wanted height, and the cap on the climb rate lets the real height
    // lag behind it when a move is short and steep.
    m.swimingAltitude = Mathf::MoveTowards(m.swimingAltitude, swimFrom + a * (swimTo - swimFrom), MaxClimbRate * dt);

    // 3. The body pitches with the motion, more the deeper it is.
    const Vector3 motion = engine::Vec::Normalized(m.movementVector);
    // MotionPitch needs the motion in the beaver's own frame; in world space the pitch would
    // change with the heading.
    const Vector3 local = trans ? glm::inverse(trans->Rotation()) * motion : motion;
    // At 0.4 under the water level half the pitch applies. The angle takes the short way round, so
    // half of 315 is -22.5 and not 157.5.
    const float pitch = Mathf::LerpAngle(0, MotionPitch(local), (m.waterLevel - m.swimingAltitude) / FullPitchDepth);
    swimAngle = Mathf::LerpAngle(swimAngle, pitch, DivePitchRate * dt);
    m.swimingSurfaceRotation = swimAngle;

    // 4. Under water.
    if (timeBellowWater > 0) {
        if (a >= 1) timeBellowWater -= dt;
        if (timeBellowWater < 0) {
            SwimUp();
            // SwimUp has just set a new swimTo, which the rest of this block would overwrite with
            // the depth of the dive.
            return;
        }
        if (animalGameObject && animalGameObject->AnimateFx && Time::frameCount % BubbleFrames == BubbleFrame &&
            Random::Value() < BubbleProbability)
            if (const Bones* bones = animalGameObject->ActiveBones.Get())
                if (const engine::Transform* mouth = bones->MouthBone.Get())
                    if (BubblesEffect* fx = BubblesEffect::Instance()) fx->Fire(mouth->Position());
        // Down to its share of the water under it, never above the surface height.
        swimTo = std::min(m.waterLevel + (m.depth - m.waterLevel) * targetSwimDepth, m.SwimingAltitude);
        // Because swimTo is set anew each frame, the dive follows the ground as the beaver swims
        // on. Water at 10, ground at 2 and a share of 0.75 give a height of 4.
        return;
    }

    // 5. At the surface.
    if (!(timeOverWater > 0)) return;
    // Comparing the time before and after the countdown fires the clip and splash once, on the
    // frame that crosses preDiveDuration. A spell that starts out shorter than that never crosses
    // it and dives without them.
    const float before = timeOverWater;
    if (a >= 1) timeOverWater -= dt;
    const bool deep = m.waterLevel - m.depth > DiveDepth;
    if (deep && before > preDiveDuration && timeOverWater <= preDiveDuration) {
        StartCoroutine(WaitAndShoot(SplashDelay));
        PlayAnimation(DiveAnimation.get(), preDiveDuration, true, 0);
    }
    // The depth is tested again here, since the beaver may have reached shallow water after the
    // clip began; it then stays up for another spell.
    if (timeOverWater < 0) {
        if (deep)
            Dive();
        else
            timeOverWater = Uniform(TimeOverWaterInterval);
    } else if (animalGameObject && animalGameObject->AnimateFx) {
        if (WaterBackTrail* fx = WaterBackTrail::Instance()) fx->Fire(m.position - m.forward * animalGameObject->Radius);
    }
}

void BeaverBehaviour::Dive() {
    Movement& m = *movement;
    timeBellowWater = Uniform(TimeBellowWaterInterval);
    swimFrom = m.swimingAltitude;
    // The ground height serves only the first step of the move; SwimUpdate then replaces it with
    // the targetSwimDepth share.
    swimTo = m.depth;
    swimAnimationTime = 0;
    targetSwimDepth = Random::Range(0.7f, 1.0f);
    const float water = natureController ? natureController->WaterLevel : m.waterLevel;
    // Deeper water takes longer: 6 units at the default 0.5 take 3 seconds.
    currentSwimDuration = DiveAnimationSpeed * std::fabs(NatureLib::GetDepth(m.position.x, m.position.z) - water);
    AnimalEffects::Global("AnimalSplash", m.position);
}

bool BeaverBehaviour::IsDiving() const {
    if (!movement || !Swiming()) return false;
    constexpr float AtTheSurface = 0.05f;  // of the surface swimming height
    // The timer covers the way down and the bottom. On the way up it is no longer positive, so the
    // height has to tell.
    return timeBellowWater > 0 || movement->swimingAltitude < movement->SwimingAltitude - AtTheSurface;
}

void BeaverBehaviour::SwimUp() {
    Movement& m = *movement;
    timeOverWater = Uniform(TimeOverWaterInterval);
    swimAnimationTime = 0;
    swimFrom = m.swimingAltitude;
    swimTo = m.SwimingAltitude;
    const float water = natureController ? natureController->WaterLevel : m.waterLevel;
    currentSwimDuration = SwimUpAnimationSpeed * std::fabs(NatureLib::GetDepth(m.position.x, m.position.z) - water);
}

engine::Sequence BeaverBehaviour::WaitAndShoot(float time) {
    co_await engine::WaitSeconds{time};
    // Movement may have gone during the wait. The position is read only now, so the splash appears
    // where the beaver has swum to.
    if (!movement) co_return;
    const Vector3 at = movement->position;
    const float water = natureController ? natureController->WaterLevel : movement->waterLevel;
    if (WaterDiveSplash* fx = WaterDiveSplash::Instance())
        fx->Fire(Vector3(at.x, water, at.z), animalGameObject ? animalGameObject->Radius : movement->radius);
}

}  // namespace florimo
