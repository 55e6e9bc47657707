/*
 * Plays the particles of dropped, eaten, glowing and picked-up food. Except for FoodBoxDust, the
 * effects put a lambda into FoodEffects when enabled; the lambda finds the live instance and calls
 * Fire, which starts FireCO. The chewing effects wait before they place the emitter, so
 * overlapping meals keep their own spot and colour, while the others place it at once.
 * PickWaterFoodEffect alone hands its playing over to Update.
 */
#include "src/animals/effects/FoodParticleEffects.h"

#include "src/food/FoodEffects.h"
#include "src/light_sound/AudioHub.h"

namespace florimo {
using namespace engine;

Sequence DropFoodEffect::FireCO(Vector3 p) {
    Place(p);
    co_await FrameEnds(2);
    PlayAll();
}

void DropFoodEffect::OnEnable() {
    ParticleEffect::OnEnable();
    FoodEffects::DropFood = [](const Vector3& p) { if (auto* e = Instance()) e->Fire(p); };
}

void DropFoodEffect::OnDisable() {
    ParticleEffect::OnDisable();
    // The hook is cleared only if no instance is left after the base call, so disabling one object
    // does not cut off another that is still live.
    if (!Instance()) FoodEffects::DropFood = {};
}

Sequence EatEffect::FireCO(Vector3 p, Color color) {
    co_await FrameEnds(2);
    Place(p);
    // The colour belongs to the shared system, so it is set after the wait with nothing in
    // between; set earlier, another animal's meal could overwrite it before the crumbs come out.
    if (ParticleSystem* ps = part.Get()) ps->main.startColor = color;
    EmitPart(10);
}

void EatEffect::OnEnable() {
    ParticleEffect::OnEnable();
    FoodEffects::Eat = [](const Vector3& p, const Color& c) { if (auto* e = Instance()) e->Fire(p, c); };
}

void EatEffect::OnDisable() {
    ParticleEffect::OnDisable();
    if (!Instance()) FoodEffects::Eat = {};
}

// The steps and the count of ten are those of EatEffect::FireCO; a different look has to come from
// the particle system on this effect's own object.
Sequence EatIntenceEffect::FireCO(Vector3 p, Color color) {
    co_await FrameEnds(2);
    Place(p);
    if (ParticleSystem* ps = part.Get()) ps->main.startColor = color;
    EmitPart(10);
}

void EatIntenceEffect::OnEnable() {
    ParticleEffect::OnEnable();
    FoodEffects::EatIntence = [](const Vector3& p, const Color& c) { if (auto* e = Instance()) e->Fire(p, c); };
}

void EatIntenceEffect::OnDisable() {
    ParticleEffect::OnDisable();
    if (!Instance()) FoodEffects::EatIntence = {};
}

Sequence FoodBoxDust::FireCO(Vector3 p) {
    Place(p);
    AudioHub::Play(&AudioHub::NoFoodLeft);
    co_await FrameEnds(2);
    EmitPart(10);
}

Sequence FoodGlow::FireCO(Vector3 p) {
    Place(p);
    co_await FrameEnds(1);
    EmitPart(1);
}

void FoodGlow::OnEnable() {
    ParticleEffect::OnEnable();
    FoodEffects::FoodGlow = [](const Vector3& p) { if (auto* e = Instance()) e->Fire(p); };
    // The value is copied here, so a later change to FrameEmission reaches the food only when the
    // effect is enabled again.
    FoodEffects::FoodGlowFrameEmission = FrameEmission;
}

void FoodGlow::OnDisable() {
    ParticleEffect::OnDisable();
    if (!Instance()) FoodEffects::FoodGlow = {};
}

Sequence PickFoodEffect::FireCO(Vector3 p) {
    Place(p);
    co_await FrameEnds(2);
    PlayAll();
}

void PickFoodEffect::OnEnable() {
    ParticleEffect::OnEnable();
    FoodEffects::PickFood = [](const Vector3& p) { if (auto* e = Instance()) e->Fire(p); };
}

void PickFoodEffect::OnDisable() {
    ParticleEffect::OnDisable();
    if (!Instance()) FoodEffects::PickFood = {};
}

Sequence PickWaterFoodEffect::FireCO(Vector3 p) {
    Place(p);
    // Place moves the object, but child systems would keep their offsets from it; this puts every
    // system exactly at p.
    for (auto& ref : parts)
        if (ParticleSystem* ps = ref.Get()) ps->transform().SetPosition(p);
    co_await FrameEnds(2);
    // Fired during frame 10, this runs at the end of frame 11 and Update plays the splash in frame
    // 12. Several requests that set the flag before the same Update give one splash.
    playFlag = true;
}

void PickWaterFoodEffect::Update() {
    if (!playFlag) return;
    playFlag = false;
    PlayAll();
    // PlayAll has already restarted `part`, so myPart is restarted here only when it is a
    // different system.
    if (ParticleSystem* ps = myPart.Get(); ps && part.Get() != ps) Replay(ps);
}

void PickWaterFoodEffect::OnEnable() {
    ParticleEffect::OnEnable();
    FoodEffects::PickWaterFood = [](const Vector3& p) { if (auto* e = Instance()) e->Fire(p); };
}

void PickWaterFoodEffect::OnDisable() {
    ParticleEffect::OnDisable();
    if (!Instance()) FoodEffects::PickWaterFood = {};
}

}  // namespace florimo
