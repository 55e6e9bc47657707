/*
 * Shows foam, ripples, bubbles, wakes and splashes around swimmers. Apart from WaterDiveSplash,
 * the coroutines wait two frame ends before they move the shared emitter, so position, rotation
 * and size are applied together just before the particles start. Foam, ripple and paddling are
 * reached through hooks in AnimalEffects, and the bubbles through one in FoodEffects. Some effects
 * add particles to a running system with EmitPart, while others restart it with PlayPart or
 * PlayAll.
 */
#include "src/animals/effects/SwimEffects.h"

#include "engine/core/Random.h"
#include "src/animals/AnimalEffects.h"
#include "src/food/FoodEffects.h"

namespace florimo {
using namespace engine;

Sequence AnimalSwimFoam::FireCO(Vector3 p, float radius, float rotY) {
    co_await FrameEnds(2);
    Place(p);
    if (ParticleSystem* ps = part.Get()) {
        // rotY arrives in degrees and the system takes radians, so 90 becomes about 1.57. The size
        // scales with the animal: a radius of 0.5 gives foam of size 0.1.
        ps->main.startRotation = rotY * Mathf::Deg2Rad;
        ps->main.startSize = 0.2f * radius;
    }
    PlayPart();
}

void AnimalSwimFoam::OnEnable() {
    ParticleEffect::OnEnable();
    AnimalEffects::SwimFoam = [](const Vector3& p, float radius, float rotY) {
        if (auto* e = Instance()) e->Fire(p, radius, rotY);
    };
}

void AnimalSwimFoam::OnDisable() {
    ParticleEffect::OnDisable();
    if (!Instance()) AnimalEffects::SwimFoam = {};
}

Sequence AnimalSwimRipple::FireCO(Vector3 p, float radius, float rotY) {
    co_await FrameEnds(2);
    Place(p);
    if (ParticleSystem* ps = part.Get()) {
        ps->main.startRotation = rotY * Mathf::Deg2Rad;
        ps->main.startSize = 1.5f * radius;
    }
    // Adds one ring without restarting the system, unlike the foam's PlayPart. A radius of 0.5
    // gives a ring of size 0.75.
    EmitPart(1);
}

void AnimalSwimRipple::OnEnable() {
    ParticleEffect::OnEnable();
    AnimalEffects::SwimRipple = [](const Vector3& p, float radius, float rotY) {
        if (auto* e = Instance()) e->Fire(p, radius, rotY);
    };
}

void AnimalSwimRipple::OnDisable() {
    ParticleEffect::OnDisable();
    if (!Instance()) AnimalEffects::SwimRipple = {};
}

// Placing and emitting follow each other without a wait, so bubbles requested at several places in
// one frame each rise from their own p.
Sequence BubblesEffect::FireCO(Vector3 p) {
    co_await FrameEnds(2);
    Place(p);
    EmitPart(Random::Range(1, 5));
}

void BubblesEffect::OnEnable() {
    ParticleEffect::OnEnable();
    FoodEffects::Bubbles = [](const Vector3& p) { if (auto* e = Instance()) e->Fire(p); };
}

void BubblesEffect::OnDisable() {
    ParticleEffect::OnDisable();
    if (!Instance()) FoodEffects::Bubbles = {};
}

Sequence WaterBackTrail::FireCO(Vector3 p) {
    co_await FrameEnds(2);
    // The emitter is moved even when the system is already playing; this is what carries the wake
    // along behind the swimmer.
    Place(p);
    // Fired every swimming frame: the wake keeps flowing while it plays and only starts over once it ended.
    if (ParticleSystem* ps = part.Get(); ps && !ps->IsEmitting()) ps->Play(false);
}

// The radius is ignored, so the splash has the same size for every diver. Place runs before the
// wait, so a second dive within it moves both splashes to the later spot.
Sequence WaterDiveSplash::FireCO(Vector3 p, float /*radius*/) {
    Place(p);
    co_await FrameEnds(2);
    PlayAll();
    if (ParticleSystem* ps = myPart.Get(); ps && part.Get() != ps) Replay(ps);
}

Sequence WaterDripleBubbles::FireCO(Vector3 p) {
    co_await FrameEnds(2);
    Place(p);
    EmitPart(Random::Range(1, 5));
}

Sequence WaterPaddlingEffect::FireCO(Vector3 p) {
    co_await FrameEnds(2);
    Place(p);
    // Restarts only `part`, so a new stroke begins its burst again even if the last one is still
    // playing; other systems on the object are left alone.
    PlayPart();
}

void WaterPaddlingEffect::OnEnable() {
    ParticleEffect::OnEnable();
    AnimalEffects::Paddling = [](const Vector3& p) {
        if (auto* e = Instance()) e->Fire(p);
    };
}

void WaterPaddlingEffect::OnDisable() {
    ParticleEffect::OnDisable();
    // Checked after the base call, so the hook stays in place while another instance can still
    // serve it.
    if (!Instance()) AnimalEffects::Paddling = {};
}

}  // namespace florimo
