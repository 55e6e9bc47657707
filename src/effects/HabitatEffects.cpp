/*
 * Fills the static hooks in EcosystemEffects and drives the water markers. Each hook looks up the
 * live instance when it is called, so a call that finds none does nothing. Leaves, motes and snow
 * move their one emitter to the point, wait for a frame end and emit there. A marker is only
 * flagged by MarkAtPos; its LateUpdate turns the flags into emission on or off.
 */
#include "src/effects/HabitatEffects.h"

#include "src/ecosystem/EcosystemEffects.h"
#include "src/world/NatureController.h"

namespace florimo {
using namespace engine;

Sequence FallingLeafs::FireCO(Vector3 p) {
    Place(p);
    // Nothing reserves the emitter during the wait: if another fire moves it first, this burst
    // comes out at the newer position.
    co_await FrameEnds(1);
    EmitPart(EmitAmount);
}

void FallingLeafs::OnEnable() {
    ParticleEffect::OnEnable();
    EcosystemEffects::FallingLeaves = [](const Vector3& p) {
        if (auto* e = Instance()) e->Fire(p);
    };
    EcosystemEffects::FallingLeavesOffsetY = OffsetY;
}

void FallingLeafs::OnDisable() {
    ParticleEffect::OnDisable();
    // Tested after the base has run, so the hook stays filled while another instance is live.
    if (!Instance()) EcosystemEffects::FallingLeaves = {};
}

Sequence ForestParticles::FireCO(Vector3 p) {
    Place(p);
    co_await FrameEnds(1);
    EmitPart(EmitAmount);
}

void ForestParticles::OnEnable() {
    ParticleEffect::OnEnable();
    EcosystemEffects::Forest = [](const Vector3& p) {
        if (auto* e = Instance()) e->Fire(p);
    };
}

void ForestParticles::OnDisable() {
    ParticleEffect::OnDisable();
    if (!Instance()) EcosystemEffects::Forest = {};
}

Sequence SnowEffect::FireCO(Vector3 p) {
    Place(p);
    co_await FrameEnds(1);
    EmitPart(EmitAmount);
}

void SnowEffect::OnEnable() {
    ParticleEffect::OnEnable();
    EcosystemEffects::Snow = [](const Vector3& p) {
        if (auto* e = Instance()) e->Fire(p);
    };
    EcosystemEffects::SnowOffsetY = OffsetY;
}

void SnowEffect::OnDisable() {
    ParticleEffect::OnDisable();
    if (!Instance()) EcosystemEffects::Snow = {};
}

// --- Water markers ---

template <class T>
void WaterSurfaceMarker<T>::Awake() {
    // The base fills parts, which SetEmission walks, so it has to run first.
    ParticleEffect<T>::Awake();
    // A marker's systems loop; it switches their emission, starting with it off.
    SetEmission(false);
}

template <class T>
void WaterSurfaceMarker<T>::MarkAtPos(const Vector3& worldPos) {
    const NatureController* world = NatureController::Instance();
    this->Place(Vector3(worldPos.x, world ? world->WaterLevel : worldPos.y, worldPos.z));
    turnOnFalg = true;
}

template <class T>
void WaterSurfaceMarker<T>::LateUpdate() {
    // A fresh mark takes this branch before the pending switch-off is looked at, so marking every
    // frame keeps the emission on without a gap.
    if (turnOnFalg) {
        SetEmission(true);
        turnOnFalg = false;
        turnOffFalg = true;
    } else if (turnOffFalg) {
        SetEmission(false);
        turnOffFalg = false;
    }
}

template <class T>
void WaterSurfaceMarker<T>::SetEmission(bool on) {
    for (auto& ref : this->parts) {
        ParticleSystem* ps = ref.Get();
        if (!ps) continue;
        ps->emission.enabled = on;
        if (on && !ps->IsEmitting()) ps->Play(false);
    }
}

// The template's bodies live in this file, so each marker type needs its own instantiation here to
// link.
template class WaterSurfaceMarker<WaterRingEffect>;
template class WaterSurfaceMarker<WaterSurcfaceEffect>;

void WaterRingEffect::OnEnable() {
    WaterSurfaceMarker::OnEnable();
    EcosystemEffects::WaterRing = [](const Vector3& p) {
        if (auto* e = Instance()) e->MarkAtPos(p);
    };
}

void WaterRingEffect::OnDisable() {
    WaterSurfaceMarker::OnDisable();
    if (!Instance()) EcosystemEffects::WaterRing = {};
}

}  // namespace florimo
