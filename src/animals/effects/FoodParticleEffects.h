#pragma once
// Effects of food: the glow of food near the camera, the puff where thrown food lands, the sparkles of
// food picked up on land and on water, the crumbs of chewing, and the dust of an empty food box.
// Each fills its hook in FoodEffects while it is enabled, so the food objects fire it without knowing it.
#include "engine/core/Math.h"
#include "src/effects/ParticleEffect.h"

namespace florimo {

// A puff where thrown food lands. Placed when fired: two drops in one frame both puff at the second.
class DropFoodEffect final : public ParticleEffect<DropFoodEffect> {
public:
    void Fire(const engine::Vector3& p) { StartCoroutine(FireCO(p)); }
    engine::Sequence FireCO(engine::Vector3 p);
    void OnEnable() override;
    void OnDisable() override;
};

// Ten crumbs in the food's colour while an animal chews.
class EatEffect final : public ParticleEffect<EatEffect> {
public:
    void Fire(const engine::Vector3& p, const engine::Color& color) { StartCoroutine(FireCO(p, color)); }
    engine::Sequence FireCO(engine::Vector3 p, engine::Color color);
    void OnEnable() override;
    void OnDisable() override;
};

// The same for food the animal loves: more, brighter crumbs.
class EatIntenceEffect final : public ParticleEffect<EatIntenceEffect> {
public:
    void Fire(const engine::Vector3& p, const engine::Color& color) { StartCoroutine(FireCO(p, color)); }
    engine::Sequence FireCO(engine::Vector3 p, engine::Color color);
    void OnEnable() override;
    void OnDisable() override;
};

// Dust out of an empty food box; its "no food left" sound plays at once.
class FoodBoxDust final : public ParticleEffect<FoodBoxDust> {
public:
    void Fire(const engine::Vector3& p) { StartCoroutine(FireCO(p)); }
    engine::Sequence FireCO(engine::Vector3 p);
};

// One glint over glowing food. FrameEmission: frames between glints, read by the food.
class FoodGlow final : public ParticleEffect<FoodGlow> {
public:
    int FrameEmission = 4;

    void Fire(const engine::Vector3& p) { StartCoroutine(FireCO(p)); }
    engine::Sequence FireCO(engine::Vector3 p);
    void OnEnable() override;
    void OnDisable() override;
};

// Sparkles where food was picked up.
class PickFoodEffect final : public ParticleEffect<PickFoodEffect> {
public:
    void Fire(const engine::Vector3& p) { StartCoroutine(FireCO(p)); }
    engine::Sequence FireCO(engine::Vector3 p);
    void OnEnable() override;
    void OnDisable() override;
};

// A splash where food was taken from the water or splashed into it. Its systems play on the frame
// after the two frame ends, from its own per-frame step (playFlag).
class PickWaterFoodEffect final : public ParticleEffect<PickWaterFoodEffect> {
public:
    engine::Ref<engine::ParticleSystem> myPart;
    bool playFlag = false;

    void Fire(const engine::Vector3& p) { StartCoroutine(FireCO(p)); }
    engine::Sequence FireCO(engine::Vector3 p);
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace florimo
