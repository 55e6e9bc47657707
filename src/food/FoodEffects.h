#pragma once
// The particle effects food fires: the glow near the camera, bubbles of swimming fish, the puff where
// thrown food lands, the sparkles of collected food (on land and on water) and the crumbs while it is
// eaten. Each is drawn by its own single-instance effect component elsewhere, which fills its hook
// here when it wakes and clears it when it goes. An empty hook fires nothing.
#include <functional>

#include "engine/core/Math.h"

namespace florimo {

struct FoodEffects {
    using At = std::function<void(const engine::Vector3&)>;
    using AtWithColour = std::function<void(const engine::Vector3&, const engine::Color&)>;

    static inline At FoodGlow;           // FoodGlow.FireCO
    static inline int FoodGlowFrameEmission = 20;  // the glow fires on frames where frame % this == 1
    static inline At Bubbles;            // BubblesEffect.Fire
    static inline At DropFood;           // DropFoodEffect.Fire
    static inline At PickFood;           // PickFoodEffect.Fire
    static inline At PickWaterFood;      // PickWaterFoodEffect.Fire
    static inline AtWithColour Eat;         // EatEffect.FireCO
    static inline AtWithColour EatIntence;  // EatIntenceEffect.FireCO

    static void Fire(const At& hook, const engine::Vector3& p) {
        if (hook) hook(p);
    }
    static void Fire(const AtWithColour& hook, const engine::Vector3& p, const engine::Color& c) {
        if (hook) hook(p, c);
    }
    // Clears every hook (between test worlds).
    static void Reset() {
        FoodGlow = Bubbles = DropFood = PickFood = PickWaterFood = {};
        Eat = EatIntence = {};
        FoodGlowFrameEmission = 20;
    }
};

}  // namespace florimo
