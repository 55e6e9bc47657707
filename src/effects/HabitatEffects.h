#pragma once
// Effects over the habitats and on the water: snow, forest motes and falling leaves that the habitat
// areas near the zoom camera fire, and the two water markers (rings on deep water, the splash of the
// tree tool over water). The habitat effects fill their hooks in EcosystemEffects while enabled.
#include "engine/core/Math.h"
#include "src/effects/ParticleEffect.h"

namespace florimo {

// Leaves drifting down over a leafy forest. OffsetY: height the caller adds to the firing position.
class FallingLeafs final : public ParticleEffect<FallingLeafs> {
public:
    int EmitAmount = 4;
    float OffsetY = 1;

    void Fire(const engine::Vector3& p) { StartCoroutine(FireCO(p)); }
    engine::Sequence FireCO(engine::Vector3 p);
    void OnEnable() override;
    void OnDisable() override;
};

// Motes of pollen and light floating in a forest.
class ForestParticles final : public ParticleEffect<ForestParticles> {
public:
    int EmitAmount = 4;

    void Fire(const engine::Vector3& p) { StartCoroutine(FireCO(p)); }
    engine::Sequence FireCO(engine::Vector3 p);
    void OnEnable() override;
    void OnDisable() override;
};

// Snow falling over the mountains. OffsetY: height the caller adds to the firing position.
class SnowEffect final : public ParticleEffect<SnowEffect> {
public:
    int EmitAmount = 4;
    float OffsetY = 1;

    void Fire(const engine::Vector3& p) { StartCoroutine(FireCO(p)); }
    engine::Sequence FireCO(engine::Vector3 p);
    void OnEnable() override;
    void OnDisable() override;
};

// A marker on the water surface: MarkAtPos puts it at (x, water level, z); it emits while it is marked
// every frame and stops one frame after the marking stops.
template <class T>
class WaterSurfaceMarker : public ParticleEffect<T> {
public:
    bool turnOnFalg = false;
    bool turnOffFalg = false;

    void MarkAtPos(const engine::Vector3& worldPos);
    [[nodiscard]] bool Emitting() const { return turnOffFalg; }
    void Awake() override;
    void LateUpdate() override;

private:
    void SetEmission(bool on);
};

// Rings on deep water, marked by the habitat areas.
class WaterRingEffect final : public WaterSurfaceMarker<WaterRingEffect> {
public:
    void OnEnable() override;
    void OnDisable() override;
};

// The splash of the tree tool over water, where nothing can be planted.
class WaterSurcfaceEffect final : public WaterSurfaceMarker<WaterSurcfaceEffect> {};

}  // namespace florimo
