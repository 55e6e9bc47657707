#pragma once
// Effects of the animals themselves: the glow of a growing animal, the burst of a new one, surprise,
// sleep puffs and snores, and two bursts kept for scenes (a big dirt cloud, a habitat burst).
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "src/effects/ParticleEffect.h"

namespace florimo {

class NatureController;

// One sparkle at p, fired every frame of the grow animation. FrameEmission is kept for the data, unread.
class AnimalGlow final : public ParticleEffect<AnimalGlow> {
public:
    int FrameEmission = 4;

    void Fire(const engine::Vector3& p) { StartCoroutine(FireCO(p)); }
    engine::Sequence FireCO(engine::Vector3 p);
    void OnEnable() override;  // fills AnimalEffects::Glow
    void OnDisable() override;
};

// A cloud of dirt (no operation of the game fires it).
class BigDirtEffect final : public ParticleEffect<BigDirtEffect> {
public:
    void Fire(const engine::Vector3& p) { StartCoroutine(FireCO(p)); }
    engine::Sequence FireCO(engine::Vector3 p);
};

// The burst of a newly spawned animal: after `delay` seconds the "new animal" boom sounds at p and
// every system bursts there. The habitat areas fire it through EcosystemEffects::Boom.
class BoomEffect final : public ParticleEffect<BoomEffect> {
public:
    void Fire(const engine::Vector3& p, float delay) { StartCoroutine(FireCO(p, delay)); }
    engine::Sequence FireCO(engine::Vector3 p, float delay);
    void OnEnable() override;
    void OnDisable() override;
};

// A burst over a habitat (no operation of the game fires it).
class HabitatBoom final : public ParticleEffect<HabitatBoom> {
public:
    void Fire(const engine::Vector3& p) { StartCoroutine(FireCO(p)); }
    engine::Sequence FireCO(engine::Vector3 p);
};

// A sleeper's breath: one puff, only in the zoom view and only near and in front of the zoom camera.
class SleepEffect final : public ParticleEffect<SleepEffect> {
public:
    engine::Ref<engine::Transform> zoomCam;  // taken from the camera controller when not set
    engine::Ref<NatureController> natureController;
    float MaxDistanceEffect = 10;

    void Fire(const engine::Vector3& p);
    engine::Sequence FireCO(engine::Vector3 p);
    // Whether a puff at p would be seen: zoom view, closer than MaxDistanceEffect, in front of the camera.
    [[nodiscard]] bool Visible(const engine::Vector3& p);
    void Start() override;
};

// A snore drifting in a direction (no operation of the game fires it); Stop ends it.
class SnoreEffect final : public ParticleEffect<SnoreEffect> {
public:
    void Fire(const engine::Vector3& p, const engine::Vector3& direction) { StartCoroutine(FireCO(p, direction)); }
    engine::Sequence FireCO(engine::Vector3 p, engine::Vector3 direction);
    void Stop();
};

// The last bubble of a snore, after `time` seconds, of the given size.
class SnoreEndEffect final : public ParticleEffect<SnoreEndEffect> {
public:
    void WaitAndFire(float time, const engine::Vector3& p, float bubbleSize) {
        StartCoroutine(FireCO(time, p, bubbleSize));
    }
    engine::Sequence FireCO(float time, engine::Vector3 p, float bubbleSize);
};

// A little "!" burst and the surprised sound (no operation of the game fires it).
class SurpriseEffect final : public ParticleEffect<SurpriseEffect> {
public:
    void Fire(const engine::Vector3& p) { StartCoroutine(FireCO(p)); }
    engine::Sequence FireCO(engine::Vector3 p);
};

}  // namespace florimo
