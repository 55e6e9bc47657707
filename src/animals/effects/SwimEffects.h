#pragma once
// Effects around swimming animals: foam ahead and ripples behind a stroke, the paddle splash at a paw,
// the wake behind a swimmer, the splash of a diving beaver, and the bubbles of divers and of drying
// animals. Each waits two frame ends before it places the emitter, so every animal placed this frame
// and the next is drawn with the splash where it really is; two fires in one frame each burst at their
// own place. The strokes' effects fill their hooks in AnimalEffects while enabled.
#include "engine/core/Math.h"
#include "src/effects/ParticleEffect.h"

namespace florimo {

// Foam thrown up ahead of a swimming stroke: p on the water, radius of the animal, yaw in degrees.
class AnimalSwimFoam final : public ParticleEffect<AnimalSwimFoam> {
public:
    void Fire(const engine::Vector3& p, float radius, float rotY) { StartCoroutine(FireCO(p, radius, rotY)); }
    engine::Sequence FireCO(engine::Vector3 p, float radius, float rotY);
    void OnEnable() override;
    void OnDisable() override;
};

// One flat ring spreading behind a stroke, sized 1.5 x radius, turned to the swimmer's yaw.
class AnimalSwimRipple final : public ParticleEffect<AnimalSwimRipple> {
public:
    void Fire(const engine::Vector3& p, float radius, float rotY) { StartCoroutine(FireCO(p, radius, rotY)); }
    engine::Sequence FireCO(engine::Vector3 p, float radius, float rotY);
    void OnEnable() override;
    void OnDisable() override;
};

// One to four bubbles rising (a diving beaver, fish under the surface).
class BubblesEffect final : public ParticleEffect<BubblesEffect> {
public:
    void Fire(const engine::Vector3& p) { StartCoroutine(FireCO(p)); }
    engine::Sequence FireCO(engine::Vector3 p);
    void OnEnable() override;
    void OnDisable() override;
};

// The wake behind a swimmer, fired every swimming frame.
class WaterBackTrail final : public ParticleEffect<WaterBackTrail> {
public:
    void Fire(const engine::Vector3& p) { StartCoroutine(FireCO(p)); }
    engine::Sequence FireCO(engine::Vector3 p);
};

// The splash of a beaver going under: every system, and myPart (a system kept apart from the others,
// the spray column).
class WaterDiveSplash final : public ParticleEffect<WaterDiveSplash> {
public:
    engine::Ref<engine::ParticleSystem> myPart;

    void Fire(const engine::Vector3& p, float radius) { StartCoroutine(FireCO(p, radius)); }
    engine::Sequence FireCO(engine::Vector3 p, float radius);
};

// Drops falling from an animal that just left the water, fired every frame while it dries.
class WaterDripleBubbles final : public ParticleEffect<WaterDripleBubbles> {
public:
    void Fire(const engine::Vector3& p) { StartCoroutine(FireCO(p)); }
    engine::Sequence FireCO(engine::Vector3 p);
};

// The little splash of a paddling paw.
class WaterPaddlingEffect final : public ParticleEffect<WaterPaddlingEffect> {
public:
    void Fire(const engine::Vector3& p) { StartCoroutine(FireCO(p)); }
    engine::Sequence FireCO(engine::Vector3 p);
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace florimo
